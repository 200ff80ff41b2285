// The tolerance assistant ("容错助手"): how a filter, or the whole condition
// list, would have judged past draws, and the range it proposes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/unt_Draws.h"

namespace pd {

class TFilter;
class TFilterFactory;

struct TTolRow {
  std::string issue;   // without its first two characters
  std::string result;
  int64_t value = 0;   // in units of 1/10000
};

struct TTolStats {
  std::vector<TTolRow> rows;
  int64_t min = 99999 * 10000;
  int64_t max = -99999 * 10000;
  int64_t average = 0;
  // "min~max", or empty when no drawn issue was in the range.
  std::string proposal;
  std::string title;
};

// Single-filter mode: the value of a draw is the filter's raw failed-line
// count. The filter is prepared here from its condition.
bool TolStatsForFilter(TFilter& filter, const std::vector<TDraw>& draws, TTolStats& stats, std::string& message);
// Total mode: the sum over the prepared list of JudgeAll, 999999 counting 1.
TTolStats TolStatsForList(const TFilterFactory& factory, const std::vector<TDraw>& draws);

}  // namespace pd
