// Import and export of the results text files against a real SQLite file.
#include "data/unt_ResultsFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/ScratchFolder.h"
#include "base/TextCodec.h"
#include "data/LotAdoDM.h"
#include "data/unt_LotIssue.h"

namespace fs = std::filesystem;
using pd::TdmLottery;
using pd::TResultsImport;
using pd::test::ReadFile;
using pd::test::ScratchFolder;
using pd::test::WriteFile;

namespace {

const std::string kHeader = "[中国足球胜负彩票]\r\n";

class ResultsFileTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dm.Open(pd::BuildConnectionText(folder / "zc.db", ""))) << dm.LastError(); }

  // Every row as "issue|EndTime|Result|Sale|Count1|Bonus1|Count2|Bonus2", in issue order.
  std::vector<std::string> Rows(TdmLottery& db) {
    std::vector<std::string> rows;
    db.ForEachRow("SELECT * FROM FL_Issue ORDER BY LotIssue", {}, [&](const pd::TDbRow& row) {
      std::string line;
      for (const char* column : {"LotIssue", "EndTime", "Result", "Sale", "Count1", "Bonus1", "Count2", "Bonus2"})
        line += (line.empty() ? "" : "|") + (row.IsNull(column) ? std::string("NULL") : row.Str(column));
      rows.push_back(line);
      return true;
    });
    return rows;
  }

  TResultsImport Import(const std::string& text) {
    TResultsImport report;
    EXPECT_TRUE(pd::ImportResultsText(dm, text, report)) << report.message;
    return report;
  }

  ScratchFolder folder;
  TdmLottery dm;
};

}  // namespace

