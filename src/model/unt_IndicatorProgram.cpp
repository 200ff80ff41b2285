#include "model/unt_IndicatorProgram.h"

#include <bit>
#include <climits>
#include <cstdlib>

namespace pd {
namespace {

using namespace ind;

inline uint32_t MaskOf(const TBetPack& b, int which) { return which == 0 ? b.m0 : which == 1 ? b.m1 : b.m3; }

[[gnu::always_inline]] inline int MaskValue(int fn, uint32_t m) {
  return fn == 0 ? LongestRun(m) : fn == 1 ? LargestGap(m) : PositionSum(m);
}

// Neighbour features: same pairs of 0, 1, 3; mixed pairs 0-1, 1-3, 0-3; the
// parity changes and the big/small changes.
inline void PairFeatures(const TBetPack& b, int32_t f[8]) {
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
  std::array<std::array<uint8_t, 7>, 2187> values{};
};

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

// The share of one neighbour pair in a neighbour bound.
int PairValue(int id, int a, int b) {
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
  tooMany_ = bounds.size() > 32;
  constexpr int run = 0, gap = 1, pos = 2;
  for (const Bound& b : bounds) {
    const size_t n = mins_.size();
    mins_.push_back(b.min);
    maxs_.push_back(b.max);
    admits_.push_back(b.admitted);
    const uint32_t bit = n < 32 ? 1u << n : 0;
    const uint64_t bit64 = n < 64 ? uint64_t{1} << n : 0;
    (b.admitted ? admitted_ : decisive_) |= bit64;
    const Range range{b.min, b.max >= b.min ? static_cast<uint32_t>(b.max) - static_cast<uint32_t>(b.min) : 0u,
                      bit};
    // An empty range fails every bet: width 0 with a minimum no value reaches.
    const Range r = b.max >= b.min ? range : Range{INT32_MIN, 0u, bit};
    const auto linear = [&](int a0, int a1, int a3) {
      order_.push_back({0, linear_.size()});
      linear_.push_back({a0, a1, a3, r});
    };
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

void TIndicatorProgram::BuildFastForm(const std::vector<Bound>& bounds) {
  countFailures_.fill(0);
  halves_.clear();
  runs_.clear();
  gaps_.clear();
  twoMask_.clear();
  rest_.clear();
  if (tooMany_) return;
  const HalfIndex& half = Halves();
  for (size_t i = 0; i < bounds.size(); ++i) {
    const Bound& b = bounds[i];
    const uint32_t bit = 1u << i;
    const Where w = order_[i];
    const Range r = w.kind == 0 ? linear_[w.index].range
                  : w.kind == 1 ? lookup_[w.index].range
                  : w.kind == 2 ? pair_[w.index].range
                                : other_[w.index].range;
    const auto outside = [&](int v) { return static_cast<uint32_t>(v) - static_cast<uint32_t>(r.min) > r.width; };
    if (w.kind == 0) {
      const Linear& l = linear_[w.index];
      for (int c0 = 0; c0 <= 14; ++c0)
        for (int c1 = 0; c0 + c1 <= 14; ++c1)
          if (outside(l.a0 * c0 + l.a1 * c1 + l.a3 * (14 - c0 - c1))) countFailures_[c0 * 15 + c1] |= bit;
    } else if (w.kind == 1) {
      const Lookup& l = lookup_[w.index];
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
    } else {
      rest_.push_back(other_[w.index]);
    }
  }
}

[[gnu::always_inline]] inline uint32_t TIndicatorProgram::FastFailures(const TBetPack& bet) const {
  uint32_t failed = countFailures_[PopCount(bet.m0) * 15 + PopCount(bet.m1)];
  // The counts decide many bets alone; the dearer bounds are left for the rest.
  if (failed & decisive_) return failed;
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
    const uint32_t lo = kHalf.pow3[bet.m1 & 127] + 2u * kHalf.pow3[bet.m3 & 127];
    const uint32_t hi = kHalf.pow3[(bet.m1 >> 7) & 127] + 2u * kHalf.pow3[(bet.m3 >> 7) & 127];
    const int middle = ((bet.m1 >> 6) & 1) + 2 * ((bet.m3 >> 6) & 1);   // position 7: 0, 1, 3 as 0, 1, 2
    const int next = ((bet.m1 >> 7) & 1) + 2 * ((bet.m3 >> 7) & 1);     // position 8
    for (const HalfSums& h : halves_) {
      const int v = h.low[lo] + h.high[hi] + h.seam[middle * 3 + next];
      failed |= static_cast<uint32_t>(v) - static_cast<uint32_t>(h.range.min) > h.range.width ? h.range.bit : 0;
    }
  }
  for (const Other& o : rest_)
    failed |= static_cast<uint32_t>(IndicatorEval(o.id, bet)) - static_cast<uint32_t>(o.range.min) > o.range.width
                  ? o.range.bit
                  : 0;
  return failed;
}

namespace {

inline uint32_t Outside(int v, const int32_t min, const uint32_t width) {
  return static_cast<uint32_t>(v) - static_cast<uint32_t>(min) > width;
}

}  // namespace

int TIndicatorProgram::Failures(const TBetPack& bet, int decisive) const {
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
  if ((bet.m0 | bet.m1 | bet.m3) == kPositionsMask) {
    const uint32_t failed = FastFailures(bet);
    if (failed & decisive_) return decisive;
    return std::popcount(failed & static_cast<uint32_t>(admitted_));
  }
  uint32_t failed = 0;
  if (!linear_.empty()) {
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
  for (const Other& o : other_)
    failed |= Outside(IndicatorEval(o.id, bet), o.range.min, o.range.width) ? o.range.bit : 0;
  if (failed & decisive_) return decisive;
  return std::popcount(failed & static_cast<uint32_t>(admitted_));
}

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
      int v = p.bias;
      for (int i = 0; i < 8; ++i) v += p.weight[i] * f[i];
      return v;
    }
    default:
      return IndicatorEval(other_[w.index].id, bet);
  }
}

}  // namespace pd
