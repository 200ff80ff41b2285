#include "filters/engine/unt_BatchRun.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "base/Progress.h"
#include "base/ScratchFolder.h"
#include "verify/unt_FltValidate.h"
#include "model/unt_AChipFunc.h"
#include "results/unt_ChipStream.h"

using namespace pd;

namespace {

void WriteScheme(const std::string& file, const char* condition) {
  std::ofstream(file, std::ios::binary) << "[过滤]\r\n常用过滤=" << condition << "\r\n[容错]\r\n总容错=N|0-0\r\n";
}

TChipStream Bets(const std::vector<const char*>& texts) {
  TChipStream set;
  for (const char* text : texts) EXPECT_GT(set.AddChip(text), 0) << text;
  return set;
}

std::vector<std::string> Texts(const TChipStream& set) {
  std::vector<std::string> out;
  for (int32_t i = 0; i < set.RecordCount(); ++i) out.push_back(TAChipFunc::BinChipFToStdStr(set.ReadRecord(i)));
  return out;
}

class BatchRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteScheme(dir / "few.zcp", "胜场数:0~5;");    // fails 6 wins and more
    WriteScheme(dir / "many.zcp", "胜场数:5~14;");  // fails 4 wins and fewer
    WriteScheme(dir / "even.zcp", "平场数:0~3;");   // fails 4 draws and more
  }
  TBatchList List(std::vector<std::pair<const char*, bool>> entries, bool tolOn, int min, int max) {
    TBatchList list;
    list.TolOn = tolOn;
    list.TolMin = min;
    list.TolMax = max;
    for (const auto& [name, ticked] : entries) list.Entries.push_back({dir / name, ticked});
    return list;
  }
  TBatchRunResult Run(const TBatchList& list, TChipStream& set, TChipStream& deleted) {
    TPreparedBatch prepared;
    std::string message;
    EXPECT_EQ(CheckBatchList(list), "");
    EXPECT_TRUE(PrepareBatchList(list, false, {}, prepared, message)) << message;
    return RunBatchFilter(set, deleted, list, prepared, nullptr, nullptr);
  }
  test::ScratchFolder dir;
};

// 3 wins: fails "many"; 5 wins: fails neither; 9 wins: fails "few"; 9 wins with 4 draws... (wins + draws
// fit 14): "33333333311110" fails "few" and "even".
const std::vector<const char*> kBets = {"33300000000000", "33333000000000", "33333333300000", "33333333311110"};

TEST_F(BatchRunTest, TwoTickedSchemesWithToleranceOneToOne) {
  TChipStream set = Bets(kBets), deleted;
  const TBatchRunResult run = Run(List({{"few.zcp", true}, {"many.zcp", true}}, true, 1, 1), set, deleted);
  ASSERT_TRUE(run.ran);
  // Failing exactly one stays; failing none (5 wins) is removed by the minimum.
  EXPECT_EQ(Texts(set), (std::vector<std::string>{"33300000000000", "33333333300000", "33333333311110"}));
  EXPECT_EQ(Texts(deleted), (std::vector<std::string>{"33333000000000"}));
  EXPECT_EQ(run.before, 4);
  EXPECT_EQ(run.after, 3);
  EXPECT_EQ(run.message.substr(0, run.message.find("\r\n\r\n")), "过滤前为：4 注。\r\n过滤后为：3 注。");

  // Three schemes, 1~1: the bet failing "few" and "even" goes.
  TChipStream again = Bets(kBets), gone;
  Run(List({{"few.zcp", true}, {"many.zcp", true}, {"even.zcp", true}}, true, 1, 1), again, gone);
  EXPECT_EQ(Texts(gone), (std::vector<std::string>{"33333000000000", "33333333311110"}));
}

TEST_F(BatchRunTest, ToleranceOffAndUntickedSchemes) {
  TChipStream set = Bets(kBets), deleted;
  Run(List({{"few.zcp", true}, {"many.zcp", true}}, false, 5, 5), set, deleted);  // off: bounds count as 0
  EXPECT_EQ(Texts(set), (std::vector<std::string>{"33333000000000"}));
  // An unticked scheme removes what it fails even though the tolerance would allow one failure.
  TChipStream strict = Bets(kBets), out;
  Run(List({{"few.zcp", false}, {"many.zcp", true}}, true, 0, 1), strict, out);
  EXPECT_EQ(Texts(strict), (std::vector<std::string>{"33300000000000", "33333000000000"}));
}

