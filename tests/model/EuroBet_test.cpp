/*
 * Tests the odds handling of TEuroBet. Odds text is parsed into integers scaled by 10000, three
 * per match in the order "3", "1", "0". Bet products are multiplied match by match with rounding
 * at each step, and sums, averages and indicators are taken over masked matches. All 3^14 products
 * are enumerated, sorted and cut into 27 zones for rank and zone lookups. Whole-text validation,
 * the prize zone and the prize estimate from implied probabilities are checked against fixed
 * numbers.
 */
#include "model/unt_EuroBet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace {

using pd::TEuroBet;

// Fourteen matches of real-looking odds, "3#1#0#" each.
const char kOdds[] =
    "2.10#3.20#3.50#1.45#4.20#7.00#2.60#3.10#2.75#1.90#3.40#4.20#3.60#3.40#2.05#"
    "2.30#3.10#3.20#1.70#3.60#5.00#2.45#3.20#2.90#2.00#3.30#3.70#5.50#4.00#1.60#"
    "1.30#5.25#9.50#2.20#3.25#3.30#2.80#3.00#2.60#1.85#3.50#4.33#";

// Every bet's product the long way: outcome by outcome from 1, rounded at each step.
int64_t RawProduct(const pd::TOddsRecord& odds, int index) {
  // Reads the index in base 3 with the lowest digit choosing the slot of match 0. This differs
  // from the bet index, but over all indices every bet still comes up once, which is enough for
  // comparing sorted lists.
  int64_t product = pd::kOddsOne;
  for (int m = 13; m >= 0; --m) {
    product = TEuroBet::Mul(product, odds[13 - m][index % 3]);
    index /= 3;
  }
  return product;
}

}  // namespace

TEST(EuroBet, ParseOddsPerMatch) {
  // Values are taken in threes. A "-" or a non-number voids its whole match, spaces around a value
  // are accepted, and a match whose values run out gets zeros.
  const pd::TOddsRecord odds = TEuroBet::ParseOdds("2.10#3.20#3.50#-#3#3#1.5#x#2#1.45# 4.20 #7.00#2#2");
  EXPECT_EQ(odds[0], (std::array<int64_t, 3>{21000, 32000, 35000}));
  EXPECT_EQ(odds[1], (std::array<int64_t, 3>{0, 0, 0}));  // "-": no odds
  EXPECT_EQ(odds[2], (std::array<int64_t, 3>{0, 0, 0}));  // a value that is no number
  EXPECT_EQ(odds[3], (std::array<int64_t, 3>{14500, 42000, 70000}));
  EXPECT_EQ(odds[4], (std::array<int64_t, 3>{0, 0, 0}));  // values run out
  EXPECT_EQ(odds[13], (std::array<int64_t, 3>{0, 0, 0}));
  EXPECT_EQ(TEuroBet::ParseOdds(kOdds)[13], (std::array<int64_t, 3>{18500, 35000, 43300}));
}

// The first, second and third strings hold one character per match; the cases look only at match
// 0.
TEST(EuroBet, FavouriteOrderKeepsThreeOneZeroOnTies) {
  const struct {
    const char* odds;
    char first, second, third;
  } cases[] = {
      {"2.00#2.00#3.00", '3', '1', '0'}, {"3.00#2.00#2.00", '1', '0', '3'}, {"3.00#3.00#1.50", '0', '1', '3'},  // the exchanges move "3" behind its tie
      {"1.50#4.00#2.50", '3', '0', '1'}, {"-", '3', '1', '0'},
  };
  for (const auto& c : cases) {
    const pd::TFavouriteOrder order = TEuroBet::GetFavouriteOrder(TEuroBet::ParseOdds(c.odds));
    EXPECT_EQ(order.first[0], c.first) << c.odds;
    EXPECT_EQ(order.second[0], c.second) << c.odds;
    EXPECT_EQ(order.third[0], c.third) << c.odds;
    EXPECT_EQ(order.first.size(), 14u);
  }
}

