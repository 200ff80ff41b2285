// The indicators of a bet (ids 1 to 100) and the comparison, number-set and
// zone helpers the filters and statistics share. Stateless.
#pragma once

#include <bitset>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/unt_BetPack.h"
#include "model/unt_LotteryDef.h"

namespace pd {

struct TIndicatorInfo {
  int id;
  const char* name;
  int min;
  int max;
  bool masked;  // defined for masked evaluation
};

// The indicator catalogue in id order.
const std::vector<TIndicatorInfo>& IndicatorCatalogue();

using TIndicatorFn = int (*)(const TBetPack&);
using TNumberSet = std::bitset<256>;

class TLotFuncBase {
 public:
  TLotFuncBase() = delete;

  static int CompareChips(const TBinChipF& a, const TBinChipF& b, bool descending);
  // Binary search of an ascending array between two indices (negative upper:
  // the last element, negative lower: 0). -1 when not found.
  static int FindChip(const TArrChipRec& chips, const TBinChipF& chip, int upper, int lower);
  // Sorts records by CompareChips, moving companion entries along (when the
  // companion has one entry per record). Not stable; never quadratic.
  static void SortChips(TArrChipRec& chips, std::vector<int32_t>* companion, bool descending);
  static uint8_t MaxValue(const TBinChipD& chip);
  static uint8_t MinValue(const TBinChipD& chip);
  static int SameCount(const uint8_t* a14, const uint8_t* b14);
  // Sum over positions of round(10000 x codes of a that b holds / codes of a).
  static int64_t ShareOfCodes(const TBinChipF& a, const TBinChipF& b);
  static int SubstringCount(std::string_view text, std::string_view pattern);
  static int CountOfValue(const TBinChipD& chip, uint8_t value);
  static TNumberSet ParseNumberSet(std::string_view text, int offset);
  static std::string NumberSetToStr(const TNumberSet& set);
  static int CountInRange(const TNumberSet& set, int from, int to);
  static int SelectionHitCount(std::string_view a, std::string_view b);
  // The narrowest band of bins that still holds the share (1/10000 units).
  static std::string ShareZone(const std::vector<int64_t>& counts, int mode, int offset,
                               int64_t share);
  static void ShuffleChips(TArrChipRec& chips, uint32_t seed);
};

class TLotFunc : public TLotFuncBase {
 public:
  // Indicator ids, the filter kind numbers, 901 and 902 by name; -1 if unknown.
  static int IndicatorId(std::string_view name);
  static std::string IndicatorName(int id);
  static bool IndicatorRange(int id, bool acFlag, int& min, int& max);
  static int IndicatorValue(int id, const TBinChipD& chip);
  static int IndicatorValue(int id, const TBetPack& bet);
  // The evaluator of one id, for loops that judge many bets by the same id.
  static TIndicatorFn IndicatorFunction(int id);
  static int IndicatorValueMasked(int id, const TBinChipD& chip, const TMatchFlags& flags);
  static int PointsSum(const TBinChipD& chip);
  static int PointsSumMasked(const TBinChipD& chip, const TMatchFlags& flags);
  static int HitCount(const TBinChipF& a, const TBinChipF& b);
  static int HitCountMasked(const TBinChipF& a, const TBinChipF& b, const TMatchFlags& flags);
  static int MissCount(const TBinChipF& a, const TBinChipF& b);
  static int MissCountLimit(const TBinChipF& a, const TBinChipF& b, int limit);
  static bool AtMostOneMiss(const TBinChipF& a, const TBinChipF& b);
  static bool SameChip(const uint8_t* a14, const uint8_t* b14);
  static bool ChipInChip(const TBinChipF& a, const TBinChipF& b);
};

}  // namespace pd