TEST_F(BatchRunTest, ListChecksAndFiles) {
  EXPECT_EQ(CheckBatchList(TBatchList{}), "对不起，请选择添加方案文件后再进行批量过滤！");
  const TBatchList missing = List({{"few.zcp", true}, {"gone.zcp", true}, {"lost.zcp", true}}, false, 0, 0);
  EXPECT_EQ(CheckBatchList(missing), "方案文件不存在，请检查或删除后重试！\r\n" + (dir / "gone.zcp"));

  const TBatchList list = List({{"few.zcp", true}, {"many.zcp", false}}, true, 1, 2);
  std::string message;
  ASSERT_TRUE(SaveBatchList(dir / "list.zcb", list, message)) << message;
  TBatchList back;
  ASSERT_TRUE(LoadBatchList(dir / "list.zcb", back, message));
  EXPECT_TRUE(back.TolOn);
  EXPECT_EQ(back.TolMin, 1);
  EXPECT_EQ(back.TolMax, 2);
  ASSERT_EQ(back.Entries.size(), 2u);
  EXPECT_EQ(back.Entries[1].FileName, dir / "many.zcp");
  EXPECT_FALSE(back.Entries[1].InTolerance);
  // Without a tolerance line the tolerance is off; a bare path is an entry.
  std::ofstream(dir / "plain.zcb", std::ios::binary) << (dir / "few.zcp") << "\r\n";
  ASSERT_TRUE(LoadBatchList(dir / "plain.zcb", back, message));
  EXPECT_FALSE(back.TolOn);
  ASSERT_EQ(back.Entries.size(), 1u);
  EXPECT_FALSE(LoadBatchList(dir / "none.zcb", back, message));

  // A scheme that cannot be prepared names itself and changes nothing.
  WriteScheme(dir / "bad.zcp", "胜场数:x~5;");
  TPreparedBatch prepared;
  EXPECT_FALSE(PrepareBatchList(List({{"few.zcp", true}, {"bad.zcp", true}}, false, 0, 0), false,
                                [](const std::string&) { return false; }, prepared, message));
  EXPECT_EQ(message, "过滤条件设置错误，过滤操作被取消！\r\n" + (dir / "bad.zcp"));
}

TEST_F(BatchRunTest, BatchesOfBatches) {
  std::string message;
  // Batch A: "few" and "many" ticked, 1~1 (rejects 5 wins); batch B: "even" strict (rejects 4 draws).
  ASSERT_TRUE(SaveBatchList(dir / "a.zcb", List({{"few.zcp", true}, {"many.zcp", true}}, true, 1, 1), message));
  ASSERT_TRUE(SaveBatchList(dir / "b.zcb", List({{"even.zcp", false}}, false, 0, 0), message));
  const TBatchList list = List({{"a.zcb", true}, {"b.zcb", true}}, true, 0, 0);
  TPreparedBatch prepared;
  ASSERT_TRUE(PrepareBatchList(list, true, {}, prepared, message)) << message;
  TChipStream set = Bets(kBets), deleted;
  const TBatchRunResult run = RunBatBatFilter(set, deleted, list, prepared, nullptr, nullptr);
  ASSERT_TRUE(run.ran);
  EXPECT_EQ(Texts(deleted), (std::vector<std::string>{"33333000000000", "33333333311110"}));
  // Allowing one rejecting batch keeps both again.
  TBatchList lenient = list;
  lenient.TolMax = 1;
  TChipStream all = Bets(kBets), none;
  RunBatBatFilter(all, none, lenient, prepared, nullptr, nullptr);
  EXPECT_EQ(all.RecordCount(), 4);
}

// A negative maximum lets no bet through; both runs must say so alike.
TEST_F(BatchRunTest, ANegativeMaximumDeletesEveryBetInBothRuns) {
  std::string message;
  ASSERT_TRUE(SaveBatchList(dir / "a.zcb", List({{"few.zcp", true}}, false, 0, 0), message));
  for (const bool ofBatches : {false, true}) {
    SCOPED_TRACE(ofBatches ? "batches of batches" : "batch");
    const TBatchList list = ofBatches ? List({{"a.zcb", true}}, true, 0, -2) : List({{"few.zcp", true}}, true, 0, -2);
    TPreparedBatch prepared;
    ASSERT_TRUE(PrepareBatchList(list, ofBatches, {}, prepared, message)) << message;
    TChipStream set = Bets(kBets), deleted;
    ofBatches ? RunBatBatFilter(set, deleted, list, prepared, nullptr, nullptr)
              : RunBatchFilter(set, deleted, list, prepared, nullptr, nullptr);
    EXPECT_EQ(set.RecordCount(), 0);
    EXPECT_EQ(deleted.RecordCount(), 4);
  }
}

