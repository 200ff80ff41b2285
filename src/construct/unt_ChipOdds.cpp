// The two construction modes that judge every bet of the selection by the
// issue's odds: "概率区间" (the zone or rank of the bet's odds product among all
// 3^14 products) and "理论奖金" (the zone of the bet's estimated first prize).

#include <charconv>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "base/Progress.h"
#include "construct/unt_Chip.h"
#include "model/unt_BetProducts.h"
#include "model/unt_EuroBet.h"
#include "model/unt_TextUtil.h"
#include "results/unt_ChipStream.h"

namespace pd {

namespace {

std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (true) {
    const size_t end = text.find(separator, start);
    parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) return parts;
    start = end + 1;
  }
}

bool Cancelled() { return base::CancelFlag().load(std::memory_order_relaxed); }

bool ToInt(std::string_view text, int64_t& value) {
  text = TrimBlanks(text);
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return !text.empty() && error == std::errc() && end == text.data() + text.size();
}

// Zone numbers joined by ","; only 0 to 255 count.
std::vector<bool> ZoneList(std::string_view text) {
  std::vector<bool> zones(256, false);
  for (const std::string& item : Split(std::string(text), ',')) {
    int64_t zone = 0;
    if (ToInt(item, zone) && zone >= 0 && zone <= 255) zones[static_cast<size_t>(zone)] = true;
  }
  return zones;
}

struct TRankRange {
  int64_t first;
  int64_t last;
};

// Ranges "a~b" joined by ";"; items that are no such range are left out.
std::vector<TRankRange> RankRanges(std::string_view text) {
  std::vector<TRankRange> ranges;
  for (const std::string& item : Split(std::string(text), ';')) {
    const size_t tilde = item.find('~');
    TRankRange range{};
    if (tilde != std::string::npos && ToInt(std::string_view(item).substr(0, tilde), range.first) &&
        ToInt(std::string_view(item).substr(tilde + 1), range.last))
      ranges.push_back(range);
  }
  return ranges;
}

// Visits every single bet of the items depth-first (position 1 slowest, codes in
// written order, only "0", "1", "3"), with a per-position value folded along
// the way; `keep` judges a whole bet. Gives the kept bets, or false when cancelled.
template <typename Value, typename Step, typename Keep>
bool WalkBets(const std::vector<std::string>& items, int n, Value start, Step step, Keep keep, TArrBinChipF& kept) {
  char choices[kMatchCount][3];
  int counts[kMatchCount];
  for (int k = 0; k < n; ++k) {
    counts[k] = 0;
    const std::string& item = k < static_cast<int>(items.size()) ? items[k] : std::string();
    for (char c : item)
      if ((c == '0' || c == '1' || c == '3') && std::string_view(choices[k], counts[k]).find(c) == std::string_view::npos)
        choices[k][counts[k]++] = c;
    if (counts[k] == 0) return true;  // a position without a code: no bets
  }
  int index[kMatchCount] = {};
  Value values[kMatchCount + 1];
  values[0] = start;
  char bet[kMatchCount];
  int depth = 0;
  int64_t visited = 0;
  while (depth >= 0) {
    if (index[depth] == counts[depth]) {
      index[depth] = 0;
      if (--depth >= 0) ++index[depth];
      continue;
    }
    bet[depth] = choices[depth][index[depth]];
    values[depth + 1] = step(values[depth], depth, bet[depth]);
    if (depth + 1 < n) {
      ++depth;
      continue;
    }
    if (keep(values[n], std::string_view(bet, static_cast<size_t>(n)))) {
      TBinChipF chip{};
      for (int k = 0; k < n; ++k) chip[k] = CharToBit(bet[k]);
      kept.push_back(chip);
    }
    ++index[depth];
    if ((++visited & 0xFFFF) == 0 && Cancelled()) return false;
  }
  return true;
}

int Slot(char code) { return code == '3' ? 0 : code == '1' ? 1 : 2; }

}  // namespace

