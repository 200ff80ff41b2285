#include "model/unt_BetProducts.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace pd {

namespace {

constexpr int kHalf = 7;
constexpr size_t kHalfCount = 2187;  // 3^7
constexpr int64_t kZoneStep = TBetProducts::kCount / kProbZoneBounds;
// How far a product can lie from prefix x scale. Each of the seven roundings
// moves it by at most one half, which the factors after it (each at least 1)
// grow to at most the suffix's scale: 3.5 x scale in all, and a prefix is at
// least 1 (10000), so at most 3.5e-4 of the plain product. The rest covers
// the rounding of doubles (a relative 1e-16 a step) and of large integers.
constexpr double kRelative = 3.5e-4 + 1e-12;
constexpr double kAbsolute = 2;
// Past this many possible products in the narrowed range the exact count is cheaper.
constexpr int64_t kCandidates = 50000;

double highValueOf(int64_t v) { return static_cast<double>(v); }
constexpr double kLargest = static_cast<double>(std::numeric_limits<int64_t>::max());

int64_t Step(int64_t product, int64_t odds) {
  return product == kOddsOverflow ? kOddsOverflow : TEuroBet::Mul(product, odds);
}

}  // namespace

TBetProducts::TBetProducts(const TOddsRecord& odds) {
  // The bound on the roundings needs every factor at least 1; a match without
  // odds (all its products 0) takes the plain list.
  for (const auto& match : odds)
    for (int64_t value : match)
      if (value < kOddsOne) {
        sorted_ = TEuroBet::EnumerateBetProducts(odds);
        return;
      }
  // Matches 1-7, level by level, rounded at each step as a bet's product is.
  prefix_.assign(1, kOddsOne);
  std::vector<int64_t> next;
  for (int m = 0; m < kHalf; ++m) {
    next.clear();
    for (int64_t p : prefix_)
      for (int k = 0; k < 3; ++k) next.push_back(Step(p, odds[m][k]));
    prefix_.swap(next);
  }
  std::sort(prefix_.begin(), prefix_.end());
  prefixValue_.reserve(kHalfCount);
  for (int64_t p : prefix_)
    prefixValue_.push_back(p == kOddsOverflow ? std::numeric_limits<double>::infinity()
                                              : static_cast<double>(p));
  // Matches 8-14: every choice of outcomes and the plain product of its odds.
  suffixOdds_.resize(kHalfCount);
  scale_.resize(kHalfCount);
  for (size_t s = 0; s < kHalfCount; ++s) {
    size_t digits = s;
    double scale = 1;
    for (int j = 0; j < kHalf; ++j) {
      suffixOdds_[s][j] = odds[kHalf + j][digits % 3];
      digits /= 3;
      scale *= static_cast<double>(suffixOdds_[s][j]) / kOddsOne;
    }
    scale_[s] = scale;
  }
  byScale_.resize(kHalfCount);
  for (size_t s = 0; s < kHalfCount; ++s) byScale_[s] = static_cast<uint32_t>(s);
  std::sort(byScale_.begin(), byScale_.end(), [this](uint32_t a, uint32_t b) { return scale_[a] < scale_[b]; });
  inverseByScale_.reserve(kHalfCount);
  for (uint32_t s : byScale_) inverseByScale_.push_back(1 / scale_[s]);
}

int64_t TBetProducts::Carry(int64_t prefix, size_t suffix) const {
  int64_t v = prefix;
  for (int j = 0; j < kHalf; ++j) v = Step(v, suffixOdds_[suffix][j]);
  return v;
}

int64_t TBetProducts::CountBelow(int64_t v) const {
  if (!Fast()) return std::lower_bound(sorted_.begin(), sorted_.end(), v) - sorted_.begin();
  const double value = static_cast<double>(v);
  int64_t count = 0;
  for (size_t s = 0; s < kHalfCount; ++s) {
    const double scale = scale_[s];
    // Before `lo` every product is surely below v, from `hi` on surely not;
    // the few between are carried exactly (in prefix order they ascend).
    size_t lo = static_cast<size_t>(std::lower_bound(prefixValue_.begin(), prefixValue_.end(),
                                                     (value - kAbsolute) / (scale * (1 + kRelative))) -
                                    prefixValue_.begin());
    size_t hi = static_cast<size_t>(std::lower_bound(prefixValue_.begin(), prefixValue_.end(),
                                                     (value + kAbsolute) / (scale * (1 - kRelative))) -
                                    prefixValue_.begin());
    while (lo < hi) {
      const size_t mid = lo + (hi - lo) / 2;
      if (Carry(prefix_[mid], s) < v)
        lo = mid + 1;
      else
        hi = mid;
    }
    count += static_cast<int64_t>(lo);
  }
  return count;
}

int64_t TBetProducts::ApproxCountAtMost(double x, bool possibly) const {
  if (possibly && x >= kLargest) return kCount;  // an overflow is the largest value
  // Suffixes by ascending scale: the prefixes that qualify only shrink.
  const double limit = possibly ? (x + kAbsolute) / (1 - kRelative) : (x - kAbsolute) / (1 + kRelative);
  size_t i = kHalfCount;
  int64_t count = 0;
  for (double inverse : inverseByScale_) {
    const double threshold = limit * inverse;
    while (i > 0 && prefixValue_[i - 1] > threshold) --i;
    count += static_cast<int64_t>(i);
  }
  return count;
}

