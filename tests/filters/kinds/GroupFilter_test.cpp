/*
 * Checks the group filters, whose lines read "K|" or "D|", an indicator name, a 14-character Y/n
 * match mask (or two masks joined by '-'), and a min~max range. Keep lines fail when the value
 * computed over the masked matches falls outside the range, and delete lines fail when it falls
 * inside. The tests also check the difference kinds, creating every kind through the factory,
 * unreadable lines, the line text builder, and fitting ranges from past results.
 */
#include <gtest/gtest.h>

#include "filters/engine/unt_Filter_Factory.h"
#include "filters/kinds/unt_GroupFilter.h"
#include "model/unt_AChipFunc.h"

using namespace pd;

namespace {

// Builds the bet from result text, where '3' is a win, '1' a draw and '0' a loss.
TCurBet Bet(const char* text) {
  TBinChipF record{};
  TAChipFunc::StrToBinChipF(text, record);
  TCurBet bet;
  bet.Set(record);
  return bet;
}

}  // namespace

TEST(GroupFilter, KeepAndDeleteLinesOverAGroup) {
  const struct {
    const char* condition;
    const char* bet;
    int errors;
  } cases[] = {
      // Wins at matches 1 and 3 inside 1..7 (8 and 9 are outside the group): 2 in 2..4.
      {"K|胜场数:YYYYYYYnnnnnnn:2~4", "31311113311111", 0},
      {"K|胜场数:YYYYYYYnnnnnnn:2~4", "11111113333333", 1},  // 0 wins in the group
      {"D|胜场数:YYYYYYYnnnnnnn:2~4", "31311113311111", 1},
      {"D|胜场数:YYYYYYYnnnnnnn:2~4", "11111113333333", 0},
      {"胜场数:YYYYYYYnnnnnnn:2~4", "11111113333333", 1},  // no prefix: keep
      {"K|胜场数:YYYYYYYnnnnnnn:2~4\r\nD|平场数:YYYYYYYYYYYYYY:0~14", "31311113311111", 1},
  };
  // Each failing line adds one error; no case here produces a super count.
  for (const auto& c : cases) {
    TCommGroupFilter filter;
    filter.Condition = c.condition;
    ASSERT_TRUE(Prepare(filter)) << c.condition;
    int errors = -1, super = -1;
    // Errors and super start at -1, so the checks prove Evaluate writes both.
    filter.Evaluate(Bet(c.bet), errors, super);
    EXPECT_EQ(errors, c.errors) << c.condition << " " << c.bet;
    EXPECT_EQ(super, 0);
  }
}

TEST(GroupFilter, DifferencesAndTheSharedKinds) {
  TCodeDiffFilter diff;  // "胜平负场数差过滤": negative ranges work
  diff.Condition = "K|胜负场数差:YYYYYYYYYYYYYY:-3~-1";
  ASSERT_TRUE(Prepare(diff));
  int errors = 0, super = 0;
  // Wins at matches 1, 7 and 8 and losses at 2..6 give 3 - 5 = -2, inside -3~-1; the second bet's
  // 5 - 0 = 5 is outside.
  diff.Evaluate(Bet("30000033111111"), errors, super);  // 3 wins, 5 losses: -2
  EXPECT_EQ(errors, 0);
  diff.Evaluate(Bet("33333111111111"), errors, super);
  EXPECT_EQ(errors, 1);

  TFzDiffValFilter groups;  // wins in A (1..7) minus wins in B (8..14)
  groups.Condition = "K|胜场数:YYYYYYYnnnnnnn-nnnnnnnYYYYYYY:2~2";
  ASSERT_TRUE(Prepare(groups));
  TDebugResult result;
  // A has 3 wins and B has 1, at match 8, so 3 - 1 = 2, which passes.
  JudgeDetailed(groups, Bet("33311113111111"), true, result);
  ASSERT_EQ(result.Items.size(), 1u);
  EXPECT_EQ(result.Items[0].Value, "2");
  EXPECT_EQ(result.Items[0].State, 0);
  EXPECT_EQ(result.FilterName, "分组场次差值过滤");

  // The factory makes every kind by its name.
  TFilterFactory factory;
  for (const char* name : {"分组场次过滤", "号码和值过滤", "连续场次过滤", "断点过滤", "号码间隔过滤",
                           "胜平负场数差过滤", "分组场次差值过滤"}) {
    TFilter* filter = factory.FindOrCreate(name);
    EXPECT_TRUE(filter->Available()) << name;
    EXPECT_EQ(filter->Name, name);
  }
  EXPECT_EQ(TCommGroupFilter::Indicators(3), (std::vector<std::string>{"断点数", "奇偶断点", "大小断点"}));
}

TEST(GroupFilter, LinesThatCannotBeRead) {
  for (const char* condition : {"K|没有这个指标:YYYYYYYYYYYYYY:1~2", "K|胜场数:YYYYYYYYYYYYYY:x~2",
                                "K|胜场数:YYYYYYYYYYYYYY:1-2", "K|胜场数", ""}) {
    TCommGroupFilter filter;
    filter.Condition = condition;
    EXPECT_FALSE(Prepare(filter)) << condition;
  }
  TFzDiffValFilter groups;
  groups.Condition = "K|胜场数:YYYYYYYnnnnnnn:2~2";  // no second group
  EXPECT_FALSE(Prepare(groups));
  // true writes a "D|" line and false a "K|" line; an empty second mask leaves out the '-'.
  EXPECT_EQ(GroupLineText(true, "胜场数", "YYnnnnnnnnnnnn", "", 1, 2), "D|胜场数:YYnnnnnnnnnnnn:1~2");
  EXPECT_EQ(GroupLineText(false, "积分和", "YY", "nnYY", -1, 3), "K|积分和:YY-nnYY:-1~3");
}

TEST(GroupFilter, FitRangesFromPastResults) {
  std::vector<TBinChipF> history;
  for (const char* bet : {"33311111111111", "33331111111111", "31111111111111"}) {
    TBinChipF record{};
    TAChipFunc::StrToBinChipF(bet, record);
    history.push_back(record);
  }
  TCommGroupFilter group;
  std::vector<std::string> lines = {"K|胜场数:YYYYYnnnnnnnnn:0~5"};
  // Wins in matches 1..5 are 3, 4 and 1, so the range becomes 1~4.
  EXPECT_EQ(group.FitRanges(lines, history, 10000), 1);
  EXPECT_EQ(lines[0], "K|胜场数:YYYYYnnnnnnnnn:1~4");
  TCodeDiffFilter diff;  // wins minus losses: negative values shift by 14
  lines = {"K|胜负场数差:YYYYYYYYYYYYYY:0~0"};
  EXPECT_EQ(diff.FitRanges(lines, history, 10000), 1);
  // These results have no losses, so wins minus losses is again 3, 4 and 1.
  EXPECT_EQ(lines[0], "K|胜负场数差:YYYYYYYYYYYYYY:1~4");
  TFzDiffValFilter groups;
  lines = {"K|胜场数:YYnnnnnnnnnnnn-nnYYnnnnnnnnnn:0~0"};
  EXPECT_EQ(groups.FitRanges(lines, history, 10000), 1);
  // Wins in matches 1-2 minus wins in 3-4: 2 - 1, 2 - 2 and 1 - 0 give 1, 0 and 1, so the range
  // becomes 0~1.
  EXPECT_EQ(lines[0], "K|胜场数:YYnnnnnnnnnnnn-nnYYnnnnnnnnnn:0~1");
}
