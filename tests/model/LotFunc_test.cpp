/*
 * Tests the indicator functions of TLotFunc against a brute-force reference in this file, and also
 * the chip helpers for comparing, sorting, shuffling, number sets, share zones and small counts.
 * Reference takes a list of values and a parallel list of 1-based positions. The masked tests can
 * therefore pass only the flagged positions and compare the result with IndicatorValueMasked.
 * Known-value cases fix exact numbers. The whole-space test walks bet indices with the step from
 * WholeSpaceStep and checks each catalogue indicator against Reference and against its declared
 * min and max.
 */
#include <gtest/gtest.h>

#include "TestBets.h"

#include <algorithm>
#include <random>

#include "model/unt_AChipFunc.h"
#include "model/unt_BinChip.h"
#include "model/unt_LotFunc.h"

using namespace pd;

namespace {

// Plain reference of the indicator definitions, on the values of the chosen
// positions in order (pos holds each value's 1-based position).
int Reference(int id, const std::vector<int>& v, const std::vector<int>& pos) {
  // n is the number of chosen positions. Under a mask it is below 14, and every lambda works on
  // the shorter list, so "adjacent" means adjacent among the flagged positions only.
  const int n = static_cast<int>(v.size());
  // Counts the values that match any value in the set, so count({3, 1}) counts every 3 and every
  // 1.
  auto count = [&](std::initializer_list<int> values) {
    int c = 0;
    for (int x : v)
      for (int want : values) c += x == want;
    return c;
  };
  // Starts a run at every index and scans forward. Fourteen 3s give 14 and a list with no 3 gives
  // 0.
  auto longestRun = [&](int value) {
    int best = 0;
    for (int i = 0; i < n; ++i) {
      int len = 0;
      while (i + len < n && v[i + len] == value) ++len;
      best = std::max(best, len);
    }
    return best;
  };
  // Only a stretch holding both values counts, so a run of a alone scores nothing. For
  // "33113311000000" with 3 and 1, the first eight positions qualify, which gives 8.
  auto mixedRun = [&](int a, int b) {
    int best = 0;
    // Every stretch i..j of a and b only that holds both.
    for (int i = 0; i < n; ++i) {
      bool hasA = false, hasB = false;
      for (int j = i; j < n && (v[j] == a || v[j] == b); ++j) {
        hasA |= v[j] == a;
        hasB |= v[j] == b;
        if (hasA && hasB) best = std::max(best, j - i + 1);
      }
    }
    return best;
  };
  // Counts the positions strictly between neighbouring occurrences, so fewer than two occurrences
  // give 0. For "03333333333330" with value 0, the zeros sit at 0 and 13, which gives 12.
  auto largestGap = [&](int value) {
    std::vector<int> at;
    for (int i = 0; i < n; ++i)
      if (v[i] == value) at.push_back(i);
    int best = 0;
    for (std::size_t k = 1; k < at.size(); ++k) best = std::max(best, at[k] - at[k - 1] - 1);
    return best;
  };
  // Sums f over each adjacent pair, so a list of fewer than two values sums to 0.
  auto neighbours = [&](auto f) {
    int s = 0;
    for (int i = 0; i + 1 < n; ++i) s += f(v[i], v[i + 1]);
    return s;
  };
  switch (id) {
    case 1: return count({0});
    case 2: return count({1});
    case 4: return count({3});
    case 5: return count({3, 1});
    case 6: return count({3, 0});
    case 7: return count({1, 0});
    // This value can be negative. Fourteen 1s give -14, the lower end of the range checked in
    // NamesAndRanges.
    case 8: return count({3}) - count({1});
    case 9: return count({3}) - count({0});
    case 10: return count({1}) - count({0});
    // Plain sum of the values: fourteen 3s give 42.
    case 21: {
      int s = 0;
      for (int x : v) s += x;
      return s;
    }
    case 25: return neighbours([](int a, int b) { return std::abs(b - a); });
    // Weights each value by its original position from pos, so masking keeps the weights. Fourteen
    // 3s give 3 * (1 + ... + 14) = 315, and a lone 3 at position 4 gives 12.
    case 26: {
      int s = 0;
      for (int i = 0; i < n; ++i) s += pos[i] * v[i];
      return s;
    }
    // Thirteen neighbour pairs of 3 * 3 give 117 for an all-3 bet.
    case 27: return neighbours([](int a, int b) { return a * b; });
    case 41: return longestRun(0);
    case 42: return longestRun(1);
    case 44: return longestRun(3);
    case 45: return neighbours([](int a, int b) { return int(a == b); });
    case 47: return mixedRun(3, 1);
    case 48: return mixedRun(3, 0);
    case 49: return mixedRun(1, 0);
    case 51: return neighbours([](int a, int b) { return int(a != b); });
    case 53: return neighbours([](int a, int b) { return int(a % 2 != b % 2); });
    case 54: return neighbours([](int a, int b) { return int((a == 3) != (b == 3)); });
    // Spread of max minus min, with 0 for an empty list.
    case 61: return n ? *std::max_element(v.begin(), v.end()) - *std::min_element(v.begin(), v.end()) : 0;
    // For each value, finds the distance to its nearest other value and keeps the largest of
    // these. A lone value leaves nearest at 1000 and is skipped. For "30000000000001", the 3 and
    // the 1 are each 2 from the nearest other value, which gives 2.
    case 62: {
      int result = 0;
      for (int i = 0; i < n; ++i) {
        int nearest = 1000;
        for (int j = 0; j < n; ++j)
          if (j != i) nearest = std::min(nearest, std::abs(v[i] - v[j]));
        if (nearest != 1000) result = std::max(result, nearest);
      }
      return result;
    }
    // Marks each distinct absolute difference between any two values. Values lie in 0..3, so the
    // index stays in range. An all-3 bet marks only 0, giving 1, and "31031..." marks 0, 1, 2 and
    // 3, giving 4.
    case 63: {
      bool seen[4] = {};
      for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j) seen[std::abs(v[i] - v[j])] = true;
      return seen[0] + seen[1] + seen[2] + seen[3];
    }
    case 81: return largestGap(0);
    case 82: return largestGap(1);
    case 84: return largestGap(3);
    // Ids without a case give 0; the known-value table also expects 0 for ids 72 and 91.
    default: return 0;
  }
}