int64_t TBetProducts::Nth(int64_t k) const {
  k = std::clamp<int64_t>(k, 0, kCount - 1);
  if (!Fast()) return sorted_[static_cast<size_t>(k)];
  // The product at rank k lies in [low, high]: at most `high` because at least
  // k + 1 products are surely at most `high`; above `low - 1` because at most
  // k products can be at most `low - 1`.
  // The smallest x with a sure count above k: the counts grow smoothly with
  // log x, so the next guess is interpolated there, with a halving step every
  // third time so that the search never takes more than three times 63 steps.
  // Every product is at least the smallest prefix carried by the smallest
  // scale, less the rounding bound.
  const double least = prefixValue_.front() * scale_[byScale_.front()] * (1 - kRelative) - kAbsolute;
  int64_t a = least >= kLargest ? kOddsOverflow : least > 1 ? static_cast<int64_t>(least) : 1;
  int64_t b = kOddsOverflow;
  int64_t countA = 0, countB = kCount;
  for (int step = 0; a < b; ++step) {
    int64_t mid = a + (b - a) / 2;
    if (step % 3 != 2 && a > 0 && countB > countA) {
      const double la = std::log(static_cast<double>(a));
      const double lb = std::log(static_cast<double>(b));
      const double t = static_cast<double>(k + 1 - countA) / static_cast<double>(countB - countA);
      const double guess = std::exp(la + (lb - la) * t);
      if (guess > static_cast<double>(a) && guess < static_cast<double>(b))
        mid = std::clamp(static_cast<int64_t>(guess), a, b - 1);
    }
    const int64_t count = ApproxCountAtMost(static_cast<double>(mid), false);
    if (count >= k + 1) {
      b = mid;
      countB = count;
    } else {
      a = mid + 1;
      countA = count;
    }
  }
  const int64_t high = a;
  // `low` lies within the rounding bound of `high`: a short search.
  const double floor = static_cast<double>(high) * (1 - kRelative) / (1 + kRelative) - 2 * kAbsolute - 2;
  a = floor <= 0 ? -1 : static_cast<int64_t>(floor);
  if (a >= 0 && ApproxCountAtMost(static_cast<double>(a), true) > k) a = -1;  // cannot happen; stay safe
  b = high;  // largest x with a possible count of at most k
  while (a < b) {
    const int64_t mid = static_cast<int64_t>(a + (static_cast<__int128>(b) - a + 1) / 2);
    if (ApproxCountAtMost(static_cast<double>(mid), true) <= k)
      a = mid;
    else
      b = mid - 1;
  }
  const int64_t low = a + 1;
  if (low >= high) return high;
  // Many products may lie between (equal products, or the overflow value):
  // then the exact count decides, value by value in halves.
  if (ApproxCountAtMost(highValueOf(high), true) - ApproxCountAtMost(static_cast<double>(low - 1), false) >
      kCandidates)
    return ExactNth(k, low, high);
  // Products surely below `low` are counted; the others that may lie in
  // [low, high] are carried exactly.
  const double lowValue = static_cast<double>(low);
  const double highValue = static_cast<double>(high);
  int64_t below = 0;
  std::vector<int64_t> inside;
  for (size_t s = 0; s < kHalfCount; ++s) {
    const double scale = scale_[s];
    const size_t first = static_cast<size_t>(
        std::lower_bound(prefixValue_.begin(), prefixValue_.end(), (lowValue - kAbsolute) / (scale * (1 + kRelative))) -
        prefixValue_.begin());
    const size_t last =
        highValue >= kLargest
            ? kHalfCount
            : static_cast<size_t>(std::upper_bound(prefixValue_.begin(), prefixValue_.end(),
                                                   (highValue + kAbsolute) / (scale * (1 - kRelative))) -
                                  prefixValue_.begin());
    below += static_cast<int64_t>(first);
    for (size_t i = first; i < last; ++i) {
      const int64_t v = Carry(prefix_[i], s);
      if (v < low)
        ++below;
      else if (v <= high)
        inside.push_back(v);
    }
  }
  const int64_t at = k - below;
  if (at >= 0 && at < static_cast<int64_t>(inside.size())) {
    std::nth_element(inside.begin(), inside.begin() + at, inside.end());
    return inside[static_cast<size_t>(at)];
  }
  // Cannot happen while the bounds hold; the exact search stays correct.
  return ExactNth(k, 0, kOddsOverflow);
}

int64_t TBetProducts::ExactNth(int64_t k, int64_t low, int64_t high) const {
  // The smallest v in [low, high] with more than k products at most v.
  while (low < high) {
    const int64_t mid = low + (high - low) / 2;
    if (CountBelow(mid + 1) >= k + 1)
      high = mid;
    else
      low = mid + 1;
  }
  return low;
}

std::array<int64_t, kProbZoneBounds> TBetProducts::ZoneBounds() const {
  std::array<int64_t, kProbZoneBounds> bounds{};
  for (int k = 0; k < kProbZoneBounds; ++k) bounds[k] = Nth(std::min<int64_t>(kCount - 1, k * kZoneStep));
  return bounds;
}

int TBetProducts::Zone(int64_t v) const {
  // Bound k is the product at rank k * step; it lies below v exactly when more
  // than k * step products do.
  const int64_t below = CountBelow(v);
  if (below == 0) return 0;
  return static_cast<int>(std::min<int64_t>(kProbZoneBounds, (below - 1) / kZoneStep + 1));
}

}  // namespace pd
