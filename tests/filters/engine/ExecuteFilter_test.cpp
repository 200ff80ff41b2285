/*
 * Tests RunFilter, which judges a bet stream against a factory's filters, moves failing bets to a
 * deleted stream and returns a result with a summary text. A recording progress sink keeps each
 * position it is given and, when asked, raises the global cancel flag once judging has started.
 * The cases compare the kept and deleted bets against a direct count of wins and draws. They also
 * cover the refusals for empty input, no filters and failed preparation, and check that
 * cancelling, with or without an undo list, leaves the original bets recoverable.
 */
#include <gtest/gtest.h>

#include "base/Progress.h"
#include "filters/engine/unt_ExecuteFilter.h"
#include "filters/engine/unt_Filter_Factory.h"
#include "filters/kinds/unt_CommFilter.h"
#include "model/unt_AChipFunc.h"
#include "model/unt_BinChip.h"
#include "model/unt_LotFunc.h"
#include "results/unt_ChipStream.h"
#include "results/unt_UnDoList.h"

using namespace pd;

namespace {

class RecordingProgress : public base::IProgressSink {
 public:
  void SetMaximum(int64_t m) override { maximum = m; }
  int64_t Maximum() const override { return maximum; }
  int64_t Position() const override { return position; }
  void SetText(const std::string& t) override { texts.push_back(t); }
  int64_t maximum = 0, position = 0;
  std::vector<int64_t> positions;
  std::vector<std::string> texts;
  bool cancelAfterStart = false;

 protected:
  // Positions above zero mean judging has begun, so cancelling there interrupts a run partway
  // through.
  void ApplyPosition(int64_t p) override {
    position = p;
    positions.push_back(p);
    if (cancelAfterStart && p > 0) base::CancelFlag() = true;
  }
};

// Wins 3 to 9 and draws 2 to 6, nothing admitted.
void CommonScheme(TFilterFactory& factory) {
  factory.FindOrCreate("常用过滤")->Condition = "胜场数:3~9;平场数:2~6;";
}

// Reference rule for CommonScheme: it counts 3s as wins and 1s as draws in the value form of the
// record.
bool Passes(const TBinChipF& bet) {
  const TBinChipD d = TAChipFunc::BinChipFToBinChipD(bet);
  const int wins = TLotFunc::CountOfValue(d, 3), draws = TLotFunc::CountOfValue(d, 1);
  return wins >= 3 && wins <= 9 && draws >= 2 && draws <= 6;
}

}  // namespace

TEST(FilterRun, KeepsAndDeletesInOrder) {
  // The expected split comes from expanding the multiples and applying Passes, so both the
  // one-thread and two-thread runs must keep the same order.
  for (int threads : {1, 2}) {
    TChipStream current, deleted;
    current.AddChip("31031031031031");
    current.AddChip("(310)(310)(310)(310)(310)(310)(310)(310)333111");
    current.AddChip("33333333333333");
    TChipStream expanded = current;
    ASSERT_TRUE(expanded.SplitMultiples());
    TArrBinChipF wantKept, wantDeleted;
    for (const auto& bet : expanded.ReadAll()) (Passes(bet) ? wantKept : wantDeleted).push_back(bet);

    TFilterFactory factory;
    CommonScheme(factory);
    TFilterRunOptions options;
    options.threads = threads;
    const TFilterRunResult run = RunFilter(current, deleted, factory, options);
    ASSERT_TRUE(run.ran) << run.summary;
    // Two single bets plus one with eight triple positions: 2 + 3^8 = 2 + 6561 = 6563.
    EXPECT_EQ(run.before, 6563);
    EXPECT_EQ(current.ReadAll(), wantKept);
    EXPECT_EQ(deleted.ReadAll(), wantDeleted);
    EXPECT_EQ(current.BetTotal(), static_cast<int64_t>(wantKept.size()));
    // The kept stream holds only single bets afterwards.
    EXPECT_EQ(current.MultipleCount(), 0);
    EXPECT_EQ(run.summary.substr(0, run.summary.find("过滤耗时")),
              "过滤前为：6563 注。\r\n过滤后为：" + std::to_string(wantKept.size()) + " 注。\r");
    EXPECT_NE(run.summary.find("使用过滤功能后将不能保证您中奖,"), std::string::npos);
  }
}

