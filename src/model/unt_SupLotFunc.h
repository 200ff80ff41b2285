// Position-by-position comparisons of bit-form bets. They run once per bet
// and condition in the filter runs, so they are unrolled and stop early.
#pragma once

#include <cstdint>
#include <cstring>

#include "model/unt_LotteryDef.h"

namespace pd {

class TSupLotFunc {
 public:
  TSupLotFunc() = delete;

  static void CopyChip(const TBinChipF& from, TBinChipF& to) { to = from; }
  static TArrChipRec CopyChipArray(const TArrChipRec& chips) { return chips; }

  // Positions where a and b share a code.
  static int HitCount(const TBinChipF& a, const TBinChipF& b) {
    int hits = 0;
#pragma GCC unroll 14
    for (int i = 0; i < kMatchCount; ++i) hits += (a[i] & b[i]) != 0;
    return hits;
  }

  // Misses counted from position 1; once they pass the limit, limit + 1.
  static int MissCount(const TBinChipF& a, const TBinChipF& b, int limit) {
    int misses = 0;
#pragma GCC unroll 14
    for (int i = 0; i < kMatchCount; ++i) {
      if ((a[i] & b[i]) == 0 && ++misses > limit) return misses;
    }
    return misses;
  }

  // Bet a lies inside selection b.
  static bool ChipInChip(const TBinChipF& a, const TBinChipF& b) {
#pragma GCC unroll 14
    for (int i = 0; i < kMatchCount; ++i)
      if ((a[i] & b[i]) == 0) return false;
    return true;
  }
};

}  // namespace pd