// Entry lines with nothing after their fields name no scheme: they are not
// entries, and so a saved list reads back as it was.
TEST_F(BatchRunTest, EntryLinesWithoutANameAreNoEntries) {
  const TBatchList list = ParseBatchList("E|0-1\r\n@1 1 --- ---   \r\n&1 0   \r\n@1 0 --- --- a.zcp\r\n&1 1 b.zcp\r\n");
  ASSERT_EQ(list.Entries.size(), 2u);
  EXPECT_EQ(list.Entries[0].FileName, "a.zcp");
  EXPECT_EQ(list.Entries[1].FileName, "b.zcp");
  EXPECT_TRUE(list.Entries[1].InTolerance);
  const TBatchList again = ParseBatchList(BatchListText(list));
  ASSERT_EQ(again.Entries.size(), 2u);
  EXPECT_EQ(again.Entries[0].FileName, "a.zcp");
  EXPECT_FALSE(again.Entries[0].InTolerance);
}

// Cancels as soon as the judging has begun.
int Count(const std::string& text, const std::string& part) {
  int n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
  return n;
}

TEST_F(BatchRunTest, ValidationReportsChangeNothing) {
  const TBatchList list = List({{"few.zcp", true}, {"many.zcp", true}}, true, 1, 1);
  TPreparedBatch prepared;
  std::string message, html;
  ASSERT_TRUE(PrepareBatchList(list, false, {}, prepared, message));
  TChipStream set;
  ASSERT_EQ(set.AddChip("33(310)00000000000"), 3);  // 3, 3 and 2 wins… plus kBets below
  for (const char* bet : kBets) set.AddChip(bet);
  ASSERT_TRUE(BatchValidationHtml(set, list, prepared, false, false, nullptr, html, message));
  EXPECT_EQ(set.RecordCount(), 5);  // the multiple is still one record
  EXPECT_NE(html.find("<title>澜拓胜负彩批量方案过滤校验结果</title>"), std::string::npos);
  EXPECT_NE(html.find(">方案2</td>"), std::string::npos);
  // Removed: 5 wins (no scheme failed, below the minimum) only.
  EXPECT_EQ(Count(html, "滤除"), 1);
  EXPECT_NE(html.find("33333000000000</td><td><font color=blue>√</font></td><td><font color=blue>√</font></td>"
                      "<td><font color=red>滤除</font></td><td>0</td>"),
            std::string::npos);
  ASSERT_TRUE(BatchValidationHtml(set, list, prepared, false, true, nullptr, html, message));
  EXPECT_EQ(Count(html, "保留"), 6);  // the three bets of the multiple and three of kBets

  const std::string batchFile = dir / "a.zcb";
  ASSERT_TRUE(SaveBatchList(batchFile, list, message));
  const TBatchList ofBatches = List({{"a.zcb", true}}, false, 0, 0);
  TPreparedBatch batches;
  ASSERT_TRUE(PrepareBatchList(ofBatches, true, {}, batches, message));
  TChipStream four = Bets(kBets);
  ASSERT_TRUE(BatchValidationHtml(four, ofBatches, batches, true, false, nullptr, html, message));
  EXPECT_NE(html.find("<title>澜拓胜负彩批量批量方案过滤校验结果</title>"), std::string::npos);
  EXPECT_EQ(Count(html, "<tr><td width=\"112\" nowrap>"), 4);  // every bet has a row
  EXPECT_NE(html.find("<tr><td>过滤注数</td><td>1</td>"), std::string::npos);
  EXPECT_NE(html.find("<tr><td>保留注数</td><td>3</td>"), std::string::npos);
}

struct CancelWhileJudging : base::NullProgress {
  void SetText(const std::string& text) override { judging = text.rfind("正在进行批量过滤处理", 0) == 0; }
  void ApplyPosition(int64_t position) override {
    if (judging && position > 0) base::CancelFlag() = true;
  }
  bool judging = false;
};

TEST_F(BatchRunTest, CancelLeavesTheSets) {
  TChipStream set, deleted;
  ASSERT_EQ(set.AddChip("(31)(31)(31)33333333333"), 8);  // a multiple: split first
  ASSERT_EQ(deleted.AddChip("11111111111111"), 1);
  const TBatchList list = List({{"few.zcp", true}}, false, 0, 0);
  TPreparedBatch prepared;
  std::string message;
  ASSERT_TRUE(PrepareBatchList(list, false, {}, prepared, message));
  CancelWhileJudging progress;
  const TBatchRunResult run = RunBatchFilter(set, deleted, list, prepared, &progress, nullptr);
  base::CancelFlag() = false;
  EXPECT_TRUE(run.cancelled);
  EXPECT_EQ(run.message, "批量过滤操作被取消！");
  EXPECT_EQ(set.BetTotal(), 8);
  EXPECT_EQ(set.RecordCount(), 8);  // the split stays
  EXPECT_EQ(Texts(deleted), (std::vector<std::string>{"11111111111111"}));
}

}  // namespace
