// The odds kept in the lottery database (FL_LossRatio): an issue's odds text,
// its favourite order and derived figures, the pass that fills the derived
// columns, and the ".pl" odds files.
#pragma once

#include <cstdint>
#include <string>

#include "model/unt_EuroBet.h"

namespace pd {

class TdmLottery;
namespace base {
class IProgressSink;
}

// A ".pl" file: its single line, or the first key's value of a sectioned file
// whose first line holds "[欧洲赔率]"; empty otherwise (also for a missing file).
std::string ReadOddsFile(const std::string& fileName);

class TOddsData {
 public:
  explicit TOddsData(TdmLottery& dm) : dm_(dm) {}

  // The odds text of the issue's lowest-numbered bookmaker; empty when none.
  std::string GetIssueOdds(const std::string& issue);
  // False when the issue has no odds.
  bool GetIssueFavouriteOrder(const std::string& issue, TFavouriteOrder& order);
  // That column of the lowest-numbered bookmaker's row; 0 when none.
  int64_t GetIssueProbID(const std::string& issue);
  int64_t GetIssueProbZone(const std::string& issue);
  int64_t GetIssueBonusExpZone(const std::string& issue);
  // Stores the bookmaker's odds text of an issue (replacing an earlier one),
  // its derived columns marked for computing.
  bool SetIssueOdds(const std::string& issue, int company, const std::string& oddsText);

  // Fills the derived columns of every row of a drawn issue still marked for
  // computing, in one transaction; false when there was nothing to do.
  bool RecalcOddsStats(base::IProgressSink* progress = nullptr);
  // Marks every row for computing, then RecalcOddsStats.
  bool ResetOddsStats(base::IProgressSink* progress = nullptr);

  // The progress text of the pass.
  static constexpr const char* kRecalcText = "正在进行历史赔率数据统计，请稍等 ...";

 private:
  int64_t IssueColumn(const char* column, const std::string& issue);

  TdmLottery& dm_;
};

}  // namespace pd