TEST(EuroBet, ProductsSumsAndAverages) {
  const pd::TOddsRecord odds = TEuroBet::ParseOdds(kOdds);
  const pd::TBetCodes bet = TEuroBet::CodesOf("31031031031031");
  // Rounded at every step, in match order.
  int64_t product = pd::kOddsOne;
  int64_t sum = 0;
  for (int m = 0; m < 14; ++m) {
    const int slot = bet[m] == 3 ? 0 : bet[m] == 1 ? 1 : 2;
    product = (product * odds[m][slot] + 5000) / 10000;
    sum += odds[m][slot];
  }
  EXPECT_EQ(TEuroBet::BetProduct(odds, bet), product);
  EXPECT_EQ(TEuroBet::BetOddsSum(odds, bet), sum);

  pd::TOddsMask firstTwo{};
  firstTwo[0] = firstTwo[1] = true;
  // Over the first two matches the bet takes 2.10 and 4.20 (slot 1 for "1"): product 8.82 = 88200,
  // sum 63000, average 31500.
  EXPECT_EQ(TEuroBet::BetOddsSumMasked(odds, bet, firstTwo), 21000 + 42000);
  EXPECT_EQ(TEuroBet::BetProductMasked(odds, bet, firstTwo), 88200);
  EXPECT_EQ(TEuroBet::BetOddsAvgMasked(odds, bet, firstTwo), 31500);
  // A match without an outcome counts in the plain average only.
  const pd::TBetCodes gap = TEuroBet::CodesOf("3#");
  EXPECT_EQ(TEuroBet::BetOddsAvgMasked(odds, gap, firstTwo), 10500);
  // Only matches where the bet is "3" count, so the average is 21000 alone. The next line keeps
  // the matches where bet equals "30", which is only match 0, and an empty mask gives 0.
  EXPECT_EQ(TEuroBet::BetOddsAvgOfOutcome(odds, gap, 3, firstTwo), 21000);
  EXPECT_EQ(TEuroBet::BetOddsAvgWhereEqual(odds, bet, firstTwo, TEuroBet::CodesOf("30")), 21000);
  EXPECT_EQ(TEuroBet::BetOddsAvgWhereEqual(odds, bet, pd::TOddsMask{}, bet), 0);
  // The lowest odds of the first two matches are 2.10 and 1.45, averaged to 17750.
  EXPECT_EQ(TEuroBet::LowestOddsAvg(kOdds, firstTwo), (21000 + 14500) / 2);
  // Exactly 1 answers 0; a product past 64 bits the overflow value.
  EXPECT_EQ(TEuroBet::BetProduct(TEuroBet::ParseOdds("1#1#1"), TEuroBet::CodesOf("3")), 0);
  std::string huge;
  for (int m = 0; m < 14; ++m) huge += "9999#9999#9999#";
  EXPECT_EQ(TEuroBet::BetProduct(TEuroBet::ParseOdds(huge), TEuroBet::CodesOf("33333333333333")), pd::kOddsOverflow);
  // Values outside 1 .. 10000 leave their match without odds.
  const pd::TOddsRecord outside = TEuroBet::ParseOdds("10001#2#3#0.5#2#3#2#3#4#9e14#1#1#");
  // Match 0 fails on 10001, match 1 on 0.5 and match 3 on 9e14, while match 2, with 2, 3 and 4,
  // keeps its odds.
  EXPECT_FALSE(TEuroBet::HasOdds(outside, 0));
  EXPECT_FALSE(TEuroBet::HasOdds(outside, 1));
  EXPECT_TRUE(TEuroBet::HasOdds(outside, 2));
  EXPECT_FALSE(TEuroBet::HasOdds(outside, 3));
}

