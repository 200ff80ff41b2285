/*
 * Tests the text and file helpers behind the bet slip: the match block with column-limited team
 * lines, numbered part files and splitting a bet list across them, terminal game ids, and the xlsx
 * writer. File tests write into a ScratchFolder.
 */
#include "output/unt_BetSlip.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "base/ScratchFolder.h"
#include "base/TextCodec.h"

using namespace pd;

// Lines are cut at 32 columns, with each CJK character counted as two. The first team line is 19
// columns padded with 13 spaces; the second is cut after "V". A group such as "(31)" loses its
// brackets, and only as many lines as teams are written.
TEST(BetSlip, MatchBlockLinesAreCutToThirtyTwoColumns) {
  const std::string block =
      SlipMatchBlock({"曼联 VS 切尔西", "Borussia Moenchengladbach VS Bayer Leverkusen"}, "(31)0(103)3333333333333");
  EXPECT_EQ(block,
            "\r\n[本期对阵及用户投注情况]\r\n"
            "[01] 曼联 VS 切尔西             \t31\r\n"
            "[02] Borussia Moenchengladbach V\t0");
}

TEST(BetSlip, PartsOfAGivenSize) {
  // The number is five digits. Only a trailing ".txt" on the last path component, in any case, is
  // kept after it; any other name gets the number at its end.
  EXPECT_EQ(PartFileName("/tmp/zc_2024.txt", 1), "/tmp/zc_2024_00001.txt");
  EXPECT_EQ(PartFileName("/tmp/zc.dat", 12), "/tmp/zc.dat_00012");
  EXPECT_EQ(PartFileName("/home/a.txt.d/zc.TXT", 2), "/home/a.txt.d/zc_00002.TXT");
  EXPECT_EQ(PartFileName("/tmp/my.txt.backup.txt", 3), "/tmp/my.txt.backup_00003.txt");
  EXPECT_EQ(PartFileName("/tmp/.txt/zc", 4), "/tmp/.txt/zc_00004");
  EXPECT_EQ(LinesPerFile("100"), 100);
  // A count that is not a number, or is empty, falls back to 200 lines.
  EXPECT_EQ(LinesPerFile("abc"), 200);
  EXPECT_EQ(LinesPerFile(""), 200);

  test::ScratchFolder dir;
  std::vector<std::string> lines(250, "31031031031031");
  std::vector<std::string> written;
  std::string message;
  // 250 lines at 100 per file make three parts. Each line is 14 characters plus CRLF, 16 bytes, so
  // the last part holds 50 × 16.
  ASSERT_TRUE(WritePartFiles(lines, 100, dir / "zc.txt", written, message)) << message;
  ASSERT_EQ(written.size(), 3u);
  EXPECT_EQ(written[2], dir / "zc_00003.txt");
  EXPECT_EQ(std::filesystem::file_size(written[0]), 100u * 16u);
  EXPECT_EQ(std::filesystem::file_size(written[2]), 50u * 16u);
}

TEST(BetSlip, TerminalGameIds) {
  // A game not in the table, such as 7, gives 0.
  const int cases[][2] = {{11, 130011}, {19, 130019}, {33, 110033}, {51, 220051}, {52, 210053}, {7, 0}};
  for (const auto& c : cases) EXPECT_EQ(TerminalGameId(c[0]), c[1]) << c[0];
}

TEST(BetSlip, SpreadsheetIsWritten) {
  test::ScratchFolder dir;
  std::string message;
  const std::string file = dir / "bets.xlsx";
  ASSERT_TRUE(WriteBetSheet(file, {"31031031031031", "11111111111111"}, {"(31)0(103)33333333333"},
                            {"中国足球胜负彩票", "2024001", "(31)0(103)33333333333", "2024-01-05 10:00:00"}, message))
      << message;
  std::ifstream in(file, std::ios::binary);
  char magic[2] = {};
  in.read(magic, 2);
  EXPECT_EQ(std::string(magic, 2), "PK");  // a zip container
  EXPECT_FALSE(std::filesystem::exists(file + ".part"));
  // A successful write leaves no ".part" file behind, and a missing target folder makes it fail.
  EXPECT_FALSE(WriteBetSheet(dir / "no/such/folder/bets.xlsx", {}, {}, {}, message));
}
