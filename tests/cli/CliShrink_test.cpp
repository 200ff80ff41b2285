// pooldesk-cli reduce, the reduction modes of expand, and the matrix tools.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "CliRunner.h"
#include "base/ScratchFolder.h"
#include "construct/MatrixFixture.h"

namespace {

const char* kFourTriples = "(310)(310)(310)(310)3333333333";

TEST(CliReduce, LibraryAndGreedy) {
  pd::test::ScratchFolder dir;
  const std::string matrix = dir / "Matrix";
  ASSERT_TRUE(pd::test::WriteLibrary(matrix));
  const std::string all = dir / "all.zsf";
  CliOutcome o = RunCli({"expand", "--mode", "全排列", kFourTriples, "-o", all});
  ASSERT_EQ(o.code, 0) << o.err;

  struct Case {
    std::string tag;
    std::string report;
  } cases[] = {
      {"101", "缩水处理前：81 注\n缩水处理后：9 注\n"},
      {"102", "缩水处理前：81 注\n缩水处理后：3 注\n"},
      {"0", "缩水处理前：81 注\n缩水处理后：81 注\n"},
  };
  for (const auto& c : cases) {
    const std::string out = dir / ("r" + c.tag + ".txt");
    o = RunCli({"reduce", "--tag", c.tag, "--matrix", matrix, all, "-o", out});
    ASSERT_EQ(o.code, 0) << c.tag << o.err;
    EXPECT_EQ(o.out.substr(0, o.out.find("耗时")), c.report) << c.tag;
  }
  // The greedy covering with one miss keeps bets that cover all 81.
  o = RunCli({"reduce", "--tag", "1", all, "-o", dir / "g1.zsf"});
  ASSERT_EQ(o.code, 0) << o.err;
  EXPECT_NE(o.out.find("缩水处理后："), std::string::npos);

  // No design for the shape: the message, and no output file.
  const std::string five = dir / "five.zsf";
  ASSERT_EQ(RunCli({"expand", "--mode", "全排列", "(310)(310)(310)(310)(310)333333333", "-o", five}).code, 0);
  o = RunCli({"reduce", "--tag", "101", "--matrix", matrix, five, "-o", dir / "none.zsf"});
  EXPECT_EQ(o.code, 1);
  EXPECT_EQ(o.err, "对不起，暂时无法对该组合类型的投注复式进行缩水！\n");
  EXPECT_FALSE(std::filesystem::exists(dir / "none.zsf"));
}

TEST(CliExpand, ReductionMode) {
  pd::test::ScratchFolder dir;
  const std::string matrix = dir / "Matrix";
  ASSERT_TRUE(pd::test::WriteLibrary(matrix));
  CliOutcome o = RunCli({"expand", "--mode", "标准缩水", "--settings", "中14保13", "--matrix", matrix, kFourTriples,
                         "-o", dir / "w.zsf"});
  ASSERT_EQ(o.code, 0) << o.err;
  EXPECT_NE(o.out.find("处理后为：9 注"), std::string::npos) << o.out;
}

TEST(CliExpand, ShippedLibraryReachesAFreshHome) {
  // The home gets the library of the installation on first use.
  pd::test::ScratchFolder dir;
  pd::TMatrixFile shipped;
  std::string message;
  ASSERT_TRUE(shipped.Load(std::string(POOLDESK_SHARE_DIR) + "/Matrix/mtxa.dll", message)) << message;
  std::vector<uint32_t> codes;
  ASSERT_EQ(shipped.Find(pd::MatrixKey(4, 5), codes), pd::TMatrixFile::TLookup::kFound);

  const std::string out = dir / "w.zsf";
  CliOutcome o = RunCli({"--home", dir / "home", "expand", "--mode", "标准缩水", "--settings", "中14保13",
                         "(310)(310)(310)(310)(310)(31)(31)(10)(30)33333", "-o", out});
  ASSERT_EQ(o.code, 0) << o.err;
  EXPECT_NE(o.out.find("处理后为：" + std::to_string(codes.size()) + " 注"), std::string::npos) << o.out;
  EXPECT_TRUE(std::filesystem::exists(dir / "home/Matrix/mtxc.dll"));
}

TEST(CliMatrix, VerifyReportsEveryDesign) {
  pd::test::ScratchFolder dir;
  ASSERT_TRUE(pd::test::WriteLibrary(dir.Path().string()));
  CliOutcome o = RunCli({"matrix", "verify", dir.Path().string()});
  ASSERT_EQ(o.code, 0) << o.err << o.out;
  EXPECT_NE(o.out.find("中14保13\td=0\tt=4\tkey=81\tsize=9\tbound=9\tOK\n"), std::string::npos) << o.out;
  EXPECT_NE(o.out.find("中14保12\td=0\tt=4\tkey=81\tsize=3\tbound=3\tOK\n"), std::string::npos) << o.out;

  // A design that leaves a bet uncovered is named with that bet.
  std::string message;
  ASSERT_TRUE(pd::WriteMatrixFile(dir / "mtxa.dll", 3, {{0, 2, {pd::test::Code({1, 1})}}}, message));
  o = RunCli({"matrix", "verify", dir.Path().string()});
  EXPECT_EQ(o.code, 1);
  EXPECT_NE(o.out.find("中14保13\td=0\tt=2\tkey=9\tsize=1\tbound=2\t未覆盖 22\n"), std::string::npos) << o.out;

  o = RunCli({"matrix", "verify", (dir / "empty")});
  EXPECT_EQ(o.code, 2);

  // An empty or cut library file is damaged, not a library without designs.
  for (const size_t size : {size_t{0}, size_t{100}}) {
    std::filesystem::resize_file(dir / "mtxa.dll", size);
    o = RunCli({"matrix", "verify", dir.Path().string()});
    EXPECT_EQ(o.code, 1) << size;
    EXPECT_NE(o.err.find("缩水库文件不完整"), std::string::npos) << o.err;
  }
}

}  // namespace