int64_t TChip::ChipProbZone() {
  const TOddsRecord odds = TEuroBet::ParseOdds(oddsText);
  const std::string settings = std::string(TrimBlanks(modeSettings));
  const size_t bar = settings.find('|');
  const std::string kind = bar == std::string::npos ? std::string() : settings.substr(0, bar);
  const std::string values = bar == std::string::npos ? settings : settings.substr(bar + 1);

  // The products in order without sorting them all: the ranks the ranges or
  // zones need are read off it.
  const TBetProducts products(odds);
  if (Cancelled()) return -1;
  const bool byRank = kind == "排名";
  const std::vector<TRankRange> ranges = byRank ? RankRanges(values) : std::vector<TRankRange>{};
  const std::vector<bool> zones = byRank ? std::vector<bool>{} : ZoneList(values);
  const auto bounds = byRank ? std::array<int64_t, kProbZoneBounds>{} : products.ZoneBounds();

  // The product is built match by match, rounded at each step, as the list of all products was.
  const auto step = [&odds](int64_t product, int k, char code) {
    return product == kOddsOverflow ? kOddsOverflow : TEuroBet::Mul(product, odds[k][Slot(code)]);
  };
  // A rank range [a, b] holds the products v with more than a - 1 products
  // below (v above product a - 1) and fewer than b below (v at most product b):
  // one pair of comparisons per range instead of a search per bet.
  struct TProductRange {
    int64_t above;    // exclusive
    int64_t atMost;   // inclusive
  };
  std::vector<TProductRange> productRanges;
  const int64_t n = TBetProducts::kCount;
  for (const TRankRange& r : ranges) {
    if (r.last < 1 || r.first > n || r.first > r.last) continue;
    const int64_t above = r.first >= 2 ? products.Nth(r.first - 2) : std::numeric_limits<int64_t>::min();
    const int64_t atMost = r.last <= n ? products.Nth(r.last - 1) : std::numeric_limits<int64_t>::max();
    productRanges.push_back({above, atMost});
  }
  // Zone z holds the products above bound z - 1 and at most bound z (zone 0
  // from the lowest, zone 27 to the highest): chosen zones are product
  // ranges too, neighbours joined.
  if (!byRank)
    for (int z = 0; z <= kProbZoneBounds; ++z) {
      if (!zones[static_cast<size_t>(z)]) continue;
      const int64_t above = z == 0 ? std::numeric_limits<int64_t>::min() : bounds[static_cast<size_t>(z - 1)];
      const int64_t atMost =
          z == kProbZoneBounds ? std::numeric_limits<int64_t>::max() : bounds[static_cast<size_t>(z)];
      if (!productRanges.empty() && productRanges.back().atMost == above)
        productRanges.back().atMost = atMost;
      else
        productRanges.push_back({above, atMost});
    }
  const auto keep = [&](int64_t product, std::string_view) {
    for (const TProductRange& r : productRanges)
      if (product > r.above && product <= r.atMost) return true;
    return false;
  };
  TArrBinChipF kept;
  if (!WalkBets(items_, n_, kOddsOne, step, keep, kept)) return -1;
  const int64_t bets = static_cast<int64_t>(kept.size());
  if (!target_->AppendRecords(kept.data(), kept.size(), bets, 0)) return -1;
  return bets;
}

int64_t TChip::ChipPrizeZone() {
  const TOddsProbabilities probabilities = TEuroBet::ImpliedProbabilities(TEuroBet::ParseOdds(oddsText));
  const std::vector<bool> zones = ZoneList(TrimBlanks(modeSettings));
  const auto step = [&probabilities](double p, int k, char code) { return p * probabilities[k][Slot(code)]; };
  // The probability is folded in match order from 1, as the estimate of a bet multiplies it.
  const auto keep = [&](double p, std::string_view) {
    const int64_t prize = TEuroBet::BonusFromProbability(p, 0, kDefaultSales, kDefaultPrizeShare);
    return static_cast<bool>(zones[static_cast<size_t>(TEuroBet::BonusZone(prize))]);
  };
  TArrBinChipF kept;
  if (!WalkBets(items_, n_, 1.0, step, keep, kept)) return -1;
  const int64_t bets = static_cast<int64_t>(kept.size());
  if (!target_->AppendRecords(kept.data(), kept.size(), bets, 0)) return -1;
  return bets;
}

}  // namespace pd
