// The indicators of a single bet on its packed form, inline so that hot
// loops can evaluate them without a call. Exactly the catalogue's definitions.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <bit>
#include <cstdlib>

#include "model/unt_BetPack.h"

namespace pd::ind {

// ---- tables over the halves of a position mask ------------------------------
// Positions 1-7 are bits 0-6 of a mask, positions 8-14 bits 7-13. Every table
// is indexed by one 7-bit half, so all of them together stay in the first
// level cache; a whole-mask answer is put together at the seam.

inline constexpr int kMaskEntries = 1 << kMatchCount;

struct HalfTables {
  std::array<uint8_t, 128> run{};        // longest run of ones inside the half
  std::array<uint8_t, 128> lead{};       // ones from bit 0 upwards
  std::array<uint8_t, 128> trail{};      // ones from bit 6 downwards
  std::array<uint8_t, 128> gap{};        // largest gap between two ones inside
  std::array<uint8_t, 128> headZeros{};  // zeros below the lowest one
  std::array<uint8_t, 128> tailZeros{};  // zeros above the highest one
  std::array<uint8_t, 128> posLow{};     // sum of positions 1-7 of the ones
  std::array<uint8_t, 128> posHigh{};    // sum of positions 8-14 of the ones
  std::array<uint16_t, 128> pow3{};      // sum of 3^bit of the ones
};

constexpr HalfTables BuildHalfTables() {
  HalfTables t;
  for (int h = 0; h < 128; ++h) {
    int run = 0, best = 0, gap = 0, bestGap = 0, lowest = -1, highest = -1, pos = 0, pow = 0, p3 = 1;
    for (int i = 0; i < 7; ++i, p3 *= 3) {
      const bool set = (h >> i) & 1;
      run = set ? run + 1 : 0;
      best = std::max(best, run);
      if (set) {
        if (lowest >= 0) bestGap = std::max(bestGap, gap);
        if (lowest < 0) lowest = i;
        highest = i;
        gap = 0;
        pos += i + 1;
        pow += p3;
      } else if (lowest >= 0) {
        ++gap;
      }
    }
    int lead = 0;
    while (lead < 7 && ((h >> lead) & 1)) ++lead;
    int trail = 0;
    while (trail < 7 && ((h >> (6 - trail)) & 1)) ++trail;
    t.run[h] = static_cast<uint8_t>(best);
    t.lead[h] = static_cast<uint8_t>(lead);
    t.trail[h] = static_cast<uint8_t>(trail);
    t.gap[h] = static_cast<uint8_t>(bestGap);
    t.headZeros[h] = static_cast<uint8_t>(lowest < 0 ? 7 : lowest);
    t.tailZeros[h] = static_cast<uint8_t>(highest < 0 ? 7 : 6 - highest);
    t.posLow[h] = static_cast<uint8_t>(pos);
    t.posHigh[h] = static_cast<uint8_t>(pos + 7 * std::popcount(static_cast<unsigned>(h)));
    t.pow3[h] = static_cast<uint16_t>(pow);
  }
  return t;
}

inline constexpr HalfTables kHalf = BuildHalfTables();

// Longest run of consecutive positions in the mask.
[[gnu::always_inline]] inline int LongestRun(uint32_t m) {
  const uint32_t lo = m & 127, hi = (m >> 7) & 127;
  const int inside = std::max(kHalf.run[lo], kHalf.run[hi]);
  return std::max(inside, kHalf.trail[lo] + kHalf.lead[hi]);
}

// Largest number of positions strictly between two consecutive ones.
[[gnu::always_inline]] inline int LargestGap(uint32_t m) {
  const uint32_t lo = m & 127, hi = (m >> 7) & 127;
  const int inside = std::max(kHalf.gap[lo], kHalf.gap[hi]);
  const int across = (lo && hi) ? kHalf.tailZeros[lo] + kHalf.headZeros[hi] : 0;
  return std::max(inside, across);
}

[[gnu::always_inline]] inline int PositionSum(uint32_t m) { return kHalf.posLow[m & 127] + kHalf.posHigh[(m >> 7) & 127]; }

// Mixed runs from two tables over the halves, keyed by the base-3 number of
// a half with a's positions as 1 and b's as 2. An entry holds the longest
// mixed run away from the seam, and the length and contents of the run that
// touches the seam; the seam run is put together from both halves.
struct HalfRuns {
  std::array<uint16_t, 2187> low{};
  std::array<uint16_t, 2187> high{};
};

constexpr uint16_t HalfEntry(uint32_t a, uint32_t b, bool lowHalf) {
  const uint32_t u = a | b;
  int inner = 0, edge = 0;
  bool edgeA = false, edgeB = false;
  int i = 0;
  while (i < 7) {
    if (!((u >> i) & 1)) {
      ++i;
      continue;
    }
    int j = i;
    bool hasA = false, hasB = false;
    while (j < 7 && ((u >> j) & 1)) {
      hasA |= (a >> j) & 1;
      hasB |= (b >> j) & 1;
      ++j;
    }
    const bool atSeam = lowHalf ? j == 7 : i == 0;
    if (atSeam) {
      edge = j - i;
      edgeA = hasA;
      edgeB = hasB;
    } else if (hasA && hasB) {
      inner = std::max(inner, j - i);
    }
    i = j;
  }
  return static_cast<uint16_t>(inner | edge << 4 | edgeA << 8 | edgeB << 9);
}

constexpr HalfRuns BuildHalfRuns() {
  HalfRuns t;
  for (uint32_t a = 0; a < 128; ++a)
    for (uint32_t b = 0; b < 128; ++b) {
      if (a & b) continue;
      const int key = kHalf.pow3[a] + 2 * kHalf.pow3[b];
      t.low[key] = HalfEntry(a, b, true);
      t.high[key] = HalfEntry(a, b, false);
    }
  return t;
}

inline constexpr HalfRuns kHalfRuns = BuildHalfRuns();

// Longest run of positions in a or b that holds at least one of each.
[[gnu::always_inline]] inline int MixedRun(uint32_t a, uint32_t b) {
  const uint16_t lo = kHalfRuns.low[kHalf.pow3[a & 127] + 2 * kHalf.pow3[b & 127]];
  const uint16_t hi = kHalfRuns.high[kHalf.pow3[(a >> 7) & 127] + 2 * kHalf.pow3[(b >> 7) & 127]];
  const uint16_t seamHas = (lo | hi) >> 8;
  const int seam = seamHas == 3 ? ((lo >> 4) & 15) + ((hi >> 4) & 15) : 0;
  return std::max(std::max(lo & 15, hi & 15), seam);
}

// Neighbour pairs where one position is in a and the next in b, either order.
inline int Pairs(uint32_t a, uint32_t b) { return PopCount(a & (b >> 1)) + PopCount(b & (a >> 1)); }
inline int SamePairs(uint32_t a) { return PopCount(a & (a >> 1)); }
inline int Changes(uint32_t a) { return PopCount((a ^ (a >> 1)) & (kPositionsMask >> 1)); }

// Largest of the per-position smallest distances to any other position.
inline int Scatter(int c0, int c1, int c3) {
  const int counts[3] = {c0, c1, c3};
  const int values[3] = {0, 1, 3};
  int result = 0;
  for (int k = 0; k < 3; ++k) {
    if (counts[k] == 0 || counts[k] >= 2) continue;  // a twin gives distance 0
    int nearest = 99;
    for (int j = 0; j < 3; ++j)
      if (j != k && counts[j] > 0) nearest = std::min(nearest, std::abs(values[k] - values[j]));
    if (nearest != 99) result = std::max(result, nearest);
  }
  return result;
}

inline int AcValue(int c0, int c1, int c3) {
  int distinct = (c0 >= 2 || c1 >= 2 || c3 >= 2) ? 1 : 0;
  distinct += (c0 && c1) + (c1 && c3) + (c0 && c3);
  return distinct;
}

// ---- packed evaluators, one per id -----------------------------------------

[[gnu::always_inline]] inline int Id1(const TBetPack& b) { return PopCount(b.m0); }
[[gnu::always_inline]] inline int Id2(const TBetPack& b) { return PopCount(b.m1); }
[[gnu::always_inline]] inline int Id4(const TBetPack& b) { return PopCount(b.m3); }
[[gnu::always_inline]] inline int Id5(const TBetPack& b) { return PopCount(b.m3 | b.m1); }
[[gnu::always_inline]] inline int Id6(const TBetPack& b) { return PopCount(b.m3 | b.m0); }
[[gnu::always_inline]] inline int Id7(const TBetPack& b) { return PopCount(b.m1 | b.m0); }
[[gnu::always_inline]] inline int Id8(const TBetPack& b) { return PopCount(b.m3) - PopCount(b.m1); }
[[gnu::always_inline]] inline int Id9(const TBetPack& b) { return PopCount(b.m3) - PopCount(b.m0); }
[[gnu::always_inline]] inline int Id10(const TBetPack& b) { return PopCount(b.m1) - PopCount(b.m0); }
[[gnu::always_inline]] inline int Id21(const TBetPack& b) { return PopCount(b.m1) + 3 * PopCount(b.m3); }
[[gnu::always_inline]] inline int Id25(const TBetPack& b) {
  return Pairs(b.m0, b.m1) + 2 * Pairs(b.m1, b.m3) + 3 * Pairs(b.m0, b.m3);
}
[[gnu::always_inline]] inline int Id26(const TBetPack& b) { return PositionSum(b.m1) + 3 * PositionSum(b.m3); }
[[gnu::always_inline]] inline int Id27(const TBetPack& b) { return SamePairs(b.m1) + 3 * Pairs(b.m1, b.m3) + 9 * SamePairs(b.m3); }
[[gnu::always_inline]] inline int Id41(const TBetPack& b) { return LongestRun(b.m0); }
[[gnu::always_inline]] inline int Id42(const TBetPack& b) { return LongestRun(b.m1); }
[[gnu::always_inline]] inline int Id44(const TBetPack& b) { return LongestRun(b.m3); }
[[gnu::always_inline]] inline int Id45(const TBetPack& b) { return SamePairs(b.m0) + SamePairs(b.m1) + SamePairs(b.m3); }
[[gnu::always_inline]] inline int Id47(const TBetPack& b) { return MixedRun(b.m3, b.m1); }
[[gnu::always_inline]] inline int Id48(const TBetPack& b) { return MixedRun(b.m3, b.m0); }
[[gnu::always_inline]] inline int Id49(const TBetPack& b) { return MixedRun(b.m1, b.m0); }
[[gnu::always_inline]] inline int Id51(const TBetPack& b) { return kMatchCount - 1 - Id45(b); }
[[gnu::always_inline]] inline int Id53(const TBetPack& b) { return Changes(b.m1 | b.m3); }
[[gnu::always_inline]] inline int Id54(const TBetPack& b) { return Changes(b.m3); }
[[gnu::always_inline]] inline int Id61(const TBetPack& b) {
  const int hi = b.m3 ? 3 : b.m1 ? 1 : 0;
  const int lo = b.m0 ? 0 : b.m1 ? 1 : 3;
  return (b.m0 | b.m1 | b.m3) ? hi - lo : 0;
}
[[gnu::always_inline]] inline int Id62(const TBetPack& b) { return Scatter(PopCount(b.m0), PopCount(b.m1), PopCount(b.m3)); }
[[gnu::always_inline]] inline int Id63(const TBetPack& b) { return AcValue(PopCount(b.m0), PopCount(b.m1), PopCount(b.m3)); }
[[gnu::always_inline]] inline int Id81(const TBetPack& b) { return LargestGap(b.m0); }
[[gnu::always_inline]] inline int Id82(const TBetPack& b) { return LargestGap(b.m1); }
[[gnu::always_inline]] inline int Id84(const TBetPack& b) { return LargestGap(b.m3); }
[[gnu::always_inline]] inline int IdZero(const TBetPack&) { return 0; }

// One indicator by id; ids without a value here give 0.
[[gnu::always_inline]] inline int IndicatorEval(int id, const TBetPack& b) {
  switch (id) {
    case 1: return Id1(b);
    case 2: return Id2(b);
    case 4: return Id4(b);
    case 5: return Id5(b);
    case 6: return Id6(b);
    case 7: return Id7(b);
    case 8: return Id8(b);
    case 9: return Id9(b);
    case 10: return Id10(b);
    case 21: return Id21(b);
    case 25: return Id25(b);
    case 26: return Id26(b);
    case 27: return Id27(b);
    case 41: return Id41(b);
    case 42: return Id42(b);
    case 44: return Id44(b);
    case 45: return Id45(b);
    case 47: return Id47(b);
    case 48: return Id48(b);
    case 49: return Id49(b);
    case 51: return Id51(b);
    case 53: return Id53(b);
    case 54: return Id54(b);
    case 61: return Id61(b);
    case 62: return Id62(b);
    case 63: return Id63(b);
    case 81: return Id81(b);
    case 82: return Id82(b);
    case 84: return Id84(b);
    default: return 0;
  }
}

}  // namespace pd::ind
