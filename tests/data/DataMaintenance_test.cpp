#include "data/unt_DataMaintenance.h"
#include "data/unt_ResultsFile.h"

#include <gtest/gtest.h>

#include "base/ScratchFolder.h"
#include "data/LotAdoDM.h"
#include "data/unt_LotIssue.h"
#include "data/unt_MediaData.h"
#include "data/unt_OddsData.h"

using namespace pd;

namespace {

class DataMaintenanceTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dm.Open(BuildConnectionText(folder / "zc.db", ""))) << dm.LastError(); }
  test::ScratchFolder folder;
  TdmLottery dm;
  TDataMaintenance data{dm};
};

}  // namespace

TEST(DataMaintenanceRules, ResultBoxAndBackFill) {
  EXPECT_EQ(FilterResultText("31a0 2#*1310313131313"), "310#*131031313");
  // Match 1: 1.50 / 3.60 / 6.00 gives the bars 60, 25, 15; an empty match counts 1.20 everywhere (75).
  const std::string odds = "1.5#3.6#6#";
  EXPECT_EQ(OddsBars(odds)[0], (std::array<int, 3>{60, 25, 15}));
  EXPECT_EQ(OddsBars(odds)[1], (std::array<int, 3>{75, 75, 75}));
  EXPECT_EQ(OddsBackFill(odds, 0).substr(0, 5), "(310)");
  EXPECT_EQ(OddsBackFill(odds, 20).substr(0, 4), "(31)");
  EXPECT_EQ(OddsBackFill(odds, 100), "33333333333333");  // nothing reaches 100: the favourite alone

  // Two picks: match 1 votes "3" twice and "1" once.
  const std::vector<std::string> picks = {"(31)3333333333333", "31111111111111"};
  EXPECT_EQ(MediaShares(picks)[0], (std::array<int, 3>{0, 33, 67}));
  EXPECT_EQ(MediaBackFill(picks, 50).substr(0, 1), "3");
  EXPECT_EQ(MediaBackFill(picks, 30).substr(0, 4), "(31)");
}

TEST_F(DataMaintenanceTest, AResultOrIssueNumberThatIsNoneIsRefusedBeforeSaving) {
  std::string message;
  TIssueRow row{"2024001", "2024-01-05", "", "0", "", "", "", ""};
  ASSERT_TRUE(data.AddIssue(row, message)) << message;  // undrawn
  struct Case {
    const char* issue;
    const char* result;
    const char* message;
  } cases[] = {
      {"2024001", "13", pd::kBadDrawResultMessage},  // what the result box leaves of "12345abc"
      {"2024001", "3103103103103", pd::kBadDrawResultMessage},
      {"2024001", "310310310310310", pd::kBadDrawResultMessage},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.result);
    row.result = c.result;
    EXPECT_FALSE(data.SaveIssue(row, message));
    EXPECT_EQ(message, c.message);
  }
  EXPECT_EQ(dm.GetInt("SELECT COUNT(*) FROM FL_Issue WHERE Result <> ''", -1), 0);
  row.issue = "../../etc";
  row.result = "";
  EXPECT_FALSE(data.AddIssue(row, message));
  EXPECT_EQ(message, pd::kBadIssueNumberMessage);
  row.issue = "2024001";
  row.result = "31031031031031";
  EXPECT_TRUE(data.SaveIssue(row, message)) << message;
}

TEST_F(DataMaintenanceTest, AResultCorrectedOrRecountedCarriesItsOddsFiguresAndHits) {
  std::string message;
  TIssueRow row{"2024001", "2024-01-05", "33333333333333", "0", "", "", "", ""};
  ASSERT_TRUE(data.AddIssue(row, message)) << message;
  std::string odds;
  for (int m = 0; m < 14; ++m) odds += "1.5#3#6#";
  ASSERT_TRUE(data.SaveOdds("2024001", odds, "2024-01-01"));
  ASSERT_TRUE(data.AddPick("2024001", "体坛", "33333333333333", true));
  const auto sum = [&] { return dm.GetStr("SELECT LossRatioAvg FROM FL_LossRatio WHERE LotIssue = '2024001'", "?"); };
  const auto hits = [&] { return dm.GetInt("SELECT MatchNum FROM FL_MediaCommend WHERE LotIssue = '2024001'", -1); };
  ASSERT_TRUE(TOddsData(dm).RecalcOddsStats());
  TMediaData(dm).RecalcMediaHits();
  EXPECT_EQ(sum(), "21");  // 14 home wins at 1.5
  EXPECT_EQ(hits(), 14);

  // Corrected in the data window: the hits at once, the odds figures with the next pass.
  row.result = "11111111111111";
  ASSERT_TRUE(data.SaveIssue(row, message)) << message;
  EXPECT_EQ(hits(), 0);
  EXPECT_EQ(sum(), "?");  // NULL: to compute
  ASSERT_TRUE(TOddsData(dm).RecalcOddsStats());
  EXPECT_EQ(sum(), "42");

  // Changed behind the program's back: "历史数据统计" recounts everything.
  ASSERT_TRUE(dm.ExecSQL("UPDATE FL_Issue SET Result = '00000000000000' WHERE LotIssue = '2024001'"));
  ASSERT_TRUE(TLotIssue(dm).RecalcAllStats());
  EXPECT_EQ(sum(), "84");
  EXPECT_EQ(hits(), 0);
  ASSERT_TRUE(dm.ExecSQL("UPDATE FL_Issue SET Result = '33333333333311' WHERE LotIssue = '2024001'"));
  ASSERT_TRUE(TLotIssue(dm).RecalcAllStats());
  EXPECT_EQ(hits(), 12);
}

