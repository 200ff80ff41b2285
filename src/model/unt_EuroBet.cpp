/*
 * Parses and checks odds text into a fixed-point record and derives per-bet measures from it:
 * rounded products, sums and averages of the chosen odds, implied probabilities and a first-prize
 * estimate. Every product goes through Mul, which rounds after each multiplication.
 * EnumerateBetProducts and BetProductMasked both multiply from kOddsOne in match order, so they
 * agree bet by bet. The enumerated products are radix-sorted, and ProbRank, ZoneBounds and ZoneOf
 * read ranks and 27 zones off that sorted list.
 */
#include "model/unt_EuroBet.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace pd {

namespace {

constexpr int kMatches = 14;
constexpr int kAllBets = 4782969;  // 3^14

// The column of an outcome in an odds row, whose order is "3", "1", "0".
int OutcomeSlot(uint8_t code) {
  switch (code) {
    case 3:
      return 0;
    case 1:
      return 1;
    case 0:
      return 2;
    default:
      return -1;
  }
}

std::string_view Trim(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

// A decimal number ("2.10", "3", "-1.5e0") as fixed-point; false when the
// whole value is not a number.
bool ParseFixed(std::string_view text, int64_t& value) {
  text = Trim(text);
  if (text.empty()) return false;
  double number = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(number)) return false;
  // "2.10" becomes 21000; the 9.2e18 check keeps the cast inside int64.
  const double scaled = std::round(number * kOddsOne);
  if (std::fabs(scaled) >= 9.2e18) return false;
  value = static_cast<int64_t>(scaled);
  return true;
}

int64_t RoundDiv(int64_t sum, int64_t count) {
  // Rounds half away from zero through double: a sum of 7 over a count of 2 gives 4.
  return static_cast<int64_t>(std::llround(static_cast<double>(sum) / static_cast<double>(count)));
}

// Ascending order of non-negative keys, 8 bits a pass, passes whose digit is
// the same for every key skipped. Negative keys (none arise from odds) sort
// by std::sort.
void SortProducts(std::vector<int64_t>& keys) {
  if (std::any_of(keys.begin(), keys.end(), [](int64_t k) { return k < 0; })) {
    std::sort(keys.begin(), keys.end());
    return;
  }
  constexpr int kBits = 8;
  constexpr size_t kBuckets = size_t{1} << kBits;
  std::vector<int64_t> buffer(keys.size());
  // Offset by one so that after the prefix sum, counts[d] holds the number of keys with a smaller
  // digit, which is where bucket d starts.
  std::vector<size_t> counts(kBuckets + 1);
  for (int shift = 0; shift < 64; shift += kBits) {
    std::fill(counts.begin(), counts.end(), 0);
    for (int64_t k : keys) ++counts[((static_cast<uint64_t>(k) >> shift) & (kBuckets - 1)) + 1];
    // When one bucket holds every key, the stable pass would change nothing, so it is skipped.
    if (std::any_of(counts.begin() + 1, counts.end(), [&](size_t c) { return c == keys.size(); })) continue;
    for (size_t i = 0; i < kBuckets; ++i) counts[i + 1] += counts[i];
    // Keys are placed in their current order, which keeps each pass stable;
    // least-significant-first sorting needs this so that earlier digits survive.
    for (int64_t k : keys) buffer[counts[(static_cast<uint64_t>(k) >> shift) & (kBuckets - 1)]++] = k;
    keys.swap(buffer);
  }
}

}  // namespace

