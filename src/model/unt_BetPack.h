// Packed forms of a single bet for the hot loops: three 14-bit masks of the
// positions holding "0", "1" and "3" (bit i = position i + 1). Counts are
// popcounts, neighbours are shifts, runs and gaps come from small tables.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <nmmintrin.h>

#include "model/unt_LotteryDef.h"

namespace pd {

inline constexpr uint32_t kPositionsMask = (1u << kMatchCount) - 1;

struct TBetPack {
  uint32_t m0 = 0;  // positions holding 0
  uint32_t m1 = 0;  // positions holding 1
  uint32_t m3 = 0;  // positions holding 3

  static TBetPack FromChipD(const TBinChipD& chip) { return FromBytes(chip.data(), 0, 1, 3); }

  // A single bet in bit form ("0" = 1, "1" = 2, "3" = 8).
  static TBetPack FromChipF(const TBinChipF& chip) { return FromBytes(chip.data(), 1, 2, 8); }

 private:
  // Two overlapping 8-byte loads cover the 14 bytes without reading past them;
  // a byte compare per code gives the three masks.
  static TBetPack FromBytes(const uint8_t* bytes, char zero, char one, char three) {
    uint64_t lo, hi;
    std::memcpy(&lo, bytes, 8);
    std::memcpy(&hi, bytes + 6, 8);
    const __m128i v = _mm_set_epi64x(static_cast<long long>(hi), static_cast<long long>(lo));
    const auto mask = [v](char code) {
      const uint32_t m = static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8(code))));
      return (m & 0xFFu) | ((m >> 2) & 0x3F00u);  // bits 10..15 hold positions 9..14
    };
    TBetPack p;
    p.m0 = mask(zero);
    p.m1 = mask(one);
    p.m3 = mask(three);
    return p;
  }
};

inline int PopCount(uint32_t m) { return std::popcount(m); }

}  // namespace pd
