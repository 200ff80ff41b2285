/*
 * Compiles a list of indicator bounds into forms that report, for each bet, which bounds its value
 * falls outside, and evaluates them for one bet or for a block of records. Compile sorts each
 * bound into linear count weights, mask lookups, weighted neighbour features or a plain per-id
 * evaluation, and records its bit and whether its failure is admitted or decisive. BuildFastForm
 * then derives a failure table keyed by the value counts plus lists of the costlier bounds, which
 * BuildClassTables may fold into per-half class tables. Failures and FailuresBlock use the
 * cheapest form that is ready. Each path returns the decisive argument if a non-admitted bound
 * fails, else the number of admitted bounds that failed.
 */
#include "model/unt_IndicatorProgram.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstdlib>
#include <functional>

namespace pd {
namespace {

using namespace ind;

// Mask selector shared with Lookup and Bound fields: 0 picks m0, 1 picks m1, and any other value
// picks m3.
inline uint32_t MaskOf(const TBetPack& b, int which) { return which == 0 ? b.m0 : which == 1 ? b.m1 : b.m3; }

// Function selector of a Lookup: 0 gives the longest run, 1 the largest gap, and any other value
// the position sum.
[[gnu::always_inline]] inline int MaskValue(int fn, uint32_t m) {
  return fn == 0 ? LongestRun(m) : fn == 1 ? LargestGap(m) : PositionSum(m);
}

// Neighbour features: same pairs of 0, 1, 3; mixed pairs 0-1, 1-3, 0-3; the
// parity changes and the big/small changes.
inline void PairFeatures(const TBetPack& b, int32_t f[8]) {
  // The order of f matches the weight order of a Pair, so Value can take a plain dot product of
  // the two.
  f[0] = SamePairs(b.m0);
  f[1] = SamePairs(b.m1);
  f[2] = SamePairs(b.m3);
  f[3] = Pairs(b.m0, b.m1);
  f[4] = Pairs(b.m1, b.m3);
  f[5] = Pairs(b.m0, b.m3);
  f[6] = Changes(b.m1 | b.m3);
  f[7] = Changes(b.m3);
}

// Half index: the base-3 number of a half's seven values (0, 1, 3 as digits
// 0, 1, 2), from its masks of 1 and 3.
// The values of the half with that index (kHalf.pow3 of its 1s plus twice
// that of its 3s: bit i weighs 3^i).
struct HalfIndex {
  // 3^7 = 2187 indexes, one for each filling of a seven-position half. Digit i, read least
  // significant first, is the value at bit i of the half. Example: index 7 has digits 1, 2, 0,
  // ..., so it holds values 1, 3, 0, ....
  std::array<std::array<uint8_t, 7>, 2187> values{};
};

// Built once on first use, through a function-local static.
const HalfIndex& Halves() {
  static const HalfIndex table = [] {
    HalfIndex t;
    for (uint32_t h = 0; h < 2187; ++h) {
      uint32_t rest = h;
      for (int i = 0; i < 7; ++i) {
        const uint32_t digit = rest % 3;
        rest /= 3;
        t.values[h][i] = digit == 0 ? 0 : digit == 1 ? 1 : 3;
      }
    }
    return t;
  }();
  return table;
}

// By half index: the half's masks of 0, 1 and 3, and its part of the count
// table's index (count of 0 times 15 plus count of 1).
struct HalfForms {
  std::array<std::array<uint8_t, 3>, 2187> masks{};
  std::array<uint8_t, 2187> counts{};
};

// Built from Halves, so the digit decoding is done in one place only.
const HalfForms& Forms() {
  static const HalfForms forms = [] {
    HalfForms f;
    const HalfIndex& half = Halves();
    for (uint32_t h = 0; h < 2187; ++h) {
      for (int i = 0; i < 7; ++i) {
        const uint8_t v = half.values[h][i];
        // Value 3 maps to mask slot 2, matching the 0, 1, 2 mask selectors used by Lookup,
        // MaskBound and MixedBound.
        f.masks[h][v == 0 ? 0 : v == 1 ? 1 : 2] |= static_cast<uint8_t>(1u << i);
      }
      // Because the index is linear in the counts, the parts of the two halves add up to the whole
      // bet's index. Example: 2 zeros and 3 ones give 33, 1 zero and 4 ones give 19, and 33 + 19 =
      // 52 = 3 * 15 + 7.
      f.counts[h] = static_cast<uint8_t>(PopCount(f.masks[h][0]) * 15 + PopCount(f.masks[h][1]));
    }
    return f;
  }();
  return forms;
}

// The share of one neighbour pair in a neighbour bound.
int PairValue(int id, int a, int b) {
  // Each case gives the same total as the matching Id function summed over neighbours. For 25,
  // |1-0|, |3-1| and |3-0| are 1, 2 and 3, the weights on Pairs. For 27, the products 1, 3 and 9
  // match SamePairs(m1), Pairs(m1, m3) and SamePairs(m3). For 51, unequal neighbours make up the
  // 13 pairs that are not the same.
  switch (id) {
    case 25: return std::abs(b - a);
    case 27: return a * b;
    case 45: return a == b;
    case 51: return a != b;
    case 53: return (a & 1) != (b & 1);
    case 54: return (a == 3) != (b == 3);
    default: return 0;
  }
}

}  // namespace

// Rebuilds every form from scratch, so it can be called again with new bounds. order_ gets exactly
// one entry per bound, in input order, which lets later code find bound i at order_[i].
void TIndicatorProgram::Compile(const std::vector<Bound>& bounds) {
  linear_.clear();
  lookup_.clear();
  pair_.clear();
  other_.clear();
  order_.clear();
  mins_.clear();
  maxs_.clear();
  admits_.clear();
  admitted_ = decisive_ = 0;
  // Failure sets are 32-bit masks, so beyond 32 bounds only the per-bound path in Failures is
  // used.
  tooMany_ = bounds.size() > 32;
  constexpr int run = 0, gap = 1, pos = 2;
  for (const Bound& b : bounds) {
    const size_t n = mins_.size();
    mins_.push_back(b.min);
    maxs_.push_back(b.max);
    admits_.push_back(b.admitted);
    // Bounds past 32 get no bit. That only happens when tooMany_ is set, and that path reads
    // admits_ instead.
    const uint32_t bit = n < 32 ? 1u << n : 0;
    const uint64_t bit64 = n < 64 ? uint64_t{1} << n : 0;
    (b.admitted ? admitted_ : decisive_) |= bit64;
    // The width is taken unsigned, so ranges wider than INT32_MAX do not overflow. Example: min -3
    // and max 4 give width 7.
    const Range range{b.min, b.max >= b.min ? static_cast<uint32_t>(b.max) - static_cast<uint32_t>(b.min) : 0u,
                      bit};
    // An empty range fails every bet: width 0 with a minimum no value reaches.
    const Range r = b.max >= b.min ? range : Range{INT32_MIN, 0u, bit};
    // One lambda per kind appends the compiled bound and its Where, so order_ and the kind vectors
    // stay in step.
    const auto linear = [&](int a0, int a1, int a3) {
      order_.push_back({0, linear_.size()});
      linear_.push_back({a0, a1, a3, r});
    };
    // The fourth argument repeats fn and is ignored. Single-mask bounds pass k3 = 0, so their
    // second term adds nothing.
    const auto lookup = [&](int fn, int m1, int k1, int, int m3, int k3) {
      order_.push_back({1, lookup_.size()});
      lookup_.push_back({static_cast<uint8_t>(fn), static_cast<uint8_t>(m1), static_cast<uint8_t>(m3), k1, k3, r});
    };
    const auto pair = [&](std::initializer_list<int32_t> w, int bias) {
      Pair p{};
      int i = 0;
      for (int32_t x : w) p.weight[i++] = x;
      p.bias = bias;
      p.range = r;
      order_.push_back({2, pair_.size()});
      pair_.push_back(p);
    };
    // Ids 47 to 49, 61 to 63 and unknown ids fall to other_, which is evaluated through
    // IndicatorEval.
    switch (b.id) {
      case 1: linear(1, 0, 0); break;
      case 2: linear(0, 1, 0); break;
      case 4: linear(0, 0, 1); break;
      case 5: linear(0, 1, 1); break;
      case 6: linear(1, 0, 1); break;
      case 7: linear(1, 1, 0); break;
      case 8: linear(0, -1, 1); break;
      case 9: linear(-1, 0, 1); break;
      case 10: linear(-1, 1, 0); break;
      case 21: linear(0, 1, 3); break;
      // Id 26 is PositionSum(m1) + 3 * PositionSum(m3): mask 1 with weight 1 and mask 2 with
      // weight 3.
      case 26: lookup(pos, 1, 1, pos, 2, 3); break;
      case 41: lookup(run, 0, 1, run, 0, 0); break;
      case 42: lookup(run, 1, 1, run, 0, 0); break;
      case 44: lookup(run, 2, 1, run, 0, 0); break;
      case 81: lookup(gap, 0, 1, gap, 0, 0); break;
      case 82: lookup(gap, 1, 1, gap, 0, 0); break;
      case 84: lookup(gap, 2, 1, gap, 0, 0); break;
      case 25: pair({0, 0, 0, 1, 2, 3, 0, 0}, 0); break;
      case 27: pair({0, 1, 9, 0, 3, 0, 0, 0}, 0); break;
      case 45: pair({1, 1, 1, 0, 0, 0, 0, 0}, 0); break;
      // Bias 13 minus the same pairs gives the count of unequal neighbour pairs.
      case 51: pair({-1, -1, -1, 0, 0, 0, 0, 0}, kMatchCount - 1); break;
      case 53: pair({0, 0, 0, 0, 0, 0, 1, 0}, 0); break;
      case 54: pair({0, 0, 0, 0, 0, 0, 0, 1}, 0); break;
      default:
        order_.push_back({3, other_.size()});
        other_.push_back({b.id, r});
    }
  }
  BuildFastForm(bounds);
}

// Derives the forms used when every position holds one of 0, 1 or 3. Everything is left empty when
// tooMany_ is set.
void TIndicatorProgram::BuildFastForm(const std::vector<Bound>& bounds) {
  countFailures_.fill(0);
  halves_.clear();
  runs_.clear();
  gaps_.clear();
  twoMask_.clear();
  mixed_.clear();
  dear_ = false;
  tables_ = 0;
  lowRows_.clear();
  highRows_.clear();
  answers_.clear();
  if (tooMany_) return;
  const HalfIndex& half = Halves();
  for (size_t i = 0; i < bounds.size(); ++i) {
    const Bound& b = bounds[i];
    // i is below 32 here, since tooMany_ returned above.
    const uint32_t bit = 1u << i;
    const Where w = order_[i];
    const Range r = w.kind == 0 ? linear_[w.index].range
                  : w.kind == 1 ? lookup_[w.index].range
                  : w.kind == 2 ? pair_[w.index].range
                                : other_[w.index].range;
    // A single unsigned compare checks min <= v <= max. Example: min 3, width 2. v = 2 wraps to
    // 0xFFFFFFFF and fails, v = 6 gives 3 and fails, v = 4 gives 1 and passes.
    const auto outside = [&](int v) { return static_cast<uint32_t>(v) - static_cast<uint32_t>(r.min) > r.width; };
    if (w.kind == 0) {
      const Linear& l = linear_[w.index];
      // With all 14 positions filled, c3 is 14 - c0 - c1. Example for id 21 with c0 = 4 and c1 =
      // 5: c3 = 5, so the value is 5 + 15 = 20.
      for (int c0 = 0; c0 <= 14; ++c0)
        for (int c1 = 0; c0 + c1 <= 14; ++c1)
          if (outside(l.a0 * c0 + l.a1 * c1 + l.a3 * (14 - c0 - c1))) countFailures_[c0 * 15 + c1] |= bit;
    } else if (w.kind == 1) {
      const Lookup& l = lookup_[w.index];
      // Single-mask runs and gaps get their own lists. Two-mask lookups (the position sums of 26)
      // stay whole.
      if (l.k3 == 0 && l.fn == 0)
        runs_.push_back({l.mask1, l.range});
      else if (l.k3 == 0 && l.fn == 1)
        gaps_.push_back({l.mask1, l.range});
      else
        twoMask_.push_back(l);
    } else if (w.kind == 2) {
      HalfSums h;
      h.low.resize(2187);
      h.high.resize(2187);
      // The sum over the six neighbour pairs inside a half does not depend on which half it is, so
      // both arrays get the same values. The pair across positions 7 and 8 goes to seam.
      for (uint32_t x = 0; x < 2187; ++x) {
        int sum = 0;
        for (int k = 0; k + 1 < 7; ++k) sum += PairValue(b.id, half.values[x][k], half.values[x][k + 1]);
        h.low[x] = h.high[x] = static_cast<int8_t>(sum);
      }
      const int values[3] = {0, 1, 3};
      for (int a = 0; a < 3; ++a)
        for (int c = 0; c < 3; ++c) h.seam[a * 3 + c] = static_cast<int8_t>(PairValue(b.id, values[a], values[c]));
      // 51 counts the changes, so its bias is already in the pairs.
      h.range = r;
      halves_.push_back(std::move(h));
    } else if (b.id == 47 || b.id == 48 || b.id == 49) {
      // 47: 3 with 1, 48: 3 with 0, 49: 1 with 0 (masks 0: m0, 1: m1, 2: m3).
      mixed_.push_back({static_cast<uint8_t>(b.id == 49 ? 1 : 2), static_cast<uint8_t>(b.id == 47 ? 1 : 0), r});
    } else {
      // The rest hang on the counts alone once every position holds a value.
      for (int c0 = 0; c0 <= 14; ++c0)
        for (int c1 = 0; c0 + c1 <= 14; ++c1) {
          // A canonical bet with the same counts: zeros at the lowest positions, ones next, threes
          // in the rest. Example: c0 = 2, c1 = 3 gives m0 = 0b11 and m1 = 0b11100.
          TBetPack p;
          p.m0 = (1u << c0) - 1;
          p.m1 = ((1u << c1) - 1) << c0;
          p.m3 = kPositionsMask & ~(p.m0 | p.m1);
          if (outside(IndicatorEval(b.id, p))) countFailures_[c0 * 15 + c1] |= bit;
        }
    }
  }
  // dear_ is set if any bound cannot be decided by the count table alone.
  dear_ = !runs_.empty() || !gaps_.empty() || !twoMask_.empty() || !halves_.empty() || !mixed_.empty();
  BuildClassTables();
}

[[gnu::always_inline]] inline uint32_t TIndicatorProgram::FastFailures(const TBetPack& bet) const {
  // Valid only for fully covered bets, since the count table takes c3 as 14 - c0 - c1.
  const uint32_t failed = countFailures_[PopCount(bet.m0) * 15 + PopCount(bet.m1)];
  // The counts decide many bets alone; the dearer bounds are left for the rest.
  if (failed & decisive_) return failed;
  return failed | DearFailures(bet);
}

// Evaluates the bounds of every list except the count table. The halves part treats a 0 digit as
// value 0, so the bet must cover every position.
[[gnu::always_inline]] inline uint32_t TIndicatorProgram::DearFailures(const TBetPack& bet) const {
  uint32_t failed = 0;
  const uint32_t masks[3] = {bet.m0, bet.m1, bet.m3};
  for (const MaskBound& l : runs_)
    failed |= static_cast<uint32_t>(LongestRun(masks[l.mask])) - static_cast<uint32_t>(l.range.min) > l.range.width
                  ? l.range.bit
                  : 0;
  for (const MaskBound& l : gaps_)
    failed |= static_cast<uint32_t>(LargestGap(masks[l.mask])) - static_cast<uint32_t>(l.range.min) > l.range.width
                  ? l.range.bit
                  : 0;
  for (const Lookup& l : twoMask_) {
    const int v = l.k1 * MaskValue(l.fn, masks[l.mask1]) + l.k3 * MaskValue(l.fn, masks[l.mask3]);
    failed |= static_cast<uint32_t>(v) - static_cast<uint32_t>(l.range.min) > l.range.width ? l.range.bit : 0;
  }
  if (!halves_.empty()) {
    // Base-3 index of each half, with m1 as digit 1 and m3 as digit 2. Example: bit 0 in m1 and
    // bit 1 in m3 give 1 + 2 * 3 = 7.
    const uint32_t lo = kHalf.pow3[bet.m1 & 127] + 2u * kHalf.pow3[bet.m3 & 127];
    const uint32_t hi = kHalf.pow3[(bet.m1 >> 7) & 127] + 2u * kHalf.pow3[(bet.m3 >> 7) & 127];
    const int middle = ((bet.m1 >> 6) & 1) + 2 * ((bet.m3 >> 6) & 1);   // position 7: 0, 1, 3 as 0, 1, 2
    const int next = ((bet.m1 >> 7) & 1) + 2 * ((bet.m3 >> 7) & 1);     // position 8
    for (const HalfSums& h : halves_) {
      // Six pairs inside each half plus the seam pair cover all 13 neighbour pairs.
      const int v = h.low[lo] + h.high[hi] + h.seam[middle * 3 + next];
      failed |= static_cast<uint32_t>(v) - static_cast<uint32_t>(h.range.min) > h.range.width ? h.range.bit : 0;
    }
  }
  for (const MixedBound& l : mixed_)
    failed |= static_cast<uint32_t>(MixedRun(masks[l.a], masks[l.b])) - static_cast<uint32_t>(l.range.min) >
                      l.range.width
                  ? l.range.bit
                  : 0;
  return failed;
}

void TIndicatorProgram::BuildClassTables() {
  // Position sums take too many values to class the halves by.
  if (!dear_ || !twoMask_.empty()) return;
  // Classes are formed over half indexes, so the 0 digit again stands for m0.
  const auto& masks = Forms().masks;
  // Past max + 1 a run, gap or seam part fails its bound whatever the rest.
  const auto capOf = [](const Range& r) {
    // Example: min 2, width 3 gives cap 6. A run part of 9 is stored as 6 and still fails. When
    // max is below 0, the cap is 0 and all halves fall into one class, since every nonnegative
    // value fails alike.
    const int64_t top = static_cast<int64_t>(r.min) + r.width + 1;
    return static_cast<int>(std::clamp<int64_t>(top, 0, 15));
  };
  // What one bound sees of a half, as a number below 1024.
  struct Seen {
    uint32_t bit;
    std::function<int(uint32_t h, bool low)> key;
  };
  std::vector<Seen> bounds;
  for (const MaskBound& l : runs_)
    bounds.push_back({l.range.bit, [&, l, cap = capOf(l.range)](uint32_t h, bool low) {
                        const uint32_t x = masks[h][l.mask];
                        return std::min<int>(kHalf.run[x], cap) * 16 +
                               std::min<int>(low ? kHalf.trail[x] : kHalf.lead[x], cap);
                      }});
  for (const MaskBound& l : gaps_)
    bounds.push_back({l.range.bit, [&, l, cap = capOf(l.range)](uint32_t h, bool low) {
                        const uint32_t x = masks[h][l.mask];
                        // The last bit records whether the half has any ones at all, because
                        // LargestGap only counts the gap across the seam when both halves have
                        // ones.
                        return (std::min<int>(kHalf.gap[x], cap) * 16 +
                                std::min<int>(low ? kHalf.tailZeros[x] : kHalf.headZeros[x], cap)) * 2 +
                               (x != 0);
                      }});
  for (const MixedBound& l : mixed_)
    bounds.push_back({l.range.bit, [&, l, cap = capOf(l.range)](uint32_t h, bool low) {
                        // The same key as in MixedRun: a's ones weigh pow3 and b's weigh twice
                        // that.
                        const uint32_t at = kHalf.pow3[masks[h][l.a]] + 2u * kHalf.pow3[masks[h][l.b]];
                        const uint16_t e = low ? kHalfRuns.low[at] : kHalfRuns.high[at];
                        // The two flag bits of the seam run are kept uncapped, since MixedRun
                        // joins the halves only if both values occur there.
                        return (std::min<int>(e & 15, cap) * 16 + std::min<int>((e >> 4) & 15, cap)) * 4 + (e >> 8);
                      }});
  for (const HalfSums& s : halves_)
    bounds.push_back({s.range.bit, [&s](uint32_t h, bool low) {
                        // The partial sum and the digit at the seam.
                        return ((low ? s.low[h] : s.high[h]) + 128) * 3 + static_cast<int>(low ? h / 729 : h % 3);
                      }});
  // Classes of the halves under a group, refined bound by bound: a bound's
  // own numbers are made dense first, so a pair of class and number indexes a
  // small array.
  struct Dense {
    std::vector<uint16_t> of;  // by half index
    size_t count = 0;
  };
  // Key values get ids in the order they are first met over h, so the count equals the number of
  // distinct keys.
  const auto dense = [](const Seen& b, bool low) {
    Dense d;
    d.of.resize(2187);
    std::vector<int32_t> id(1024, -1);
    for (uint32_t h = 0; h < 2187; ++h) {
      int32_t& slot = id[b.key(h, low)];
      if (slot < 0) slot = static_cast<int32_t>(d.count++);
      d.of[h] = static_cast<uint16_t>(slot);
    }
    return d;
  };
  struct Group {
    std::vector<uint16_t> low, high;
    size_t lowCount = 1, highCount = 1;
    uint32_t bits = 0;
  };
  // Two halves share a refined class only if they shared the old class and have the same dense
  // number for the new bound.
  const auto refine = [](const std::vector<uint16_t>& classes, size_t count, const Dense& d, size_t& refined) {
    std::vector<int32_t> id(count * d.count, -1);
    std::vector<uint16_t> out(2187);
    refined = 0;
    for (uint32_t h = 0; h < 2187; ++h) {
      int32_t& slot = id[classes[h] * d.count + d.of[h]];
      if (slot < 0) slot = static_cast<int32_t>(refined++);
      out[h] = static_cast<uint16_t>(slot);
    }
    return out;
  };
  constexpr size_t kGroupEntries = size_t{1} << 15;  // the tables stay near the first level cache
  constexpr size_t kMostGroups = 8;                   // past that the bound by bound form is as quick
  std::vector<Group> groups;
  // All halves in one class, so refining it gives a bound's own classes.
  const std::vector<uint16_t> none(2187, 0);
  // Each bound joins the first group it keeps small enough, else starts one.
  for (const Seen& b : bounds) {
    const Dense low = dense(b, true), high = dense(b, false);
    bool placed = false;
    for (Group& base : groups) {
      Group g;
      g.low = refine(base.low, base.lowCount, low, g.lowCount);
      g.high = refine(base.high, base.highCount, high, g.highCount);
      // The group is left unchanged when the product would pass the limit, and the next group is
      // tried.
      if (g.lowCount * g.highCount > kGroupEntries) continue;
      g.bits = base.bits | b.bit;
      base = std::move(g);
      placed = true;
      break;
    }
    if (placed) continue;
    Group g;
    g.low = refine(none, 1, low, g.lowCount);
    g.high = refine(none, 1, high, g.highCount);
    // One bound alone with too many classes, or too many groups: no tables.
    if (g.lowCount * g.highCount > kGroupEntries || groups.size() == kMostGroups) return;
    g.bits = b.bit;
    groups.push_back(std::move(g));
  }
  const size_t width = groups.size();
  // Row-major by half index, so a bet reads one contiguous row of width entries per half.
  std::vector<uint32_t> lowRows(2187 * width), highRows(2187 * width);
  std::vector<uint8_t> answers;
  for (size_t t = 0; t < width; ++t) {
    const Group& g = groups[t];
    const size_t base = answers.size();
    for (uint32_t h = 0; h < 2187; ++h) {
      // The low row holds the group's offset plus class times highCount, so a single addition
      // finds the entry. Example: base 100, highCount 5, low class 2, high class 3 give 113.
      lowRows[h * width + t] = static_cast<uint32_t>(base + g.low[h] * g.highCount);
      highRows[h * width + t] = g.high[h];
    }
    std::vector<uint32_t> lowRep(g.lowCount), highRep(g.highCount);
    // Iterating downwards leaves each class's smallest half index as its representative. Any
    // member would give the same answer, since the keys hold everything the group's bounds read.
    for (uint32_t h = 2187; h-- > 0;) {
      lowRep[g.low[h]] = h;
      highRep[g.high[h]] = h;
    }
    answers.resize(base + g.lowCount * g.highCount);
    for (size_t a = 0; a < g.lowCount; ++a)
      for (size_t c = 0; c < g.highCount; ++c) {
        const auto& lo = masks[lowRep[a]];
        const auto& hi = masks[highRep[c]];
        TBetPack bet;
        bet.m0 = lo[0] | static_cast<uint32_t>(hi[0]) << 7;
        bet.m1 = lo[1] | static_cast<uint32_t>(hi[1]) << 7;
        bet.m3 = lo[2] | static_cast<uint32_t>(hi[2]) << 7;
        // The result is masked to the group's bits because each bound belongs to exactly one
        // group. Summing the groups then counts each failure once.
        const uint32_t failed = DearFailures(bet) & g.bits;
        answers[base + a * g.highCount + c] =
            failed & decisive_ ? kDecisiveEntry
                               : static_cast<uint8_t>(std::popcount(failed & static_cast<uint32_t>(admitted_)));
      }
  }
  // tables_ is set only after every group fits. The early returns above leave it at 0, and the
  // blocked path is used instead.
  tables_ = width;
  lowRows_ = std::move(lowRows);
  highRows_ = std::move(highRows);
  answers_ = std::move(answers);
}

namespace {

inline uint32_t Outside(int v, const int32_t min, const uint32_t width) {
  return static_cast<uint32_t>(v) - static_cast<uint32_t>(min) > width;
}

}  // namespace

// decisive_ and admitted_ are checked as 32-bit sets; this is reached only when there are 32
// bounds or fewer.
inline int TIndicatorProgram::Decide(uint32_t failed, int decisive) const {
  return failed & decisive_ ? decisive : std::popcount(failed & static_cast<uint32_t>(admitted_));
}

int TIndicatorProgram::Failures(const TBetPack& bet, int decisive) const {
  // Bounds are checked in order, and the first failing bound that is not admitted ends the loop.
  if (tooMany_) {
    int count = 0;
    for (size_t i = 0; i < order_.size(); ++i) {
      const int v = Value(i, bet);
      if (v >= mins_[i] && v <= maxs_[i]) continue;
      if (!admits_[i]) return decisive;
      ++count;
    }
    return count;
  }
  // Every bound is judged, then the masks decide: no branch per bound.
  if ((bet.m0 | bet.m1 | bet.m3) == kPositionsMask) return Decide(FastFailures(bet), decisive);
  // Bets with uncovered positions need their real masks and counts.
  return Decide(GeneralFailures(bet), decisive);
}

uint32_t TIndicatorProgram::GeneralFailures(const TBetPack& bet) const {
  uint32_t failed = 0;
  if (!linear_.empty()) {
    // c3 is read from m3, because 14 - c0 - c1 is wrong when positions are uncovered.
    const int c0 = PopCount(bet.m0), c1 = PopCount(bet.m1), c3 = PopCount(bet.m3);
    for (const Linear& l : linear_)
      failed |= Outside(l.a0 * c0 + l.a1 * c1 + l.a3 * c3, l.range.min, l.range.width) ? l.range.bit : 0;
  }
  const uint32_t masks[3] = {bet.m0, bet.m1, bet.m3};
  for (const Lookup& l : lookup_) {
    const int v = l.k1 * MaskValue(l.fn, masks[l.mask1]) + l.k3 * MaskValue(l.fn, masks[l.mask3]);
    failed |= Outside(v, l.range.min, l.range.width) ? l.range.bit : 0;
  }
  if (!pair_.empty()) {
    // Plain scalars: a feature array read back as a vector stalls the loads.
    const int s0 = SamePairs(bet.m0), s1 = SamePairs(bet.m1), s3 = SamePairs(bet.m3);
    const int p01 = Pairs(bet.m0, bet.m1), p13 = Pairs(bet.m1, bet.m3), p03 = Pairs(bet.m0, bet.m3);
    const int odd = Changes(bet.m1 | bet.m3), big = Changes(bet.m3);
    for (const Pair& p : pair_) {
      const int32_t* w = p.weight;
      const int v = p.bias + w[0] * s0 + w[1] * s1 + w[2] * s3 + w[3] * p01 + w[4] * p13 + w[5] * p03 +
                    w[6] * odd + w[7] * big;
      failed |= Outside(v, p.range.min, p.range.width) ? p.range.bit : 0;
    }
  }
  // IndicatorEval works on the real masks, so partially covered bets get exact values for 47 to 49
  // and 61 to 63.
  for (const Other& o : other_)
    failed |= Outside(IndicatorEval(o.id, bet), o.range.min, o.range.width) ? o.range.bit : 0;
  return failed;
}

template <size_t kTables>
void TIndicatorProgram::TabledBlock(const TBinChipF* records, const uint16_t* index, size_t n, int decisive,
                                    int32_t* out) const {
  const uint8_t* counts = Forms().counts.data();
  const uint32_t* countFailures = countFailures_.data();
  const uint32_t decisiveBits = static_cast<uint32_t>(decisive_);
  const uint32_t admittedBits = static_cast<uint32_t>(admitted_);
  const uint32_t* lowRows = lowRows_.data();
  const uint32_t* highRows = highRows_.data();
  const uint8_t* answers = answers_.data();
  // kTables = 0 selects the runtime width, which is used for 5 to 8 tables.
  const size_t width = kTables ? kTables : tables_;
  for (size_t k = 0; k < n; ++k) {
    const TBinChipF& record = records[index[k]];
    uint32_t lo, hi;
    // Records without half indexes are judged in full by GeneralFailures.
    if (!TBetPack::HalfIndexes(record, lo, hi)) [[unlikely]] {
      out[k] = Decide(GeneralFailures(TBetPack::FromRecord(record)), decisive);
      continue;
    }
    // The two halves' count parts add up to the count table's index, as built in Forms.
    const uint32_t failed = countFailures[counts[lo] + counts[hi]];
    const uint32_t* lowRow = lowRows + lo * width;
    const uint32_t* highRow = highRows + hi * width;
    bool decides = (failed & decisiveBits) != 0;
    int32_t added = std::popcount(failed & admittedBits);
    for (size_t t = 0; t < width; ++t) {
      const uint8_t e = answers[lowRow[t] + highRow[t]];
      decides |= e == kDecisiveEntry;
      // A kDecisiveEntry also adds to added, but decides then replaces the whole sum.
      added += e;
    }
    out[k] = decides ? decisive : added;
  }
}

void TIndicatorProgram::FailuresBlock(const TBinChipF* records, const uint16_t* index, size_t n, int decisive,
                                      int32_t* out) const {
  if (tooMany_) {
    for (size_t k = 0; k < n; ++k) out[k] = Failures(TBetPack::FromRecord(records[index[k]]), decisive);
    return;
  }
  // With class tables every bet is a handful of lookups; a known count of
  // tables unrolls them.
  switch (tables_) {
    // No class tables: fall through to the blocked path below.
    case 0: break;
    case 1: return TabledBlock<1>(records, index, n, decisive, out);
    case 2: return TabledBlock<2>(records, index, n, decisive, out);
    case 3: return TabledBlock<3>(records, index, n, decisive, out);
    case 4: return TabledBlock<4>(records, index, n, decisive, out);
    default: return TabledBlock<0>(records, index, n, decisive, out);
  }
  // Else the count table first for the whole block, the dearer bounds only
  // for the bets it leaves open, their halves side by side.
  const HalfForms& forms = Forms();
  const uint8_t* counts = forms.counts.data();
  const uint32_t* countFailures = countFailures_.data();
  const uint32_t decisiveBits = static_cast<uint32_t>(decisive_);
  const bool dear = dear_;
  constexpr size_t kBlock = 1024;
  // Stack buffers, one block at a time. Indexes below 1024 fit the uint16_t open list.
  uint32_t failed[kBlock], lows[kBlock], highs[kBlock];
  uint16_t open[kBlock];
  for (size_t begin = 0; begin < n; begin += kBlock) {
    const size_t count = std::min(kBlock, n - begin);
    size_t left = 0;
    for (size_t k = 0; k < count; ++k) {
      const TBinChipF& record = records[index[begin + k]];
      uint32_t lo, hi;
      if (TBetPack::HalfIndexes(record, lo, hi)) [[likely]] {
        const uint32_t f = countFailures[counts[lo] + counts[hi]];
        failed[k] = f;
        // The slot is always written, but left advances only for bets still open. This keeps the
        // loop free of branches.
        open[left] = static_cast<uint16_t>(k);
        lows[left] = lo;
        highs[left] = hi;
        left += dear && !(f & decisiveBits) ? 1 : 0;
      } else {
        // GeneralFailures already covers every bound, so these records are not queued for the dear
        // pass.
        failed[k] = GeneralFailures(TBetPack::FromRecord(record));
      }
    }
    for (size_t j = 0; j < left; ++j) {
      const auto& lo = forms.masks[lows[j]];
      const auto& hi = forms.masks[highs[j]];
      TBetPack bet;
      bet.m0 = lo[0] | static_cast<uint32_t>(hi[0]) << 7;
      bet.m1 = lo[1] | static_cast<uint32_t>(hi[1]) << 7;
      bet.m3 = lo[2] | static_cast<uint32_t>(hi[2]) << 7;
      // The bet is rebuilt from its half forms, so every position holds a value, as DearFailures
      // needs.
      failed[open[j]] |= DearFailures(bet);
    }
    for (size_t k = 0; k < count; ++k) out[begin + k] = Decide(failed[k], decisive);
  }
}

// Returns the raw indicator value of one bound, which the tooMany_ path compares with mins_ and
// maxs_.
int TIndicatorProgram::Value(size_t bound, const TBetPack& bet) const {
  const Where w = order_[bound];
  switch (w.kind) {
    case 0: {
      const Linear& l = linear_[w.index];
      return l.a0 * PopCount(bet.m0) + l.a1 * PopCount(bet.m1) + l.a3 * PopCount(bet.m3);
    }
    case 1: {
      const Lookup& l = lookup_[w.index];
      return l.k1 * MaskValue(l.fn, MaskOf(bet, l.mask1)) + l.k3 * MaskValue(l.fn, MaskOf(bet, l.mask3));
    }
    case 2: {
      const Pair& p = pair_[w.index];
      int32_t f[8];
      PairFeatures(bet, f);
      // The bias is nonzero only for 51, where it turns same pairs into unequal ones.
      int v = p.bias;
      for (int i = 0; i < 8; ++i) v += p.weight[i] * f[i];
      return v;
    }
    default:
      return IndicatorEval(other_[w.index].id, bet);
  }
}

}  // namespace pd
