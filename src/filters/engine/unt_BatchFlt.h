// Batch files (".zcb"): scheme files judged together under a batch tolerance;
// and the settings of the batch parameter assistant.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "filters/engine/unt_Filter_Factory.h"

namespace pd {

struct TFltProjectSet {
  std::string FileName;
  bool InTolerance = false;
};
using TArrFltProject = std::vector<TFltProjectSet>;

// A list file: the tolerance and the entries (path, ticked = takes part in the tolerance).
struct TBatchList {
  bool TolOn = false;
  int32_t TolMin = 0;
  int32_t TolMax = 0;
  TArrFltProject Entries;
};
// The lines of a list file: "E|min-max" first when the tolerance is on, then per
// entry "@1 s --- --- path", the older "&1 s path", or a bare path.
TBatchList ParseBatchList(const std::string& text);
std::string BatchListText(const TBatchList& list);

class TBatchFltFactory {
 public:
  bool TotalOn = false;
  int32_t TotalMin = 0;
  int32_t TotalMax = 0;
  TArrFltProject Projects;

  // False when the file does not exist.
  bool LoadFromFile(const std::string& fileName);
  // Loads and prepares every scheme; a failing load, or No to a filter's
  // question, answers false at once.
  bool PrepareSchemes(const std::function<bool(const std::string& question)>& ask);
  // Whether the schemes together reject the bet.
  bool Rejects(const TCurBet& bet) const;

 private:
  std::vector<std::unique_ptr<TFilterFactory>> schemes_;
};

// The batch parameter assistant's settings.
struct TBatFltSet {
  std::vector<std::string> BetTexts;
  std::vector<TBinChipF> Bets;
  bool DeleteSup = false;
  int64_t Coverage = 10000;
  std::string FirstIssue;
  std::string LastIssue;
};
// 0 when there are no bets, else the filter's FitRanges on the lines.
int FitLines(TFilter& filter, std::vector<std::string>& lines, const TBatFltSet& settings);

}  // namespace pd
