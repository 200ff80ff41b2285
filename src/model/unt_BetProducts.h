// The 4,782,969 bet products of an issue's odds in order, without making and
// sorting them all: where a product ranks, which zone it falls in, and the
// product at a rank. Every answer equals the one read off the sorted list of
// TEuroBet::EnumerateBetProducts (each product rounded match by match).
//
// A product is the products of matches 1-7 (2,187 prefixes, kept sorted)
// carried through the seven rounded multiplications of a suffix (2,187 of
// them). For one suffix that carrying never lowers a larger prefix, so each
// suffix's products are in prefix order: a count below a value is a search
// per suffix. For the product at a rank, the plain product prefix x suffix
// (with a bound on what the roundings can add or take) narrows the rank to a
// few candidates, which are then carried exactly.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "model/unt_EuroBet.h"

namespace pd {

class TBetProducts {
 public:
  static constexpr int64_t kCount = 4782969;  // 3^14

  explicit TBetProducts(const TOddsRecord& odds);

  // Products below `v`; ProbRank is this + 1.
  int64_t CountBelow(int64_t v) const;
  int64_t Rank(int64_t v) const { return CountBelow(v) + 1; }
  // The product at 0-based rank `k` of the sorted list (0 <= k < kCount).
  int64_t Nth(int64_t k) const;
  // TEuroBet::ZoneBounds and TEuroBet::ZoneOf of the sorted list.
  std::array<int64_t, kProbZoneBounds> ZoneBounds() const;
  int Zone(int64_t v) const;

  // Whether the fast form applies (every match has odds); otherwise the
  // answers come from the sorted list, made once.
  bool Fast() const { return sorted_.empty(); }

 private:
  int64_t Carry(int64_t prefix, size_t suffix) const;
  // Nth by exact counts alone, searching values in [low, high].
  int64_t ExactNth(int64_t k, int64_t low, int64_t high) const;
  // Elements whose product, with the rounding bound, is at most x (upper =
  // false: surely at most x; true: possibly at most x).
  int64_t ApproxCountAtMost(double x, bool possibly) const;

  std::vector<int64_t> sorted_;          // the plain list, when the fast form does not apply
  std::vector<int64_t> prefix_;          // products of matches 1-7, ascending
  std::vector<double> prefixValue_; // the same as numbers (an overflow as infinity)
  std::vector<std::array<int64_t, 7>> suffixOdds_;  // the odds of matches 8-14 per suffix
  std::vector<double> scale_;       // per suffix the plain product of its odds / 10000^7
  std::vector<uint32_t> byScale_;        // suffixes by ascending scale
  std::vector<double> inverseByScale_;   // 1 / scale in that order
};

}  // namespace pd
