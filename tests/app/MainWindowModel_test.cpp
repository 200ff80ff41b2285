// The main window's decisions without widgets: rows, condition list, issues, start-up scheme.
#include "app/MainWindowModel.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>

#include "base/ScratchFolder.h"
#include "data/LotAdoDM.h"
#include "data/unt_LotIssue.h"
#include "filters/engine/unt_Filter_Factory.h"
#include "filters/kinds/unt_CommFilter.h"

using pd::app::FilterSlots;
using pd::app::TFilterPanelState;
using pd::test::ScratchFolder;

namespace {

const char kCommon[] = "胜场数:3~9";

TFilterPanelState Panel() {
  TFilterPanelState panel;
  panel.commonCondition = kCommon;
  // Ticked out of order on purpose: the list follows the row numbers.
  panel.rows[26] = {true, "a", true};   // 27 分组场次差值过滤
  panel.rows[0] = {true, "b", true};    // 1 分组场次过滤
  panel.rows[12] = {true, "c", false};  // 13 超级媒体过滤
  panel.rows[4] = {false, "ignored", true};
  return panel;
}

}  // namespace

TEST(MainWindowModel, RowsCoverTheKindsOnTheirPages) {
  const auto& rows = FilterSlots();
  ASSERT_EQ(rows.size(), 27u);
  std::set<std::string> known;
  for (const auto& kind : pd::FilterKinds()) known.insert(kind.name);
  const std::set<int> pageA = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 14, 21, 22};
  std::set<std::string> names;
  for (size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i].number, static_cast<int>(i) + 1);
    EXPECT_TRUE(known.count(rows[i].kindName)) << rows[i].kindName;
    EXPECT_EQ(rows[i].page, pageA.count(rows[i].number) ? 0 : 1) << rows[i].number;
    names.insert(rows[i].kindName);
  }
  EXPECT_EQ(names.size(), 27u);
  EXPECT_EQ(std::string(rows[6].caption), "310间隔");
  EXPECT_EQ(std::string(rows[25].caption), "场数差");
}

TEST(MainWindowModel, ListIsCommonThenTickedRowsByNumber) {
  TFilterPanelState panel = Panel();
  pd::TFilterFactory factory;
  factory.FindOrCreate("冷门过滤");  // a stale entry goes away
  pd::app::BuildConditionList(factory, panel);
  ASSERT_EQ(factory.Count(), 4);
  EXPECT_EQ(factory.FilterAt(0)->Name, pd::kCommFilterName);
  EXPECT_EQ(factory.FilterAt(0)->Condition, kCommon);
  EXPECT_EQ(factory.FilterAt(1)->Name, "分组场次过滤");
  EXPECT_EQ(factory.FilterAt(2)->Name, "超级媒体过滤");
  EXPECT_EQ(factory.FilterAt(3)->Name, "分组场次差值过滤");
  EXPECT_EQ(factory.FilterAt(3)->Condition, "a");
  // Total tolerance off: tolerance boxes do not count.
  EXPECT_FALSE(factory.FilterAt(1)->InTotal);
  EXPECT_FALSE(factory.TotalOn);

  panel.totalOn = true;
  panel.totalMin = 1;
  panel.totalMax = 3;
  pd::app::BuildConditionList(factory, panel);
  EXPECT_TRUE(factory.FilterAt(1)->InTotal);
  EXPECT_FALSE(factory.FilterAt(2)->InTotal);
  EXPECT_EQ(factory.TotalMin, 1);
  EXPECT_EQ(factory.TotalMax, 3);

  TFilterPanelState none;
  pd::app::BuildConditionList(factory, none);
  EXPECT_EQ(factory.Count(), 0);
}

TEST(MainWindowModel, PanelComesBackThroughASchemeFile) {
  ScratchFolder folder;
  TFilterPanelState panel = Panel();
  panel.totalOn = true;
  panel.totalMin = 0;
  panel.totalMax = 2;
  pd::TFilterFactory saved;
  pd::app::BuildConditionList(saved, panel);
  std::string message;
  ASSERT_TRUE(saved.SaveToFile(folder / "p.zcp", message)) << message;
  pd::TFilterFactory loaded;
  ASSERT_TRUE(loaded.LoadFromFile(folder / "p.zcp", message)) << message;
  const TFilterPanelState back = pd::app::PanelStateFrom(loaded);
  EXPECT_EQ(back.commonCondition, kCommon);
  EXPECT_TRUE(back.totalOn);
  EXPECT_EQ(back.totalMax, 2);
  for (int i = 0; i < pd::app::kFilterSlotCount; ++i) {
    // Rows the file does not tick only lose their tick.
    const auto expected = panel.rows[i].on ? panel.rows[i] : pd::app::TFilterSlotState{false, "", false, true};
    EXPECT_EQ(back.rows[i], expected) << "row " << i + 1;
  }
}

