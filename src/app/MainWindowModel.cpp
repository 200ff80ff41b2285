/*
 * Turns the main window's filter panel into the filter factory's conditions and back, and prepares
 * the issue list, fixture captions and startup scheme the window shows. A fixed table of 27 slots
 * gives each panel row its filter kind. Rows past the table belong to plug-ins, in the order of
 * panel.plugins. BuildConditionList and PanelStateFrom share this row layout: fixed slots first,
 * then plug-ins.
 */
#include "app/MainWindowModel.h"

#include <algorithm>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "data/unt_LotIssue.h"
#include "filters/engine/unt_Filter_Factory.h"
#include "filters/kinds/unt_CommFilter.h"

namespace pd::app {

// The table is built once, on first call. A row's position is its panel row index, and kindName is
// the name looked up in the factory and among the registered kinds.
const std::vector<TFilterSlotDef>& FilterSlots() {
  static const std::vector<TFilterSlotDef> rows = {
      {1, "分组场次", "分组场次过滤", 0},      {2, "连续场次", "连续场次过滤", 0},
      {3, "号码和值", "号码和值过滤", 0},      {4, "单注组合", "单注组合特征过滤", 0},
      {5, "冷门过滤", "冷门过滤", 0},          {6, "定位过滤", "定位过滤", 0},
      {7, "310间隔", "号码间隔过滤", 0},       {8, "交集保留", "交集保留", 0},
      {9, "数字特征", "数字特征过滤", 0},      {10, "特征串", "特征串过滤", 0},
      {11, "命中场次", "命中场次过滤", 0},     {12, "交集滤除", "交集滤除", 0},
      {13, "超级媒体", "超级媒体过滤", 1},     {14, "断点过滤", "断点过滤", 0},
      {15, "平均命中", "平均命中过滤", 1},     {16, "号码遗传", "号码遗传过滤", 1},
      {17, "开奖过滤", "开奖历史过滤", 1},     {18, "赔率过滤", "胜负赔率过滤", 1},
      {19, "超级对比", "超级媒体对比过滤", 1}, {20, "历史排除", "历史指标排除过滤", 1},
      {21, "相同指标", "相同指标过滤", 0},     {22, "首次末选", "首次末选过滤", 0},
      {23, "分组赔率", "分组赔率过滤", 1},     {24, "同对同错", "媒体同对同错过滤", 1},
      {25, "命中组合", "命中组合过滤", 1},     {26, "场数差", "胜平负场数差过滤", 1},
      {27, "分组差值", "分组场次差值过滤", 1},
  };
  return rows;
}

// A name match alone is not enough: the matching kind must also have a create function.
bool FilterSlotAvailable(const TFilterSlotDef& slot) {
  const auto& kinds = FilterKinds();
  return std::any_of(kinds.begin(), kinds.end(), [&](const TFilterKind& kind) {
    return slot.kindName == std::string(kind.name) && kind.create != nullptr;
  });
}

void BuildConditionList(TFilterFactory& factory, const TFilterPanelState& panel) {
  // Starting from an empty factory means any filter not switched on in the panel is gone
  // afterwards.
  factory.Clear();
  if (!panel.commonCondition.empty()) {
    // The common filter is created only for a non-empty condition, and its tolerance list is set
    // only if that filter is a TCommFilterBase.
    if (auto* common = dynamic_cast<TCommFilterBase*>(factory.FindOrCreate(kCommFilterName))) {
      common->Condition = panel.commonCondition;
      common->TolList = panel.commonTolList;
    }
  }
  const auto& rows = FilterSlots();
  // Only as many slots as both the table and the panel hold are read, so a shorter panel leaves
  // the remaining kinds out.
  for (size_t i = 0; i < rows.size() && i < panel.rows.size(); ++i) {
    const TFilterSlotState& state = panel.rows[i];
    if (!state.on) continue;
    TFilter* filter = factory.FindOrCreate(rows[i].kindName);
    if (filter == nullptr) continue;
    filter->Condition = ResolveCondition(state.text);
    filter->InTotal = state.tolerance && panel.totalOn;
  }
  // A registered plug-in's name gives that plug-in; any other a filter that never prepares.
  for (size_t k = 0; k < panel.plugins.size() && rows.size() + k < panel.rows.size(); ++k) {
    // Plug-in k sits in panel row table size + k.
    const TFilterSlotState& state = panel.rows[rows.size() + k];
    if (!state.on) continue;
    TFilter* filter = factory.FindOrCreate(panel.plugins[k]);
    filter->Condition = ResolveCondition(state.text);
    filter->InTotal = state.tolerance && panel.totalOn;
  }
  // With the total off, both bounds go in as 0: min 5, max 9 with totalOn false is stored as 0, 0.
  factory.SetTotal(panel.totalOn, panel.totalOn ? panel.totalMin : 0, panel.totalOn ? panel.totalMax : 0);
}

TFilterPanelState PanelStateFrom(const TFilterFactory& factory, const std::vector<std::string>& plugins) {
  TFilterPanelState panel;
  panel.plugins = plugins;
  panel.rows.resize(kFilterSlotCount + plugins.size());
  factory.GetTotal(panel.totalOn, panel.totalMin, panel.totalMax);
  const int common = factory.FindFilterIndex(kCommFilterName);
  if (common >= 0) {
    const TFilter* filter = factory.FilterAt(common);
    panel.commonCondition = filter->Condition;
    if (const auto* comm = dynamic_cast<const TCommFilterBase*>(filter)) panel.commonTolList = comm->TolList;
  }
  const auto& rows = FilterSlots();
  for (size_t i = 0; i < rows.size(); ++i) {
    const int index = factory.FindFilterIndex(rows[i].kindName);
    // A kind missing from the factory only gets keepFields set; its other fields stay as the
    // resize made them.
    if (index < 0) {
      panel.rows[i].keepFields = true;
      continue;
    }
    const TFilter* filter = factory.FilterAt(index);
    panel.rows[i] = {true, StoreLongCondition(filter->Condition, rows[i].kindName), filter->InTotal};
  }
  for (size_t k = 0; k < plugins.size(); ++k) {
    TFilterSlotState& row = panel.rows[rows.size() + k];
    const int index = factory.FindFilterIndex(plugins[k]);
    if (index < 0) {
      row.keepFields = true;
      continue;
    }
    const TFilter* filter = factory.FilterAt(index);
    row = {true, StoreLongCondition(filter->Condition, plugins[k]), filter->InTotal};
  }
  return panel;
}

TIssueChoice ChooseIssues(TLotIssue& lotIssue, bool all, std::optional<TDateTime> date) {
  TIssueChoice choice;
  for (const TLotIssueInfo& info : lotIssue.ListIssues(all, date)) choice.issues.push_back(info.LotIssue);
  // With no issues, the current issue is never asked for and selected keeps its default.
  if (choice.issues.empty()) return choice;
  const std::string current = lotIssue.GetCurrentIssue(date);
  const auto found = std::find(choice.issues.begin(), choice.issues.end(), current);
  // Issues 24001, 24002, 24003 with current 24002 give 1; a current issue not in the list selects
  // the first.
  choice.selected = found == choice.issues.end() ? 0 : static_cast<int>(found - choice.issues.begin());
  return choice;
}

std::string IssueClosingText(const std::optional<TDateTime>& endTime) {
  return endTime ? FormatDbDate(*endTime) + " 截止" : std::string();
}

std::vector<std::string> IssueTeamLabels(TLotIssue& lotIssue, const std::string& issue) {
  std::vector<std::string> labels(14, kNoFixtureLabel);
  if (issue.empty()) return labels;
  const nlohmann::json list = lotIssue.GetFixtureJson(issue);
  // A non-empty JSON array wins, and the team records are then not read, even when no entry gives
  // a name. Entries past the 14th, and entries that are not objects, are skipped.
  if (list.is_array() && !list.empty()) {
    for (size_t k = 0; k < list.size() && k < labels.size(); ++k) {
      const nlohmann::json& entry = list[k];
      if (!entry.is_object()) continue;
      const auto away = entry.find("awayteam");
      const std::string home = FixtureHomeName(entry);
      const std::string visitor = away != entry.end() && away->is_string() ? away->get<std::string>() : std::string();
      if (!home.empty() || !visitor.empty()) labels[k] = home + " VS " + visitor;
    }
    return labels;
  }
  // ItemID is 1-based. Records outside 1 to 14 are ignored, and a later record for the same ID
  // overwrites an earlier one.
  for (const TTeamVs& team : lotIssue.GetTeams(issue))
    if (team.ItemID >= 1 && team.ItemID <= 14 && (!team.sHostTeam.empty() || !team.sVisitTeam.empty()))
      labels[team.ItemID - 1] = team.sHostTeam + " VS " + team.sVisitTeam;
  return labels;
}

std::string MatchListText(const std::vector<std::string>& labels) {
  std::string text;
  // Each caption ends with CR LF, the fixtures form the filter plug-in header describes.
  for (const std::string& label : labels) text += label + "\r\n";
  return text;
}

std::string StartupScheme(const std::vector<std::string>& arguments, bool autoLoad, const std::string& lastScheme) {
  // The first argument not starting with '-' is the scheme; empty arguments are skipped.
  for (const std::string& argument : arguments)
    if (!argument.empty() && argument[0] != '-') return argument;
  std::error_code error;
  // The error_code overload keeps a missing or unreadable path from throwing; such a path gives no
  // scheme.
  if (autoLoad && !lastScheme.empty() && std::filesystem::is_regular_file(lastScheme, error)) return lastScheme;
  return {};
}

}  // namespace pd::app
