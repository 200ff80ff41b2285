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

  static TBetPack FromChipD(const TBinChipD& chip) {
    alignas(16) uint8_t buf[16] = {};
    std::memcpy(buf, chip.data(), kMatchCount);
    const __m128i v = _mm_load_si128(reinterpret_cast<const __m128i*>(buf));
    TBetPack p;
    p.m0 = static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_setzero_si128()))) &
           kPositionsMask;
    p.m1 = static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8(1))));
    p.m3 = static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8(3))));
    return p;
  }

  // A single bet in bit form ("0" = 1, "1" = 2, "3" = 8).
  static TBetPack FromChipF(const TBinChipF& chip) {
    alignas(16) uint8_t buf[16] = {};
    std::memcpy(buf, chip.data(), kMatchCount);
    const __m128i v = _mm_load_si128(reinterpret_cast<const __m128i*>(buf));
    TBetPack p;
    p.m0 = static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8(1))));
    p.m1 = static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8(2))));
    p.m3 = static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8(8))));
    return p;
  }
};

inline int PopCount(uint32_t m) { return std::popcount(m); }

}  // namespace pd
