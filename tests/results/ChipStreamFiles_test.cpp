/*
 * Tests how a TChipStream set loads and saves result files and formats printable reports. Helpers
 * build binary images byte by byte, so tests can write headers that disagree with the records or
 * damage them on purpose. An image is a 32-byte header followed by one raw record per bet line.
 * The header holds four little-endian int32 fields (bet total, record count, width, multiple
 * count) and then 16 reserved bytes. LoadFromResultFile is given binary, plain-text, media and
 * report files. It returns the bet total read, 0 for a missing file and -1 for a refused one. Load
 * tests start from a set that already holds bets and compare its bytes before and after, because a
 * refused or missing file must leave the set as it was.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "base/FileSizeLimit.h"
#include "base/ScratchFolder.h"
#include "base/TextCodec.h"
#include "model/unt_AChipFunc.h"
#include "results/unt_ChipStream.h"
#include "results/unt_ResultText.h"

using namespace pd;
using pd::test::FileSizeLimit;
using pd::test::ReadFile;
using pd::test::ScratchFolder;
using pd::test::WriteFile;

namespace {

// 72 bets, in the order the set writes a group's codes.
const char* kSelection = "0(013)3(01)31(03)10(013)1(03)33";

// Parses one bet line into the fixed-size binary record that the tests store and compare.
TBinChipF Parse(const std::string& text) {
  TBinChipF chip;
  TAChipFunc::StrToBinChipF(text, chip);
  return chip;
}

// With false, lines come back bare; with true, each gets an "n=" prefix.
std::vector<std::string> Texts(const TChipStream& set) {
  std::vector<std::string> list;
  set.GetChipStrings(list, false);
  return list;
}

// Copies the whole image, header and reserved bytes included, so two states can be compared byte
// for byte.
std::string Bytes(const TChipStream& set) {
  return std::string(set.Bytes().begin(), set.Bytes().end());
}

// Appends little-endian, low byte first: 14 becomes 0E 00 00 00. Going through uint32_t turns -1
// into four FF bytes.
void PutInt32(std::string& bytes, int32_t value) {
  const auto v = static_cast<uint32_t>(value);
  for (int shift = 0; shift < 32; shift += 8) bytes += static_cast<char>((v >> shift) & 0xFF);
}

// Takes the image by value, so the caller's copy stays intact.
std::string WithByte(std::string bytes, size_t at, int value) {
  bytes[at] = static_cast<char>(value);
  return bytes;
}

// A binary result file: header with recognisable reserved bytes, then records.
std::string Image(int32_t total, int32_t count, int32_t width, int32_t multiples,
                  const std::vector<std::string>& records) {
  // Header fields are written as given and never computed from the records, so a case can make
  // them lie.
  std::string bytes;
  PutInt32(bytes, total);
  PutInt32(bytes, count);
  PutInt32(bytes, width);
  PutInt32(bytes, multiples);
  // The reserved bytes run 0xA0 to 0xAF, distinct and non-zero, so a round trip that zeroed or
  // shifted them would show.
  for (int i = 0; i < 16; ++i) bytes += static_cast<char>(0xA0 + i);
  for (const auto& record : records) {
    const TBinChipF chip = Parse(record);
    // Each record is the raw kMatchCount bytes of the parsed chip; with 14 matches the second
    // record starts at byte 46.
    bytes.append(reinterpret_cast<const char*>(chip.data()), kMatchCount);
  }
  return bytes;
}

// Builds through AddChip, so the set keeps its own header totals.
TChipStream SetOf(const std::vector<std::string>& records) {
  TChipStream set;
  for (const auto& record : records) set.AddChip(record);
  return set;
}

}  // namespace

TEST(ChipStreamFiles, BinaryFileRoundTripIsByteExact) {
  ScratchFolder folder;
  // The total is 74 = 72 from kSelection + 1 + 1; a "#" position still leaves the line one bet.
  const std::string image = Image(74, 3, 14, 1, {kSelection, "31031031031031", "3103103103103#"});
  WriteFile(folder / "in.zsf", image);

  TChipStream set;
  ASSERT_EQ(set.LoadFromResultFile(folder / "in.zsf"), 74);
  EXPECT_EQ(set.RecordCount(), 3);
  EXPECT_EQ(set.MultipleCount(), 1);
  EXPECT_EQ(Bytes(set), image) << "header and reserved bytes are kept";

  // Saving returns the number of records written (3), while loading returned the bet total (74).
  ASSERT_EQ(set.SaveToResultFile(folder / "out.zsf"), 3);
  EXPECT_EQ(ReadFile(folder / "out.zsf"), image);
}

TEST(ChipStreamFiles, DamagedBinaryFilesAreRefusedAndChangeNothing) {
  // Two single records under a header that agrees with them; most damaged cases are derived from
  // this image.
  const std::string good = Image(2, 2, 14, 0, {"31031031031031", "10310310310310"});
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"shorter than the header", good.substr(0, 20)},
      {"width not 14", Image(2, 2, 13, 0, {"31031031031031", "10310310310310"})},
      {"more records than the file holds",
       Image(3, 3, 14, 0, {"31031031031031", "10310310310310"})},
      {"negative record count", Image(2, -1, 14, 0, {"31031031031031", "10310310310310"})},
      {"a code byte of a code that does not exist", WithByte(good, 32 + 3, 0xFF)},
      {"the bit of code 2", WithByte(good, 32 + 14 + 13, 0x04)},
      {"a record without a code", [&] {
         // Zeroes all 14 bytes of the first record, which starts right after the 32-byte header.
         std::string bytes = good;
         bytes.replace(32, 14, std::string(14, '\0'));
         return bytes;
       }()},
  };
  // Offsets count from the 32-byte header: 32 + 3 is the fourth byte of the first record and 32 +
  // 14 + 13 the last byte of the second.
  ScratchFolder folder;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile(folder / "bad.zsf", c.bytes);
    // Each case starts from a fresh 72-bet set, so any partial read would show in both the bytes
    // and the total.
    TChipStream set = SetOf({kSelection});
    const std::string before = Bytes(set);
    EXPECT_EQ(set.LoadFromResultFile(folder / "bad.zsf"), -1);
    EXPECT_EQ(set.LastError(), kBadFileMessage);
    EXPECT_EQ(Bytes(set), before);
    EXPECT_EQ(set.BetTotal(), 72);
  }
}

TEST(ChipStreamFiles, HeaderTotalsThatDisagreeWithTheRecordsAreRecounted) {
  // Every position holds all three codes, so each record is 3^14 = 4782969 bets and nine make
  // 43046721.
  const std::string all = "(310)(310)(310)(310)(310)(310)(310)(310)(310)(310)(310)(310)(310)(310)";
  struct Case {
    const char* what;
    std::string bytes;
    int64_t bets;
    bool multiples;
    bool noted;
  } cases[] = {
      {"as written", Image(4, 2, 14, 1, {"31031031031031", "(310)0310310310310"}), 4, true, false},
      {"any positive multiple count says there are multiples",
       Image(4, 2, 14, 2, {"31031031031031", "(310)0310310310310"}), 4, true, false},
      {"bet total too high", Image(9, 2, 14, 0, {"31031031031031", "10310310310310"}), 2, false, true},
      {"multiples said to be none", Image(4, 2, 14, 0, {"31031031031031", "(310)0310310310310"}), 4, true, true},
      {"nine whole spaces said to be nine bets", Image(9, 9, 14, 0, std::vector<std::string>(9, all)),
       9LL * 4782969, true, true},
  };
  ScratchFolder folder;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile(folder / "in.zsf", c.bytes);
    TChipStream set;
    // The return is recounted from the records, not taken from the header: a header total of 9
    // over records of 1 + 1 bets gives 2.
    EXPECT_EQ(set.LoadFromResultFile(folder / "in.zsf"), c.bets);
    EXPECT_EQ(set.BetTotal(), c.bets);
    EXPECT_EQ(set.MultipleCount() > 0, c.multiples);
    // A note is expected only when the header was corrected; a header multiple count of 2 over one
    // multiple record draws none, because the cases treat any positive count as agreeing.
    EXPECT_EQ(!set.LoadNote().empty(), c.noted);
  }
}

TEST(ChipStreamFiles, MissingFileChangesNothing) {
  ScratchFolder folder;
  for (const char* name : {"none.zsf", "none.txt", "none.zsm"}) {
    TChipStream set = SetOf({kSelection});
    // A missing file returns 0, not the -1 of a refused file, for each of the three extensions.
    EXPECT_EQ(set.LoadFromResultFile(folder / name), 0) << name;
    EXPECT_EQ(Texts(set), std::vector<std::string>{kSelection}) << name;
  }
}

TEST(ChipStreamFiles, TextFileRoundTripPutsSinglesFirst) {
  ScratchFolder folder;
  TChipStream set = SetOf({kSelection, "31031031031031", "(13)1031031031031", "3103103103103#"});
  // Lines are written in stored order, each ended with CRLF.
  ASSERT_EQ(set.SaveToResultFile(folder / "out.TXT"), 4);
  EXPECT_EQ(ReadFile(folder / "out.TXT"),
            "0(013)3(01)31(03)10(013)1(03)33\r\n31031031031031\r\n(13)1031031031031\r\n"
            "3103103103103#\r\n");

  TChipStream loaded;
  // 76 = 72 + 1 + 2 + 1. Reading back puts the two single lines before the two multiples, and each
  // group keeps its file order.
  ASSERT_EQ(loaded.LoadFromResultFile(folder / "out.TXT"), 76);
  EXPECT_EQ(Texts(loaded), (std::vector<std::string>{"31031031031031", "3103103103103#", kSelection,
                                                     "(13)1031031031031"}));
  EXPECT_EQ(loaded.MultipleCount(), 2);
  EXPECT_EQ(loaded.RecordCount(), 4);
}

TEST(ChipStreamFiles, PlainTextReader) {
  struct Case {
    const char* what;
    std::string text;
    std::vector<std::string> records;
    int64_t bets;
  } cases[] = {
      {"13-match lines leave position 14 empty",
       "3103103103103\r\n1031031031031\r\n",
       {"3103103103103#", "1031031031031#"},
       2},
      {"a short line ends the bets, blank lines do not",
       "  31031031031031 \r\n\r\n\t10310310310310\r\n3103\r\n03103103103103\r\n",
       {"31031031031031", "10310310310310"},
       2},
      {"other characters are empty positions", "31031031031x31\n", {"31031031031#31"}, 1},
      {"UTF-8 with a byte order mark, LF only",
       "\xEF\xBB\xBF"
       "31031031031031\n0(103)3(01)31(03)10(013)1(03)33\n",
       {"31031031031031", kSelection},
       73},
  };
  // A 13-code line gets "#" at position 14. Whitespace around a line and blank lines are skipped.
  // The first short line, such as "3103", stops the read, so the full line after it is lost. In
  // the last case "(103)" comes back as "(013)" and the total is 1 + 72 = 73.
  ScratchFolder folder;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile(folder / "in.zc", c.text);
    // The set is preloaded with another bet, so each case shows that the file replaces the
    // contents rather than appending.
    TChipStream set = SetOf({"11111111111111"});
    EXPECT_EQ(set.LoadFromResultFile(folder / "in.zc"), c.bets);
    EXPECT_EQ(Texts(set), c.records);
    EXPECT_EQ(set.BetTotal(), c.bets);
  }
}

TEST(ChipStreamFiles, TextFileWithoutBetsIsRefusedAndAPartialReadIsNoted) {
  struct Case {
    const char* what;
    std::string text;
    int64_t bets;        // -1: refused, the set unchanged
    std::string note;
  } cases[] = {
      {"text before any bet", "投注\r\n31031031031031\r\n", -1, ""},
      {"three lines of junk", "hello\r\nworld\r\n!!\r\n", -1, ""},
      {"a line of bet length without a code", "abcdefghijklmn\r\n", -1, ""},
      {"bets, then something else",
       "31031031031031\r\n10310310310310\r\n3103\r\n03103103103103\r\nxyz\r\n", 2,
       "只读入了 2 行投注，其后的 3 行不是投注，未读入。"},
      {"blank lines only: an empty set", "\r\n\r\n", 0, ""},
      {"bets only", "31031031031031\r\n", 1, ""},
  };
  ScratchFolder folder;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile(folder / "in.txt", c.text);
    TChipStream set = SetOf({kSelection});
    const std::string before = Bytes(set);
    // -1 means refused. A file of blank lines returns 0 as an accepted empty read, not a refusal.
    EXPECT_EQ(set.LoadFromResultFile(folder / "in.txt"), c.bets);
    if (c.bets < 0) {
      EXPECT_EQ(set.LastError(), kBadFileMessage);
      EXPECT_EQ(Bytes(set), before);
    }
    // In the partial case the note reports 2 lines read and 3 not read: the short line "3103" and
    // the two lines after it.
    EXPECT_EQ(set.LoadNote(), c.note);
  }
}

TEST(ChipStreamFiles, TextFilePassingTheBetLimitIsRefused) {
  ScratchFolder folder;
  // 448 such lines are 448 × 4782969 = 2142770112 bets, which fits. 449 lines make 2147553081,
  // past the int32 maximum.
  std::string text;
  // 449 full multiples of 3^14 bets each pass 2147483647.
  for (int i = 0; i < 449; ++i)
    text += "(013)(013)(013)(013)(013)(013)(013)(013)(013)(013)(013)(013)(013)(013)\r\n";
  WriteFile(folder / "big.txt", text);
  TChipStream set = SetOf({kSelection});
  EXPECT_EQ(set.LoadFromResultFile(folder / "big.txt"), -1);
  EXPECT_EQ(set.LastError(), kTooManyBetsMessage);
  // The refused load leaves the earlier bet in place.
  EXPECT_EQ(Texts(set), std::vector<std::string>{kSelection});

  // Every line has the same length, so size / 449 × 448 drops exactly the last line.
  text.resize(text.size() / 449 * 448);
  WriteFile(folder / "big.txt", text);
  EXPECT_EQ(set.LoadFromResultFile(folder / "big.txt"), 448LL * 4782969);
}

TEST(ChipStreamFiles, SuperMediaFileLoadsBottomUp) {
  ScratchFolder folder;
  // Media rows are "|"-separated with the bet in the third field, and the file is GBK on disk.
  WriteFile(folder / "media.ZSM",
            base::Utf8ToGbk("Y|媒体甲|0(103)3(01)31(03)10(013)1(03)33|10-14|0-2|1\r\n"
                           "Y|媒体乙|31031031031031|12-14|0-1|1\r\n"
                           "Y|短|310310|12-14|0-1|1\r\n"
                           "Y|媒体丙|3,1,0,3,1,0,3,1,0,3,1,0,31,30|12-14|0-1|1\r\n"));
  TChipStream set;
  // Rows are taken bottom up. The comma row gives 1 × 2 × 2 = 4 bets ("31" prints as "(13)"), then
  // come 1 and 72. The six-code row is skipped.
  ASSERT_EQ(set.LoadFromResultFile(folder / "media.ZSM"), 1 + 72 + 4);
  EXPECT_EQ(Texts(set),
            (std::vector<std::string>{"310310310310(13)(03)", "31031031031031", kSelection}));
  EXPECT_EQ(set.MultipleCount(), 2);
}

TEST(ChipStreamFiles, MediaChips) {
  ScratchFolder folder;
  WriteFile(folder / "media.mdc", base::Utf8ToGbk("媒体甲|0(103)3(01)31(03)10(013)1(03)33\r\n"
                                                 "no bet here\r\n"
                                                 "媒体乙|3103103103103\r\n"
                                                 "媒体丙|31031031031031\r\n"));
  WriteFile(folder / "media.zsm", "Y|A|31031031031031|1|2|3\r\nY|B|3103103103103|1|2|3\r\nY|C|" +
                                      std::string(kSelection) + "|1|2|3\r\n");
  const auto names = [](const TArrMediaChip& chips) {
    std::vector<std::string> list;
    for (const auto& chip : chips) list.push_back(chip.name + "=" + chip.bet);
    return list;
  };
  // .mdc lines are "name|bet". The line without a bet and the 13-code bet are dropped. Entries
  // come bottom up, and the bet text stays as written ("(103)" is not reordered).
  EXPECT_EQ(names(TChipStream::LoadMediaChips(folder / "media.mdc")),
            (std::vector<std::string>{"媒体丙=31031031031031",
                                      "媒体甲=0(103)3(01)31(03)10(013)1(03)33"}));
  // For .zsm the name comes from the second field and the bet from the third; the 13-code row B is
  // dropped.
  EXPECT_EQ(names(TChipStream::LoadMediaChips(folder / "media.zsm")),
            (std::vector<std::string>{std::string("C=") + kSelection, "A=31031031031031"}));
  EXPECT_TRUE(TChipStream::LoadMediaChips(folder / "missing.mdc").empty());
  WriteFile(folder / "media.txt", "A|31031031031031\r\n");
  // A .txt file yields nothing even though its content has the "name|bet" form.
  EXPECT_TRUE(TChipStream::LoadMediaChips(folder / "media.txt").empty());
}

TEST(ChipStreamFiles, ReportLayout) {
  const TChipStream set = SetOf(
      {kSelection, "31031031031031", "(31)1031031031031", "10310310310310", "03103103103103"});
  TReportLayout layout;
  layout.singlesPerLine = 2;
  layout.numberSingles = true;
  layout.separator = "-";
  layout.pieceWidth = 4;
  layout.blockLength = 2;
  layout.multiplesPerLine = 1;
  const TReportInfo info{"2004001", "0,103,3,01,3,1,03,1,0,013,1,03,3,3"};
  const std::string text = FormatReportText(set, layout, "备注：测试", info, "2024-05-01 10:20:30");
  // The info selection has 72 bets and the set 77 = 72 + 1 + 2 + 1 + 1. Money is 154 = 77 × 2, and
  // 77 / 72 = 1.06944 prints as 106.94%. Multiples come first, one per line and padded. The three
  // singles follow two per line, labelled 3-4 and 5-5, and each is cut into pieces of 4.
  EXPECT_EQ(text,
            "以下投注结果由《澜拓胜负彩》软件提供\r\n"
            "\r\n"
            "软件主页：PoolDesk\r\n"
            "技术支持：请查看软件帮助\r\n"
            "\r\n"
            "[投注结果信息]\r\n"
            "彩票名称：中国足球胜负彩票  第2004001期\r\n"
            "投注复式：0(103)3(01)31(03)10(013)1(03)33\r\n"
            "处 理 前：72 注\r\n"
            "处理后注数: 77 注\r\n"
            "处理后资金: 154 元\r\n"
            "投注时间: 2024-05-01 10:20:30\r\n"
            "投注优化比: 106.94%\r\n"
            "备注：测试\r\n"
            "[投注处理结果]\r\n"
            "1: 0(013)3(01)31(03)10(013)1(03)33  \r\n"
            "2: (13)1031031031031                \r\n"
            "\r\n"
            "\r\n"
            "3-4: 3103-1031-031031  1031-0310-310310  \r\n"
            "5-5: 0310-3103-103103  \r\n"
            "\r\n"
            "\r\n"
            "<打印结束>\r\n");

  // Two entries per line of multiples, range labels padded to the total's width.
  TChipStream many;
  // Even i adds the multiple: 6 multiples and 5 singles out of 11, so the labels pad to two
  // digits.
  for (int i = 0; i < 11; ++i) many.AddChip(i % 2 ? "31031031031031" : "(13)1031031031031");
  layout = TReportLayout{};
  layout.multiplesPerLine = 2;
  layout.singlesPerLine = 4;
  layout.numberSingles = false;
  layout.separator = "";
  layout.pieceWidth = 7;
  // With an empty info selection the ratio prints as 0.00%.
  const std::string manyText = FormatReportText(many, layout, "", {"1", ""}, "t");
  // The comparison starts at the section title, so the header figures play no part in it.
  const std::string result = manyText.substr(manyText.find("[投注处理结果]"));
  EXPECT_EQ(result,
            "[投注处理结果]\r\n"
            " 1- 2: (13)1031031031031  (13)1031031031031  \r\n"
            " 3- 4: (13)1031031031031  (13)1031031031031  \r\n"
            " 5- 6: (13)1031031031031  (13)1031031031031  \r\n\r\n"
            "31031031031031  31031031031031  31031031031031  31031031031031  \r\n"
            "31031031031031  \r\n\r\n"
            "<打印结束>\r\n");
  EXPECT_NE(manyText.find("投注优化比: 0.00%\r\n"), std::string::npos);
  EXPECT_EQ(manyText.find("\r\n\r\n[投注处理结果]"), std::string::npos)
      << "no line for empty extra text";
}

TEST(ChipStreamFiles, ReportSingleIsCutIntoPieces) {
  struct Case {
    int width;
    const char* separator;
    const char* text;
  } cases[] = {
      {4, "-", "3103-1031-031031"},  {7, "|", "3103103|1031031"}, {5, " ", "31031 031031031"},
      {1, "", "31031031031031"},     {14, "-", "31031031031031"}, {0, "-", "31031031031031"},
      {3, ".", "310.310.310.31031"},
  };
  // A trailing piece shorter than the width joins the piece before it. Width 3 cuts 14 codes as
  // 3+3+3+5, width 4 as 4+4+6 and width 5 as 5+9. Widths 0 and 14 leave the bet whole.
  for (const auto& c : cases)
    EXPECT_EQ(FormatReportSingle("31031031031031", c.width, c.separator), c.text) << c.width;
}

TEST(ChipStreamFiles, ReportIsReadBackInEveryLayout) {
  // Bets made up deterministically; a few leave a match empty.
  const auto makeSet = [](int multiples, int singles) {
    TChipStream set;
    // A fixed seed for this small generator makes every run build the same bets.
    uint32_t seed = 12345;
    const auto next = [&seed] {
      seed = seed * 1103515245u + 12345u;
      return (seed >> 16) & 0x7FFF;
    };
    for (int m = 0; m < multiples; ++m) {
      std::string text;
      for (int p = 0; p < kMatchCount; ++p) {
        const char* choices[] = {"3", "1", "0", "(31)", "(10)", "(310)", "#"};
        // The first position is forced to a two- or three-code choice by m % 3. That makes every
        // record here a multiple, so MultipleCount must equal size.multiples.
        text += choices[p == 0 ? 3 + m % 3 : next() % 7];
      }
      set.AddChip(text);
    }
    // Pieces of one code joined by ": " look like labels; with the empty
    // positions around them only the whole line tells what they are.
    if (singles > 0) set.AddChip("3############1");
    for (int s = 1; s < singles; ++s) {
      std::string text;
      // "#" can be drawn only when s % 5 == 0, where the modulus 4 reaches index 3.
      for (int p = 0; p < kMatchCount; ++p) text += "310#"[next() % (s % 5 == 0 ? 4 : 3)];
      set.AddChip(text);
    }
    return set;
  };
  struct Layout {
    int singlesPerLine;
    bool numbered;
    const char* separator;
    int pieceWidth;
    int blockLength;
    int multiplesPerLine;
  } layouts[] = {
      {1, true, "-", 4, 0, 1},  {3, true, "-", 4, 5, 2},   {4, false, "", 7, 0, 1},
      {3, false, " ", 1, 0, 2}, {4, true, "|", 5, 3, 2},   {1, false, "-", 14, 0, 1},
      {3, true, "  ", 3, 0, 1}, {4, false, ": ", 4, 2, 2}, {1, true, " ", 0, 2, 1},
      {4, true, ":", 2, 0, 2},  {3, true, "*", 6, 1, 1},   {1, false, ": ", 1, 0, 1},
  };
  // The sizes cover no singles, no multiples, and 121 singles that span many lines and blocks.
  const struct { int multiples, singles; } sizes[] = {{3, 5}, {0, 7}, {4, 0}, {6, 121}};

  ScratchFolder folder;
  const std::string file = folder / "report.txt";
  for (const auto& size : sizes) {
    const TChipStream set = makeSet(size.multiples, size.singles);
    std::vector<std::string> singles, multiples;
    set.SplitChipStrings(singles, multiples);
    // Singles followed by multiples is the order the report reader yields.
    std::vector<std::string> expected = singles;
    expected.insert(expected.end(), multiples.begin(), multiples.end());

    for (const auto& l : layouts) {
      SCOPED_TRACE(testing::Message()
                   << size.multiples << "+" << size.singles << " entries, " << l.singlesPerLine
                   << " per line, separator \"" << l.separator << "\", width " << l.pieceWidth
                   << ", numbered " << l.numbered << ", block " << l.blockLength << ", "
                   << l.multiplesPerLine << " multiples per line");
      // Each layout writes from a fresh copy of the const set.
      TChipStream writer = set;
      ASSERT_TRUE(writer.WriteReport(file, l.singlesPerLine, l.numbered, "", l.separator,
                                     l.pieceWidth, l.blockLength, l.multiplesPerLine,
                                     {"2004001", kSelection}))
          << writer.LastError();
      TChipStream loaded;
      // Reading the report back must return the set's own bet total.
      ASSERT_EQ(loaded.LoadFromResultFile(file), set.BetTotal());
      EXPECT_EQ(Texts(loaded), expected);
      EXPECT_EQ(loaded.MultipleCount(), size.multiples);
    }
  }
}

TEST(ChipStreamFiles, ReportIsGbkWithCrLfOnDisk) {
  ScratchFolder folder;
  TChipStream set = SetOf({"31031031031031"});
  ASSERT_TRUE(set.WriteReport(folder / "r.txt", 1, true, "", "-", 4, 0, 1, {"1", kSelection}));
  const std::string bytes = ReadFile(folder / "r.txt");
  // "以下" and "澜拓" in GBK; the last line "<打印结束>".
  EXPECT_TRUE(bytes.starts_with("\xD2\xD4\xCF\xC2")) << bytes.substr(0, 8);
  EXPECT_NE(bytes.find("\xC0\xBD\xCD\xD8"), std::string::npos);
  EXPECT_TRUE(bytes.ends_with("\r\n<\xB4\xF2\xD3\xA1\xBD\xE1\xCA\xF8>\r\n"));
  // Every LF must follow a CR; a bare LF fails at its offset.
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\n') {
      ASSERT_TRUE(i > 0 && bytes[i - 1] == '\r') << "bare LF at " << i;
    }
  }
  // Bytes that are not valid UTF-8 show the Chinese text was converted to GBK, not written through
  // unchanged.
  EXPECT_FALSE(base::IsValidUtf8(bytes));
}

TEST(ChipStreamFiles, ReportReaderTakesOlderLayoutsAndUtf8) {
  // Entries mix spacing and padding, include a 13-code entry that reads as "3103103103103#", and
  // put two entries on one line.
  const std::string body =
      " 1: 0(103)3(01)31(03)10(013)1(03)33   \r\n"
      " 2: 3103-1031-031031   \r\n"
      " 3: 3103-1031-03103\r\n"
      " 4: 1031-0310-310310    5: 0310-3103-103103  \r\n"
      "\r\n";
  const std::string head =
      "以下投注结果由《澜拓胜负彩》软件提供\r\n"
      "投注复式：0(103)3(01)31(03)10(013)1(03)33\r\n"
      "处理后注数: 76 注\r\n"
      "投注时间: 2024-05-01 10:20:30\r\n";
  // Singles come in label order, then the multiple. The total is 76 = 1 + 1 + 1 + 1 + 72.
  const std::vector<std::string> expected{"31031031031031", "3103103103103#", "10310310310310",
                                          "03103103103103", kSelection};
  struct Case {
    const char* what;
    std::string text;
  } cases[] = {
      {"with the section title", head + "[投注处理结果]\r\n" + body + "<打印结束>\r\n"},
      {"found by its first entry", head + body + "<打印结束>\r\n"},
      {"extra text that looks like bets",
       head + "31031031031031\r\n[投注处理结果]\r\n" + body + "<打印结束>\r\n"},
  };
  ScratchFolder folder;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TChipStream set;
    // ReadReportText parses the text in memory. In the third case the bet-like line before the
    // section title is not taken as a bet.
    ASSERT_TRUE(set.ReadReportText(c.text));
    EXPECT_EQ(Texts(set), expected);
    EXPECT_EQ(set.BetTotal(), 76);
    EXPECT_EQ(set.MultipleCount(), 1);

    // The same report as a UTF-8 file, and as GBK.
    WriteFile(folder / "utf8.txt", c.text);
    WriteFile(folder / "gbk.txt", base::Utf8ToGbk(c.text));
    // The same text must load both as UTF-8 and as GBK.
    for (const char* name : {"utf8.txt", "gbk.txt"}) {
      TChipStream loaded;
      EXPECT_EQ(loaded.LoadFromResultFile(folder / name), 76) << name;
      EXPECT_EQ(Texts(loaded), expected) << name;
    }
  }
}

TEST(ChipStreamFiles, FailedSaveLeavesTheExistingFile) {
  ScratchFolder folder;
  TChipStream set = SetOf({kSelection, "31031031031031"});
  // The "missing" folder is never created, so each save fails to open its file and returns -1.
  for (const char* name : {"missing/out.zsf", "missing/out.txt"}) {
    EXPECT_EQ(set.SaveToResultFile(folder / name), -1) << name;
    EXPECT_TRUE(set.LastError().starts_with("对不起，")) << set.LastError();
  }
  EXPECT_FALSE(
      set.WriteReport(folder / "missing/r.txt", 1, true, "", "-", 4, 0, 1, {"1", kSelection}));
  EXPECT_TRUE(set.LastError().starts_with("对不起，")) << set.LastError();

  WriteFile(folder / "out.zsf", "old");
  WriteFile(folder / "out.txt", "old");
  {
    // While limit is in scope the file size limit is 8. The binary image alone is 32 + 2 × 14 = 60
    // bytes, so both saves must fail.
    FileSizeLimit limit(8);
    EXPECT_EQ(set.SaveToResultFile(folder / "out.zsf"), -1);
    EXPECT_EQ(set.SaveToResultFile(folder / "out.txt"), -1);
  }
  // The earlier content survives the failed saves, so no truncated file replaces it.
  EXPECT_EQ(ReadFile(folder / "out.zsf"), "old");
  EXPECT_EQ(ReadFile(folder / "out.txt"), "old");
}
