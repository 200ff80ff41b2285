/*
 * Tests the bet index and the bet sets built on it. A bet of fourteen codes maps to a base-3
 * index, with "0", "1" and "3" as digits 0, 1 and 2 and the last position least significant.
 * TLotChip keeps one flag per index and TLotIntChip counts marks per index, and MarkStr expands a
 * chip text into single bets and marks each one. The last test checks hit and miss counts between
 * records in TSupLotFunc and TLotFunc.
 */
#include <gtest/gtest.h>

#include "TestBets.h"

#include "model/unt_AChipFunc.h"
#include "model/unt_BinChip.h"
#include "model/unt_LotFunc.h"
#include "model/unt_SupLotFunc.h"

using namespace pd;

namespace {

// Records the order in which the expansion marks bets.
class RecordingChip : public TLotChip {
 public:
  // Overrides Mark to log each index, then calls the base so the set is still marked.
  RecordingChip() : TLotChip(kBetCount) {}
  void Mark(int32_t index) override {
    marked.push_back(index);
    TLotChip::Mark(index);
  }
  std::vector<int32_t> marked;
};

}  // namespace

// 3^13 = 1594323 puts "1" in the first position, and 3^14 - 1 = 4782968 is all "3". Texts with
// "#", "2" or fewer than fourteen codes give -1.
TEST(BetIndex, KnownIndices) {
  struct Case {
    int32_t index;
    const char* bet;
  } cases[] = {
      {0, "00000000000000"},
      {1, "00000000000001"},
      {2, "00000000000003"},
      {3, "00000000000010"},
      {1594323, "10000000000000"},
      {4782968, "33333333333333"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TLotChip::IndexToStr(c.index), c.bet);
    EXPECT_EQ(TLotChip::IndexOfStr(c.bet), c.index);
  }
  EXPECT_EQ(TLotChip::IndexOfStr("3333333333333#"), -1);
  EXPECT_EQ(TLotChip::IndexOfStr("33333333333332"), -1);
  EXPECT_EQ(TLotChip::IndexOfStr("3333"), -1);
}

// Walks every one of the kBetCount indices; ASSERT stops at the first failure instead of reporting
// millions.
TEST(BetIndex, EveryBetRoundTrips) {
  for (int32_t i = 0; i < kBetCount; ++i) {
    const std::string bet = TLotChip::IndexToStr(i);
    ASSERT_EQ(TLotChip::IndexOfStr(bet), i) << bet;
    TBinChipD d;
    TAChipFunc::StrToBinChipD(bet, d);
    ASSERT_EQ(TLotChip::IndexOfChipD(d), i);
    ASSERT_EQ(TLotChip::IndexToChipD(i), d);
    ASSERT_EQ(TLotChip::IndexToChipF(i), TAChipFunc::BinChipDToBinChipF(d));
  }
}

TEST(LotChip, MarkStrExpandsGroupsInTypedOrder) {
  RecordingChip chip;
  // Group codes expand in typed order, 1 then 0 then 3, not sorted.
  chip.MarkStr("0(103)333333333333");
  ASSERT_EQ(chip.marked.size(), 3u);
  EXPECT_EQ(TLotChip::IndexToStr(chip.marked[0]), "01333333333333");
  EXPECT_EQ(TLotChip::IndexToStr(chip.marked[1]), "00333333333333");
  EXPECT_EQ(TLotChip::IndexToStr(chip.marked[2]), "03333333333333");

  // The first group varies slowest.
  RecordingChip two;
  // The space inside the second group is ignored.
  two.MarkStr("(31)(0 1)333333333333");
  std::vector<std::string> bets;
  for (int32_t i : two.marked) bets.push_back(TLotChip::IndexToStr(i).substr(0, 2));
  EXPECT_EQ(bets, (std::vector<std::string>{"30", "31", "10", "11"}));

  TLotChip flags;
  flags.MarkStr("0(013)3(01)31(03)10(013)1(03)33");
  int marked = 0;
  // The 72 flags set match the text count for the same chip.
  for (int32_t i = 0; i < kBetCount; ++i) marked += flags.IsSet(i);
  EXPECT_EQ(marked, 72);
  const int32_t inside = TLotChip::IndexOfStr("00303101001033");
  const int32_t other = TLotChip::IndexOfStr("03303101001033");
  EXPECT_TRUE(flags.IsSet(inside));
  EXPECT_TRUE(flags.IsSet(other));
  EXPECT_FALSE(flags.IsSet(TLotChip::IndexOfStr("00003101001033")));
  flags.Unmark(inside);
  EXPECT_FALSE(flags.IsSet(inside));
  flags.ClearAll();
  EXPECT_FALSE(flags.IsSet(other));

  // Texts that are not bets mark nothing and never write outside the set.
  TLotChip safe;
  safe.MarkStr("3333");
  safe.MarkStr("(31");
  safe.Mark(-1);
  safe.Mark(kBetCount);
  EXPECT_FALSE(safe.IsSet(kBetCount));
}

