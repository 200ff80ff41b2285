// Bookmakers' odds: the odds text, the odds record, and the measures filters,
// statistics and the odds construction modes take of a bet. Odds, sums and
// products are fixed-point: 64-bit integers holding the value times 10000;
// each product of two such numbers is rounded at once.
#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace pd {

// Per match the odds of "3", "1", "0"; a match without odds holds 0, 0, 0.
using TOddsRecord = std::array<std::array<int64_t, 3>, 14>;
// Per match the outcome 3, 1 or 0; any other value is no outcome.
using TBetCodes = std::array<uint8_t, 14>;
// Per match whether a measure looks at it.
using TOddsMask = std::array<bool, 14>;
// Per match the implied probabilities of "3", "1", "0".
using TOddsProbabilities = std::array<std::array<double, 3>, 14>;

inline constexpr int64_t kOddsOne = 10000;
// Odds lie between 1 and 10000 (fixed-point bounds, both inclusive): sums of
// 14 of them stay far inside 64 bits.
inline constexpr int64_t kOddsMin = kOddsOne;
inline constexpr int64_t kOddsMax = 10000 * kOddsOne;
inline constexpr int64_t kOddsOverflow = std::numeric_limits<int64_t>::max();
inline constexpr uint8_t kNoOutcome = 0xFF;
// The default sales amount (yuan) and first-prize share (fixed-point) of a prize estimate.
inline constexpr int64_t kDefaultSales = 25000000;
inline constexpr int64_t kDefaultPrizeShare = 4480;
inline constexpr int kProbZoneBounds = 27;

struct TFavouriteOrder {
  std::string first;   // per match the outcome with the lowest odds
  std::string second;
  std::string third;
};

class TEuroBet {
 public:
  // The fixed-point product of two fixed-point numbers, rounded; kOddsOverflow
  // when it leaves the 64-bit range.
  static int64_t Mul(int64_t a, int64_t b);

  // The odds of each match; a match whose values are missing, not numbers or
  // outside kOddsMin..kOddsMax has none.
  static TOddsRecord ParseOdds(std::string_view text);
  // Whether an odds text as the user gives it is whole: 14 matches of three
  // values ("#" or line breaks between them, one ending "#" allowed), each a
  // number from 1 to 10000, or all three empty (or "-") for a match
  // without odds, and at least one match with odds. False with a message
  // naming the match otherwise.
  static bool CheckOddsText(std::string_view text, std::string& message);
  // A match of the record has odds when its "3" odds are not 0.
  static bool HasOdds(const TOddsRecord& odds, int match) { return odds[match][0] != 0; }
  static TFavouriteOrder GetFavouriteOrder(const TOddsRecord& odds);
  static TOddsProbabilities ImpliedProbabilities(const TOddsRecord& odds);

  // "3"/"1"/"0" characters as outcomes, anything else (also a missing
  // character) as no outcome.
  static TBetCodes CodesOf(std::string_view bet);
  static TOddsMask FullMask();

  // The product of the odds of the bet's outcomes from 1, in match order; 0
  // when it is exactly 1; kOddsOverflow when it leaves the 64-bit range.
  static int64_t BetProduct(const TOddsRecord& odds, const TBetCodes& codes);
  static int64_t BetProductMasked(const TOddsRecord& odds, const TBetCodes& codes, const TOddsMask& mask);
  static int64_t BetOddsSum(const TOddsRecord& odds, const TBetCodes& codes);
  static int64_t BetOddsSumMasked(const TOddsRecord& odds, const TBetCodes& codes, const TOddsMask& mask);
  // Over every masked match (a match without an outcome adds nothing but counts).
  static int64_t BetOddsAvgMasked(const TOddsRecord& odds, const TBetCodes& codes, const TOddsMask& mask);
  // Over the masked matches where the bet's code equals the reference's.
  static int64_t BetOddsAvgWhereEqual(const TOddsRecord& odds, const TBetCodes& codes, const TOddsMask& mask,
                                      const TBetCodes& reference);
  // Over the masked matches where the bet's code is `outcome`.
  static int64_t BetOddsAvgOfOutcome(const TOddsRecord& odds, const TBetCodes& codes, uint8_t outcome,
                                     const TOddsMask& mask);
  static int64_t LowestOddsAvg(std::string_view oddsText, const TOddsMask& mask);
  static double BetProbability(const TOddsRecord& odds, const TBetCodes& codes, const TOddsMask& mask);

  // The odds indicators 91 to 100 of a bet over the masked matches, fixed-point:
  // 91 sum, 92 product, 93 mean, 94 to 96 the mean where the bet took the
  // first, second, third choice, 97 to 99 the mean of its home wins, draws,
  // away wins, 100 the probability times 10^10. Any other number gives the sum.
  static int64_t IndicatorValue(int id, const TOddsRecord& odds, const TFavouriteOrder& order,
                                const TBetCodes& codes, const TOddsMask& mask);

  // The products of all 3^14 bets, ascending.
  static std::vector<int64_t> EnumerateBetProducts(const TOddsRecord& odds);
  // 1 + the number of products smaller than v.
  static int64_t ProbRank(const std::vector<int64_t>& sorted, int64_t v);
  // Boundary k (0 to 26) is the product at position k * (N / 27).
  static std::array<int64_t, kProbZoneBounds> ZoneBounds(const std::vector<int64_t>& sorted);
  // The number of boundaries strictly smaller than v (0 to 27).
  static int ZoneOf(const std::array<int64_t, kProbZoneBounds>& bounds, int64_t v);

  // The estimated first prize (yuan) of a bet: the pool over the expected
  // number of winners. 0 when the bet's probability is not above 0; at most
  // 2147483647.
  static int64_t BonusEstimate(const TBetCodes& codes, const TOddsProbabilities& probabilities, int64_t jackpot,
                               int64_t sales, int64_t share);
  // The same from the bet's probability P (the product over its matches).
  static int64_t BonusFromProbability(double p, int64_t jackpot, int64_t sales, int64_t share);
  // 51 for 0, else (x - 1) div 100000 + 1, at most 51.
  static int BonusZone(int64_t estimate);

};

// Fixed-point as a plain decimal number: 21000 -> "2.1".
std::string OddsText(int64_t value);

}  // namespace pd
