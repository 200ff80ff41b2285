#include "verify/unt_Validate26.h"

#include <gtest/gtest.h>

#include "model/unt_AChipFunc.h"
#include "results/unt_ChipStream.h"

using namespace pd;

namespace {

const char kCentre[] = "31031031031031";

// The centre bet and its 28 one-miss neighbours.
TChipStream CentreAndNeighbours() {
  TChipStream set;
  set.AddChip(kCentre);
  for (int m = 0; m < 14; ++m)
    for (char code : {'3', '1', '0'}) {
      if (code == kCentre[m]) continue;
      std::string bet = kCentre;
      bet[static_cast<size_t>(m)] = code;
      set.AddChip(bet);
    }
  return set;
}

std::vector<std::string> Lines(const TChipStream& set) {
  std::vector<std::string> lines;
  for (int32_t k = 0; k < set.RecordCount(); ++k) lines.push_back(TAChipFunc::BinChipFToStdStr(set.ReadRecord(k)));
  return lines;
}

}  // namespace

TEST(Validate26, FastKeepsTheCentre) {
  TChipStream set = CentreAndNeighbours();
  ASSERT_EQ(set.RecordCount(), 29);
  const std::array<int64_t, 29> stats = FastStatistics(set);
  EXPECT_EQ(stats[28], 1);  // the centre
  EXPECT_EQ(stats[2], 28);  // each neighbour: the centre and its twin at the same match
  ASSERT_TRUE(ValidateFast(set, 20, 28));
  EXPECT_EQ(Lines(set), std::vector<std::string>{kCentre});

  TChipStream one;
  one.AddChip(kCentre);
  ASSERT_TRUE(ValidateFast(one, 0, 28));
  EXPECT_EQ(one.RecordCount(), 1);
  ASSERT_TRUE(ValidateFast(one, 1, 28));
  EXPECT_EQ(one.RecordCount(), 0);
  EXPECT_NE(FastStatisticsHtml(stats, 20, 28).find("<tr><td>符合条件注</td><td><font color=red>1</font>"),
            std::string::npos);
}

TEST(Validate26, StandardMatchesTheFastVariantAndNoTickKeepsAll) {
  TChipStream set = CentreAndNeighbours();
  ASSERT_TRUE(ValidateStandard(set, TStdShots::Defaults(), {}));
  EXPECT_EQ(Lines(set), std::vector<std::string>{kCentre});

  TChipStream all = CentreAndNeighbours();
  ASSERT_TRUE(ValidateStandard(all, TStdShots{}, {}));
  EXPECT_EQ(all.RecordCount(), 29);

  // A tolerance of 1 to 1 keeps exactly the bets that fail one range: the neighbours.
  TChipStream tolerant = CentreAndNeighbours();
  ASSERT_TRUE(ValidateStandard(tolerant, TStdShots::Defaults(), {true, 1, 1}));
  EXPECT_EQ(tolerant.RecordCount(), 28);
}

TEST(Validate26, GroupedCountsNeighboursInsideTheGroup) {
  std::vector<TGroupedCondition> conditions;
  ASSERT_TRUE(ParseGroupedConditions({"yyyyynnnnnnnnn:1~28"}, conditions));
  ASSERT_EQ(conditions.size(), 1u);
  EXPECT_EQ(conditions[0].mask, "YYYYYNNNNNNNNN");
  EXPECT_FALSE(ParseGroupedConditions({"YYYYY:x~2"}, conditions));
  ASSERT_TRUE(ParseGroupedConditions({"YYYYYnnnnnnnnn:1~28"}, conditions));
  TChipStream set;
  set.AddChip("33333000000000");
  set.AddChip("33331111111111");  // agrees on 4 of the 5 chosen matches with the first
  set.AddChip("11111000000000");  // agrees on none
  ASSERT_TRUE(ValidateGrouped(set, conditions, {}));
  EXPECT_EQ(Lines(set), (std::vector<std::string>{"33333000000000", "33331111111111"}));
}

TEST(Validate26, SettingsText) {
  TStdShots shots = TStdShots::Defaults();
  shots.on[5] = true;
  shots.max[5] = 7;
  const std::string text = Validate26SettingsJson(shots, 3, 25);
  TStdShots back;
  int fastMin = 0, fastMax = 0;
  ASSERT_TRUE(ReadValidate26Settings(text, back, fastMin, fastMax));
  EXPECT_EQ(back.on, shots.on);
  EXPECT_EQ(back.max, shots.max);
  EXPECT_EQ(fastMin, 3);
  EXPECT_EQ(fastMax, 25);
  EXPECT_FALSE(ReadValidate26Settings("[1,2]", back, fastMin, fastMax));

  // A value of the wrong type or size is refused, and nothing changes.
  for (const char* bad : {R"({"Fast":{"min":"x"}})", R"({"Fast":{"max":1e300}})", R"({"Fast":{"min":-1}})",
                          R"({"Fast":{"max":29}})", R"({"Fast":7})", R"({"Std":{"chk-3":1}})",
                          R"({"Std":{"a-13":18446744073709551615}})", R"({"Std":{"b-2":2.5}})",
                          R"({"Std":[]})"}) {
    SCOPED_TRACE(bad);
    TStdShots kept = back;
    int keptMin = fastMin, keptMax = fastMax;
    EXPECT_FALSE(ReadValidate26Settings(bad, kept, keptMin, keptMax));
    EXPECT_EQ(kept.on, back.on);
    EXPECT_EQ(kept.min, back.min);
    EXPECT_EQ(keptMin, fastMin);
    EXPECT_EQ(keptMax, fastMax);
  }
  // Keys left out keep their values.
  ASSERT_TRUE(ReadValidate26Settings(R"({"Fast":{"max":20}})", back, fastMin, fastMax));
  EXPECT_EQ(fastMin, 3);
  EXPECT_EQ(fastMax, 20);
}