int64_t TEuroBet::Mul(int64_t a, int64_t b) {
  // The common case stays in 64 bits, where the division by the constant is cheap.
  int64_t small = 0;
  // The fast path takes only non-negative products with room to add the half: 21000 x 30000 =
  // 630,000,000, plus 5,000, divided by 10000 gives 63000 (6.3).
  if (!__builtin_mul_overflow(a, b, &small) && small >= 0 && small <= std::numeric_limits<int64_t>::max() - kOddsOne)
    return (small + kOddsOne / 2) / kOddsOne;
  const __int128 product = static_cast<__int128>(a) * b;
  // Negative products subtract the half because the 128-bit division truncates toward zero, so
  // both signs round half away from zero.
  const __int128 half = product >= 0 ? kOddsOne / 2 : -(kOddsOne / 2);
  const __int128 rounded = (product + half) / kOddsOne;
  if (rounded > std::numeric_limits<int64_t>::max() || rounded < std::numeric_limits<int64_t>::min())
    return kOddsOverflow;
  return static_cast<int64_t>(rounded);
}

namespace {

// The values of an odds text: "#" and line breaks both separate them.
std::vector<std::string_view> OddsValues(std::string_view text) {
  std::vector<std::string_view> values;
  size_t start = 0;
  // Running to size() emits the last value, so a trailing separator yields a final empty value:
  // "1#2#" gives "1", "2", "".
  for (size_t i = 0; i <= text.size(); ++i)
    if (i == text.size() || text[i] == '#' || text[i] == '\n') {
      values.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  return values;
}

bool OddsInRange(int64_t value) { return value >= kOddsMin && value <= kOddsMax; }

}  // namespace

bool TEuroBet::CheckOddsText(std::string_view text, std::string& message) {
  std::vector<std::string_view> values = OddsValues(text);
  while (!values.empty() && Trim(values.back()).empty() && values.size() > 3 * kMatches) values.pop_back();
  if (values.size() != 3 * kMatches) {
    message = "对不起，赔率数据应为 14 场、每场 3 个数（共 42 个），现有 " + std::to_string(values.size()) + " 个！";
    return false;
  }
  int withOdds = 0;
  for (int m = 0; m < kMatches; ++m) {
    const auto value = [&](int k) { return Trim(values[static_cast<size_t>(3 * m + k)]); };
    const auto missing = [&](int k) { return value(k).empty() || value(k) == "-"; };
    // A match is skipped only when all three values are missing; a single missing value among
    // given ones fails the parse.
    if (missing(0) && missing(1) && missing(2)) continue;
    for (int k = 0; k < 3; ++k) {
      int64_t fixed = 0;
      if (!ParseFixed(value(k), fixed) || !OddsInRange(fixed)) {
        message = "对不起，第 " + std::to_string(m + 1) + " 场的赔率“" + std::string(value(k)) +
                  "”不是 1 到 10000 之间的数！";
        return false;
      }
    }
    ++withOdds;
  }
  if (withOdds == 0) {
    message = "请填入赔率后再保存！";
    return false;
  }
  return true;
}

TOddsRecord TEuroBet::ParseOdds(std::string_view text) {
  const std::vector<std::string_view> values = OddsValues(text);
  TOddsRecord odds{};
  for (int m = 0; m < kMatches; ++m) {
    const size_t first = static_cast<size_t>(3 * m);
    // Matches past the end of a short text, and matches that fail any check, stay at 0, 0, 0
    // rather than being partly filled.
    if (first >= values.size()) break;
    const std::string_view head = Trim(values[first]);
    if (head.empty() || head == "-") continue;
    std::array<int64_t, 3> match{};
    bool ok = first + 2 < values.size();
    for (int k = 0; ok && k < 3; ++k) ok = ParseFixed(values[first + k], match[k]) && OddsInRange(match[k]);
    if (ok) odds[m] = match;
  }
  return odds;
}

TFavouriteOrder TEuroBet::GetFavouriteOrder(const TOddsRecord& odds) {
  static constexpr char kCodes[3] = {'3', '1', '0'};
  TFavouriteOrder order;
  for (const auto& match : odds) {
    int slots[3] = {0, 1, 2};
    // Three compare-and-swaps sort the slots by ascending odds. The strict > keeps ties in "3",
    // "1", "0" order, so a match without odds gives "3", "1", "0".
    for (const auto& [l, r] : {std::pair{0, 1}, std::pair{0, 2}, std::pair{1, 2}})
      if (match[slots[l]] > match[slots[r]]) std::swap(slots[l], slots[r]);
    order.first += kCodes[slots[0]];
    order.second += kCodes[slots[1]];
    order.third += kCodes[slots[2]];
  }
  return order;
}

TOddsProbabilities TEuroBet::ImpliedProbabilities(const TOddsRecord& odds) {
  TOddsProbabilities p{};
  for (int m = 0; m < kMatches; ++m) {
    const auto& o = odds[m];
    if (o[0] <= 0 || o[1] <= 0 || o[2] <= 0) continue;  // no odds: no probabilities
    // With odds 2, 3, 4 (20000, 30000, 40000), the inverse sum is 0.00010833 and rate rounds from
    // 9230.8 to 9231, so p for "3" is 9231 / 20000 = 0.46155.
    const double rate = std::round(1.0 / (1.0 / o[0] + 1.0 / o[1] + 1.0 / o[2]));
    for (int k = 0; k < 3; ++k) p[m][k] = rate / static_cast<double>(o[k]);
  }
  return p;
}

TBetCodes TEuroBet::CodesOf(std::string_view bet) {
  TBetCodes codes;
  codes.fill(kNoOutcome);
  for (size_t m = 0; m < codes.size() && m < bet.size(); ++m)
    if (bet[m] == '3' || bet[m] == '1' || bet[m] == '0') codes[m] = static_cast<uint8_t>(bet[m] - '0');
  return codes;
}

TOddsMask TEuroBet::FullMask() {
  TOddsMask mask;
  mask.fill(true);
  return mask;
}

int64_t TEuroBet::BetProductMasked(const TOddsRecord& odds, const TBetCodes& codes, const TOddsMask& mask) {
  int64_t product = kOddsOne;
  for (int m = 0; m < kMatches; ++m) {
    // Masked-out matches and matches without an outcome leave the product at kOddsOne when none
    // contributes, and that case returns 0.
    const int slot = OutcomeSlot(codes[m]);
    if (!mask[m] || slot < 0) continue;
    product = Mul(product, odds[m][slot]);
    if (product == kOddsOverflow) return kOddsOverflow;
  }
  return product == kOddsOne ? 0 : product;
}

int64_t TEuroBet::BetProduct(const TOddsRecord& odds, const TBetCodes& codes) {
  return BetProductMasked(odds, codes, FullMask());
}

int64_t TEuroBet::BetOddsSumMasked(const TOddsRecord& odds, const TBetCodes& codes, const TOddsMask& mask) {
  int64_t sum = 0;
  for (int m = 0; m < kMatches; ++m) {
    const int slot = OutcomeSlot(codes[m]);
    if (mask[m] && slot >= 0) sum += odds[m][slot];
  }
  return sum;
}

int64_t TEuroBet::BetOddsSum(const TOddsRecord& odds, const TBetCodes& codes) {
  return BetOddsSumMasked(odds, codes, FullMask());
}

int64_t TEuroBet::BetOddsAvgMasked(const TOddsRecord& odds, const TBetCodes& codes, const TOddsMask& mask) {
  // The divisor is the number of masked matches, whether or not each has an outcome.
  const int64_t count = std::count(mask.begin(), mask.end(), true);
  return count == 0 ? 0 : RoundDiv(BetOddsSumMasked(odds, codes, mask), count);
}

int64_t TEuroBet::BetOddsAvgWhereEqual(const TOddsRecord& odds, const TBetCodes& codes, const TOddsMask& mask,
                                       const TBetCodes& reference) {
  int64_t sum = 0;
  int64_t count = 0;
  for (int m = 0; m < kMatches; ++m) {
    const int slot = OutcomeSlot(codes[m]);
    if (!mask[m] || slot < 0 || codes[m] != reference[m]) continue;
    sum += odds[m][slot];
    ++count;
  }
  return count == 0 ? 0 : RoundDiv(sum, count);
}

int64_t TEuroBet::BetOddsAvgOfOutcome(const TOddsRecord& odds, const TBetCodes& codes, uint8_t outcome,
                                      const TOddsMask& mask) {
  const int slot = OutcomeSlot(outcome);
  if (slot < 0) return 0;
  int64_t sum = 0;
  int64_t count = 0;
  for (int m = 0; m < kMatches; ++m) {
    if (!mask[m] || codes[m] != outcome) continue;
    sum += odds[m][slot];
    ++count;
  }
  return count == 0 ? 0 : RoundDiv(sum, count);
}

int64_t TEuroBet::LowestOddsAvg(std::string_view oddsText, const TOddsMask& mask) {
  const TOddsRecord odds = ParseOdds(oddsText);
  int64_t sum = 0;
  int64_t count = 0;
  for (int m = 0; m < kMatches; ++m) {
    if (!mask[m]) continue;
    // A masked match without odds adds a minimum of 0 but still counts toward the divisor.
    sum += std::min({odds[m][0], odds[m][1], odds[m][2]});
    ++count;
  }
  return count == 0 ? 0 : RoundDiv(sum, count);
}

double TEuroBet::BetProbability(const TOddsRecord& odds, const TBetCodes& codes, const TOddsMask& mask) {
  double p = 1.0;
  for (int m = 0; m < kMatches; ++m) {
    const int slot = OutcomeSlot(codes[m]);
    const auto& o = odds[m];
    if (!mask[m] || slot < 0 || o[0] == 0 || o[1] <= 0 || o[2] <= 0) continue;
    p *= (1.0 / o[slot]) / (1.0 / o[0] + 1.0 / o[1] + 1.0 / o[2]);
  }
  // As with the product, a bet with no contributing match reports 0 rather than 1.
  return p == 1.0 ? 0 : p;
}

int64_t TEuroBet::IndicatorValue(int id, const TOddsRecord& odds, const TFavouriteOrder& order,
                                 const TBetCodes& codes, const TOddsMask& mask) {
  switch (id) {
    case 92:
      return BetProductMasked(odds, codes, mask);
    case 93:
      return BetOddsAvgMasked(odds, codes, mask);
    case 94:
      return BetOddsAvgWhereEqual(odds, codes, mask, CodesOf(order.first));
    case 95:
      return BetOddsAvgWhereEqual(odds, codes, mask, CodesOf(order.second));
    case 96:
      return BetOddsAvgWhereEqual(odds, codes, mask, CodesOf(order.third));
    case 97:
      return BetOddsAvgOfOutcome(odds, codes, 3, mask);
    case 98:
      return BetOddsAvgOfOutcome(odds, codes, 1, mask);
    case 99:
      return BetOddsAvgOfOutcome(odds, codes, 0, mask);
    case 100:
      return static_cast<int64_t>(std::llround(BetProbability(odds, codes, mask) * 1e10));
    default:
      return BetOddsSumMasked(odds, codes, mask);
  }
}

std::vector<int64_t> TEuroBet::EnumerateBetProducts(const TOddsRecord& odds) {
  // Level by level: the products of the first d matches, each extended by the
  // three outcomes of match d + 1, rounded at every step as a bet's own product is.
  std::vector<int64_t> products;
  products.reserve(kAllBets);
  products.push_back(kOddsOne);
  std::vector<int64_t> next;
  next.reserve(kAllBets);
  // Each level keeps base-3 index order (match 1 most significant, outcomes "3", "1", "0"). An
  // overflowed prefix stays kOddsOverflow and is not multiplied again.
  for (int m = 0; m < kMatches; ++m) {
    next.clear();
    for (int64_t p : products)
      for (int k = 0; k < 3; ++k) next.push_back(p == kOddsOverflow ? kOddsOverflow : Mul(p, odds[m][k]));
    products.swap(next);
  }
  SortProducts(products);
  return products;
}

int64_t TEuroBet::ProbRank(const std::vector<int64_t>& sorted, int64_t v) {
  // lower_bound stops at the first product not below v, so equal products share one rank.
  return static_cast<int64_t>(std::lower_bound(sorted.begin(), sorted.end(), v) - sorted.begin()) + 1;
}

std::array<int64_t, kProbZoneBounds> TEuroBet::ZoneBounds(const std::vector<int64_t>& sorted) {
  std::array<int64_t, kProbZoneBounds> bounds{};
  // For the full list, step is 4,782,969 / 27 = 177,147. The min keeps short lists in range, and
  // an empty list leaves every bound at 0.
  const size_t step = sorted.size() / kProbZoneBounds;
  for (int k = 0; k < kProbZoneBounds && !sorted.empty(); ++k)
    bounds[k] = sorted[std::min(sorted.size() - 1, static_cast<size_t>(k) * step)];
  return bounds;
}

int TEuroBet::ZoneOf(const std::array<int64_t, kProbZoneBounds>& bounds, int64_t v) {
  int zone = 0;
  while (zone < kProbZoneBounds && bounds[zone] < v) ++zone;
  return zone;
}

int64_t TEuroBet::BonusEstimate(const TBetCodes& codes, const TOddsProbabilities& probabilities, int64_t jackpot,
                                int64_t sales, int64_t share) {
  double p = 1.0;
  for (int m = 0; m < kMatches; ++m) {
    const int slot = OutcomeSlot(codes[m]);
    if (slot >= 0) p *= probabilities[m][slot];
  }
  return BonusFromProbability(p, jackpot, sales, share);
}

int64_t TEuroBet::BonusFromProbability(double p, int64_t jackpot, int64_t sales, int64_t share) {
  // Also rejects a NaN probability.
  if (!(p > 0)) return 0;
  if (sales <= 0) sales = kDefaultSales;
  if (share <= 0) share = kDefaultPrizeShare;
  // With the defaults and no jackpot the pool is 25,000,000 x 4480 / 10000 = 11,200,000. At p =
  // 1e-6 the answer is 2 x 11,200,000 / 25 = 896,000.
  const double pool = static_cast<double>(jackpot) +
                      std::round(static_cast<double>(sales) * static_cast<double>(share) / kOddsOne);
  const double answer = std::round(2.0 * pool / (static_cast<double>(sales) * p));
  // Past what the prize column holds, and for an overflow, the largest value.
  constexpr double kLargest = 2147483647.0;
  // A NaN answer fails answer >= 0, so it also maps to the largest value.
  return !(answer >= 0) || answer > kLargest ? static_cast<int64_t>(kLargest) : static_cast<int64_t>(answer);
}

int TEuroBet::BonusZone(int64_t estimate) {
  if (estimate == 0) return 51;
  // Zones are 100,000 yuan wide: 896,000 gives 895,999 / 100,000 + 1 = 9, and 100,000 itself is
  // zone 1.
  return static_cast<int>(std::min<int64_t>((estimate - 1) / 100000 + 1, 51));
}

std::string OddsText(int64_t value) {
  const bool negative = value < 0;
  // Negating in unsigned arithmetic lets even the most negative int64 be printed.
  const uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  std::string text = std::to_string(magnitude / kOddsOne);
  if (const uint64_t fraction = magnitude % kOddsOne; fraction != 0) {
    std::string digits = std::to_string(fraction);
    // The fraction is padded to four digits and trailing zeros are stripped: 10050 gives "0050",
    // then "005", so the text is "1.005".
    digits.insert(0, 4 - digits.size(), '0');
    while (digits.back() == '0') digits.pop_back();
    text += "." + digits;
  }
  return negative ? "-" + text : text;
}

}  // namespace pd
