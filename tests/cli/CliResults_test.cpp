// pooldesk-cli results: the commands on result files, run as a user would.
#include <gtest/gtest.h>

#include "CliRunner.h"

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

class CliResults : public ::testing::Test {
 protected:
  void SetUp() override {
    // One folder per test: the tests of this file may run at the same time.
    dir_ = std::filesystem::path(::testing::TempDir()) /
           (std::string("cli_results_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    std::ofstream(Path("in.txt"), std::ios::binary)
        << "0(103)3(01)31(03)10(013)1(03)33\r\n31031031031031\r\n";
  }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  std::filesystem::path dir_;
};

}  // namespace

TEST_F(CliResults, ConvertSplitCombineSortShuffle) {
  CliOutcome o = RunCli({"results", "info", Path("in.txt")}, true);
  EXPECT_EQ(o.code, 0) << o.out;
  EXPECT_EQ(o.out, "bets 73\nrecords 2\nmultiples 1\n");

  o = RunCli({"results", "convert", Path("in.txt"), Path("in.zsf")}, true);
  EXPECT_EQ(o.code, 0) << o.out;
  EXPECT_EQ(std::filesystem::file_size(Path("in.zsf")), 32u + 2 * 14);

  o = RunCli({"results", "split", Path("in.zsf"), "-o", Path("split.zsf")}, true);
  EXPECT_EQ(o.code, 0) << o.out;
  EXPECT_EQ(o.out, "bets 73\nrecords 73\nmultiples 0\n");

  o = RunCli({"results", "combine", Path("split.zsf"), "-o", Path("combined.txt")}, true);
  EXPECT_EQ(o.code, 0) << o.out;
  EXPECT_NE(o.out.find("bets 73\n"), std::string::npos);

  // A text file lists singles first; sorting by bets, largest first, turns that round.
  o = RunCli({"results", "sort", "--tag", "22", Path("in.txt"), "-o", Path("sorted.zsf")}, true);
  EXPECT_EQ(o.code, 0) << o.out;
  o = RunCli({"results", "page", Path("sorted.zsf")}, true);
  EXPECT_EQ(o.out, " 1=0(013)3(01)31(03)10(013)1(03)33\n 2=31031031031031\n");

  o = RunCli({"results", "shuffle", "--seed", "7", Path("split.zsf"), "-o", Path("a.zsf")}, true);
  EXPECT_EQ(o.code, 0) << o.out;
  RunCli({"results", "shuffle", "--seed", "7", Path("split.zsf"), "-o", Path("b.zsf")}, true);
  std::ifstream a(Path("a.zsf"), std::ios::binary), b(Path("b.zsf"), std::ios::binary);
  std::stringstream sa, sb;
  sa << a.rdbuf();
  sb << b.rdbuf();
  EXPECT_EQ(sa.str(), sb.str());

  o = RunCli({"results", "page", Path("split.zsf"), "--page", "1"}, true);
  EXPECT_EQ(std::count(o.out.begin(), o.out.end(), '\n'), 73);
  EXPECT_EQ(o.out.substr(0, 36), " 1=31031031031031\n 2=00303101001033\n");
}

TEST_F(CliResults, Report) {
  CliOutcome o = RunCli({"results", "report", Path("in.txt"), "-o", Path("report.txt"), "--numbering",
                      "--issue", "2024001", "--selection", "0(103)3(01)31(03)10(013)1(03)33"}, true);
  ASSERT_EQ(o.code, 0) << o.out;
  o = RunCli({"results", "info", Path("report.txt")}, true);
  EXPECT_EQ(o.out, "bets 73\nrecords 2\nmultiples 1\n");
}

TEST_F(CliResults, BadInput) {
  std::ofstream(Path("bad.zsf"), std::ios::binary) << "short";
  std::ofstream(Path("junk.txt"), std::ios::binary) << "not\r\na result\r\nfile\r\n";
  const std::vector<std::vector<std::string>> cases = {
      {"results", "info", Path("missing.zsf")},
      {"results", "info", Path("bad.zsf")},
      {"results", "info", Path("junk.txt")},
      {"results", "sort", "--tag", "23", Path("in.txt"), "-o", Path("x.zsf")},
      {"results", "page", Path("in.txt"), "--page", "3"},
      {"results", "split", Path("in.txt")},
      {"results"},
  };
  for (const auto& args : cases) {
    const CliOutcome o = RunCli(args);
    EXPECT_EQ(o.code, 2) << args.back() << ": " << o.err;
    EXPECT_TRUE(o.out.empty());
    EXPECT_FALSE(o.err.empty());
  }
  EXPECT_FALSE(std::filesystem::exists(Path("x.zsf")));
  EXPECT_NE(RunCli({"results", "info", Path("bad.zsf")}, true).out.find("文件格式错误或文件已损坏"), std::string::npos);
}