TEST_F(DataMaintenanceTest, IssuesFixturesOddsAndPicks) {
  std::string message;
  TIssueRow row{"2024001", "2024-01-05", "31031031031031", "1200", "2", "500000", "30", "8000"};
  ASSERT_TRUE(data.AddIssue(row, message)) << message;
  EXPECT_FALSE(data.AddIssue(row, message));  // already there
  EXPECT_EQ(message, "对不起，彩票期号信息添加失败！\r\n请检查是否该期数据已经存在，或者数据输入错误。");
  row.sale = "12x";
  EXPECT_FALSE(data.SaveIssue(row, message));
  EXPECT_EQ(message, kSaleNotNumberMessage);
  row.sale = "";
  row.bonus1 = "600000";
  ASSERT_TRUE(data.SaveIssue(row, message));
  EXPECT_EQ(TLotIssue(dm).GetIssueInfo("2024001", false).Bonus1, 600000);

  std::array<TDataMaintenance::TFixtureRow, 14> fixtures;
  fixtures[0] = {"曼联", "切尔西", "0"};
  EXPECT_FALSE(data.SaveFixtures("2030001", fixtures, message));
  EXPECT_EQ(message, "对不起，该期数据不存在！");
  ASSERT_TRUE(data.SaveFixtures("2024001", fixtures, message));
  EXPECT_EQ(message, "2024001 期足彩对阵表更新成功！");
  const TArrTeamVs teams = TLotIssue(dm).GetTeams("2024001");
  ASSERT_EQ(teams.size(), 14u);
  EXPECT_EQ(teams[0].sHostTeam, "曼联");
  EXPECT_EQ(teams[1].sHostTeam, "主队");  // empty names
  ASSERT_TRUE(data.DeleteFixtures("2024001"));
  EXPECT_TRUE(TLotIssue(dm).GetTeams("2024001").empty());

  std::string first, second;
  for (int m = 0; m < 14; ++m) first += "2#3#4#", second += "2.1#3#4#";
  ASSERT_TRUE(data.SaveOdds("2024001", first, "2024-01-01"));
  ASSERT_TRUE(data.SaveOdds("2024001", second, "2024-01-02"));
  EXPECT_EQ(TOddsData(dm).GetIssueOdds("2024001"), second);
  EXPECT_FALSE(data.SaveOdds("2024001", "2.1#3#4#", "2024-01-03"));  // one match only: refused, kept
  EXPECT_EQ(TOddsData(dm).GetIssueOdds("2024001"), second);
  ASSERT_TRUE(data.DeleteOdds("2024001"));
  EXPECT_EQ(TOddsData(dm).GetIssueOdds("2024001"), "");

  ASSERT_TRUE(data.AddPick("2024001", "体坛", "(31)3333333333333", true));
  EXPECT_FALSE(data.AddPick("2024001", "体坛", "(31)3333333333333", true));  // the same name again
  ASSERT_TRUE(data.AddPick("2024001", "足球报", "33333333333333", false));
  auto picks = data.Picks("2024001");
  ASSERT_EQ(picks.size(), 2u);
  EXPECT_EQ(picks[0].first, "体坛_2");
  ASSERT_TRUE(data.EditPick("2024001", "足球报", "11111111111111"));
  EXPECT_EQ(data.Picks("2024001")[1].second, "11111111111111");
  ASSERT_TRUE(data.DeletePick("2024001", "体坛_2"));
  EXPECT_EQ(data.Picks("2024001").size(), 1u);
  ASSERT_TRUE(data.ClearPicks("2024001"));
  EXPECT_TRUE(data.Picks("2024001").empty());
}
