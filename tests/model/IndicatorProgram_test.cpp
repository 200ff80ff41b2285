#include <gtest/gtest.h>

#include <random>

#include "model/unt_BinChip.h"
#include "model/unt_IndicatorProgram.h"
#include "model/unt_LotFunc.h"

using namespace pd;

TEST(IndicatorProgram, EveryBoundGivesTheIndicatorsValue) {
  std::vector<TIndicatorProgram::Bound> bounds;
  for (const auto& info : IndicatorCatalogue()) bounds.push_back({info.id, 0, 0, true});
  TIndicatorProgram program;
  program.Compile(bounds);
  ASSERT_EQ(program.Size(), bounds.size());
  for (int32_t i = 0; i < kBetCount; i += 7) {
    const TBetPack bet = TBetPack::FromChipD(TLotChip::IndexToChipD(i));
    for (size_t k = 0; k < bounds.size(); ++k)
      ASSERT_EQ(program.Value(k, bet), TLotFunc::IndicatorValue(bounds[k].id, bet)) << "id " << bounds[k].id;
  }
  // Records with empty positions ("#", value 8) too.
  for (int32_t i = 0; i < kBetCount; i += 101) {
    TBinChipD d = TLotChip::IndexToChipD(i);
    d[i % 14] = 8;
    const TBetPack bet = TBetPack::FromChipD(d);
    for (size_t k = 0; k < bounds.size(); ++k)
      ASSERT_EQ(program.Value(k, bet), TLotFunc::IndicatorValue(bounds[k].id, bet)) << "id " << bounds[k].id;
  }
}

TEST(IndicatorProgram, FailuresCountAdmittedAndStopOnOthers) {
  TIndicatorProgram program;
  // wins 3..9 admitted, longest run of 3 at most 4 admitted, breaks 0..13 not admitted.
  program.Compile({{4, 3, 9, true}, {44, 0, 4, true}, {51, 0, 13, false}});
  TBinChipD d;
  for (int i = 0; i < 14; ++i) d[i] = i < 10 ? 3 : 0;  // 10 wins in a row
  EXPECT_EQ(program.Failures(TBetPack::FromChipD(d), 999999), 2);
  program.Compile({{4, 3, 9, true}, {2, 1, 14, false}});
  EXPECT_EQ(program.Failures(TBetPack::FromChipD(d), 999999), 999999);
}

TEST(IndicatorProgram, FailuresMatchThePlainCountOverTheSpace) {
  std::mt19937 rng(3);
  const auto& catalogue = IndicatorCatalogue();
  for (int trial = 0; trial < 6; ++trial) {
    std::vector<TIndicatorProgram::Bound> bounds;
    const int n = 1 + static_cast<int>(rng() % 12);
    for (int i = 0; i < n; ++i) {
      const auto& info = catalogue[rng() % catalogue.size()];
      const int span = info.max - info.min + 1;
      int a = info.min + static_cast<int>(rng() % span), b = info.min + static_cast<int>(rng() % span);
      if (rng() % 8 == 0) std::swap(a, b);  // now and then an empty range
      bounds.push_back({info.id, std::min(a, b) + (rng() % 8 == 0 ? 1 : 0), std::max(a, b), rng() % 2 == 0});
    }
    TIndicatorProgram program;
    program.Compile(bounds);
    for (int32_t i = trial; i < kBetCount; i += 5) {
      TBinChipD d = TLotChip::IndexToChipD(i);
      if (i % 97 == 0) d[i % 14] = 8;  // an empty position now and then
      const TBetPack bet = TBetPack::FromChipD(d);
      int expected = 0;
      for (const auto& b : bounds) {
        const int v = TLotFunc::IndicatorValue(b.id, bet);
        if (v >= b.min && v <= b.max) continue;
        if (!b.admitted) {
          expected = 999999;
          break;
        }
        ++expected;
      }
      ASSERT_EQ(program.Failures(bet, 999999), expected) << "trial " << trial << " bet " << i;
    }
  }
}

// The block form against Failures bet by bet over the whole space, with
// records holding an empty or a doubled position among them, in an order the
// index array scrambles.
TEST(IndicatorProgram, BlockMatchesBetByBetOverTheSpace) {
  using B = TIndicatorProgram::Bound;
  const std::vector<std::vector<B>> schemes = {
      // counts, runs, neighbour sums and a mixed run: halves classed
      {{4, 3, 9, false}, {2, 2, 6, false}, {1, 2, 8, false}, {45, 2, 6, true}, {51, 6, 11, false},
       {21, 9, 32, false}, {44, 1, 5, true}, {42, 1, 3, false}, {41, 1, 4, true}, {47, 2, 10, true}},
      // gaps, the other mixed runs, signed and product sums, count-only ids, an empty range
      {{81, 0, 3, true}, {82, 1, 6, false}, {84, 2, 2, true}, {48, 3, 14, true}, {49, 0, 4, false},
       {25, 6, 20, true}, {27, 10, 40, true}, {53, 4, 9, true}, {54, 3, 8, false}, {61, 3, 3, true},
       {62, 0, 1, true}, {63, 2, 3, false}, {7, 9, 3, true}},
      // position sums: no classes, every bound judged bet by bet
      {{26, 80, 200, true}, {44, 0, 4, true}, {45, 3, 9, false}},
      // counts alone
      {{5, 6, 12, true}, {8, -3, 4, false}},
      // more bounds than the masks hold
      std::vector<B>(40, B{42, 0, 5, true}),
  };
  std::vector<TBinChipF> records(kBetCount);
  for (int32_t i = 0; i < kBetCount; ++i) {
    records[i] = TLotChip::IndexToChipF(i);
    if (i % 89 == 0) records[i][i % 14] = 0;              // empty
    if (i % 97 == 0) records[i][(i / 97) % 14] |= 2;       // two codes: the higher one counts
  }
  std::vector<uint16_t> index(1000);
  std::mt19937 rng(11);
  for (size_t s = 0; s < schemes.size(); ++s) {
    TIndicatorProgram program;
    program.Compile(schemes[s]);
    std::vector<int32_t> out(index.size());
    for (int32_t begin = 0; begin < kBetCount; begin += static_cast<int32_t>(index.size())) {
      const size_t n = std::min<size_t>(index.size(), static_cast<size_t>(kBetCount - begin));
      for (size_t k = 0; k < n; ++k) index[k] = static_cast<uint16_t>(rng() % n);
      program.FailuresBlock(records.data() + begin, index.data(), n, 999999, out.data());
      for (size_t k = 0; k < n; ++k)
        ASSERT_EQ(out[k], program.Failures(TBetPack::FromRecord(records[begin + index[k]]), 999999))
            << "scheme " << s << " bet " << begin + index[k];
    }
  }
}
