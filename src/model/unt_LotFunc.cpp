/*
 * Holds the indicator catalogue (id, name, range and whether masked evaluation is defined) and the
 * filter kind names, and answers name, range and value queries from them. Full-bet values come
 * from the Id functions that IndicatorFunction picks by id. Masked values come from SequenceValue,
 * which works on the flagged positions packed into a Sequence, each keeping its original 1-based
 * position. TLotFuncBase adds stateless helpers: byte-order comparison, search and sorting of
 * records, code shares, comma-list number sets and the share zone of a histogram.
 */
#include "model/unt_LotFunc.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <numeric>
#include <random>

#include "model/unt_AChipFunc.h"
#include "model/unt_IndicatorEval.h"
#include "model/unt_SupLotFunc.h"
#include "model/unt_TextUtil.h"

namespace pd {

using namespace ind;

namespace {

// Indicators computed elsewhere (patterns, odds) answer 0 here.
const std::vector<TIndicatorInfo> kCatalogue = {
    {1, "负场数", 0, 14, true},        {2, "平场数", 0, 14, true},
    {4, "胜场数", 0, 14, true},        {5, "胜平场数", 0, 14, true},
    {6, "胜负场数", 0, 14, true},      {7, "平负场数", 0, 14, true},
    {8, "胜平场数差", -14, 14, true},  {9, "胜负场数差", -14, 14, true},
    {10, "平负场数差", -14, 14, true}, {21, "积分和", 0, 42, true},
    {25, "邻号间距和", 0, 39, true},   {26, "号码位积和", 0, 315, true},
    {27, "邻号乘积和", 0, 117, true},  {41, "主场连负", 0, 14, true},
    {42, "主场连平", 0, 14, true},     {44, "主场连胜", 0, 14, true},
    {45, "连号个数", 0, 13, true},     {47, "胜平连号", 0, 14, false},
    {48, "胜负连号", 0, 14, false},    {49, "平负连号", 0, 14, false},
    {51, "断点数", 0, 13, true},       {53, "奇偶断点", 0, 13, true},
    {54, "大小断点", 0, 13, true},     {61, "极号间距", 0, 3, false},
    {62, "号码散度", 0, 3, true},      {63, "数字AC值", 0, 4, false},
    {72, "数字大小特征", 0, 14, false}, {73, "数字奇偶特征", 0, 14, false},
    {81, "最大负间隔", 0, 14, true},   {82, "最大平间隔", 0, 14, true},
    {84, "最大胜间隔", 0, 14, true},   {91, "赔率和", 0, 14, false},
    {92, "赔率积", 0, 14, false},      {93, "赔率均值", 0, 14, false},
    {94, "首赔均值", 0, 14, false},    {95, "次赔均值", 0, 14, false},
    {96, "末赔均值", 0, 14, false},    {97, "主赔均值", 0, 14, false},
    {98, "平赔均值", 0, 14, false},    {99, "客赔均值", 0, 14, false},
    {100, "概率积", 0, 14, false},
};

// Names of the filter kinds and the statistics entries that share the numbering.
struct NamedNumber {
  const char* name;
  int number;
};
// IndicatorId searches these after the catalogue; their numbers start at 501, above every
// catalogue id, so IndicatorName finds none of them.
constexpr NamedNumber kKindNumbers[] = {
    {"常用过滤", 501},         {"分组场次过滤", 505},     {"号码和值过滤", 506},
    {"连续场次过滤", 507},     {"号码间隔过滤", 508},     {"胜平负场数差过滤", 509},
    {"分组场次差值过滤", 510}, {"号码个数过滤", 601},     {"定位过滤", 602},
    {"断点过滤", 603},         {"胜负赔率过滤", 604},     {"命中场次过滤", 605},
    {"冷门过滤", 606},         {"交集滤除", 611},         {"交集保留", 612},
    {"开奖历史过滤", 621},     {"号码遗传过滤", 622},     {"超级媒体对比过滤", 623},
    {"历史指标排除过滤", 624}, {"媒体同对同错过滤", 625}, {"命中组合过滤", 626},
    {"超级媒体过滤", 631},     {"平均命中过滤", 632},     {"数字特征过滤", 633},
    {"特征串过滤", 634},       {"相同指标过滤", 636},     {"首次末选过滤", 637},
    {"分组赔率过滤", 638},     {"媒体对比分布过滤", 801}, {"媒体命中分组分布过滤", 802},
    {"历史媒体平均命中统计", 855}, {"概率排名区间", 901}, {"理论奖金区间", 902},
};

// ---- plain evaluation over a sequence of positions (masked form) -----------

struct Sequence {
  // Only the first size entries are filled, in the order of the positions the mask keeps.
  uint8_t values[kMatchCount];
  uint8_t positions[kMatchCount];  // 1-based position of each value
  int size = 0;
};

// Runs are counted in the packed sequence, so positions left out by the mask do not break one:
// values 3,3,1,3,3,3 give 3 for v = 3.
int LongestRunOf(const Sequence& s, uint8_t v) {
  int run = 0, best = 0;
  for (int k = 0; k < s.size; ++k) {
    run = s.values[k] == v ? run + 1 : 0;
    best = std::max(best, run);
  }
  return best;
}

// Counts the entries between two successive occurrences of v and keeps the largest; entries before
// the first or after the last occurrence are not gaps, so fewer than two occurrences give 0.
// Example for v = 0: values 0,1,1,3,0,1 give 3.
int LargestGapOf(const Sequence& s, uint8_t v) {
  int k = 0;
  while (k < s.size && s.values[k] != v) ++k;
  int gap = 0, best = 0;
  for (++k; k < s.size; ++k) {
    if (s.values[k] == v) {
      best = std::max(best, gap);
      gap = 0;
    } else {
      ++gap;
    }
  }
  return best;
}

int SequenceValue(int id, const Sequence& s) {
  int c0 = 0, c1 = 0, c3 = 0;
  for (int k = 0; k < s.size; ++k) {
    c0 += s.values[k] == 0;
    c1 += s.values[k] == 1;
    c3 += s.values[k] == 3;
  }
  // Sums pairValue over adjacent entries of the packed sequence; a sequence of 0 or 1 entries has
  // no pairs and gives 0.
  const auto neighbours = [&](auto pairValue) {
    int sum = 0;
    for (int k = 0; k + 1 < s.size; ++k) sum += pairValue(s.values[k], s.values[k + 1]);
    return sum;
  };
  switch (id) {
    case 1: return c0;
    case 2: return c1;
    case 4: return c3;
    case 5: return c3 + c1;
    case 6: return c3 + c0;
    case 7: return c1 + c0;
    case 8: return c3 - c1;
    case 9: return c3 - c0;
    case 10: return c1 - c0;
    // Each 1 scores 1 and each 3 scores 3, so three 3s and two 1s give 11.
    case 21: return c1 + 3 * c3;
    // With values 0, 1 and 3 a pair adds 0, 1, 2 or 3.
    case 25: return neighbours([](int a, int b) { return std::abs(b - a); });
    case 26: {
      int sum = 0;
      // Positions are the original 1-based ones, so a kept 3 at position 14 adds 42 however many
      // positions the mask drops.
      for (int k = 0; k < s.size; ++k) sum += s.positions[k] * s.values[k];
      return sum;
    }
    case 27: return neighbours([](int a, int b) { return a * b; });
    case 41: return LongestRunOf(s, 0);
    case 42: return LongestRunOf(s, 1);
    case 44: return LongestRunOf(s, 3);
    case 45: return neighbours([](int a, int b) { return a == b ? 1 : 0; });
    case 51: return neighbours([](int a, int b) { return a != b ? 1 : 0; });
    // 0 is the only even value, so this counts changes between 0 and a 1 or 3.
    case 53: return neighbours([](int a, int b) { return (a & 1) != (b & 1) ? 1 : 0; });
    case 54: return neighbours([](int a, int b) { return (a == 3) != (b == 3) ? 1 : 0; });
    // For each entry the distance to the nearest other entry's value, then the largest of these:
    // values 0,3 give 3; values 0,1,3 give 1, 1 and 2, so 2; a lone entry finds no other and
    // leaves 0.
    case 62: {
      int result = 0;
      for (int k = 0; k < s.size; ++k) {
        int nearest = -1;
        for (int j = 0; j < s.size; ++j) {
          if (j == k) continue;
          const int d = std::abs(s.values[k] - s.values[j]);
          if (nearest < 0 || d < nearest) nearest = d;
        }
        result = std::max(result, nearest);
      }
      return result;
    }
    case 81: return LargestGapOf(s, 0);
    case 82: return LargestGapOf(s, 1);
    case 84: return LargestGapOf(s, 3);
    default: return 0;
  }
}

}  // namespace

const std::vector<TIndicatorInfo>& IndicatorCatalogue() { return kCatalogue; }

// ---- TLotFunc ---------------------------------------------------------------

int TLotFunc::IndicatorId(std::string_view name) {
  // Blanks are trimmed first; the catalogue is searched before the kind names and the first match
  // wins.
  name = TrimBlanks(name);
  for (const auto& info : kCatalogue)
    if (name == info.name) return info.id;
  for (const auto& kind : kKindNumbers)
    if (name == kind.name) return kind.number;
  return -1;
}

std::string TLotFunc::IndicatorName(int id) {
  for (const auto& info : kCatalogue)
    if (info.id == id) return info.name;
  return {};
}

// Any id from 1 up succeeds, and one missing from the catalogue keeps the default 0 to 14. With
// acFlag, id 63 gets 1 to 4.
bool TLotFunc::IndicatorRange(int id, bool acFlag, int& min, int& max) {
  if (id < 1) return false;
  min = 0;
  max = 14;
  for (const auto& info : kCatalogue) {
    if (info.id != id) continue;
    min = info.min;
    max = info.max;
    // The AC value of a real bet is never 0: the difference 0 always occurs.
    if (id == 63 && acFlag) min = 1;
  }
  return true;
}

// Ids absent here, catalogue ids 72 to 100 and every unknown id among them, get IdZero.
TIndicatorFn TLotFunc::IndicatorFunction(int id) {
  switch (id) {
    case 1: return Id1;
    case 2: return Id2;
    case 4: return Id4;
    case 5: return Id5;
    case 6: return Id6;
    case 7: return Id7;
    case 8: return Id8;
    case 9: return Id9;
    case 10: return Id10;
    case 21: return Id21;
    case 25: return Id25;
    case 26: return Id26;
    case 27: return Id27;
    case 41: return Id41;
    case 42: return Id42;
    case 44: return Id44;
    case 45: return Id45;
    case 47: return Id47;
    case 48: return Id48;
    case 49: return Id49;
    case 51: return Id51;
    case 53: return Id53;
    case 54: return Id54;
    case 61: return Id61;
    case 62: return Id62;
    case 63: return Id63;
    case 81: return Id81;
    case 82: return Id82;
    case 84: return Id84;
    default: return IdZero;
  }
}

int TLotFunc::IndicatorValue(int id, const TBetPack& bet) { return IndicatorFunction(id)(bet); }

int TLotFunc::IndicatorValue(int id, const TBinChipD& chip) {
  // Converts to the packed form on each call; loops over many bets can fetch IndicatorFunction
  // once instead.
  return IndicatorFunction(id)(TBetPack::FromChipD(chip));
}

// Only catalogue entries marked masked are evaluated; others give 0 at once. All-false flags give
// an empty sequence, whose counts and sums are all 0.
int TLotFunc::IndicatorValueMasked(int id, const TBinChipD& chip, const TMatchFlags& flags) {
  bool supported = false;
  for (const auto& info : kCatalogue)
    if (info.id == id) supported = info.masked;
  if (!supported) return 0;
  Sequence s;
  for (int i = 0; i < kMatchCount; ++i) {
    if (!flags[i]) continue;
    s.values[s.size] = chip[i];
    s.positions[s.size] = static_cast<uint8_t>(i + 1);
    ++s.size;
  }
  return SequenceValue(id, s);
}

// Equals indicator 21 on a bet of values 0, 1 and 3, since each value is its own points.
int TLotFunc::PointsSum(const TBinChipD& chip) {
  int sum = 0;
  for (int i = 0; i < kMatchCount; ++i) sum += chip[i];
  return sum;
}

int TLotFunc::PointsSumMasked(const TBinChipD& chip, const TMatchFlags& flags) {
  int sum = 0;
  for (int i = 0; i < kMatchCount; ++i)
    if (flags[i]) sum += chip[i];
  return sum;
}

int TLotFunc::HitCount(const TBinChipF& a, const TBinChipF& b) { return TSupLotFunc::HitCount(a, b); }

int TLotFunc::HitCountMasked(const TBinChipF& a, const TBinChipF& b, const TMatchFlags& flags) {
  int hits = 0;
  // A flagged position hits when the two bit bytes share any code.
  for (int i = 0; i < kMatchCount; ++i) hits += flags[i] && (a[i] & b[i]) != 0;
  return hits;
}

int TLotFunc::MissCount(const TBinChipF& a, const TBinChipF& b) {
  return kMatchCount - TSupLotFunc::HitCount(a, b);
}

int TLotFunc::MissCountLimit(const TBinChipF& a, const TBinChipF& b, int limit) {
  return TSupLotFunc::MissCount(a, b, limit);
}

bool TLotFunc::AtMostOneMiss(const TBinChipF& a, const TBinChipF& b) {
  return TSupLotFunc::MissCount(a, b, 1) <= 1;
}

bool TLotFunc::SameChip(const uint8_t* a, const uint8_t* b) {
  return std::memcmp(a, b, kMatchCount) == 0;
}

bool TLotFunc::ChipInChip(const TBinChipF& a, const TBinChipF& b) { return TSupLotFunc::ChipInChip(a, b); }

// ---- TLotFuncBase -------------------------------------------------------------

int TLotFuncBase::CompareChips(const TBinChipF& a, const TBinChipF& b, bool descending) {
  // Plain byte order from position 1; descending flips the sign, and equal records give 0 either
  // way.
  const int c = std::memcmp(a.data(), b.data(), kMatchCount);
  const int sign = c < 0 ? -1 : c > 0 ? 1 : 0;
  return descending ? -sign : sign;
}

// Needs chips in ascending CompareChips order. Example: upper 99 on 10 records searches up to
// index 9; a lower above the last index leaves lo > hi and gives -1.
int TLotFuncBase::FindChip(const TArrChipRec& chips, const TBinChipF& chip, int upper, int lower) {
  if (chips.empty()) return -1;
  int hi = upper < 0 ? static_cast<int>(chips.size()) - 1 : std::min<int>(upper, chips.size() - 1);
  int lo = lower < 0 ? 0 : lower;
  while (lo <= hi) {
    const int mid = lo + (hi - lo) / 2;
    const int c = CompareChips(chips[mid], chip, false);
    if (c == 0) return mid;
    if (c < 0)
      lo = mid + 1;
    else
      hi = mid - 1;
  }
  return -1;
}

void TLotFuncBase::SortChips(TArrChipRec& chips, std::vector<int32_t>* companion, bool descending) {
  const auto less = [descending](const TBinChipF& a, const TBinChipF& b) {
    return CompareChips(a, b, descending) < 0;
  };
  // A missing companion, or one whose size differs, is left untouched and only the records are
  // sorted.
  if (companion == nullptr || companion->size() != chips.size()) {
    std::sort(chips.begin(), chips.end(), less);
    return;
  }
  // Introsort over an order array: n log n even when most keys are equal.
  std::vector<uint32_t> order(chips.size());
  std::iota(order.begin(), order.end(), 0u);
  // Sorting indices and gathering both arrays once keeps each companion entry with its record;
  // equal records may come out in any order.
  std::sort(order.begin(), order.end(),
            [&](uint32_t x, uint32_t y) { return less(chips[x], chips[y]); });
  TArrChipRec sorted(chips.size());
  std::vector<int32_t> moved(chips.size());
  for (std::size_t i = 0; i < order.size(); ++i) {
    sorted[i] = chips[order[i]];
    moved[i] = (*companion)[order[i]];
  }
  chips.swap(sorted);
  companion->swap(moved);
}

uint8_t TLotFuncBase::MaxValue(const TBinChipD& chip) {
  return *std::max_element(chip.v.begin(), chip.v.end());
}

uint8_t TLotFuncBase::MinValue(const TBinChipD& chip) {
  return *std::min_element(chip.v.begin(), chip.v.end());
}

int TLotFuncBase::SameCount(const uint8_t* a, const uint8_t* b) {
  int same = 0;
  for (int i = 0; i < kMatchCount; ++i) same += a[i] == b[i];
  return same;
}

// Example: a position where a holds 0, 1 and 3 and b holds 0 and 3 adds round(20000 / 3) = 6667;
// the & 15 ignores any higher bits.
int64_t TLotFuncBase::ShareOfCodes(const TBinChipF& a, const TBinChipF& b) {
  int64_t total = 0;
  for (int i = 0; i < kMatchCount; ++i) {
    const int own = kCodeCount[a[i] & 15];
    if (own == 0) continue;  // an empty position has no share to give
    const int held = kCodeCount[a[i] & b[i] & 15];
    total += std::llround(10000.0 * held / own);
  }
  return total;
}

// Matches are counted without overlap, since the search resumes after each one: "aaa" holds "aa"
// once.
int TLotFuncBase::SubstringCount(std::string_view text, std::string_view pattern) {
  if (pattern.empty()) return 0;
  int count = 0;
  std::size_t at = 0;
  while ((at = text.find(pattern, at)) != std::string_view::npos) {
    ++count;
    at += pattern.size();
  }
  return count;
}

int TLotFuncBase::CountOfValue(const TBinChipD& chip, uint8_t value) {
  return static_cast<int>(std::count(chip.v.begin(), chip.v.end(), value));
}

// Comma-separated parts, each trimmed, optionally prefixed by '+' and shifted by offset; members
// landing outside 0 to 255 are skipped. Example: "1, +3" with offset -1 gives {0, 2}. Empty text
// or a trailing comma leaves an empty part and so an empty set.
TNumberSet TLotFuncBase::ParseNumberSet(std::string_view text, int offset) {
  TNumberSet set;
  std::size_t start = 0;
  while (true) {
    const std::size_t comma = text.find(',', start);
    const std::string_view part =
        TrimBlanks(text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
    std::string_view digits = part;
    if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
    long long value = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size())
      return TNumberSet();  // any part that is not a number spoils the whole set
    const long long member = value + offset;
    if (member >= 0 && member <= 255) set.set(static_cast<std::size_t>(member));
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return set;
}

std::string TLotFuncBase::NumberSetToStr(const TNumberSet& set) {
  std::string out;
  for (int i = 0; i < 256; ++i) {
    if (!set.test(i)) continue;
    if (!out.empty()) out += ',';
    out += std::to_string(i);
  }
  return out;
}

// Both ends are inclusive and clipped to 0..255; a reversed range gives 0.
int TLotFuncBase::CountInRange(const TNumberSet& set, int from, int to) {
  if (to < from) return 0;
  int count = 0;
  for (int i = std::max(from, 0); i <= std::min(to, 255); ++i) count += set.test(i);
  return count;
}

int TLotFuncBase::SelectionHitCount(std::string_view a, std::string_view b) {
  TBinChipF ca, cb;
  TAChipFunc::StrToBinChipF(a, ca);
  TAChipFunc::StrToBinChipF(b, cb);
  return TSupLotFunc::HitCount(ca, cb);
}

// Bins with counts at or below 0 count as empty; empty bins at both ends are cut first, and
// all-empty input gives an empty string.
std::string TLotFuncBase::ShareZone(const std::vector<int64_t>& counts, int mode, int offset,
                                    int64_t share) {
  const int n = static_cast<int>(counts.size());
  int lo = 0;
  while (lo < n && counts[lo] <= 0) ++lo;
  if (lo == n) return {};
  int hi = n - 1;
  while (counts[hi] <= 0) --hi;
  int64_t total = 0;
  for (int i = lo; i <= hi; ++i)
    if (counts[i] > 0) total += counts[i];
  int64_t kept = total;
  const auto bin = [&](int i) { return counts[i] > 0 ? counts[i] : int64_t{0}; };

  // kept / total x 10000 against the share, without rounding. The ends move
  // one index at a time, so a range may end on a value no bet produced.
  const auto atLeast = [&](int64_t k) { return k * 10000 >= share * total; };
  // Each step tries to drop an end bin, low end first on even steps and high end first on odd
  // ones, and drops it only if the rest still reaches the share. Example: counts 0,5,10,80,5 with
  // share 9000 start at lo 1, hi 4, total 100; dropping bin 1 leaves 95, dropping bin 4 leaves 90,
  // which meets the share exactly, giving "2~3".
  for (int step = 0; lo <= hi && kept * 10000 > share * total; ++step) {
    const bool lowFirst = step % 2 == 0;
    const int64_t first = bin(lowFirst ? lo : hi);
    const int64_t second = bin(lowFirst ? hi : lo);
    if (atLeast(kept - first)) {
      kept -= first;
      if (lowFirst) ++lo; else --hi;
    } else if (atLeast(kept - second)) {
      kept -= second;
      if (lowFirst) --hi; else ++lo;
    } else {
      break;
    }
  }
  if (lo > hi) return {};
  // Mode 1 lists every index with a positive count inside the band; any other mode gives its two
  // ends. Both are shifted back by offset.
  if (mode == 1) {
    std::string out;
    for (int i = lo; i <= hi; ++i) {
      if (counts[i] <= 0) continue;
      if (!out.empty()) out += ',';
      out += std::to_string(i - offset);
    }
    return out;
  }
  return std::to_string(lo - offset) + "~" + std::to_string(hi - offset);
}

// Each index in turn is swapped with one drawn from 0 to n - 2, so the last index only moves on
// its own turn; equal records are left in place. The same seed and records give the same order
// within one build.
void TLotFuncBase::ShuffleChips(TArrChipRec& chips, uint32_t seed) {
  const std::size_t n = chips.size();
  if (n < 2) return;
  std::mt19937 rng(seed);
  std::uniform_int_distribution<std::size_t> pick(0, n - 2);
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t j = pick(rng);
    if (i != j && !(chips[i] == chips[j])) std::swap(chips[i], chips[j]);
  }
}

}  // namespace pd