TEST(MainWindowModel, IssuesOpenOrAllWithTheCurrentSelected) {
  ScratchFolder folder;
  pd::TdmLottery dm;
  ASSERT_TRUE(dm.Open(pd::BuildConnectionText(folder / "zc.db", ""))) << dm.LastError();
  for (const auto& [issue, end] : {std::pair{"2024001", "2024-01-05 20:00:00"}, {"2024002", "2024-01-16 20:00:00"},
                                   {"2024003", "2024-01-23 20:00:00"}})
    ASSERT_TRUE(dm.ExecSQL("INSERT INTO FL_Issue (LotIssue, EndTime) VALUES (?1, ?2)", {issue, end}));
  pd::TDateTime now;
  ASSERT_TRUE(pd::ParseDbDateTime("2024-01-15 10:00:00", now));
  pd::TLotIssue issues(dm, [now] { return now; });

  const auto open = pd::app::ChooseIssues(issues, false);
  EXPECT_EQ(open.issues, (std::vector<std::string>{"2024003", "2024002"}));
  EXPECT_EQ(open.selected, 1);
  const auto all = pd::app::ChooseIssues(issues, true);
  EXPECT_EQ(all.issues.size(), 3u);
  EXPECT_EQ(all.issues[all.selected], "2024002");
  EXPECT_EQ(pd::app::IssueClosingText(issues.GetEndTime("2024002")), "2024-01-16 截止");
  EXPECT_EQ(pd::app::IssueClosingText(std::nullopt), "");

  pd::TdmLottery empty;
  ASSERT_TRUE(empty.Open(pd::BuildConnectionText(folder / "empty.db", "")));
  pd::TLotIssue none(empty, [now] { return now; });
  EXPECT_EQ(pd::app::ChooseIssues(none, true).selected, -1);
}

TEST(MainWindowModel, TeamLabelsFromTheListElseTheFixtureRows) {
  ScratchFolder folder;
  pd::TdmLottery dm;
  ASSERT_TRUE(dm.Open(pd::BuildConnectionText(folder / "zc.db", ""))) << dm.LastError();
  // 2024001 keeps a list of three fixtures (the second with a handicap, the third
  // not an object) beside fixture rows; 2024002 has only rows; 2024003 a broken list.
  const std::string list =
      R"([{"matchid":1,"hometeam":"曼联","awayteam":"切尔西"},)"
      R"({"matchid":2,"rq":true,"hometeam":"阿森纳","awayteam":"热刺"},7])";
  ASSERT_TRUE(dm.ExecSQL("INSERT INTO FL_Issue (LotIssue, Memo) VALUES ('2024001', ?1)", {list}));
  ASSERT_TRUE(dm.ExecSQL("INSERT INTO FL_Issue (LotIssue, Memo) VALUES ('2024002', '')"));
  ASSERT_TRUE(dm.ExecSQL("INSERT INTO FL_Issue (LotIssue, Memo) VALUES ('2024003', '{\"a\":1}')"));
  for (const char* issue : {"2024001", "2024002", "2024003"}) {
    ASSERT_TRUE(dm.ExecSQL("INSERT INTO FL_Player (LotIssue, ItemID, HostTeam, VisitTeam, MatchID) "
                           "VALUES (?1, 14, '拜仁', '多特', 0)", {std::string(issue)}));
    ASSERT_TRUE(dm.ExecSQL("INSERT INTO FL_Player (LotIssue, ItemID, HostTeam, VisitTeam, MatchID) "
                           "VALUES (?1, 2, '米兰', '国米', 0)", {std::string(issue)}));
  }
  pd::TLotIssue issues(dm);

  const auto fromList = pd::app::IssueTeamLabels(issues, "2024001");
  ASSERT_EQ(fromList.size(), 14u);
  EXPECT_EQ(fromList[0], "曼联 VS 切尔西");
  EXPECT_EQ(fromList[1], "[让]阿森纳 VS 热刺");
  EXPECT_EQ(fromList[2], pd::app::kNoFixtureLabel);
  EXPECT_EQ(fromList[13], pd::app::kNoFixtureLabel);  // the list wins over the rows

  for (const char* issue : {"2024002", "2024003"}) {
    const auto fromRows = pd::app::IssueTeamLabels(issues, issue);
    EXPECT_EQ(fromRows[1], "米兰 VS 国米") << issue;
    EXPECT_EQ(fromRows[13], "拜仁 VS 多特") << issue;
    EXPECT_EQ(fromRows[0], pd::app::kNoFixtureLabel) << issue;
  }
  const auto unknown = pd::app::IssueTeamLabels(issues, "2030001");
  EXPECT_EQ(pd::app::MatchListText(unknown).size(), 14 * (std::string(pd::app::kNoFixtureLabel).size() + 2));
  EXPECT_EQ(pd::app::MatchListText(fromList).substr(0, 21), "曼联 VS 切尔西\r\n");
}

TEST(MainWindowModel, StartupSchemeArgumentBeforeLastScheme) {
  ScratchFolder folder;
  const std::string last = folder / "LastProj.tmp";
  EXPECT_EQ(pd::app::StartupScheme({}, true, last), "");  // not there yet
  std::ofstream(last) << "[投注]\r\n";
  EXPECT_EQ(pd::app::StartupScheme({}, true, last), last);
  EXPECT_EQ(pd::app::StartupScheme({}, false, last), "");
  EXPECT_EQ(pd::app::StartupScheme({"--verbose", "my.zcp", "other.zcp"}, true, last), "my.zcp");
}
