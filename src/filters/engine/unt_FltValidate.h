// Filter validation reports: what the condition list does to particular bets
// (one table per bet that a filter explains) and to the drawn results of past
// issues (one row per issue, one column per filter).
#pragma once

#include <string>
#include <vector>

#include "filters/engine/unt_TolAssistant.h"

namespace pd {

class TChipStream;
class TFilter;
namespace app {
class IProgressSink;
}

inline constexpr const char* kValidateCancelledMessage = "过滤校验操作被取消！";
inline constexpr const char* kValidateFailedMessage = "对不起，过滤校验失败！\r\n";  // + the reason
inline constexpr const char* kValidateProgressText = "正在进行过滤条件校验，请稍等 ...";
inline constexpr const char* kHistoryProgressText = "正在进行历史开奖校验，请稍等 ...";

// The page head of the reports after the title: the meta line, the style and the body tag.
const char* ValidateHeadStyle();

// The per-bet report over every record of the set: the page head, the column
// header, then one table for each record that gives a row (with showAll off,
// only records that fail something). False when cancelled: the html then holds
// the records done so far, closed.
bool PerBetReportHtml(const TChipStream& bets, const std::vector<TFilter*>& filters, bool showAll,
                      std::string& html, app::IProgressSink* progress = nullptr);

// The history matrix: per draw its error count under every filter (999999
// counting 1) and their sum, then the totals. `names` are the filters' display names.
std::string HistoryReportHtml(const std::vector<TDraw>& draws, const std::vector<TFilter*>& filters,
                              const std::vector<std::string>& names, app::IProgressSink* progress = nullptr);

}  // namespace pd