TEST(LotIntChip, CountsMarks) {
  TLotIntChip counts;
  TBinChipD d;
  TAChipFunc::StrToBinChipD("31031031031031", d);
  // The same bet is marked twice, once from value form and once from text, so it counts 2; the
  // group (03) adds two bets of one mark each.
  counts.MarkChipD(d);
  counts.MarkStr("31031031031031");
  counts.MarkStr("(03)0000000000000");
  EXPECT_TRUE(counts.IsSetChipD(d));
  EXPECT_TRUE(counts.ReachesCount(TLotChip::IndexOfChipD(d), 2));
  EXPECT_FALSE(counts.ReachesCount(TLotChip::IndexOfChipD(d), 3));

  std::vector<std::string> list;
  TIntArrayChip listCounts;
  EXPECT_EQ(counts.ToList(list, listCounts), 1);
  // ToList gives the bets in ascending index order with their counts.
  EXPECT_EQ(list, (std::vector<std::string>{"00000000000000", "30000000000000", "31031031031031"}));
  EXPECT_EQ(listCounts, (TIntArrayChip{1, 1, 2}));

  counts.Unmark(TLotChip::IndexOfChipD(d));
  EXPECT_FALSE(counts.IsSetChipD(d));
  counts.ClearAll();
  // After ClearAll, ToList leaves both outputs empty, so it replaces their contents rather than
  // appending.
  counts.ToList(list, listCounts);
  EXPECT_TRUE(list.empty());
  EXPECT_TRUE(listCounts.empty());
}

TEST(SupLotFunc, PositionComparisons) {
  const TBinChipF bet = Parse("31031031031031");
  const TBinChipF sel = Parse("(31)(01)(03)33333333333");
  EXPECT_EQ(TSupLotFunc::HitCount(bet, sel), 7);  // positions 1, 2, 3, 4, 7, 10, 13
  // The misses are the other seven of the fourteen positions; a limit of 14 never stops the count.
  EXPECT_EQ(TSupLotFunc::MissCount(bet, sel, 14), 7);
  EXPECT_FALSE(TSupLotFunc::ChipInChip(bet, sel));
  EXPECT_TRUE(TSupLotFunc::ChipInChip(bet, Parse("**************")));

  // With limit 0 the count stops at the first miss.
  const TBinChipF missFirst = Parse("01031031031031");
  // The count stops once misses exceed the limit. Limit 0 returns 1, and all "0" hits only
  // positions 3, 6, 9 and 12 yet returns 4 with limit 3, not 10.
  EXPECT_EQ(TSupLotFunc::MissCount(missFirst, bet, 0), 1);
  EXPECT_EQ(TSupLotFunc::MissCount(Parse("00000000000000"), bet, 3), 4);
  EXPECT_EQ(TSupLotFunc::MissCount(bet, bet, 0), 0);
  EXPECT_TRUE(TLotFunc::AtMostOneMiss(missFirst, bet));
  EXPECT_FALSE(TLotFunc::AtMostOneMiss(Parse("00031031031031"), bet));
  EXPECT_EQ(TLotFunc::MissCount(missFirst, bet), 1);

  TMatchFlags flags;
  // Masking off position 1, the only miss, leaves 13 hits, the same as the unmasked count.
  MaskToFlags("nYYYYYYYYYYYYY", flags);
  EXPECT_EQ(TLotFunc::HitCountMasked(missFirst, bet, flags), 13);
  EXPECT_EQ(TLotFunc::HitCount(missFirst, bet), 13);
}
