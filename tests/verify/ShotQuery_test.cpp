#include "verify/unt_ShotQuery.h"

#include <gtest/gtest.h>

#include "base/Progress.h"
#include "results/unt_ChipStream.h"

namespace {

const char kDrawn[] = "31031031031031";

}  // namespace

TEST(ShotQuery, DefaultRangeCountsTheFirstTwoPrizes) {
  pd::TChipStream set;
  set.AddChip("31031031031030");  // 13 hits
  set.AddChip("00000000000000");
  const pd::TShotQuery query = pd::RunShotQuery(set, kDrawn, 13, 14, 500000, 8000, 300);
  EXPECT_EQ(query.message,
            "本次查询结果如下：\r\n\r\n一等奖  0 个，共 0 元 \r\n二等奖  1 个，共 8000 元 \r\n\r\n奖金合计：8000 元 ");
  ASSERT_EQ(query.entries.size(), 1u);
  EXPECT_EQ(query.entries[0].betNo, 1);
  EXPECT_EQ(query.entries[0].level, 1);
  EXPECT_EQ(pd::ShotQueryText(query), "注号,投注结果,中奖等级,中奖金额\r\n1,31031031031030,二等奖,8000\r\n");
  EXPECT_EQ(pd::ShotQueryBetsText(query), "31031031031030\r\n");
}

TEST(ShotQuery, MultiplesGiveOneEntryPerSingleBetSortedByLevel) {
  pd::TChipStream set;
  set.AddChip("31031031031033");        // 13 hits
  set.AddChip("3103103103103(01)");     // 14 and 13 hits
  set.AddChip("00000000000000");        // 4 hits: level "中 4 场", amount 0
  const pd::TShotQuery query = pd::RunShotQuery(set, kDrawn, 0, 14, 500000, 8000, 300);
  ASSERT_EQ(query.entries.size(), 4u);
  EXPECT_EQ(query.entries[0].betNo, 2);  // the first prize first
  EXPECT_EQ(query.entries[0].level, 0);
  EXPECT_EQ(query.entries[1].betNo, 1);
  EXPECT_EQ(query.entries[2].betNo, 2);
  EXPECT_EQ(query.entries[2].level, 1);
  EXPECT_EQ(query.levels[query.entries[3].level].name, "中 4 场");
  EXPECT_EQ(query.levels[query.entries[3].level].amount, 0);
  EXPECT_NE(query.message.find("中 4 场  1 个，共 0 元 \r\n"), std::string::npos);
  EXPECT_NE(query.message.find("中 0 场  0 个，共 0 元 \r\n"), std::string::npos);
  EXPECT_NE(query.message.find("奖金合计：516000 元 "), std::string::npos);
}

TEST(ShotQuery, EdgeCases) {
  pd::TChipStream set;
  set.AddChip(kDrawn);
  // A range the wrong way round queries nothing.
  EXPECT_EQ(pd::RunShotQuery(set, kDrawn, 14, 13, 1, 1, 1).message, pd::kShotNothingFoundMessage);
  // "#" never hits; "*" always does.
  pd::TShotQuery query = pd::RunShotQuery(set, "#1031031031031", 13, 14, 1, 1, 1);
  ASSERT_EQ(query.entries.size(), 1u);
  EXPECT_EQ(query.entries[0].level, 1);
  query = pd::RunShotQuery(set, "*1031031031031", 14, 14, 1, 1, 1);
  EXPECT_EQ(query.entries.size(), 1u);
  // No bets.
  EXPECT_EQ(pd::RunShotQuery(pd::TChipStream(), kDrawn, 13, 14, 1, 1, 1).message, pd::kShotNoBetsMessage);
}

TEST(ShotQuery, ACancelKeepsWhatWasFound) {
  pd::TChipStream set;
  for (int i = 0; i < 250; ++i) set.AddChip(kDrawn);
  pd::base::CancelFlag().store(true);
  const pd::TShotQuery query = pd::RunShotQuery(set, kDrawn, 14, 14, 1, 1, 1);
  pd::base::CancelFlag().store(false);
  EXPECT_TRUE(query.cancelled);
  EXPECT_EQ(query.entries.size(), 99u);  // the check stops at record 100
  EXPECT_NE(query.message.find("一等奖  99 个"), std::string::npos);
}
