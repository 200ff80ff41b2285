#include "verify/unt_ResultTools.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "model/unt_AChipFunc.h"
#include "results/unt_ChipStream.h"

using namespace pd;

namespace {

// Records numbered by their bet: record i is the bet of index i.
TChipStream Numbered(int n) {
  TChipStream set;
  for (int i = 0; i < n; ++i) {
    std::string bet;
    for (int k = 0, v = i; k < 14; ++k, v /= 3) bet.insert(bet.begin(), "013"[v % 3]);
    set.AddChip(bet);
  }
  return set;
}

std::vector<std::string> Lines(const TChipStream& set) {
  std::vector<std::string> lines;
  for (int32_t k = 0; k < set.RecordCount(); ++k) lines.push_back(TAChipFunc::BinChipFToStdStr(set.ReadRecord(k)));
  return lines;
}

}  // namespace

TEST(RandSelect, AmountKeepsThatManyBetsInRandomOrder) {
  TChipStream set = Numbered(5000);
  const std::vector<std::string> all = Lines(set);
  TRandSelectOptions options;
  options.seed = 7;
  TRandSelectOutcome outcome = RandomSelect(set, options);
  ASSERT_TRUE(outcome.done);
  EXPECT_EQ(outcome.before, 5000);
  EXPECT_EQ(outcome.after, 1000);
  EXPECT_EQ(set.BetTotal(), 1000);
  const std::vector<std::string> kept = Lines(set);
  EXPECT_FALSE(std::is_sorted(kept.begin(), kept.end()));
  EXPECT_EQ(std::set<std::string>(kept.begin(), kept.end()).size(), 1000u);
  EXPECT_EQ(outcome.message,
            "自由选注处理完成！\r\n\r\n处理前注数：5000 注\r\n处理后注数：1000 注\r\n\r\n"
            "自由选注后的投注结果将无法保证中奖，请谨慎使用！");

  TChipStream few = Numbered(800);
  const std::vector<std::string> order = Lines(few);
  ASSERT_TRUE(RandomSelect(few, options).done);
  EXPECT_EQ(Lines(few), order);  // all 800, in their order

  options.money = "20x0";
  EXPECT_EQ(RandomSelect(few, options).warning, kRandMoneyWarning);
}

TEST(RandSelect, OddEvenEvenlyAndMultiples) {
  const struct {
    TRandSelectOptions::Scope scope;
    int records;
    const char* money;
    std::vector<int> kept;  // 0-based positions
  } cases[] = {
      {TRandSelectOptions::Odd, 7, "2000", {0, 2, 4, 6}},
      {TRandSelectOptions::Even, 7, "2000", {1, 3, 5}},
      {TRandSelectOptions::Evenly, 10, "6", {0, 3, 6}},  // c = 3: positions 0, 3, 6, 9, the first 3
  };
  for (const auto& c : cases) {
    TChipStream set = Numbered(c.records);
    const std::vector<std::string> all = Lines(set);
    TRandSelectOptions options;
    options.scope = c.scope;
    options.money = c.money;
    ASSERT_TRUE(RandomSelect(set, options).done);
    std::vector<std::string> expected;
    for (int k : c.kept) expected.push_back(all[static_cast<size_t>(k)]);
    EXPECT_EQ(Lines(set), expected) << c.scope;
  }
  // Multiples are split first.
  TChipStream set;
  set.AddChip("(31)3333333333333");
  ASSERT_TRUE(RandomSelect(set, TRandSelectOptions{}).done);
  EXPECT_EQ(set.RecordCount(), 2);
  EXPECT_EQ(set.MultipleCount(), 0);
}

TEST(RandSelect, CustomKeepsWholeRecords) {
  TChipStream set;
  set.AddChip("(31)(31)333333333333");     // 4
  set.AddChip("(31)3333333333333");        // 2
  set.AddChip("(310)(31)333333333333");    // 6
  TRandSelectOptions options;
  options.page = 1;
  options.from = "2";
  options.to = "3";
  TRandSelectOutcome outcome = RandomSelect(set, options);
  ASSERT_TRUE(outcome.done);
  EXPECT_EQ(outcome.before, 12);
  EXPECT_EQ(outcome.after, 8);
  EXPECT_EQ(set.RecordCount(), 2);

  options.byPosition = false;  // bets per record 2..2
  options.from = "2";
  options.to = "2";
  ASSERT_TRUE(RandomSelect(set, options).done);
  EXPECT_EQ(Lines(set), std::vector<std::string>{"(13)3333333333333"});
  options.byPosition = true;
  options.to = "";  // reads as 0: nothing kept
  ASSERT_TRUE(RandomSelect(set, options).done);
  EXPECT_EQ(set.RecordCount(), 0);
  options.to = "x";
  EXPECT_EQ(RandomSelect(set, options).warning, kRandBoundsWarning);
}

TEST(ResultTools, PutBackMergeCodesAndMasks) {
  TChipStream set;
  set.AddChip("(31)3333333333333");
  EXPECT_EQ(PutBackBets(set, {"31031031031031", "00000000000000"}), 2);
  EXPECT_EQ(set.BetTotal(), 4);
  EXPECT_EQ(set.RecordCount(), 3);
  EXPECT_EQ(set.MultipleCount(), 1);
  EXPECT_TRUE(BetMatchesPattern("31031031031031", "3*************"));
  EXPECT_FALSE(BetMatchesPattern("31031031031031", "1*************"));

  std::vector<TMergedBet> merged;
  ASSERT_TRUE(MergeBets({"31031031031031", "31031031031031", "31031031031031", "0(103)3(01)31(03)10(013)1(03)33"},
                        merged));
  EXPECT_EQ(merged.size(), 1u + 72u);
  const auto it = std::find_if(merged.begin(), merged.end(), [](const TMergedBet& m) { return m.bet == "31031031031031"; });
  ASSERT_NE(it, merged.end());
  EXPECT_EQ(it->count, 3);

  TChipStream one;
  one.AddChip("31031031031031");
  const TCodeCounts counts = CountCodes(one);
  EXPECT_EQ(counts[0][0], 1);
  EXPECT_EQ(CodeCountCell(counts[0][0], 1), "1 (100.00%)");
  EXPECT_EQ(CodeCountCell(counts[0][1], 1), "-");

  std::mt19937 rng(3);
  for (int i = 0; i < 50; ++i) {
    const std::string mask = RandomNineMask(rng);
    ASSERT_EQ(mask.size(), 14u);
    EXPECT_EQ(std::count(mask.begin(), mask.end(), 'Y'), 9);
  }
}
