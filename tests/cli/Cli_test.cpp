// Runs the built pooldesk-cli and checks what it prints and its exit code.
#include <gtest/gtest.h>

#include "CliRunner.h"

#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>



TEST(Cli, ModelCommands) {
  struct Case {
    std::vector<std::string> args;
    int code;
    std::string out;
  } cases[] = {
      {{"count", "0(103)3(01)31(03)10(013)1(03)33"}, 0, "72\n2 个三选，3 个双选，共 72 注\n"},
      {{"count", "310,30,0,31,01,13,3,1,0,3,301,3,01,3"}, 0, "288\n2 个三选，5 个双选，共 288 注\n"},
      {{"convert", "--to", "num", "0(103)3(01)31(03)10(013)1(03)33"}, 0, "0,103,3,01,3,1,03,1,0,013,1,03,3,3\n"},
      {{"convert", "--to", "std", "310,30,0,31,01,13,3,1,0,3,301,3,01,3"}, 0,
       "(310)(30)0(31)(01)(13)3103(301)3(01)3\n"},
      {{"convert", "--to", "canonical", "310,30,0,31,01,13,3,1,0,3,301,3,01,3"}, 0,
       "(013)(03)0(13)(01)(13)3103(013)3(01)3\n"},
      {{"check", "0(103)3(01)31(03)10(013)1(03)33"}, 0, ""},
      {{"check", "3102"}, 1, "3102 包含非法字符：2\n"},
      {{"check", "31"}, 1, "31 包含 2 场比赛结果！\n"},
      {{"check", "--matches", "2", "31"}, 0, ""},
      {{"index", "10000000000000"}, 0, "1594323\n"},
      {{"bet", "4782968"}, 0, "33333333333333\n"},
      {{"bet", "0"}, 0, "00000000000000\n"},
  };
  for (const auto& c : cases) {
    const CliOutcome o = RunCli(c.args);
    EXPECT_EQ(o.code, c.code) << c.args[0] << " " << c.args.back() << "\n" << o.err;
    EXPECT_EQ(o.out, c.out) << c.args[0] << " " << c.args.back();
  }
}

TEST(Cli, Indicators) {
  CliOutcome o = RunCli({"indicators", "33333333333333"});
  ASSERT_EQ(o.code, 0) << o.err;
  EXPECT_NE(o.out.find("4\t胜场数\t14\n"), std::string::npos);
  EXPECT_NE(o.out.find("26\t号码位积和\t315\n"), std::string::npos);
  EXPECT_NE(o.out.find("63\t数字AC值\t1\n"), std::string::npos);
  EXPECT_EQ(std::count(o.out.begin(), o.out.end(), '\n'), 41);

  // Masked: the unflagged 0 at position 3 neither counts nor breaks the run.
  o = RunCli({"indicators", "33033333333333", "--mask", "YYnYYYYYYYYYYY"});
  ASSERT_EQ(o.code, 0) << o.err;
  EXPECT_NE(o.out.find("1\t负场数\t0\n"), std::string::npos);
  EXPECT_NE(o.out.find("44\t主场连胜\t13\n"), std::string::npos);
}

TEST(Cli, BadInputIsRefusedWithExitCode2) {
  const std::vector<std::vector<std::string>> cases = {
      {"count", "3102"},
      {"count", "31"},
      {"convert", "--to", "hex", "31031031031031"},
      {"index", "3103103103103"},
      {"index", "3103103103103#"},
      {"bet", "4782969"},
      {"bet", "-1"},
      {"bet", "12x"},
      {"indicators", "31031031031031", "--mask", "YYY"},
      {"nosuchcommand"},
      {},
  };
  for (const auto& args : cases) {
    const CliOutcome o = RunCli(args);
    EXPECT_EQ(o.code, 2) << (args.empty() ? "(none)" : args[0]);
    EXPECT_TRUE(o.out.empty()) << o.out;
    EXPECT_FALSE(o.err.empty());
  }
  // A mistyped command names itself and the command meant.
  const struct {
    std::vector<std::string> args;
    std::string err;
  } unknown[] = {
      {{"cuont", "31031031031031"},
       "pooldesk-cli: unknown command 'cuont'; did you mean 'count'?\nRun pooldesk-cli --help for the commands.\n"},
      {{"--home", "/tmp", "db", "isues"},
       "pooldesk-cli: unknown command 'db isues'; did you mean 'db issues'?\nRun pooldesk-cli db --help for the "
       "commands.\n"},
      {{"frobnicate"}, "pooldesk-cli: unknown command 'frobnicate'\nRun pooldesk-cli --help for the commands.\n"},
  };
  for (const auto& c : unknown) {
    const CliOutcome o = RunCli(c.args);
    EXPECT_EQ(o.code, 2);
    EXPECT_EQ(o.err, c.err);
  }
  const CliOutcome help = RunCli({"count", "--help"});
  EXPECT_EQ(help.code, 0);
  EXPECT_NE(help.out.find("SELECTION"), std::string::npos);
}
