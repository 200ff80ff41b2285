/*
 * Checks the common filter's condition grammar of "name:min~max" lines, separated by ';' or CRLF,
 * and how Judge scores a bet. Judge gives 0 when every line passes, a count when failing lines are
 * admitted by the tolerance list, and kUntoleratedFailure otherwise. It also covers range fitting
 * from past results, and the fifteen-row panel model that turns condition text into ticked rows
 * and back.
 */
#include <gtest/gtest.h>

#include "TestBets.h"

#include "filters/kinds/unt_CommFilter.h"
#include "model/unt_AChipFunc.h"
#include "model/unt_BinChip.h"

using namespace pd;

TEST(CommFilter, GrammarAndBounds) {
  struct Case {
    const char* condition;
    bool prepares;
  } cases[] = {
      {"胜场数:3~9;平场数:2~6;", true},
      {"胜场数:3~9\r\n平场数:2~6", true},
      {"", true},
      {"胜场数:x~9", false},
      {"胜场数:3-9", false},
      {"胜场数3~9", false},
      {"没有的指标:0~0", true},  // an unknown name reads 0
  };
  for (const auto& c : cases) {
    TCommFilter f;
    f.Condition = c.condition;
    EXPECT_EQ(Prepare(f), c.prepares) << c.condition;
  }
  TCommFilter f;
  f.Condition = "胜场数:5~5;邻号乘积和:0~117";
  ASSERT_TRUE(Prepare(f));
  EXPECT_FALSE(f.CapAtOne);
  // Five wins lie in 5~5; the second bet has six wins and fails a line not in any tolerance list.
  EXPECT_EQ(Judge(f, Bet("33333000001111")), 0);  // a bound equal to the value passes
  EXPECT_EQ(Judge(f, Bet("33333300001111")), kUntoleratedFailure);
}

TEST(CommFilter, ToleranceListAdmitsWholeNames) {
  TCommFilter f;
  f.Condition = "平场数:0~0";
  f.TolList = "胜平场数|";
  ASSERT_TRUE(Prepare(f));
  // The list holds "胜平场数", which merely contains "平场数", so that line stays unadmitted: names must
  // match whole.
  EXPECT_FALSE(f.Entries[0].admitted);
  EXPECT_EQ(Judge(f, Bet("11333333333333")), kUntoleratedFailure);
  f.TolList = "胜平场数|平场数|";
  ASSERT_TRUE(Prepare(f));
  // Once "平场数" is listed, the two draws' failure is tolerated and counts as one.
  EXPECT_EQ(Judge(f, Bet("11333333333333")), 1);
}

TEST(CommFilter, DetailedAndAllLines) {
  TCommFilter f;
  f.Condition = "胜场数:3~9;平场数:2~6;断点数:0~13";
  f.TolList = "胜场数|";
  ASSERT_TRUE(Prepare(f));
  const TCurBet bet = Bet("33333333330000");  // 10 wins, no draws
  TDebugResult detail;
  // With true every line is reported, each State 1 for failing and 0 for passing; with false only
  // the two failing lines remain.
  JudgeDetailed(f, bet, true, detail);
  ASSERT_EQ(detail.Items.size(), 3u);
  EXPECT_EQ(detail.Items[0].Value, "10");
  EXPECT_EQ(detail.Items[0].State, 1);
  EXPECT_EQ(detail.Items[1].State, 1);
  EXPECT_EQ(detail.Items[2].State, 0);
  EXPECT_EQ(detail.Errors, 2);  // admitted or not, each failed line counts one
  EXPECT_EQ(JudgeAll(f, bet), 2);
  detail = {};
  JudgeDetailed(f, bet, false, detail);
  EXPECT_EQ(detail.Items.size(), 2u);
}