// Each refusal leaves the stream untouched. In the third case the ask callback answers no to the
// failed preparation, and that is what turns it into a refusal.
TEST(FilterRun, Refusals) {
  TChipStream empty, deleted, bets;
  bets.AddChip("31031031031031");
  TFilterFactory none, unusable;
  unusable.FindOrCreate("冷门过滤")->Condition = "x";
  TFilterFactory common;
  CommonScheme(common);
  struct Case {
    TChipStream* set;
    TFilterFactory* factory;
    const char* summary;
  } cases[] = {
      {&empty, &common, kRunNoBetsMessage},
      {&bets, &none, kRunNoFiltersMessage},
      {&bets, &unusable, kRunPrepareFailedMessage},
  };
  for (const auto& c : cases) {
    TFilterRunOptions options;
    options.ask = [](const std::string&) { return false; };
    const TFilterRunResult run = RunFilter(*c.set, deleted, *c.factory, options);
    EXPECT_TRUE(run.refused);
    EXPECT_FALSE(run.ran);
    EXPECT_EQ(run.summary, c.summary);
  }
  EXPECT_EQ(bets.RecordCount(), 1);
  // Answering yes to the question goes on; the unusable filter deletes nothing.
  TFilterRunOptions yes;
  yes.ask = [](const std::string&) { return true; };
  EXPECT_TRUE(RunFilter(bets, deleted, unusable, yes).ran);
  EXPECT_EQ(bets.RecordCount(), 1);
}

TEST(FilterRun, EveryBetDeletedAndProgressSteps) {
  TChipStream current, deleted;
  for (int32_t i = 0; i < 250; ++i) current.AddChipF(TLotChip::IndexToChipF(i));  // all start with 0000
  TFilterFactory factory;
  // Every one of these bets fails the condition, so all of them move to deleted and the summary
  // adds its warning.
  factory.FindOrCreate("常用过滤")->Condition = "负场数:0~3";
  RecordingProgress progress;
  TFilterRunOptions options;
  options.progress = &progress;
  const TFilterRunResult run = RunFilter(current, deleted, factory, options);
  ASSERT_TRUE(run.ran);
  EXPECT_EQ(current.RecordCount(), 0);
  EXPECT_EQ(deleted.RecordCount(), 250);
  EXPECT_NE(run.summary.find("\r\n\r\n特别提醒：请检查您的过滤条件设置是否正确！\r\n原因分析："), std::string::npos);
  std::vector<int64_t> steps;
  for (int64_t p : progress.positions)
    if (p > 0) steps.push_back(p);
  ASSERT_EQ(steps.size(), 84u);  // 1, 4, 7, ... 250
  EXPECT_EQ(steps.front(), 1);
  EXPECT_EQ(steps[1], 4);
  EXPECT_EQ(steps.back(), 250);
}

// Progress raises the cancel flag at the first position above zero. With an undo list the stream
// is left empty until Undo restores it; without one the bets never leave. The flag is global, so
// it is reset after each pass.
TEST(FilterRun, CancelNeverLosesTheBets) {
  for (bool withUndo : {true, false}) {
    TChipStream current, deleted;
    for (int32_t i = 0; i < 5000; ++i) current.AddChipF(TLotChip::IndexToChipF(i * 900));
    const auto before = current.ReadAll();
    TUnDoList undo(current, withUndo);
    TFilterFactory factory;
    CommonScheme(factory);
    RecordingProgress progress;
    progress.cancelAfterStart = true;
    TFilterRunOptions options;
    options.progress = &progress;
    options.undo = &undo;
    const TFilterRunResult run = RunFilter(current, deleted, factory, options);
    EXPECT_TRUE(run.cancelled);
    EXPECT_EQ(run.summary, kRunCancelledMessage);
    if (withUndo) {
      EXPECT_EQ(current.RecordCount(), 0);  // the copy brings the bets back
      undo.Undo();
    }
    EXPECT_EQ(current.ReadAll(), before);
    base::CancelFlag() = false;
  }
}
