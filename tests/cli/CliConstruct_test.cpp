// pooldesk-cli expand, from a selection and from a scheme file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "CliRunner.h"
#include "base/TextCodec.h"

TEST(CliExpand, SelectionAndScheme) {
  const std::string dir = ::testing::TempDir();
  const std::string out = dir + "expand.zsf";
  CliOutcome o = RunCli({"expand", "--mode", "普通胆拖", "--settings", "12-14",
                         "(310)(310)(310)(310)(310)(310)(310)(310)(310)(310)(310)(310)(310)(310)", "-o", out});
  ASSERT_EQ(o.code, 0) << o.err;
  EXPECT_EQ(o.out.substr(0, o.out.find("耗时")),
            "投注原式：14 个三选，0 个双选，共 4782969 注\n处理后为：393 注\n");
  o = RunCli({"results", "info", out});
  EXPECT_EQ(o.out, "bets 393\nrecords 106\nmultiples 106\n");

  // A scheme file as the program writes it: GBK, CR LF.
  const std::string scheme = dir + "expand.zcp";
  std::string message;
  ASSERT_TRUE(pd::base::WriteTextFileGbk(scheme,
                                        "[投注]\r\n彩票期号=2024001\r\n投注复式=0,103,3,01,3,1,03,1,0,013,1,03,3,3\r\n"
                                        "投注方式=全排列\r\n投注设置=\r\n",
                                        message));
  o = RunCli({"expand", "--scheme", scheme, "-o", dir + "expand.txt"});
  ASSERT_EQ(o.code, 0) << o.err;
  EXPECT_NE(o.out.find("处理后为：72 注"), std::string::npos);
}

TEST(CliExpand, Failures) {
  const std::string out = ::testing::TempDir() + "fail.zsf";
  std::filesystem::remove(out);
  struct Case {
    std::vector<std::string> args;
    int code;
    std::string err;
  } cases[] = {
      {{"expand", "--mode", "没有", "31031031031031", "-o", out}, 2,
       "unknown mode '没有'; modes: 普通胆拖, 分组胆拖, 智能胆拖, 复式胆拖, 标准注水, 冷号注水, 全排列, 设胆全排, "
       "分组叠加, 标准叠加, 尾号叠加, 全排转换, 标准缩水, 加胆缩水, 复式缩水, 概率区间, 理论奖金\n"},
      {{"expand", "--mode", "标准注水", "31031031031031", "-o", out}, 1, "对不起，投注条件设置错误或不完整！\n"},
      {{"expand", "--mode", "全排列", "3103", "-o", out}, 2, "3103 包含 4 场比赛结果！\n"},
      {{"expand", "--scheme", "/nonexistent.zcp", "-o", out}, 2, "对不起，方案文件 /nonexistent.zcp 不存在！\n"},
  };
  for (const auto& c : cases) {
    const CliOutcome o = RunCli(c.args);
    EXPECT_EQ(o.code, c.code) << c.args[2];
    EXPECT_EQ(o.err, c.err);
  }
  EXPECT_FALSE(std::filesystem::exists(out));
}