TEST(CommFilter, LinesParsedBeforeAFailureStillJudge) {
  TCommFilter f;
  f.Condition = "胜场数:0~0;平场数:x~1;负场数:0~0";
  EXPECT_FALSE(Prepare(f));
  ASSERT_EQ(f.Entries.size(), 1u);
  // Only the line read before the bad one is kept, and that bet has no wins, so it passes.
  EXPECT_EQ(Judge(f, Bet("00000000000000")), 0);  // the unread lines delete nothing
}

TEST(CommFilter, FitRanges) {
  std::vector<std::string> lines = {"胜场数:0~14", "平场数:0~14"};
  std::vector<TBinChipF> history;
  for (const char* r : {"33311100000000", "33331110000000", "33333111000000", "33333311100000"})
    history.push_back(TAChipFunc::PadStrToBinChipF(r));
  TCommFilter f;
  // Each range shrinks to the min~max seen in history: wins 3, 4, 5, 6 and three draws in every
  // result. The return value counts the rewritten lines.
  EXPECT_EQ(f.FitRanges(lines, history, 10000), 2);
  EXPECT_EQ(lines[0], "胜场数:3~6");
  EXPECT_EQ(lines[1], "平场数:3~3");
}

TEST(CommFilter, PanelRows) {
  const auto& rows = CommPanelRows();
  ASSERT_EQ(rows.size(), 15u);
  for (const auto& row : rows) {
    int min = 0, max = 0;
    ASSERT_TRUE(TLotFunc::IndicatorRange(TLotFunc::IndicatorId(row.name), false, min, max)) << row.name;
    // Each row's default range must lie within its list range, and the list's top must match the
    // indicator's own maximum.
    EXPECT_GE(row.defaultMin, row.listMin);
    EXPECT_LE(row.defaultMax, row.listMax);
    EXPECT_EQ(row.listMax, max) << row.name;
  }
}

TEST(CommFilter, PanelConditionAndToleranceList) {
  std::vector<TCommPanelState> rows = DefaultCommPanel();
  ASSERT_EQ(rows.size(), 15u);
  EXPECT_EQ(CommPanelCondition(rows), "");
  rows[5] = {true, 10, 30, true, true};   // 积分和
  rows[0] = {true, 3, 9, false, true};    // 胜场数: tolerance box disabled
  rows[1] = {false, 2, 6, true, true};    // 平场数: not ticked
  rows[14] = {true, 80, 240, true, false};
  // Only ticked rows are written, in panel order, each ending in ';'. Row 0 is written although
  // its tolerance box is disabled.
  EXPECT_EQ(CommPanelCondition(rows), "胜场数:3~9;积分和:10~30;号码位积和:80~240;");
  // Only rows whose tolerance box is both enabled and ticked enter the list; row 0 is left out.
  EXPECT_EQ(CommPanelTolList(rows), "积分和|");
}

TEST(CommFilter, PanelFromCondition) {
  // The "E|" prefix does not stop "积分和" from being read.
  const auto rows = CommPanelFromCondition("平场数:1~5;E|积分和:10~50;胜平连号:3~4", "平场数|胜平连号|");
  EXPECT_TRUE(rows[1].ticked);
  EXPECT_EQ(rows[1].min, 1);
  EXPECT_EQ(rows[1].max, 5);
  EXPECT_TRUE(rows[1].tolTicked);
  EXPECT_TRUE(rows[5].ticked);
  EXPECT_EQ(rows[5].min, 10);
  EXPECT_EQ(rows[5].max, -1);  // 50 is not in the list 0-42
  EXPECT_FALSE(rows[5].tolTicked);
  // "胜场数" is not ticked by "胜平连号:" and keeps its defaults.
  EXPECT_FALSE(rows[0].ticked);
  EXPECT_EQ(rows[0].min, 3);
  EXPECT_EQ(rows[0].max, 9);
  EXPECT_TRUE(rows[9].ticked);
  EXPECT_TRUE(rows[9].tolTicked);
  // What the panel writes reads back to the same rows.
  auto again = CommPanelFromCondition(CommPanelCondition(rows), "");
  for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(again[i].ticked, rows[i].ticked) << i;
}
