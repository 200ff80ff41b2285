/*
 * Checks the history tolerance statistics: one filter scored over past draws, and a prepared
 * factory's whole list scored together. Issues with no result are skipped. Each row shows the
 * issue without its first two digits.
 */
#include <gtest/gtest.h>

#include "filters/engine/unt_Filter_Factory.h"
#include "filters/engine/unt_TolAssistant.h"
#include "filters/kinds/unt_CommFilter.h"

using namespace pd;

TEST(TolAssistant, SingleFilterCountsRawFailures) {
  TCommFilter f;
  f.Condition = "胜场数:3~9;平场数:2~6;负场数:2~8";
  const std::vector<TDraw> draws = {
      {"2024001", "33333333330000"},  // wins and draws fail: 2
      {"2024002", "33311100000000"},  // negative count 8: passes all: 0
      {"2024003", ""},                // not drawn: skipped
      {"2024004", "33333111111000"},  // wins 5, draws 6, losses 3: 0
  };
  TTolStats stats;
  std::string message;
  // Three rows remain for the drawn issues. Two failed lines read 20000 on the row scale, and the
  // average (20000+0+0)/3 truncates to 6666. The proposal 0~2 counts failed lines.
  ASSERT_TRUE(TolStatsForFilter(f, draws, stats, message));
  EXPECT_EQ(stats.title, "常用过滤 历史容错统计");
  ASSERT_EQ(stats.rows.size(), 3u);
  EXPECT_EQ(stats.rows[0].issue, "24001");
  EXPECT_EQ(stats.rows[0].value, 20000);
  EXPECT_EQ(stats.min, 0);
  EXPECT_EQ(stats.max, 20000);
  EXPECT_EQ(stats.average, 6666);
  EXPECT_EQ(stats.proposal, "0~2");

  TCommFilter broken;
  broken.Condition = "胜场数:x~9";
  // An unreadable condition makes the call fail with this fixed message.
  EXPECT_FALSE(TolStatsForFilter(broken, draws, stats, message));
  EXPECT_EQ(message, "过滤条件为空或设置错误，请检查后重试！");
}

TEST(TolAssistant, ListTotalsAndNoDraws) {
  TFilterFactory factory;
  factory.FindOrCreate("常用过滤")->Condition = "胜场数:3~9;平场数:2~6";
  // The list must be prepared before it is scored.
  ASSERT_TRUE(factory.PrepareAll(nullptr));
  TTolStats stats = TolStatsForList(factory, {{"2024001", "33333333330000"}, {"2024002", "33331100000000"}});
  EXPECT_EQ(stats.title, "总容错 历史总容错统计");
  // The first draw fails both lines and the second, with four wins and two draws, passes both, so
  // the proposal is again 0~2.
  EXPECT_EQ(stats.proposal, "0~2");
  // No drawn issue in the range: no rows and nothing proposed.
  stats = TolStatsForList(factory, {{"2024003", ""}});
  EXPECT_TRUE(stats.rows.empty());
  EXPECT_EQ(stats.proposal, "");
}