// CheckOddsText returns true exactly when it leaves the message empty. Each match in the whole
// text is fifteen characters, so offset 12*15 starts the 13th match.
TEST(EuroBet, OddsTextsAreCheckedWhole) {
  std::string whole;
  for (int m = 0; m < 14; ++m) whole += "2.10#3.20#3.50#";
  std::string noMatch13 = whole;
  noMatch13.replace(12 * 15, 15, "-#-#-#");
  struct Case {
    const char* what;
    std::string text;
    std::string message;  // empty: accepted
  } cases[] = {
      {"42 values with the closing #", whole, ""},
      {"42 values without it", whole.substr(0, whole.size() - 1), ""},
      {"one line a match", [&] {
         std::string t = whole;
         // Replaces the closing "#" of each match with a newline, so newlines must separate values
         // too.
         for (size_t at = 15; at < t.size(); at += 15) t[at - 1] = '\n';
         return t;
       }(), ""},
      {"a match without odds", noMatch13, ""},
      {"41 values", whole.substr(0, whole.size() - 6), "对不起，赔率数据应为 14 场、每场 3 个数（共 42 个），现有 41 个！"},
      {"45 values", whole + "2#3#4#", "对不起，赔率数据应为 14 场、每场 3 个数（共 42 个），现有 45 个！"},
      {"a huge value", "9e14#" + whole.substr(5), "对不起，第 1 场的赔率“9e14”不是 1 到 10000 之间的数！"},
      {"below 1", whole.substr(0, 30) + "0.9#" + whole.substr(35), "对不起，第 3 场的赔率“0.9”不是 1 到 10000 之间的数！"},
      {"a match half filled", whole.substr(0, 15) + "2#-#3#" + whole.substr(30),
       "对不起，第 2 场的赔率“-”不是 1 到 10000 之间的数！"},
      {"no match at all", [] {
         std::string t;
         for (int m = 0; m < 14; ++m) t += "###";
         return t;
       }(), "请填入赔率后再保存！"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string message;
    // A match that is all "-" is accepted, but a single "-" among numbers is reported as out of
    // range.
    EXPECT_EQ(TEuroBet::CheckOddsText(c.text, message), c.message.empty());
    EXPECT_EQ(message, c.message);
  }
}

// Builds all 4,782,969 products and requires them, as a multiset, to equal each bet's own
// step-rounded product.
TEST(EuroBet, RankAndZoneOverAllBets) {
  const pd::TOddsRecord odds = TEuroBet::ParseOdds(kOdds);
  const std::vector<int64_t> sorted = TEuroBet::EnumerateBetProducts(odds);
  ASSERT_EQ(sorted.size(), 4782969u);
  EXPECT_TRUE(std::is_sorted(sorted.begin(), sorted.end()));
  // The same multiset as every bet's own product.
  std::vector<int64_t> raw(sorted.size());
  for (int i = 0; i < 4782969; ++i) raw[i] = RawProduct(odds, i);
  std::sort(raw.begin(), raw.end());
  EXPECT_EQ(raw, sorted);

  const auto bounds = TEuroBet::ZoneBounds(sorted);
  EXPECT_EQ(bounds[0], sorted.front());
  // Zones are 27 equal slices of 177147 = 3^11 products, and bounds[k] is the product at rank
  // k*177147.
  EXPECT_EQ(bounds[26], sorted[26 * 177147]);
  for (const char* bet : {"31031031031031", "33333333333333", "00000000000000", "11111111111111"}) {
    const int64_t v = TEuroBet::BetProduct(odds, TEuroBet::CodesOf(bet));
    const int64_t smaller = std::count_if(sorted.begin(), sorted.end(), [v](int64_t p) { return p < v; });
    // ProbRank is one more than the number of strictly smaller products. ZoneOf counts the bounds
    // strictly below, so the smallest product is in zone 0 and anything past the largest is in
    // zone 27.
    EXPECT_EQ(TEuroBet::ProbRank(sorted, v), smaller + 1) << bet;
    const int zone = TEuroBet::ZoneOf(bounds, v);
    EXPECT_EQ(zone, std::count_if(bounds.begin(), bounds.end(), [v](int64_t b) { return b < v; })) << bet;
  }
  EXPECT_EQ(TEuroBet::ZoneOf(bounds, sorted.front()), 0);
  EXPECT_EQ(TEuroBet::ZoneOf(bounds, sorted.back() + 1), 27);
}

TEST(EuroBet, BonusEstimateAndZone) {
  const struct {
    int64_t x;
    int zone;
  } zones[] = {{1, 1}, {100000, 1}, {100001, 2}, {0, 51}, {9999999, 51}, {5000000, 50}, {5000001, 51}};
  // Zones are 100000 wide starting at 1, so 100001 falls in zone 2 and 5000000 in zone 50; 0 and
  // anything above 5000000 fall in zone 51.
  for (const auto& z : zones) EXPECT_EQ(TEuroBet::BonusZone(z.x), z.zone) << z.x;

  // Even odds of 3.00 everywhere: R = 10000, p = 1/3 per match.
  std::string even;
  for (int m = 0; m < 14; ++m) even += "3#3#3#";
  const pd::TOddsProbabilities p = TEuroBet::ImpliedProbabilities(TEuroBet::ParseOdds(even));
  EXPECT_DOUBLE_EQ(p[0][0], 1.0 / 3);
  // Pool 11,200,000 yuan over 25,000,000 / 2 bets with one winner in 3^14.
  const int64_t prize = TEuroBet::BonusEstimate(TEuroBet::CodesOf("31031031031031"), p, 0, 0, 0);
  EXPECT_EQ(prize, std::llround(2.0 * 11200000 / (25000000.0 / 4782969)));
  // All-zero probabilities give a prize of 0.
  EXPECT_EQ(TEuroBet::BonusEstimate(TEuroBet::CodesOf("3"), pd::TOddsProbabilities{}, 0, 0, 0), 0);
  // A tiny probability gives the largest prize rather than a wrapped one.
  pd::TOddsProbabilities tiny{};
  for (auto& match : tiny) match = {1e-3, 1e-3, 1e-3};
  EXPECT_EQ(TEuroBet::BonusEstimate(TEuroBet::CodesOf("33333333333333"), tiny, 0, 0, 0), 2147483647);
  // Only match 0 carries an outcome in "3", so over the full mask the probability is 1/3.
  EXPECT_DOUBLE_EQ(TEuroBet::BetProbability(TEuroBet::ParseOdds(even), TEuroBet::CodesOf("3"), TEuroBet::FullMask()),
                   1.0 / 3);
}

TEST(EuroBet, OddsTextPrintsPlainDecimals) {
  // Scaled odds print with trailing zeros dropped and the sign before the whole part.
  EXPECT_EQ(pd::OddsText(21000), "2.1");
  EXPECT_EQ(pd::OddsText(20000), "2");
  EXPECT_EQ(pd::OddsText(12345), "1.2345");
  EXPECT_EQ(pd::OddsText(-5), "-0.0005");
}

TEST(EuroBet, OddsIndicatorsByNumber) {
  // Match 1 favours "3" (1.5), match 2 "0" (1.8), match 3 even: 3.00 each.
  const pd::TOddsRecord odds = TEuroBet::ParseOdds("1.5#3#6#4#3.5#1.8#3#3#3#");
  const pd::TFavouriteOrder order = TEuroBet::GetFavouriteOrder(odds);
  // The bet takes 1.5, 1.8 and 3.00, a sum of 63000 and an average of 21000.
  const pd::TBetCodes bet = TEuroBet::CodesOf("301");
  pd::TOddsMask mask{};
  mask[0] = mask[1] = mask[2] = true;
  const struct {
    int id;
    int64_t value;
  } cases[] = {
      {91, 15000 + 18000 + 30000},
      {92, 81000},                    // 1.5 x 1.8 x 3
      {93, 21000},
      {94, (15000 + 18000) / 2},      // the favourites it took: matches 1 and 2
      {95, 30000},                    // match 3: "1" is its second choice
      {96, 0},
      {97, 15000},
      {98, 30000},
      {99, 18000},
      {7, 63000},                     // any other number: the sum
  };
  // Numbers 97, 98 and 99 give the smallest, largest and middle of the three odds taken. Number
  // 100 is the bet probability times 1e10, rounded.
  for (const auto& c : cases) EXPECT_EQ(TEuroBet::IndicatorValue(c.id, odds, order, bet, mask), c.value) << c.id;
  const double p = TEuroBet::BetProbability(odds, bet, mask);
  EXPECT_EQ(TEuroBet::IndicatorValue(100, odds, order, bet, mask), std::llround(p * 1e10));
}
