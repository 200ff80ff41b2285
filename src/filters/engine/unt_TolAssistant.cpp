/*
 * Builds tolerance statistics over past draws. Each drawn result becomes a bet, which is valued
 * either by one filter's raw failed-line count or by the sum of JudgeAll over a factory's filters.
 * Collect stores one row per draw, keeps min, max and the average, and turns min and max into a
 * proposed range. All values are scaled by 10000.
 */
#include "filters/engine/unt_TolAssistant.h"

#include <algorithm>

#include "filters/engine/unt_Filter_Factory.h"
#include "model/unt_AChipFunc.h"

namespace pd {
namespace {

template <typename ValueOf>
void Collect(const std::vector<TDraw>& draws, ValueOf valueOf, TTolStats& stats) {
  int64_t sum = 0;
  for (const auto& draw : draws) {
    // An issue without a drawn result gives no row and does not count toward the average.
    if (draw.result.empty()) continue;
    TCurBet bet;
    bet.Set(TAChipFunc::PadStrToBinChipF(draw.result));
    // For example, counts 2, 5 and 3 give 20000, 50000 and 30000, an average of 33333 and a
    // proposal of "2~5".
    const int64_t value = static_cast<int64_t>(valueOf(bet)) * 10000;
    stats.rows.push_back({draw.issue.size() > 2 ? draw.issue.substr(2) : draw.issue, draw.result, value});
    stats.min = std::min(stats.min, value);
    stats.max = std::max(stats.max, value);
    sum += value;
  }
  // With no rows the divisor is 1 instead of 0, so the average stays 0.
  stats.average = sum / static_cast<int64_t>(std::max<size_t>(stats.rows.size(), 1));
  // Without a drawn issue there is nothing to propose.
  if (!stats.rows.empty()) stats.proposal = std::to_string(stats.min / 10000) + "~" + std::to_string(stats.max / 10000);
}

}  // namespace

bool TolStatsForFilter(TFilter& filter, const std::vector<TDraw>& draws, TTolStats& stats, std::string& message) {
  stats = TTolStats{};
  stats.title = filter.Name + " 历史容错统计";
  if (!Prepare(filter)) {
    message = "过滤条件为空或设置错误，请检查后重试！";
    return false;
  }
  Collect(draws, [&](const TCurBet& bet) { return RawCount(filter, bet); }, stats);
  return true;
}

TTolStats TolStatsForList(const TFilterFactory& factory, const std::vector<TDraw>& draws) {
  TTolStats stats;
  stats.title = "总容错 历史总容错统计";
  Collect(
      draws,
      [&](const TCurBet& bet) {
        int64_t total = 0;
        for (const auto& f : factory.Filters) {
          const int v = JudgeAll(*f, bet);
          // An untolerated failure adds one failure rather than its own large value.
          total += v == kUntoleratedFailure ? 1 : v;
        }
        return total;
      },
      stats);
  return stats;
}

}  // namespace pd
