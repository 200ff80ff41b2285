#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/ScratchFolder.h"
#include "base/TempFolder.h"
#include "results/unt_ResultImport.h"

using namespace pd;
using pd::test::EnvOverride;
using pd::test::ReadFile;
using pd::test::ScratchFolder;
using pd::test::WriteFile;

namespace {

std::vector<std::string> Texts(const TChipStream& set) {
  std::vector<std::string> list;
  set.GetChipStrings(list, false);
  return list;
}

// The program's temporary folder lives in the scratch folder for each test.
class ResultImportTest : public ::testing::Test {
 protected:
  void SetUp() override { base::CleanupTemporaryFiles(); }
  void TearDown() override { base::CleanupTemporaryFiles(); }

  ScratchFolder scratch_;
  EnvOverride tmpDir_{"TMPDIR", scratch_.Path().string()};
};

}  // namespace

TEST_F(ResultImportTest, InsertsTheChosenCodesAsOneMatch) {
  struct Case {
    int position;
    const char* codes;
    const char* line;
    const char* record;
  } cases[] = {
      {1, "3", "1031031031031", "31031031031031"},
      {14, "0", "3103103103103", "31031031031030"},
      {5, "1", "3103103103103", "31031103103103"},
      {2, "13", "(31)103103103103", "(13)(13)103103103103"},
      {3, "310", "3(10)31031031031", "3(01)(013)31031031031"},
      {14, "30", "(31)103103103103", "(13)103103103103(03)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.position << " " << c.codes << " " << c.line);
    WriteFile(scratch_ / "in.zc", std::string(c.line) + "\r\n");
    TChipStream target;
    target.AddChip("11111111111111");
    std::string message;
    ASSERT_TRUE(Import13MatchFile(scratch_ / "in.zc", c.position, c.codes, target, message))
        << message;
    EXPECT_EQ(Texts(target), std::vector<std::string>{c.record});
  }
}

TEST_F(ResultImportTest, ReadsUpToTheFirstEmptyLineAndRemovesItsWorkFile) {
  WriteFile(scratch_ / "in.zc", " 3103103103103 \r\n1031031031031\r\n\r\n0310310310310\r\n");
  TChipStream target;
  std::string message;
  ASSERT_TRUE(Import13MatchFile(scratch_ / "in.zc", 14, "3", target, message)) << message;
  EXPECT_EQ(Texts(target), (std::vector<std::string>{"31031031031033", "10310310310313"}));
  EXPECT_EQ(target.BetTotal(), 2);
  EXPECT_TRUE(std::filesystem::is_empty(base::TempFolderPath()));
}

TEST_F(ResultImportTest, RefusesAMissingFileOrNoCode) {
  WriteFile(scratch_ / "in.zc", "3103103103103\r\n");
  TChipStream target;
  target.AddChip("11111111111111");
  std::string message;
  EXPECT_FALSE(Import13MatchFile(scratch_ / "missing.zc", 1, "3", target, message));
  EXPECT_EQ(message, "对不起，请选择正确的投注结果文件！");
  EXPECT_FALSE(Import13MatchFile(scratch_ / "in.zc", 1, "", target, message));
  EXPECT_EQ(message, "对不起，请选择要插入的投注结果(310)！");
  EXPECT_FALSE(Import13MatchFile(scratch_ / "in.zc", 1, "2", target, message));
  EXPECT_EQ(Texts(target), std::vector<std::string>{"11111111111111"});
}

TEST_F(ResultImportTest, ExportWritesTheChosenMatchesOfEverySingleBet) {
  struct Case {
    bool autoFill;
    const char* content;
  } cases[] = {
      {false, "310\r\n311\r\n000\r\n"},
      {true, "31###########0\r\n31###########1\r\n00###########0\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.autoFill);
    TChipStream set;
    set.AddChip("3103103103103(10)");
    set.AddChip("00000000000000");
    const std::string file = scratch_ / "out.txt";
    std::string message;
    ASSERT_TRUE(ExportChosenMatches(set, "YYnnnnnnnnnnnY", c.autoFill, file, message)) << message;
    EXPECT_EQ(message, "投注结果保存成功！\r\n" + file);
    EXPECT_EQ(ReadFile(file), c.content);
    EXPECT_EQ(set.MultipleCount(), 0) << "the multiples were split";
    EXPECT_EQ(set.RecordCount(), 3);
  }
}

TEST_F(ResultImportTest, ExportRefusesAnEmptySetAndReportsAFailedSave) {
  TChipStream set;
  std::string message;
  EXPECT_FALSE(ExportChosenMatches(set, kFullMask, false, scratch_ / "out.txt", message));
  EXPECT_EQ(message, "对不起，当前投注结果为空，请先进行投注操作！");
  EXPECT_FALSE(std::filesystem::exists(scratch_ / "out.txt"));

  set.AddChip("31031031031031");
  EXPECT_FALSE(ExportChosenMatches(set, kFullMask, false, scratch_ / "missing/out.txt", message));
  EXPECT_EQ(message, "对不起，投注结果保存失败！");
}
