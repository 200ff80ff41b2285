// pooldesk-cli db: the lottery database of a program home, run as a user would.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/ScratchFolder.h"
#include "CliRunner.h"
#include "base/TextCodec.h"

namespace fs = std::filesystem;
using pd::test::ReadFile;
using pd::test::ScratchFolder;
using pd::test::WriteFile;

namespace {

const std::string kResults =
    "[中国足球胜负彩票]\r\n"
    "2024001  2024-01-05  31031031031031  12345678  3  1500000  45  20000\r\n"
    "2024002  2024-01-12  31031031031031  22  0  0  1  7\r\n"
    "2024003  2024-01-19    0  0  0  0  0\r\n";

class CliDb : public ::testing::Test {
 protected:
  CliOutcome Db(std::vector<std::string> args) {
    args.insert(args.begin(), {"--home", home.Path().string(), "db"});
    return RunCli(args);
  }

  ScratchFolder home;
  ScratchFolder files;
};

}  // namespace

TEST_F(CliDb, ImportNamesTheLinesItRejects) {
  const std::string in = files / "bad.txt";
  WriteFile(in, "[中国足球胜负彩票]\r\n2024001  2024-01-05  31031031031031\r\n"
                "2024002  2024-01-12  310310310310310\r\n../../etc  2024-01-19\r\n");
  const CliOutcome o = Db({"import-results", in});
  EXPECT_EQ(o.code, 2);
  EXPECT_NE(o.err.find("本次共成功导入 1 条记录"), std::string::npos) << o.err;
  EXPECT_NE(o.err.find("另有 2 行不是正确的开奖记录"), std::string::npos) << o.err;
  EXPECT_NE(o.err.find("第 3 行：2024002"), std::string::npos) << o.err;
  EXPECT_NE(o.err.find("第 4 行：../../etc"), std::string::npos) << o.err;
  EXPECT_EQ(Db({"issues", "--all"}).out.find("../"), std::string::npos);
}

TEST_F(CliDb, ImportListExportRoundTrip) {
  CliOutcome o = Db({"init"});
  ASSERT_EQ(o.code, 0) << o.err;
  EXPECT_EQ(o.out, home / "Data/zc.db" + "\n");
  EXPECT_TRUE(fs::is_regular_file(home / "Data/zc.db"));

  const std::string in = files / "开奖记录.txt";
  WriteFile(in, pd::base::Utf8ToGbk(kResults));
  o = Db({"import-results", in});
  ASSERT_EQ(o.code, 0) << o.err;
  EXPECT_EQ(o.out, "开奖记录导入完毕，本次共成功导入 3 条记录！\n");
  o = Db({"import-results", in});  // all there already
  EXPECT_EQ(o.out, "开奖记录导入完毕，本次共成功导入 0 条记录！\n");

  o = Db({"issues", "--all"});
  ASSERT_EQ(o.code, 0) << o.err;
  EXPECT_EQ(o.out,
            "2024003\t2024-01-19 00:00:00\t\n"
            "2024002\t2024-01-12 00:00:00\t31031031031031\n"
            "2024001\t2024-01-05 00:00:00\t31031031031031\n");
  o = Db({"issues", "--date", "2024-01-12"});
  EXPECT_EQ(o.out, "2024003\t2024-01-19 00:00:00\t\n2024002\t2024-01-12 00:00:00\t31031031031031\n");
  o = Db({"current", "--date", "2024-01-13"});
  ASSERT_EQ(o.code, 0) << o.err;
  EXPECT_EQ(o.out, "2024003\t2024-01-19 00:00:00\n");

  const std::string out = files / "out.txt";
  o = Db({"export-results", out});
  ASSERT_EQ(o.code, 0) << o.err;
  EXPECT_EQ(o.out, "开奖记录导出完毕，本次共成功保存 3 条记录！\n");
  EXPECT_EQ(ReadFile(out), pd::base::Utf8ToGbk(kResults));
  o = Db({"export-codes", files / "codes.txt"});
  ASSERT_EQ(o.code, 0) << o.err;
  EXPECT_EQ(o.out, "开奖号码导出完毕，本次共成功保存 2 条记录！\n");
  EXPECT_EQ(ReadFile(files / "codes.txt"), "31031031031031\r\n31031031031031\r\n");
}

