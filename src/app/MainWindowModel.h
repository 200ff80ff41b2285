#pragma once

// What the main window decides without widgets: its 27 advanced filter rows,
// the condition list built from the filter panel and read back from it, the
// issue list with the issue to select, and the scheme to load at start.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "data/AdoBaseDM.h"

namespace pd {
class TFilterFactory;
class TLotIssue;
}  // namespace pd

namespace pd::app {

// One advanced row: its number (1 to 27), the caption of its tick box, the
// filter kind it stands for, and its page (0 "高级A", 1 "高级B").
struct TFilterSlotDef {
  int number;
  const char* caption;
  const char* kindName;
  int page;
};
inline constexpr int kFilterSlotCount = 27;
inline constexpr char kFilterNotReadyMessage[] = "对不起，该过滤条件尚未提供，敬请期待！";
// The page captions, by page number.
inline constexpr const char* kFilterSlotPages[] = {"高级A", "高级B"};

// The rows by number.
const std::vector<TFilterSlotDef>& FilterSlots();
// Whether this build has the filter class of the row's kind.
bool FilterSlotAvailable(const TFilterSlotDef& slot);

// The filter panel as the user set it.
struct TFilterSlotState {
  bool on = false;
  std::string text;  // the condition in display form (or a long-condition file)
  bool tolerance = false;
  // A row that a loaded list does not name: it is only unticked, and keeps the
  // condition and tolerance box the user gave it.
  bool keepFields = false;

  bool operator==(const TFilterSlotState&) const = default;
};
struct TFilterPanelState {
  std::string commonCondition;  // the common panel's condition; empty when nothing is ticked
  std::string commonTolList;
  // By number - 1: the 27 rows, then one per plug-in of `plugins` (number 28 on).
  std::vector<TFilterSlotState> rows = std::vector<TFilterSlotState>(kFilterSlotCount);
  // The names of the plug-in rows ("过滤插件" page), in the order of their registration.
  std::vector<std::string> plugins;
  bool totalOn = false;
  int32_t totalMin = 0;
  int32_t totalMax = 0;
};

// Clears the list, then adds the common filter (when it has a condition), then
// every ticked row in number order, the plug-in rows last: Condition from its
// text (ResolveCondition), InTotal when its tolerance box and the total
// tolerance are both on; then the total tolerance (its range only when on).
void BuildConditionList(TFilterFactory& factory, const TFilterPanelState& panel);
// The reverse: a row is ticked exactly when the list holds its kind (or, for
// the rows of `plugins`, a filter of that name); long conditions come back as
// their ".mod" file names.
TFilterPanelState PanelStateFrom(const TFilterFactory& factory, const std::vector<std::string>& plugins = {});

// The issue box: the issues newest first (closed ones only when `all`) and the
// index of the one to select: the current issue, else the first; -1 when empty.
struct TIssueChoice {
  std::vector<std::string> issues;
  int selected = -1;
};
TIssueChoice ChooseIssues(TLotIssue& lotIssue, bool all, std::optional<TDateTime> date = std::nullopt);
// "yyyy-mm-dd 截止"; empty without a closing time.
std::string IssueClosingText(const std::optional<TDateTime>& endTime);

// The 14 team labels of an issue: "home VS away" per coupon position, from the
// issue's fixture list (home "[让]" + name with a handicap), else from its
// fixture rows; "主队 VS 客队" where there is no fixture.
inline constexpr char kNoFixtureLabel[] = "主队 VS 客队";
std::vector<std::string> IssueTeamLabels(TLotIssue& lotIssue, const std::string& issue);
// The labels as the issue's match list text: each followed by CR LF.
std::string MatchListText(const std::vector<std::string>& labels);

// The scheme to load at start: the first argument that is no option ("-…"),
// else, with auto-load on and the file present, `lastScheme`; else empty.
std::string StartupScheme(const std::vector<std::string>& arguments, bool autoLoad, const std::string& lastScheme);
// The scheme kept between runs, in the program home.
inline constexpr char kLastSchemeFile[] = "LastProj.tmp";

}  // namespace pd::app
