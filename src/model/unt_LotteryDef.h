// The game's definition: 14 matches, the outcome codes "3", "1", "0", and the
// tables that convert between texts, code bits and values.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace pd {

inline constexpr int kMatchCount = 14;
inline constexpr int kBetCount = 4782969;  // 3^14 single bets
inline constexpr uint8_t kAllCodes = 11;    // bits of "0", "1" and "3"

// Code values in enumeration order.
inline constexpr std::array<uint8_t, 3> kCodeValues{0, 1, 3};
// Value 0..3 to its code bit.
inline constexpr std::array<uint8_t, 4> kValueToBit{1, 2, 4, 8};
// Value 0..3 to its character.
inline constexpr char kValueChars[] = "0123";

// Bit byte to value: 1..8 are the meaningful entries, 0 (no code) gives 8,
// a value no code has, and anything above 8 gives 3.
inline constexpr uint8_t BitToValue(uint8_t bits) {
  constexpr uint8_t table[9] = {8, 0, 1, 1, 2, 2, 3, 3, 3};
  return bits > 8 ? 3 : table[bits];
}

// Character to code bits: "0".."3" their bit, "#" none, "*" every code.
// Other characters give 0.
inline constexpr uint8_t CharToBit(char c) {
  switch (c) {
    case '0': return 1;
    case '1': return 2;
    case '2': return 4;
    case '3': return 8;
    case '*': return kAllCodes;
    default: return 0;
  }
}

// Bit byte 0..15 to the digits text ("013") and the display text ("(013)").
extern const std::array<const char*, 16> kDigitsText;
extern const std::array<const char*, 16> kDisplayText;
// Bit byte 0..15 to its number of codes.
inline constexpr std::array<uint8_t, 16> kCodeCount{0, 1, 1, 2, 1, 2, 2, 3,
                                                    1, 2, 2, 3, 2, 3, 3, 4};

// A single bet in value form: byte i holds 0, 1 or 3 for position i + 1.
struct TBinChipD {
  std::array<uint8_t, kMatchCount> v{};
  uint8_t& operator[](std::size_t i) { return v[i]; }
  uint8_t operator[](std::size_t i) const { return v[i]; }
  uint8_t* data() { return v.data(); }
  const uint8_t* data() const { return v.data(); }
  friend bool operator==(const TBinChipD&, const TBinChipD&) = default;
};

// A bet or multiple in bit form: byte i holds the code bits of position i + 1.
struct TBinChipF {
  std::array<uint8_t, kMatchCount> v{};
  uint8_t& operator[](std::size_t i) { return v[i]; }
  uint8_t operator[](std::size_t i) const { return v[i]; }
  uint8_t* data() { return v.data(); }
  const uint8_t* data() const { return v.data(); }
  friend bool operator==(const TBinChipF&, const TBinChipF&) = default;
};

static_assert(sizeof(TBinChipD) == kMatchCount && sizeof(TBinChipF) == kMatchCount,
              "records are stored as 14 raw bytes");

using TArrBinChipD = std::vector<TBinChipD>;
using TArrBinChipF = std::vector<TBinChipF>;
using TArrChipRec = std::vector<TBinChipF>;
using TStrArrayChip = std::vector<std::string>;
using TIntArrayChip = std::vector<int32_t>;

// 14 booleans, one per position: the positions a match mask selects.
using TMatchFlags = std::array<bool, kMatchCount>;

inline constexpr const char* kFullMask = "YYYYYYYYYYYYYY";
inline constexpr const char* kEmptyMask = "nnnnnnnnnnnnnn";

}  // namespace pd
