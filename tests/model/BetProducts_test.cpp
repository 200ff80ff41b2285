// The bet products in order without the sorted list: every answer against the
// sorted list of all 4,782,969 products, for random odds, odds that overflow,
// odds with many equal products, a match without odds, and real odds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "model/unt_BetProducts.h"
#include "model/unt_EuroBet.h"

using namespace pd;

namespace {

// Fills all 14 matches with three odds each, drawn uniformly from the inclusive range of scaled
// values.
TOddsRecord RandomOdds(std::mt19937_64& random, int64_t lowest, int64_t highest) {
  std::uniform_int_distribution<int64_t> value(lowest, highest);
  TOddsRecord odds{};
  for (auto& match : odds)
    for (int64_t& o : match) o = value(random);
  return odds;
}

// Fourteen matches of a real season with their first bookmaker odds, when the files are here.
std::vector<TOddsRecord> RealOdds() {
  // The data directory comes from the environment when it is set. When the file is missing no
  // issues come back, and the last loop of the test then checks nothing.
  const char* configured = std::getenv("POOLDESK_SEASON_DATA");
  const std::filesystem::path file =
      std::filesystem::path(configured ? configured : "/work/shared/data/football") / "2015-16" / "E0.csv";
  std::ifstream in(file);
  std::vector<TOddsRecord> issues;
  if (!in) return issues;
  std::string line;
  std::getline(in, line);
  std::vector<std::string> head;
  for (std::stringstream s(line); std::getline(s, line, ',');) head.push_back(line);
  // A missing column name gives the header size, so every row then fails the size check below and
  // no issue is built.
  const auto column = [&head](const char* name) { return std::find(head.begin(), head.end(), name) - head.begin(); };
  const size_t h = static_cast<size_t>(column("B365H"));
  TOddsRecord odds{};
  int match = 0;
  std::string row;
  // Reads at most two issues. Each row gives the named column and the two after it, scaled by
  // kOddsOne and rounded half up, and fourteen rows make one issue.
  while (std::getline(in, row) && issues.size() < 2) {
    std::vector<std::string> cells;
    for (std::stringstream s(row); std::getline(s, line, ',');) cells.push_back(line);
    // Rows too short to hold the three values are skipped and do not count as a match.
    if (cells.size() <= h + 2) continue;
    for (int k = 0; k < 3; ++k)
      odds[match][k] = static_cast<int64_t>(std::stod(cells[h + k]) * kOddsOne + 0.5);
    if (++match == 14) {
      issues.push_back(odds);
      match = 0;
    }
  }
  return issues;
}

// Compares TBetProducts with the full sorted list from TEuroBet. It checks the zone bounds, Nth at
// both ends, in the middle and at 30 random ranks, and CountBelow, Rank and Zone for fixed values
// and for sampled products with their neighbours. CountBelow must equal the lower_bound index,
// which is the number of products strictly smaller. The seed is fixed, so every run samples the
// same ranks.
void ExpectSameAsTheSortedList(const TOddsRecord& odds, const char* what) {
  SCOPED_TRACE(what);
  const std::vector<int64_t> sorted = TEuroBet::EnumerateBetProducts(odds);
  ASSERT_EQ(static_cast<int64_t>(sorted.size()), TBetProducts::kCount);
  const TBetProducts products(odds);
  const auto bounds = TEuroBet::ZoneBounds(sorted);
  EXPECT_EQ(products.ZoneBounds(), bounds);

  std::mt19937_64 random(7);
  std::uniform_int_distribution<int64_t> anyRank(0, TBetProducts::kCount - 1);
  std::vector<int64_t> ranks = {0, 1, 2, TBetProducts::kCount / 2, TBetProducts::kCount - 2, TBetProducts::kCount - 1};
  for (int i = 0; i < 30; ++i) ranks.push_back(anyRank(random));
  for (int64_t k : ranks) EXPECT_EQ(products.Nth(k), sorted[static_cast<size_t>(k)]) << "rank " << k;

  std::vector<int64_t> values = {0, 1, kOddsOne, sorted.front(), sorted.back(), kOddsOverflow};
  for (int i = 0; i < 60; ++i) {
    const int64_t v = sorted[static_cast<size_t>(anyRank(random))];
    // The overflow value is never stepped past, because no product reads higher.
    values.insert(values.end(), {v - 1, v, v == kOddsOverflow ? v : v + 1});
  }
  for (int64_t v : values) {
    const int64_t below = std::lower_bound(sorted.begin(), sorted.end(), v) - sorted.begin();
    EXPECT_EQ(products.CountBelow(v), below) << "value " << v;
    EXPECT_EQ(products.Rank(v), TEuroBet::ProbRank(sorted, v)) << "value " << v;
    EXPECT_EQ(products.Zone(v), TEuroBet::ZoneOf(bounds, v)) << "value " << v;
  }
}

}  // namespace

TEST(BetProducts, AnswersAsTheSortedListDoes) {
  std::mt19937_64 random(20261214);
  ExpectSameAsTheSortedList(RandomOdds(random, 10100, 80000), "odds between 1.01 and 8");
  // Long shots make the largest products leave 64 bits: they all read as the overflow value.
  ExpectSameAsTheSortedList(RandomOdds(random, 10000, 10000 * kOddsOne), "odds up to 10000");
  TOddsRecord even{};
  for (auto& match : even) match = {20000, 30000, 20000};
  ExpectSameAsTheSortedList(even, "many equal products");
  TOddsRecord missing = RandomOdds(random, 12000, 50000);
  missing[5] = {0, 0, 0};
  ExpectSameAsTheSortedList(missing, "a match without odds");
  // With a match lacking odds the fast path is expected to be off, while the answers above still
  // matched the list.
  EXPECT_FALSE(TBetProducts(missing).Fast());
  for (const TOddsRecord& odds : RealOdds()) ExpectSameAsTheSortedList(odds, "fourteen real matches");
}
