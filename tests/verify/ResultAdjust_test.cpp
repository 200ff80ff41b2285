#include "verify/unt_ResultAdjust.h"

#include <gtest/gtest.h>

#include "model/unt_AChipFunc.h"
#include "results/unt_ChipStream.h"

using namespace pd;

namespace {

std::vector<std::string> Lines(const TChipStream& set) {
  std::vector<std::string> lines;
  for (int32_t k = 0; k < set.RecordCount(); ++k) lines.push_back(TAChipFunc::BinChipFToStdStr(set.ReadRecord(k)));
  return lines;
}

TChipStream Of(std::initializer_list<const char*> bets) {
  TChipStream set;
  for (const char* bet : bets) set.AddChip(bet);
  return set;
}

const TRecordRange kAll{1, 1 << 30};

}  // namespace

TEST(ResultAdjust, ReplaceTheCodeAtAMatch) {
  TChipStream set = Of({"31031031031031"});
  ASSERT_TRUE(ReplaceMatchCode(set, kAll, 1, "01", 0));
  EXPECT_EQ(Lines(set), (std::vector<std::string>{"01031031031031", "11031031031031"}));
  EXPECT_EQ(set.BetTotal(), 2);
  EXPECT_EQ(set.MultipleCount(), 0);

  // Only where match 2 holds "3": a bet with "1" there stays.
  set = Of({"31031031031031", "33031031031031"});
  ASSERT_TRUE(ReplaceMatchCode(set, kAll, 2, "0", '3'));
  EXPECT_EQ(Lines(set), (std::vector<std::string>{"31031031031031", "30031031031031"}));
  // The range: only record 1.
  ASSERT_TRUE(ReplaceMatchCode(set, {1, 1}, 14, "3", 0));
  EXPECT_EQ(Lines(set), (std::vector<std::string>{"31031031031033", "30031031031031"}));
}

TEST(ResultAdjust, ReplaceASubstring) {
  TChipStream set = Of({"31031031031031"});
  ASSERT_TRUE(ReplaceSubstring(set, kAll, "310", "013"));
  EXPECT_EQ(Lines(set), std::vector<std::string>{"01301301301331"});
  EXPECT_FALSE(ReplaceSubstring(set, kAll, "31", "013"));  // lengths differ: refused
  EXPECT_EQ(Lines(set), std::vector<std::string>{"01301301301331"});
}

TEST(ResultAdjust, FrequencyAndQuotas) {
  TChipStream set;
  for (int i = 0; i < 10; ++i) set.AddChip("11113111111111");
  const TMatchFrequency counts = CodeFrequency(set, kAll);
  EXPECT_EQ(counts[4][2], 10);
  EXPECT_EQ(counts[0][1], 10);
  ASSERT_TRUE(AdjustFrequency(set, kAll, 5, 30, 20, 50));
  std::string fifth;
  for (const std::string& bet : Lines(set)) fifth += bet[4];
  EXPECT_EQ(fifth, "3333311000");
}

TEST(ResultAdjust, PositionalDeduplication) {
  // Three distinct pairs at matches 1 and 2.
  TChipStream set = Of({"33333333333333", "33111111111111", "31333333333333", "31000000000000", "00333333333333",
                        "00333333333333"});
  const std::string mask = "YYnnnnnnnnnnnn";
  std::vector<std::string> combinations = PositionCombinations(set, mask, false);
  ASSERT_EQ(combinations.size(), 3u);  // the other matches' patterns, sorted, once each
  EXPECT_EQ(combinations[0], "##000000000000");
  std::vector<std::string> output;
  int64_t before = 0;
  ASSERT_TRUE(PositionDistinct(set, combinations, 1, false, output, before));
  EXPECT_EQ(before, 6);
  EXPECT_EQ(output, (std::vector<std::string>{"00333333333333", "31000000000000", "33111111111111"}));
  // N at least the list: every distinct bet once.
  ASSERT_TRUE(PositionDistinct(set, combinations, 99, false, output, before));
  EXPECT_EQ(output.size(), 5u);

  // All combinations: each pattern gives min(N, 3^k) bets, in or out of the set.
  const std::vector<std::string> all = PositionCombinations(set, "YYYYYYYYYYYYnn", true);
  ASSERT_EQ(all.size(), 9u);
  EXPECT_EQ(all[0], "############33");
  ASSERT_TRUE(PositionDistinct(set, all, 4, true, output, before));
  EXPECT_EQ(output.size(), 5u * 4u);  // five distinct patterns at the first 12 matches
}
