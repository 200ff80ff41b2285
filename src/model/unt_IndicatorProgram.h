// Several indicator bounds judged together on a packed bet, the way the
// common filter needs them: most indicators are a weighted sum of the counts
// of 0, 1 and 3, a table lookup on one position mask, or a weighted sum of
// neighbour-pair counts, so a bet is judged without a call or a jump table
// per line. Gives exactly the values of IndicatorEval.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "model/unt_BetPack.h"
#include "model/unt_IndicatorEval.h"

namespace pd {

class TIndicatorProgram {
 public:
  struct Bound {
    int id;
    int32_t min, max;
    bool admitted;  // a failure counts one instead of deciding alone
  };

  void Compile(const std::vector<Bound>& bounds);
  // Failed bounds: admitted ones counted, an unadmitted one gives `decisive`
  // at once. The order of the bounds does not change the answer.
  int Failures(const TBetPack& bet, int decisive) const;
  // out[k] = Failures of the bet of records[index[k]] (TBetPack::FromRecord)
  // for every k < n. A bet is read as the base-3 numbers of its halves; the
  // count table and the class tables answer from those.
  void FailuresBlock(const TBinChipF* records, const uint16_t* index, size_t n, int decisive,
                     int32_t* out) const;
  // The value of one compiled bound, for tests.
  int Value(size_t bound, const TBetPack& bet) const;
  size_t Size() const { return order_.size(); }

 private:
  // Every bound is checked as (v - min) <= (max - min) in unsigned terms, so a
  // bet is judged without a branch per bound; an empty range never passes.
  struct Range {
    int32_t min;
    uint32_t width;  // max - min, or all ones when max < min
    uint32_t bit;    // this bound's bit in the failure masks
  };
  struct Linear {     // a0*c0 + a1*c1 + a3*c3
    int32_t a0, a1, a3;
    Range range;
  };
  struct Lookup {     // k1 * f(mask1) + k3 * f(mask3), f a run, gap or position sum
    uint8_t fn;            // 0: longest run, 1: largest gap, 2: position sum
    uint8_t mask1, mask3;  // 0: m0, 1: m1, 2: m3
    int32_t k1, k3;
    Range range;
  };
  struct Pair {       // bias + sum of weights over neighbour features
    int32_t weight[8];
    int32_t bias;
    Range range;
  };
  struct Other {
    int id;
    Range range;
  };
  // The fast form for bets without an empty position: one table over the
  // counts for every bound the counts decide, and per neighbour bound its partial sums
  // over each half of the bet (positions 1-7 and 8-14) plus the pair across
  // the middle.
  struct HalfSums {
    std::vector<int8_t> low, high;  // by half index, 3^7 entries
    std::array<int8_t, 9> seam;     // by the two middle values
    Range range;
  };
  std::array<uint32_t, 15 * 15> countFailures_{};
  std::vector<HalfSums> halves_;
  struct MaskBound {  // a run or gap bound on one mask
    uint8_t mask;
    Range range;
  };
  std::vector<MaskBound> runs_, gaps_;
  std::vector<Lookup> twoMask_;                         // position-sum bounds
  struct MixedBound {  // a mixed run over two masks
    uint8_t a, b;
    Range range;
  };
  std::vector<MixedBound> mixed_;
  bool dear_ = false;  // any bound beyond the count table in the fast form
  // The dearer bounds see a half of the bet only through a few small numbers
  // (a run inside it, the run at the seam, a partial sum...). Halves alike in
  // all of a group's bounds form one class, and a table over the pairs of
  // classes holds the group's answer: kDecisiveEntry, or its admitted failures.
  static constexpr uint8_t kDecisiveEntry = 0xFF;
  size_t tables_ = 0;                 // groups, none when some dearer bound has no classes
  std::vector<uint32_t> lowRows_;     // by half index, a row of each group's low class, as an offset
  std::vector<uint32_t> highRows_;    // by half index, a row of each group's high class
  std::vector<uint8_t> answers_;      // the groups' tables one after another
  void BuildClassTables();
  template <size_t kTables>  // 0: tables_ of them
  void TabledBlock(const TBinChipF* records, const uint16_t* index, size_t n, int decisive, int32_t* out) const;
  uint32_t FastFailures(const TBetPack& bet) const;
  uint32_t DearFailures(const TBetPack& bet) const;     // the fast form past the count table
  uint32_t GeneralFailures(const TBetPack& bet) const;  // any bet, bound by bound
  int Decide(uint32_t failed, int decisive) const;
  void BuildFastForm(const std::vector<Bound>& bounds);

  uint64_t admitted_ = 0;     // bits of bounds whose failure counts one
  uint64_t decisive_ = 0;     // bits of bounds whose failure decides alone
  bool tooMany_ = false;      // more than 32 bounds: judged one by one
  std::vector<int32_t> mins_, maxs_;
  std::vector<bool> admits_;
  std::vector<Linear> linear_;
  std::vector<Lookup> lookup_;
  std::vector<Pair> pair_;
  std::vector<Other> other_;
  struct Where {
    int kind;
    size_t index;
  };
  std::vector<Where> order_;  // bound i -> its compiled form
};

}  // namespace pd
