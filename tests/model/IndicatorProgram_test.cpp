#include <gtest/gtest.h>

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
