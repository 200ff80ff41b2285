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