TEST_F(CliDb, OddsAreStoredReadAndUsed) {
  std::string odds;
  for (int m = 0; m < 14; ++m) odds += m == 0 ? "1.5#3#6#" : "2#3#4#";
  const std::string pl = files / "2024001赔率.pl";
  WriteFile(pl, pd::base::Utf8ToGbk("[欧洲赔率]\r\n威廉希尔=" + odds + "\r\n"));
  WriteFile(files / "开奖记录.txt", pd::base::Utf8ToGbk(kResults));
  ASSERT_EQ(Db({"import-results", files / "开奖记录.txt"}).code, 0);

  CliOutcome o = Db({"odds", "2024001"});
  EXPECT_EQ(o.code, 1);
  EXPECT_EQ(o.err, "本期胜负赔率数据为空或不完整，请下载或录入后再试！\n");
  o = Db({"odds", "2024001", "--set", pl});
  ASSERT_EQ(o.code, 0) << o.err;
  EXPECT_EQ(Db({"odds", "2024001"}).out, odds + "\n");
  for (const std::string& bad : {std::string("x#y#z"), odds.substr(0, odds.size() - 2) /* 41 values */,
                                 "9e14#" + odds.substr(odds.find('#') + 1)}) {
    o = Db({"odds", "2024001", "--set", bad});
    EXPECT_EQ(o.code, 2) << bad;
    EXPECT_NE(o.err.find("对不起，"), std::string::npos) << o.err;
    EXPECT_EQ(Db({"odds", "2024001"}).out, odds + "\n");  // a bad text replaces nothing
  }

  o = Db({"recalc-odds"});
  ASSERT_EQ(o.code, 0) << o.err;
  EXPECT_EQ(o.out, "赔率统计完成\n");
  EXPECT_EQ(Db({"recalc-odds"}).out, "没有需要统计的赔率数据\n");
  EXPECT_EQ(Db({"recalc-odds", "--all"}).out, "赔率统计完成\n");  // every drawn issue again

  // The odds modes take the odds given; the sorts too.
  const std::string out = files / "zone.txt";
  // Favourites everywhere: estimated prizes of about 36,000 and 73,000 yuan, zone 1.
  o = RunCli({"--home", home.Path().string(), "expand", "--mode", "理论奖金", "--settings", "51", "--odds", pl,
              "(31)3333333333333", "-o", out});
  EXPECT_EQ(o.code, 1);
  o = RunCli({"--home", home.Path().string(), "expand", "--mode", "理论奖金", "--settings", "01", "--odds", pl,
              "(31)3333333333333", "-o", out});
  ASSERT_EQ(o.code, 0) << o.err;
  EXPECT_NE(o.out.find("处理后为：2 注"), std::string::npos);
  o = RunCli({"results", "sort", "--tag", "24", "--odds", odds, out, "-o", out});
  ASSERT_EQ(o.code, 0) << o.err;
  EXPECT_EQ(ReadFile(out), "13333333333333\r\n33333333333333\r\n");
  o = RunCli({"results", "sort", "--tag", "24", out, "-o", out});  // no odds given
  EXPECT_EQ(o.code, 2);
  EXPECT_NE(o.err.find("赔率"), std::string::npos);
}

TEST_F(CliDb, MediaPicksAreStoredAndCounted) {
  WriteFile(files / "开奖记录.txt", pd::base::Utf8ToGbk(kResults));
  ASSERT_EQ(Db({"import-results", files / "开奖记录.txt"}).code, 0);
  ASSERT_EQ(Db({"media", "2024001", "--name", "体坛", "--set", "(31)1031031031031"}).code, 0);
  CliOutcome o = Db({"media", "2024001", "--set", "31031031031031"});  // no newspaper named
  EXPECT_EQ(o.code, 2);
  o = Db({"media", "2024001", "--name", "体坛", "--set", "3103"});
  EXPECT_EQ(o.code, 2);
  EXPECT_EQ(Db({"recalc-media"}).out, "媒体统计完成\n");
  EXPECT_EQ(Db({"media", "2024001"}).out, "体坛\t(31)1031031031031\t14\n");
}

TEST_F(CliDb, BadInputIsReportedOnStderr) {
  WriteFile(files / "a-file", "x");
  struct Case {
    std::vector<std::string> args;  // after "--home HOME db"
    int code;
    std::string err;  // a part of stderr
  };
  const Case cases[] = {
      {{"import-results", files / "missing.txt"}, 2, "对不起，文件 " + files / "missing.txt" + " 不存在！"},
      {{"issues", "--date", "2024-13-01"}, 2, "对不起，日期“2024-13-01”不对"},
      {{"current", "--date", "tomorrow"}, 2, "对不起，日期“tomorrow”不对"},
      {{"export-results", files / "out.txt"}, 2, "对不起，本次没有导出任何开奖记录！"},
      {{"export-codes", files / "a-file/codes.txt"}, 2, "对不起，本次没有导出任何开奖号码！"},
      {{"current", "--date", "2200-01-01"}, 1, "对不起，没有未截止的彩票期号！"},
      {{}, 2, ""},
      {{"export-results"}, 2, "FILE"},
  };
  for (const auto& c : cases) {
    const CliOutcome o = Db(c.args);
    SCOPED_TRACE(c.args.empty() ? "(none)" : c.args[0]);
    EXPECT_EQ(o.code, c.code) << o.err;
    EXPECT_EQ(o.out, "");
    EXPECT_NE(o.err.find(c.err), std::string::npos) << o.err;
  }
  EXPECT_FALSE(fs::exists(files / "out.txt"));
}

TEST_F(CliDb, AHomeOrDatabaseThatCannotBeUsedIsNamed) {
  WriteFile(files / "a-file", "x");
  CliOutcome o = RunCli({"--home", files / "a-file", "db", "init"});
  EXPECT_EQ(o.code, 2);
  EXPECT_NE(o.err.find(files / "a-file"), std::string::npos) << o.err;

  // Commands that read the database do not create one where none is.
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{"issues"}, {"current"}, {"export-results", files / "out.txt"},
                                             {"odds", "2024001", "--set", "1#2#3"}}) {
    o = Db(args);
    EXPECT_EQ(o.code, 2) << args[0];
    EXPECT_EQ(o.err, "no lottery database at " + home / "Data/zc.db" +
                         "; run `pooldesk-cli db init` or pass --home\n");
    EXPECT_FALSE(fs::exists(home / "Data/zc.db")) << args[0];
  }

  WriteFile(home / "Data/zc.db", std::string(4096, 'x'));
  o = Db({"issues"});
  EXPECT_EQ(o.code, 2);
  EXPECT_EQ(o.out, "");
  EXPECT_NE(o.err.find("对不起，彩票数据库“" + home / "Data/zc.db" + "”打不开"), std::string::npos) << o.err;
}