// The fourteen values of d in order, as Reference expects them.
std::vector<int> ValuesOf(const TBinChipD& d) { return std::vector<int>(d.v.begin(), d.v.end()); }

// Positions for the unmasked case, numbered from 1 to match the weighting in id 26.
const std::vector<int> kAllPositions{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};

// Builds a chip from its text form, where "(310)" marks several codes and "#" an empty position.
TBinChipF ChipF(const std::string& text) {
  TBinChipF chip;
  TAChipFunc::StrToBinChipF(text, chip);
  return chip;
}

}  // namespace

// Each case is a bet text, an indicator id and the value expected. For example, "31031031031031"
// has 13 neighbour pairs that all differ, so id 51 gives 13 and id 45 gives 0.
TEST(Indicators, KnownValues) {
  struct Case {
    const char* bet;
    int id;
    int value;
  } cases[] = {
      {"33333333333333", 4, 14},  {"33333333333333", 21, 42}, {"33333333333333", 26, 315},
      {"33333333333333", 27, 117}, {"33333333333333", 41, 0},  {"33333333333333", 44, 14},
      {"33333333333333", 51, 0},   {"33333333333333", 61, 0},  {"33333333333333", 63, 1},
      {"31031031031031", 45, 0},   {"31031031031031", 51, 13}, {"31031031031031", 81, 2},
      {"31031031031031", 25, 26},  {"31031031031031", 47, 2},  {"31031031031031", 62, 0},
      {"31031031031031", 63, 4},   {"33333333333330", 81, 0},  {"03333333333330", 81, 12},
      {"33113311000000", 47, 8},   {"30000000000001", 62, 2},  {"33333333333330", 62, 3},
      {"33333333333330", 8, 13},   {"11111111111110", 10, 12}, {"31031031031031", 53, 8},
      {"31031031031031", 54, 9},   {"31031031031031", 72, 0},  {"31031031031031", 91, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TLotFunc::IndicatorValue(c.id, ChipD(c.bet)), c.value) << c.bet << " id " << c.id;
}

TEST(Indicators, EveryBetMatchesTheDefinitions) {
  TMatchFlags all;
  all.fill(true);
  // Visits every WholeSpaceStep-th bet index; each bet checks every catalogue indicator.
  for (int32_t index = 0; index < kBetCount; index += pd::test::WholeSpaceStep()) {
    const TBinChipD d = TLotChip::IndexToChipD(index);
    const TBetPack pack = TBetPack::FromChipD(d);
    const std::vector<int> values = ValuesOf(d);
    for (const auto& info : IndicatorCatalogue()) {
      const int value = TLotFunc::IndicatorValue(info.id, pack);
      ASSERT_EQ(value, Reference(info.id, values, kAllPositions))
          << TLotChip::IndexToStr(index) << " id " << info.id;
      ASSERT_GE(value, info.min);
      ASSERT_LE(value, info.max);
      // With every flag set, masked evaluation must agree with the plain value.
      if (info.masked) {
        ASSERT_EQ(TLotFunc::IndicatorValueMasked(info.id, d, all), value);
      }
    }
  }
}

// Random masks flag about two positions in three. The flagged values and their positions form the
// reference input.
TEST(Indicators, MaskedEvaluationSkipsUnflaggedPositions) {
  std::mt19937 rng(11);
  for (int trial = 0; trial < 20000; ++trial) {
    const TBinChipD d = TLotChip::IndexToChipD(static_cast<int32_t>(rng() % kBetCount));
    TMatchFlags flags;
    std::vector<int> values, positions;
    for (int i = 0; i < kMatchCount; ++i) {
      flags[i] = rng() % 3 != 0;
      if (flags[i]) {
        values.push_back(d[i]);
        positions.push_back(i + 1);
      }
    }
    for (const auto& info : IndicatorCatalogue()) {
      // An indicator not marked masked must return 0 under a mask.
      const int expected = info.masked ? Reference(info.id, values, positions) : 0;
      ASSERT_EQ(TLotFunc::IndicatorValueMasked(info.id, d, flags), expected) << "id " << info.id;
    }
  }
  // An unflagged position neither breaks nor extends a run.
  TMatchFlags flags;
  // Only the third position is unflagged.
  MaskToFlags("YYnYYYYYYYYYYY", flags);
  // The unflagged 0 is skipped rather than breaking the run, so the thirteen 3s count as one run
  // of 13.
  EXPECT_EQ(TLotFunc::IndicatorValueMasked(44, ChipD("33033333333333"), flags), 13);
  // Id 26 keeps positions: the 3 at unflagged position 3 adds nothing, and a 3 at position 4 adds
  // 4 * 3 = 12.
  EXPECT_EQ(TLotFunc::IndicatorValueMasked(26, ChipD("00300000000000"), flags), 0);
  EXPECT_EQ(TLotFunc::IndicatorValueMasked(26, ChipD("00030000000000"), flags), 12);
  // Both sums give 39 because the skipped position holds 0.
  EXPECT_EQ(TLotFunc::PointsSumMasked(ChipD("33033333333333"), flags), 39);
  EXPECT_EQ(TLotFunc::PointsSum(ChipD("33033333333333")), 39);
}

// Unknown names map to -1, and every catalogue name must map back to its own id.
TEST(Indicators, NamesAndRanges) {
  EXPECT_EQ(TLotFunc::IndicatorId("胜场数"), 4);
  EXPECT_EQ(TLotFunc::IndicatorId("概率积"), 100);
  EXPECT_EQ(TLotFunc::IndicatorId("常用过滤"), 501);
  EXPECT_EQ(TLotFunc::IndicatorId("分组赔率过滤"), 638);
  EXPECT_EQ(TLotFunc::IndicatorId("号码个数过滤"), 601);
  EXPECT_EQ(TLotFunc::IndicatorId("概率排名区间"), 901);
  EXPECT_EQ(TLotFunc::IndicatorId("理论奖金区间"), 902);
  EXPECT_EQ(TLotFunc::IndicatorId("单注组合特征过滤"), -1);
  EXPECT_EQ(TLotFunc::IndicatorId("没有这个指标"), -1);
  for (const auto& info : IndicatorCatalogue()) EXPECT_EQ(TLotFunc::IndicatorId(info.name), info.id);

  // Ids 0 and below are refused. With the ac flag set, id 63 starts at 1 instead of 0. Ids 3 and
  // 555, which have no reference case, still report 0..14.
  struct Case {
    int id;
    bool ac;
    bool ok;
    int min, max;
  } cases[] = {
      {0, false, false, 0, 0},  {-3, false, false, 0, 0}, {8, false, true, -14, 14},
      {26, false, true, 0, 315}, {63, false, true, 0, 4},  {63, true, true, 1, 4},
      {3, false, true, 0, 14},   {555, false, true, 0, 14}, {61, true, true, 0, 3},
  };
  for (const auto& c : cases) {
    // Both outputs are preset to -99 so that an untouched output would fail the comparison.
    int min = -99, max = -99;
    EXPECT_EQ(TLotFunc::IndicatorRange(c.id, c.ac, min, max), c.ok) << c.id;
    if (c.ok) {
      EXPECT_EQ(min, c.min) << c.id;
      EXPECT_EQ(max, c.max) << c.id;
    }
  }
}

TEST(LotFuncHelpers, ShareOfCodes) {
  // Each position adds 10000 times the share of the first chip's codes that the second chip also
  // holds, so fourteen full matches give 140000.
  EXPECT_EQ(TLotFunc::ShareOfCodes(ChipF("31031031031031"), ChipF("31031031031031")), 140000);
  // One of three codes held: 3333.33 rounds to 3333; two of three: 6667.
  EXPECT_EQ(TLotFunc::ShareOfCodes(ChipF("(310)3333333333333"), ChipF("03333333333333")), 133333);
  // At the first position, (03) holds two of the three codes, giving 6667, plus 13 * 10000 for the
  // rest: 136667.
  EXPECT_EQ(TLotFunc::ShareOfCodes(ChipF("(310)3333333333333"), ChipF("(03)3333333333333")), 136667);
  // An empty position adds nothing instead of dividing by zero.
  EXPECT_EQ(TLotFunc::ShareOfCodes(ChipF("#3333333333333"), ChipF("33333333333333")), 130000);
}

// Any malformed item empties the whole set. The offset is added to each item, and only results in
// 0..255 are kept. So "250,255,256" plus 5 keeps only 255, "-1,0,2" keeps 0 and 2, and "3,5" minus
// 4 keeps 1.
TEST(LotFuncHelpers, NumberSets) {
  struct Case {
    const char* text;
    int offset;
    const char* members;
  } cases[] = {
      {"1,3,5", 0, "1,3,5"},     {"5, 3 ,1", 1, "2,4,6"}, {"1,x,3", 0, ""},
      {"", 0, ""},               {"1,,3", 0, ""},         {"250,255,256", 5, "255"},
      {"-1,0,2", 0, "0,2"},      {"3,5", -4, "1"},        {"300", -100, "200"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TLotFunc::NumberSetToStr(TLotFunc::ParseNumberSet(c.text, c.offset)), c.members) << c.text;
  const TNumberSet set = TLotFunc::ParseNumberSet("1,4,9,200", 0);
  // Bounds are inclusive: 2..9 holds 4 and 9. Reversed bounds count nothing.
  EXPECT_EQ(TLotFunc::CountInRange(set, 2, 9), 2);
  EXPECT_EQ(TLotFunc::CountInRange(set, 9, 2), 0);
  EXPECT_EQ(TLotFunc::CountInRange(set, -5, 1000), 4);
}

// Each case gives the counts per bin, the mode (0 for a range, 1 for a list of non-empty bins),
// the offset subtracted from the bin index, and the share in hundredths of a percent. With offset
// 2, bins 1..4 read as -1~2.
TEST(LotFuncHelpers, ShareZone) {
  struct Case {
    std::vector<int64_t> counts;
    int mode, offset;
    int64_t share;
    const char* zone;
  } cases[] = {
      {{0, 2, 0, 5, 3, 0}, 0, 0, 10000, "1~4"},  // everything: first to last non-empty bin
      {{0, 2, 0, 5, 3, 0}, 1, 0, 10000, "1,3,4"},
      {{0, 2, 0, 5, 3, 0}, 0, 2, 10000, "-1~2"},
      {{1, 1, 8, 1, 1}, 0, 0, 6000, "2~2"},     // drops both ends alternately
      {{1, 1, 8, 1, 1}, 0, 0, 8000, "1~3"},
      {{1, 1, 8, 1, 1}, 0, 0, 9000, "1~4"},     // the high end would fall below: stop
      {{5, 1, 1, 1, 2}, 0, 0, 8000, "0~3"},     // the low end cannot go, the high end can
      // Values 3, 5, 6, 7, 9 counted 1, 2, 4, 2, 1 at 80 %: ends move one index
      // at a time, so the range may end on a value nobody produced.
      {{0, 0, 0, 1, 0, 2, 4, 2, 0, 1}, 0, 0, 8000, "4~8"},
      {{0, 0, 7, 0}, 0, 0, 5000, "2~2"},        // one value: neither end can go
      {{0, 0, 0}, 0, 0, 5000, ""},
      {{}, 0, 0, 5000, ""},
      {{4}, 1, 0, 0, ""},                        // share 0 may drop the last bin too
  };
  for (const auto& c : cases)
    EXPECT_EQ(TLotFunc::ShareZone(c.counts, c.mode, c.offset, c.share), c.zone);
}

TEST(LotFuncHelpers, CompareFindSortAndShuffle) {
  const TBinChipF a = ChipF("00000000000000"), b = ChipF("00000000000001"), c = ChipF("33333333333333");
  // The third argument reverses the order, so a sorts before b ascending and after it descending.
  EXPECT_EQ(TLotFunc::CompareChips(a, b, false), -1);
  EXPECT_EQ(TLotFunc::CompareChips(a, b, true), 1);
  EXPECT_EQ(TLotFunc::CompareChips(c, c, false), 0);

  // SortChips moves each tag with its chip. The two equal chips a end first with tags 10 and 11 in
  // either order, which is why only the minimum is checked.
  TArrChipRec chips{c, a, b, a};
  std::vector<int32_t> tags{30, 10, 20, 11};
  TLotFunc::SortChips(chips, &tags, false);
  EXPECT_EQ(chips, (TArrChipRec{a, a, b, c}));
  EXPECT_EQ(tags[2], 20);
  EXPECT_EQ(tags[3], 30);
  EXPECT_EQ(std::min(tags[0], tags[1]), 10);
  EXPECT_EQ(TLotFunc::FindChip(chips, b, -1, -1), 2);
  EXPECT_EQ(TLotFunc::FindChip(chips, c, -1, -1), 3);
  // With the arguments 2 and 0, c is not found even though it sits at index 3.
  EXPECT_EQ(TLotFunc::FindChip(chips, c, 2, 0), -1);
  EXPECT_EQ(TLotFunc::FindChip(chips, ChipF("11111111111111"), -1, -1), -1);
  TLotFunc::SortChips(chips, nullptr, true);
  EXPECT_EQ(chips, (TArrChipRec{c, b, a, a}));

  // Many equal keys, as the combine sort produces: companions stay a permutation.
  TArrChipRec many(300000, b);
  for (std::size_t i = 0; i < many.size(); i += 3) many[i] = a;
  std::vector<int32_t> order(many.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int32_t>(i);
  TLotFunc::SortChips(many, &order, false);
  EXPECT_TRUE(std::is_sorted(many.begin(), many.end(), [](const TBinChipF& x, const TBinChipF& y) {
    return TLotFunc::CompareChips(x, y, false) < 0;
  }));
  for (std::size_t i = 0; i < many.size(); ++i) ASSERT_EQ(many[i], order[i] % 3 == 0 ? a : b);
  std::sort(order.begin(), order.end());
  for (std::size_t i = 0; i < order.size(); ++i) ASSERT_EQ(order[i], static_cast<int32_t>(i));

  // Indices 0..49 already come in CompareChips order, so sorting the shuffled deck must restore it
  // exactly. The same seed must give the same shuffle.
  TArrChipRec deck;
  for (int i = 0; i < 50; ++i) deck.push_back(TLotChip::IndexToChipF(i));
  TArrChipRec shuffled = deck;
  TLotFunc::ShuffleChips(shuffled, 42);
  EXPECT_NE(shuffled, deck);
  TArrChipRec again = deck;
  TLotFunc::ShuffleChips(again, 42);
  EXPECT_EQ(again, shuffled);  // the same seed gives the same order
  std::sort(shuffled.begin(), shuffled.end(), [](const TBinChipF& x, const TBinChipF& y) {
    return TLotFunc::CompareChips(x, y, false) < 0;
  });
  EXPECT_EQ(shuffled, deck);
}

TEST(LotFuncHelpers, SmallHelpers) {
  // Matches do not overlap: "3333" holds "33" twice, and an empty pattern counts 0.
  EXPECT_EQ(TLotFunc::SubstringCount("3333", "33"), 2);
  EXPECT_EQ(TLotFunc::SubstringCount("31031", "31"), 2);
  EXPECT_EQ(TLotFunc::SubstringCount("31031", ""), 0);
  EXPECT_EQ(TLotFunc::CountOfValue(ChipD("31031031031031"), 0), 4);
  EXPECT_EQ(TLotFunc::MaxValue(ChipD("10101010101010")), 1);
  EXPECT_EQ(TLotFunc::MinValue(ChipD("31313131313131")), 1);
  EXPECT_EQ(TLotFunc::SameCount(ChipD("31031031031031").data(), ChipD("31031031031030").data()), 13);
  EXPECT_TRUE(TLotFunc::SameChip(ChipD("31031031031031").data(), ChipD("31031031031031").data()));
  // The selection's first position (31) holds the drawn 1 and the other twelve 3s match, which
  // makes 13 hits.
  EXPECT_EQ(TLotFunc::SelectionHitCount("(31)3333333333333", "1,0,3,3,3,3,3,3,3,3,3,3,3,3"), 13);
  EXPECT_TRUE(TLotFunc::ChipInChip(ChipF("31031031031031"), ChipF("**************")));
}