TEST(ResultsFile, TwoSpacesEndAFieldAndMissingFieldsAreEmpty) {
  struct Case {
    const char* line;
    std::vector<std::string> first;  // the leading fields; the rest must be empty
  };
  const Case cases[] = {
      {"a  b", {"a", "b"}},
      {"a    b", {"a", "", "b"}},  // an empty field between
      {"a   b", {"a", "b"}},       // the odd space is trimmed away
      {"a b  c", {"a b", "c"}},
      {"2024001", {"2024001"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const std::vector<std::string> fields = pd::SplitResultsLine(c.line);
    ASSERT_EQ(fields.size(), 12u);
    for (std::size_t i = 0; i < fields.size(); ++i)
      EXPECT_EQ(fields[i], i < c.first.size() ? c.first[i] : "") << i;
  }
}

TEST(ResultsFile, LinesThatBreakTheRulesAreRejectedWhole) {
  struct Case {
    const char* line;
    bool accepted;
    const char* result;
    long long sale;
  };
  const Case cases[] = {
      {"2024001  2024-01-05  31031031031031  12345  1  500000  20  8000", true, "31031031031031", 12345},
      {"2024001  2024-01-05    0  0  0  0  0", true, "", 0},   // undrawn: empty result
      {"2024001  2024-01-05  0  9", true, "", 9},             // "0" older exports wrote for an empty result
      {"2024001", true, "", 0},                               // all fields missing
      {"2024001  2024-1-5 20:00:00  3103103103103*", true, "3103103103103*", 0},
      {"2024001  2024-01-05  3103103103103", false, "", 0},     // 13 codes
      {"2024001  2024-01-05  12345abc", false, "", 0},
      {"2024001  2024-01-05  ##############", false, "", 0},   // no code at all
      {"../../etc  2024-01-05", false, "", 0},                 // an issue must be an issue number
      {"202401  2024-01-05", false, "", 0},
      {"20240011  2024-01-05", false, "", 0},
      {"2024001  2024-02-30  310", false, "", 0},             // no such day
      {"2024001  soon  310", false, "", 0},
      {"2024001  2024-01-05  310310310310312", false, "", 0},  // 15 codes
      {"2024001  2024-01-05  3102", false, "", 0},
      {"2024001  2024-01-05  31031031031031  12'3", false, "", 0},
      {"2024001  2024-01-05  31031031031031  1.5e3", true, "31031031031031", 1500},
      {"    2024-01-05  310", false, "", 0},                   // no issue: trimmed away to a date
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    int rejected = -1;
    const auto lines = pd::ParseResultsText(kHeader + c.line + "\r\n", &rejected);
    if (!c.accepted) {
      // A line trimmed to start with its date has the date as its issue, and then no date.
      EXPECT_TRUE(lines.empty());
      EXPECT_EQ(rejected, 1);
      continue;
    }
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(rejected, 0);
    EXPECT_EQ(lines[0].lineNumber, 2);
    EXPECT_EQ(lines[0].issue, "2024001");
    EXPECT_EQ(lines[0].result, c.result);
    EXPECT_EQ(lines[0].sale, c.sale);
  }
}

TEST_F(ResultsFileTest, ExportThenImportRestoresTheIssues) {
  const std::string source =
      "some note before the header\r\n"
      "2023999  2023-12-01  33333333333333  1  1  1  1  1\r\n"
      "[anything]\r\n"
      "2024001  2024-01-05  31031031031031  12345678  3  1500000  45  20000\r\n"
      "\r\n"
      "  2024002  2024-01-12  31031031031031  22  0  0  1  7  \r\n"
      "2024003  2024-01-19    0  0  0  0  0\r\n"
      "2024004  2024-01-26\r\n";
  const TResultsImport first = Import(source);
  EXPECT_EQ(first.imported, 4);
  EXPECT_EQ(first.message, "开奖记录导入完毕，本次共成功导入 4 条记录！");
  const std::vector<std::string> expected = {
      "2024001|2024-01-05 00:00:00|31031031031031|12345678|3|1500000|45|20000",
      "2024002|2024-01-12 00:00:00|31031031031031|22|0|0|1|7",
      "2024003|2024-01-19 00:00:00||0|0|0|0|0",
      "2024004|2024-01-26 00:00:00||0|0|0|0|0",
  };
  EXPECT_EQ(Rows(dm), expected);

  const std::string exported = folder / "out/开奖记录.txt";
  fs::create_directories(folder / "out");
  int count = 0;
  std::string message;
  ASSERT_TRUE(pd::ExportResultsFile(dm, exported, count, message)) << message;
  EXPECT_EQ(count, 4);
  EXPECT_EQ(message, "开奖记录导出完毕，本次共成功保存 4 条记录！");
  const std::string bytes = ReadFile(exported);
  EXPECT_EQ(bytes, pd::base::Utf8ToGbk(kHeader +
                                      "2024001  2024-01-05  31031031031031  12345678  3  1500000  45  20000\r\n"
                                      "2024002  2024-01-12  31031031031031  22  0  0  1  7\r\n"
                                      "2024003  2024-01-19    0  0  0  0  0\r\n"
                                      "2024004  2024-01-26    0  0  0  0  0\r\n"));
  EXPECT_EQ(fs::directory_iterator(folder / "out")->path().filename(), "开奖记录.txt");  // no temporary left

  TdmLottery fresh;
  ASSERT_TRUE(fresh.Open(pd::BuildConnectionText(folder / "fresh.db", "")));
  TResultsImport again;
  ASSERT_TRUE(pd::ImportResultsFile(fresh, exported, again)) << again.message;
  EXPECT_EQ(again.imported, 4);
  EXPECT_EQ(Rows(fresh), expected);

  const std::string codes = folder / "开奖号码.txt";
  ASSERT_TRUE(pd::ExportResultCodesFile(fresh, codes, count, message)) << message;
  EXPECT_EQ(count, 2);
  EXPECT_EQ(message, "开奖号码导出完毕，本次共成功保存 2 条记录！");
  EXPECT_EQ(ReadFile(codes), "31031031031031\r\n31031031031031\r\n");
}

TEST_F(ResultsFileTest, AnExistingIssueIsLeftAsItIsAndNotCounted) {
  Import(kHeader + "2024001  2024-01-05  31031031031031  100  1  2  3  4\r\n");
  const std::vector<std::string> before = Rows(dm);
  const TResultsImport second = Import(kHeader +
                                       "2024001  2024-02-05  00000000000000  999  9  9  9  9\r\n"
                                       "2024002  2024-01-12\r\n"
                                       "2024002  2024-01-13  33333333333333\r\n");  // the file's own repeat
  EXPECT_EQ(second.imported, 1);
  EXPECT_EQ(second.existing, 2);
  EXPECT_EQ(second.message, "开奖记录导入完毕，本次共成功导入 1 条记录！");
  EXPECT_EQ(Rows(dm), (std::vector<std::string>{before[0], "2024002|2024-01-12 00:00:00||0|0|0|0|0"}));
}

TEST_F(ResultsFileTest, WhatCannotBeImportedLeavesNoRowBehind) {
  struct Case {
    const char* name;
    std::string text;
    int imported;
    int rejected;
  };
  const Case cases[] = {
      {"no header", "2024001  2024-01-05  31031031031031\r\n2024002  2024-01-12\r\n", 0, 0},
      {"a broken line among good ones",
       kHeader + "2024001  2024-01-05  31031031031031\r\n2024002  2024-01-12  31031031031031  12'3\r\n"
                 "2024003  2024-01-19\r\n",
       2, 1},
      {"UTF-8 with a byte order mark", "\xEF\xBB\xBF" + kHeader + "2024001  2024-01-05  31031031031031\r\n", 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(dm.ExecSQL("DELETE FROM FL_Issue"));
    const std::string file = folder / "in.txt";
    WriteFile(file, c.text);
    TResultsImport report;
    ASSERT_TRUE(pd::ImportResultsFile(dm, file, report)) << report.message;
    EXPECT_EQ(report.imported, c.imported);
    EXPECT_EQ(report.rejected, c.rejected);
    std::string message = "开奖记录导入完毕，本次共成功导入 " + std::to_string(c.imported) + " 条记录！";
    if (c.rejected > 0)
      message += "\r\n另有 1 行不是正确的开奖记录，未导入：\r\n第 3 行：2024002  2024-01-12  31031031031031  12'3";
    EXPECT_EQ(report.message, message);
    EXPECT_EQ(dm.GetInt("SELECT COUNT(*) FROM FL_Issue", -1), c.imported);
    EXPECT_TRUE(dm.IsEmpty("SELECT * FROM FL_Issue WHERE LotIssue = '2024002'"));
  }
  // A GBK file reads like the UTF-8 one.
  const std::string gbk = folder / "gbk.txt";
  WriteFile(gbk, pd::base::Utf8ToGbk(kHeader + "2024009  2024-03-01  31031031031031\r\n"));
  TResultsImport report;
  ASSERT_TRUE(pd::ImportResultsFile(dm, gbk, report));
  EXPECT_EQ(report.imported, 1);
}

TEST_F(ResultsFileTest, TheWholeFileIsOneTransaction) {
  // The database refuses the third line: the two before it must go too.
  ASSERT_TRUE(dm.ExecSQL("CREATE TRIGGER refuse BEFORE INSERT ON FL_Issue WHEN NEW.LotIssue = '2024003' "
                         "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
  TResultsImport report;
  EXPECT_FALSE(pd::ImportResultsText(
      dm, kHeader + "2024001  2024-01-05  310\r\n2024002  2024-01-12\r\n2024003  2024-01-19\r\n", report));
  EXPECT_EQ(report.imported, 0);
  EXPECT_EQ(report.message.rfind("对不起，", 0), 0u) << report.message;
  EXPECT_EQ(dm.GetInt("SELECT COUNT(*) FROM FL_Issue", -1), 0);

  TResultsImport missing;
  EXPECT_FALSE(pd::ImportResultsFile(dm, folder / "missing.txt", missing));
  EXPECT_EQ(missing.message.rfind("对不起，", 0), 0u) << missing.message;
}

TEST_F(ResultsFileTest, NothingToExportWritesNoFile) {
  int count = -1;
  std::string message;
  EXPECT_FALSE(pd::ExportResultsFile(dm, folder / "a.txt", count, message));
  EXPECT_EQ(message, "对不起，本次没有导出任何开奖记录！");
  EXPECT_EQ(count, 0);
  Import(kHeader + "2024001  2024-01-05\r\n");  // undrawn: no codes
  EXPECT_FALSE(pd::ExportResultCodesFile(dm, folder / "b.txt", count, message));
  EXPECT_EQ(message, "对不起，本次没有导出任何开奖号码！");
  EXPECT_FALSE(fs::exists(folder / "a.txt"));
  EXPECT_FALSE(fs::exists(folder / "b.txt"));
  // A folder that does not exist: the export says so.
  EXPECT_FALSE(pd::ExportResultsFile(dm, folder / "no/such/a.txt", count, message));
  EXPECT_EQ(message.rfind("对不起，", 0), 0u) << message;
}
