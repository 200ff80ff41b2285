// Selection by second-prize neighbours ("28注校验选注"): a bet whose result is
// drawn usually comes with many of its 28 one-miss neighbours in the set; the
// three variants keep the bets whose number of neighbours inside the set lies
// in a range. All work on single bets and leave the set unchanged when cancelled.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace pd {

class TChipStream;
namespace base {
class IProgressSink;
}

struct TValidateTolerance {
  bool on = false;
  int min = 0;
  int max = 0;
};

// For k = 1 to 13 (index k): whether "匹配 k 场" counts, and its range.
struct TStdShots {
  std::array<bool, 14> on{};
  std::array<int64_t, 14> min{};
  std::array<int64_t, 14> max{};
  // Only k = 13, from 20 to 28.
  static TStdShots Defaults();
};
bool ValidateStandard(TChipStream& set, const TStdShots& shots, const TValidateTolerance& tolerance,
                      base::IProgressSink* progress = nullptr);

// A grouped condition: a mask of chosen matches and the range of neighbours
// that agree on all chosen matches but one.
struct TGroupedCondition {
  std::string mask;
  int64_t min = 0;
  int64_t max = 0;
};
// Lines "mask:min~max"; false for a line that cannot be read.
bool ParseGroupedConditions(const std::vector<std::string>& lines, std::vector<TGroupedCondition>& out);
bool ValidateGrouped(TChipStream& set, const std::vector<TGroupedCondition>& conditions,
                     const TValidateTolerance& tolerance, base::IProgressSink* progress = nullptr);

// Keeps the bets with min..max of their 28 one-miss neighbours in the set.
bool ValidateFast(TChipStream& set, int min, int max, base::IProgressSink* progress = nullptr);
// How many bets have n neighbours in the set, n = 0 to 28.
std::array<int64_t, 29> FastStatistics(const TChipStream& set, base::IProgressSink* progress = nullptr);
// The statistics page, the fast range in red.
std::string FastStatisticsHtml(const std::array<int64_t, 29>& counts, int min, int max);

// The settings text: {"Fast":{"min":..,"max":..},"Std":{"chk-1":..,"a-1":..,"b-1":.., ...}}.
std::string Validate26SettingsJson(const TStdShots& shots, int fastMin, int fastMax);
// False (nothing changed) for a text that is not a JSON object, or one whose
// values are of the wrong type or outside their range (flags true/false, the
// fast bounds 0 to 28, the counts 0 to 4782969).
bool ReadValidate26Settings(const std::string& text, TStdShots& shots, int& fastMin, int& fastMax);

}  // namespace pd
