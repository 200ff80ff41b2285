// pooldesk-cli prize: the winning check of a result file.
#include <gtest/gtest.h>

#include "CliRunner.h"
#include "base/ScratchFolder.h"
#include "base/TextCodec.h"

using pd::test::ReadFile;
using pd::test::WriteFile;

TEST(CliPrize, ChecksAgainstAResultOrAnIssue) {
  pd::test::ScratchFolder dir;
  const std::string bets = dir / "bets.zsf";
  ASSERT_EQ(RunCli({"expand", "--mode", "全排列", "(31)3333333333333", "-o", bets}).code, 0);

  CliOutcome o = RunCli({"prize", bets, "--result", "33333333333333", "--bonus1", "500000", "--bonus2", "8000",
                         "-o", dir / "found.csv"});
  ASSERT_EQ(o.code, 0) << o.err;
  EXPECT_EQ(o.out, "本次查询结果如下：\n\n一等奖  1 个，共 500000 元 \n二等奖  1 个，共 8000 元 \n\n奖金合计：508000 元 \n");
  EXPECT_EQ(pd::base::GbkToUtf8(ReadFile(dir / "found.csv")),
            "注号,投注结果,中奖等级,中奖金额\r\n2,33333333333333,一等奖,500000\r\n1,13333333333333,二等奖,8000\r\n");

  // Nothing in range: exit 1.
  o = RunCli({"prize", bets, "--result", "00000000000000"});
  EXPECT_EQ(o.code, 1);
  EXPECT_NE(o.out.find("一等奖  0 个"), std::string::npos);

  // The issue's result and prizes from the database.
  WriteFile(dir / "results.txt",
            pd::base::Utf8ToGbk("[中国足球胜负彩票]\r\n2024001  2024-01-05  13333333333333  1  1  600000  2  9000\r\n"
                               "2024002  2024-01-12    0  0  0  0  0\r\n"));
  ASSERT_EQ(RunCli({"--home", dir / "home", "db", "import-results", dir / "results.txt"}).code, 0);
  o = RunCli({"--home", dir / "home", "prize", bets, "--issue", "2024001"});
  ASSERT_EQ(o.code, 0) << o.err;
  EXPECT_NE(o.out.find("一等奖  1 个，共 600000 元"), std::string::npos);
  EXPECT_NE(o.out.find("二等奖  1 个，共 9000 元"), std::string::npos);
  o = RunCli({"--home", dir / "home", "prize", bets, "--issue", "2024002"});
  EXPECT_EQ(o.code, 2);
  EXPECT_EQ(o.err, "对不起，第2024002期尚未开奖！\n");
  EXPECT_EQ(RunCli({"prize", bets}).code, 2);
  for (const char* bad : {"333333333333333", "3", "3333333333333a", "##############"}) {
    o = RunCli({"prize", bets, "--result", bad});
    EXPECT_EQ(o.code, 2) << bad;
    EXPECT_NE(o.err.find("开奖结果必须是 14 场"), std::string::npos) << o.err;
  }
}
