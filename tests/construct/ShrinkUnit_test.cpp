/*
 * Tests the shrink step, which turns a selection into fewer bets using covering designs from a
 * matrix library; each ShrinkTest has WriteLibrary build one in a scratch folder. PlanShrink
 * reduces a selection to a shape (d positions with two codes, t with three) and a rank per
 * position. LibraryShrink and BuildWheel map design words onto the selection. ShrinkResult and
 * LibraryCovering reduce an existing bet set by tag, and GreedyCovering picks centres directly.
 * Every failure must leave the output set as it was and report a fixed message, and the global
 * cancel flag stops GreedyCovering.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>

#include "base/Progress.h"
#include "base/ScratchFolder.h"
#include "construct/MatrixFixture.h"
#include "construct/unt_Chip.h"
#include "construct/unt_MatrixFile.h"
#include "construct/unt_ShrinkUnit.h"
#include "model/unt_AChipFunc.h"
#include "model/unt_BinChip.h"
#include "model/unt_LotFunc.h"
#include "results/unt_ChipStream.h"

using namespace pd;
using namespace pd::test;

namespace {

// Four triples then ten fixed positions.
const char* kFourTriples = "310,310,310,310,3,3,3,3,3,3,3,3,3,3";

// Gives every single bet the set stands for; SplitMultiples must succeed on the local stream.
std::vector<TBinChipF> Singles(const TChipStream& set) {
  TChipStream copy = set;
  EXPECT_TRUE(copy.SplitMultiples());
  return copy.ReadAll();
}

// True when each input bet has some design bet differing in at most misses positions; no inputs
// gives true, and an empty design with any input gives false.
bool CoveredWithin(const std::vector<TBinChipF>& inputs, const std::vector<TBinChipF>& design, int misses) {
  for (const auto& bet : inputs)
    if (std::none_of(design.begin(), design.end(),
                     [&](const TBinChipF& c) { return TLotFunc::MissCount(bet, c) <= misses; }))
      return false;
  return true;
}

class ShrinkTest : public ::testing::Test {
 protected:
  // Each test gets a fresh library in its own scratch folder. The cancel flag is process-wide
  // state that another test sets, so it is cleared here.
  void SetUp() override {
    folder_ = scratch_ / "Matrix";
    ASSERT_TRUE(WriteLibrary(folder_));
    base::CancelFlag() = false;
  }
  pd::test::ScratchFolder scratch_;
  std::string folder_;
};

// Trace: positions 1, 5 and 9 hold three codes (t = 3), and positions 0, 2, 4, 6 and 10 hold two
// (d = 5). The triples take ranks 1 to 3, the doubles 4 to 8, and the first single-code position,
// 3, takes rank 9.
TEST(ShrinkPlanTest, ShapeAndRanksFollowTheChoices) {
  // Five positions of two codes and three of three: key 2^5 * 3^3 = 864.
  TShrinkPlan plan;
  ASSERT_TRUE(PlanShrink("31,310,10,3,30,310,31,1,0,310,13,3,3,3", kEmptyMask, plan));
  EXPECT_EQ(plan.d, 5);
  EXPECT_EQ(plan.t, 3);
  EXPECT_EQ(MatrixKey(plan.d, plan.t), 864u);
  // Triples take ranks 1..3 in position order, then the doubles, then the rest.
  EXPECT_EQ(plan.rank[1], 1);
  EXPECT_EQ(plan.rank[5], 2);
  EXPECT_EQ(plan.rank[9], 3);
  EXPECT_EQ(plan.rank[0], 4);
  EXPECT_EQ(plan.rank[2], 5);
  EXPECT_EQ(plan.rank[3], 9);

  // A kept position is one choice and leaves the shape.
  ASSERT_TRUE(PlanShrink("31,310,10,3,30,310,31,1,0,310,13,3,3,3", "nYnnnYnnnnnnnn", plan));
  // Positions 1 and 5 are masked, so only the triple at 9 remains in the shape; a masked position
  // becomes one choice holding every code.
  EXPECT_EQ(plan.t, 1);
  EXPECT_EQ(plan.choiceCount[1], 1);
  EXPECT_EQ(plan.choices[1][0], kAllCodes);

  // Three items, or a "#" at the last position, are both refused.
  EXPECT_FALSE(PlanShrink("31,310,10", kEmptyMask, plan));
  EXPECT_FALSE(PlanShrink("31,310,10,3,30,310,31,1,0,310,13,3,3,#", kEmptyMask, plan));
}

// Kind 3 holds the nine-word Hamming design for four triples, so the 81 bets shrink to 9. These
// cover every bet within one miss, but not with zero misses.
TEST_F(ShrinkTest, LibraryShrinkCoversTheSelection) {
  TChipStream set;
  std::string error;
  ASSERT_EQ(LibraryShrink(kFourTriples, set, 3, kEmptyMask, folder_, error), 9) << error;
  TChipStream whole;
  whole.AddChip(kFourTriples);
  EXPECT_TRUE(CoveredWithin(Singles(whole), set.ReadAll(), 1));
  EXPECT_FALSE(CoveredWithin(Singles(whole), set.ReadAll(), 0));

  // The first design word (1,1,1,1) picks the first character of each item.
  EXPECT_EQ(TAChipFunc::BinChipFToNumStr(set.ReadRecord(0)), "3,3,3,3,3,3,3,3,3,3,3,3,3,3");
}

// The masked fifth position leaves the shape at four triples. The nine design records each carry
// every code at position 4, so they stand for 9 × 3 = 27 bets.
TEST_F(ShrinkTest, KeptPositionsStayWhole) {
  // Position 5 kept whole: the shape is still four triples.
  TChipStream set;
  std::string error;
  ASSERT_EQ(LibraryShrink("310,310,310,310,310,3,3,3,3,3,3,3,3,3", set, 3, "nnnnYnnnnnnnnn", folder_, error), 27)
      << error;
  EXPECT_EQ(set.RecordCount(), 9);
  for (const auto& record : set.ReadAll()) EXPECT_EQ(record[4], kAllCodes);
}

// The fixture writes only shapes with d + t at most 4. Each failure returns -1 with its own
// message, and the set stays empty throughout.
TEST_F(ShrinkTest, LibraryFailuresLeaveTheirMessage) {
  TChipStream set;
  std::string error;
  // Five triples: the library has no design for 243.
  EXPECT_EQ(LibraryShrink("310,310,310,310,310,3,3,3,3,3,3,3,3,3", set, 3, kEmptyMask, folder_, error), -1);
  EXPECT_EQ(error, kShrinkNoShapeMessage);
  EXPECT_EQ(LibraryShrink(kFourTriples, set, 3, kEmptyMask, scratch_ / "nowhere", error), -1);
  EXPECT_EQ(error, kShrinkNotDownloadedMessage);
  EXPECT_EQ(LibraryShrink("310,310", set, 3, kEmptyMask, folder_, error), -1);
  EXPECT_EQ(error, kShrinkBadSelectionMessage);
  EXPECT_EQ(set.RecordCount(), 0);
}

// Finds the index entry for key 81 and its byte offset, header size plus index times entry size.
// Four damaged copies then overwrite the file, damaging that entry's fields or its data. Each must
// make the shrink fail with the generic message and no records.
TEST_F(ShrinkTest, DamagedFilesAreRefused) {
  const std::string path = folder_ + "/" + MatrixFileName(3);
  TMatrixFile file;
  std::string message;
  ASSERT_TRUE(file.Load(path, message));
  TMatrixEntry four{};
  for (const auto& e : file.Entries())
    if (e.key == 81) four = e;
  ASSERT_EQ(four.count, 9u);
  // Returns 0 if key 81 is missing, a case the count check above already rules out.
  const size_t entryAt = [&] {
    const auto entries = file.Entries();
    for (size_t i = 0; i < entries.size(); ++i)
      if (entries[i].key == 81) return kMatrixHeaderSize + i * kMatrixEntrySize;
    return size_t{0};
  }();

  struct Case {
    const char* name;
    std::function<void(std::string&)> damage;
  };
  const std::vector<Case> cases = {
      {"count past the end", [&](std::string& b) { b[entryAt + 4] = '\x7f'; b[entryAt + 5] = '\x7f'; }},
      {"data before the index", [&](std::string& b) { b[entryAt + 8] = 1; b[entryAt + 9] = 0; b[entryAt + 10] = 0; }},
      {"a code value 0 in use", [&](std::string& b) { b[four.dataPos - 1] = 0; }},
      {"truncated data", [&](std::string& b) { b.resize(four.dataPos - 1 + 8); }},
  };
  // Each case starts from the intact bytes, so damage never piles up across cases.
  const std::string good = file.Bytes();
  for (const auto& c : cases) {
    std::string bytes = good;
    c.damage(bytes);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    TChipStream set;
    std::string error;
    EXPECT_EQ(LibraryShrink(kFourTriples, set, 3, kEmptyMask, folder_, error), -1) << c.name;
    EXPECT_EQ(error, kShrinkFailedMessage) << c.name;
    EXPECT_EQ(set.RecordCount(), 0) << c.name;
  }
}

// Each mode with its settings must pass CheckSettings and give the listed total. With the fixture,
// four triples yield 9 bets from the kind 3 Hamming design, or 3 from the three constant words in
// the other kinds. The mask after ":" keeps position 5 whole for 27 bets.
TEST_F(ShrinkTest, ReductionModesThroughTheConstruction) {
  struct Case {
    const char* mode;
    const char* settings;
    const char* selection;
    int64_t bets;
  };
  const Case cases[] = {
      {kModeShrink, "中14保13", kFourTriples, 9},
      {kModeShrink, "中14保12", kFourTriples, 3},
      {kModeMultiShrink, "中14保11复式", kFourTriples, 3},
      {kModeDanShrink, "中14保13:nnnnYnnnnnnnnn", "310,310,310,310,310,3,3,3,3,3,3,3,3,3", 27},
  };
  for (const auto& c : cases) {
    TChip chip;
    TChipStream set;
    chip.SetTarget(&set);
    chip.selection = c.selection;
    chip.modeName = c.mode;
    chip.modeSettings = c.settings;
    chip.matrixFolder = folder_;
    ASSERT_TRUE(chip.CheckSettings()) << c.mode;
    EXPECT_EQ(chip.Execute(), c.bets) << c.mode << " " << chip.GetError();
  }
  // "加胆缩水" without its mask fails.
  TChip chip;
  TChipStream set;
  chip.SetTarget(&set);
  chip.selection = kFourTriples;
  chip.modeName = kModeDanShrink;
  chip.modeSettings = "中14保13";
  chip.matrixFolder = folder_;
  // CheckSettings is skipped here; Execute itself returns -1.
  EXPECT_EQ(chip.Execute(), -1);
}

TEST_F(ShrinkTest, SmartDanTuoJoinsBothStages) {
  TChip chip;
  TChipStream set;
  chip.SetTarget(&set);
  chip.selection = kFourTriples;
  chip.modeName = kModeSmartDanTuo;
  // Stage 1 is asked for directly after PrepareSelection and must give 9 bets; Execute then runs
  // both stages into set.
  chip.modeSettings = "13";  // at most one triple takes its other codes: 9 bets
  chip.matrixFolder = folder_;
  std::vector<std::string> stage1;
  ASSERT_TRUE(chip.PrepareSelection());
  ASSERT_TRUE(chip.SmartDanTuoStage1(stage1));
  ASSERT_EQ(stage1.size(), 9u);
  const int64_t total = chip.Execute();
  ASSERT_GT(total, 0) << chip.GetError();
  std::vector<std::string> all;
  for (const auto& bet : set.ReadAll()) all.push_back(TAChipFunc::BinChipFToStdStr(bet));
  // Sorting lets adjacent_find catch repeats and binary_search look up each stage 1 bet.
  std::sort(all.begin(), all.end());
  EXPECT_TRUE(std::adjacent_find(all.begin(), all.end()) == all.end()) << "no bet twice";
  for (const auto& bet : stage1) EXPECT_TRUE(std::binary_search(all.begin(), all.end(), bet));
  // Stage 2 is the three constant words; the all-"3" one is already a stage 1 bet.
  EXPECT_EQ(total, static_cast<int64_t>(stage1.size()) + 2);
}

// The covering of a set as the plain definition has it: every design bet in
// order, compared with every input bet not yet covered.
std::vector<TBinChipF> PlainLibraryCovering(const std::vector<TBinChipF>& inputs,
                                            const std::vector<TBinChipF>& design, int misses) {
  // Walks design bets in order. Each one marks every still-uncovered input within misses, and it
  // is kept only if it marked at least one, so a design bet whose inputs were all taken earlier is
  // dropped. The downward inner loop does not change which bets are kept.
  std::vector<bool> covered(inputs.size(), false);
  std::vector<TBinChipF> kept;
  for (const auto& c : design) {
    bool used = false;
    for (size_t j = inputs.size(); j-- > 0;)
      if (!covered[j] && TLotFunc::MissCount(c, inputs[j]) <= misses) covered[j] = used = true;
    if (used) kept.push_back(c);
  }
  return kept;
}

// For one to three misses and four input sizes, the shrink must keep exactly the design bets
// PlainLibraryCovering keeps, in the same order.
TEST_F(ShrinkTest, LibraryCoveringMatchesThePlainDefinition) {
  TChipStream whole;
  whole.AddChip(kFourTriples);
  const std::vector<TBinChipF> space = Singles(whole);  // 81 bets
  std::mt19937 random(7);
  for (int misses : {1, 2, 3}) {
    for (size_t size : {3, 8, 40, 81}) {
      // Three bets that hold every code keep the union whole; the rest at random, repeats allowed.
      std::vector<TBinChipF> inputs{space[0], space[40], space[80]};
      while (inputs.size() < size) inputs.push_back(space[random() % space.size()]);
      // The fixed seed 7 makes the random fill repeatable; repeated inputs check that duplicates
      // do not add kept bets.
      TChipStream set;
      set.Rewrite(inputs, static_cast<int64_t>(inputs.size()));
      TChipStream design;
      std::string error;
      // BuildWheel gets no work path and builds the design from the union of the inputs.
      ASSERT_GT(BuildWheel(set.UnionText(), {}, misses, folder_, design, error), 0) << error;
      const auto expected = PlainLibraryCovering(inputs, design.ReadAll(), misses);

      std::string message;
      const int tag = 100 + misses;
      // Tag 101 takes the index-based one-miss covering; compare the general one directly.
      const int64_t bets = misses == 1 ? LibraryCovering(set, 1, folder_, nullptr, message)
                                       : ShrinkResult(set, tag, folder_, nullptr, message);
      ASSERT_EQ(bets, static_cast<int64_t>(expected.size())) << misses << " " << size << " " << message;
      EXPECT_EQ(set.ReadAll(), expected) << misses << " " << size;
    }
  }
}

// The Hamming design covers each bet within one miss, so one input keeps one design bet. The whole
// space keeps all nine, sorted by their bet index.
TEST_F(ShrinkTest, OneMissCoveringKeepsAMarkedDesignBetPerInput) {
  TChipStream whole;
  whole.AddChip(kFourTriples);
  const std::vector<TBinChipF> space = Singles(whole);
  // A single bet: exactly one design bet within one miss of it.
  for (size_t pick : {size_t{0}, size_t{13}, size_t{80}}) {
    TChipStream set;
    set.Rewrite({space[pick]}, 1);
    std::string message;
    ASSERT_EQ(ShrinkResult(set, 101, folder_, nullptr, message), 1) << message;
    EXPECT_LE(TLotFunc::MissCount(set.ReadRecord(0), space[pick]), 1);
  }
  // The whole selection: the design itself, in index order.
  TChipStream set;
  set.Rewrite(space, 81);
  std::string message;
  ASSERT_EQ(ShrinkResult(set, 101, folder_, nullptr, message), 9) << message;
  const auto kept = set.ReadAll();
  EXPECT_TRUE(CoveredWithin(space, kept, 1));
  EXPECT_TRUE(std::is_sorted(kept.begin(), kept.end(), [](const TBinChipF& a, const TBinChipF& b) {
    return TLotChip::IndexOfChipD(TAChipFunc::BinChipFToBinChipD(a)) <
           TLotChip::IndexOfChipD(TAChipFunc::BinChipFToBinChipD(b));
  }));
}

// Both files are overwritten with one word for four triples. Tags 101 and 102 must then return
// kShrinkFailed, give the generic message and leave all 81 bets in place.
TEST_F(ShrinkTest, AFaultyDesignLeavesTheSetAsItWas) {
  // A one-word design for four triples cannot cover them with one or two misses.
  std::vector<TMatrixDesign> designs{{0, 4, {Code({1, 1, 1, 1})}}};
  std::string message;
  ASSERT_TRUE(WriteMatrixFile(folder_ + "/" + MatrixFileName(3), 3, designs, message));
  ASSERT_TRUE(WriteMatrixFile(folder_ + "/" + MatrixFileName(2), 2, designs, message));
  TChipStream whole;
  whole.AddChip(kFourTriples);
  const std::vector<TBinChipF> space = Singles(whole);
  for (int tag : {101, 102}) {
    TChipStream set;
    set.Rewrite(space, 81);
    EXPECT_EQ(ShrinkResult(set, tag, folder_, nullptr, message), kShrinkFailed) << tag;
    EXPECT_EQ(message, kShrinkFailedMessage);
    EXPECT_EQ(set.ReadAll(), space) << tag;
  }
}

// A refused shape must not create the work file. A successful wheel writes its 9 bets there in a
// form LoadFromResultFile reads back unchanged.
TEST_F(ShrinkTest, AFailedWheelWritesNoWorkFile) {
  TChipStream out;
  std::string error;
  const std::string work = scratch_ / "~TempTZ.tmp";
  EXPECT_EQ(BuildWheel("310,310,310,310,310,3,3,3,3,3,3,3,3,3", work, 1, folder_, out, error), -1);
  EXPECT_EQ(error, kShrinkNoShapeMessage);
  EXPECT_FALSE(std::filesystem::exists(work));
  EXPECT_EQ(BuildWheel(kFourTriples, work, 1, folder_, out, error), 9);
  TChipStream loaded;
  EXPECT_EQ(loaded.LoadFromResultFile(work), 9);
  EXPECT_EQ(loaded.ReadAll(), out.ReadAll());
}

// 600 random bet indexes plus one repeat. The kept centres must cover every input within misses,
// and no two kept centres may lie within misses of each other. With zero misses the kept count
// equals the number of distinct inputs.
TEST(GreedyCoveringTest, KeepsCentresThatCoverEveryBet) {
  std::mt19937 random(11);
  std::vector<TBinChipF> inputs;
  for (int i = 0; i < 600; ++i) inputs.push_back(TLotChip::IndexToChipF(static_cast<int32_t>(random() % 6561)));
  inputs.push_back(inputs[5]);  // a repeat
  for (int misses : {0, 1, 2, 4}) {
    TChipStream set;
    set.Rewrite(inputs, static_cast<int64_t>(inputs.size()));
    const int64_t kept = GreedyCovering(set, misses, nullptr);
    const auto result = set.ReadAll();
    ASSERT_EQ(kept, static_cast<int64_t>(result.size()));
    EXPECT_TRUE(CoveredWithin(inputs, result, misses)) << misses;
    // Kept bets keep their former order and are pairwise more than k apart.
    for (size_t a = 0; a < result.size(); ++a)
      for (size_t b = a + 1; b < result.size(); ++b)
        ASSERT_GT(TLotFunc::MissCount(result[a], result[b]), misses) << misses;
    if (misses == 0) {
      std::vector<std::string> distinct;
      for (const auto& bet : inputs) distinct.push_back(TAChipFunc::BinChipFToStdStr(bet));
      std::sort(distinct.begin(), distinct.end());
      EXPECT_EQ(kept, std::unique(distinct.begin(), distinct.end()) - distinct.begin());
    }
  }
}

// With the flag set before the call, GreedyCovering returns kShrinkCancelled and the set keeps its
// 2000 bets; the flag is cleared again so later tests run.
TEST(GreedyCoveringTest, CancelLeavesTheSetUnchanged) {
  std::vector<TBinChipF> inputs;
  for (int32_t i = 0; i < 2000; ++i) inputs.push_back(TLotChip::IndexToChipF(i * 7));
  TChipStream set;
  set.Rewrite(inputs, 2000);
  base::CancelFlag() = true;
  EXPECT_EQ(GreedyCovering(set, 1, nullptr), kShrinkCancelled);
  base::CancelFlag() = false;
  EXPECT_EQ(set.ReadAll(), inputs);
  EXPECT_EQ(set.BetTotal(), 2000);
}

// Tags outside the handled ones return 0 and read nothing, so an empty folder path is enough.
TEST(ShrinkResultTest, OtherTagsDoNothing) {
  TChipStream set;
  set.AddChip("3,3,3,3,3,3,3,3,3,3,3,3,3,3");
  std::string message;
  for (int tag : {0, 21, 100, 201}) EXPECT_EQ(ShrinkResult(set, tag, "", nullptr, message), 0) << tag;
  EXPECT_EQ(set.RecordCount(), 1);
}

// The separators, CR LF after the first line and a lone CR after the second, are part of the
// expected text.
TEST(ShrinkReportTest, Text) {
  EXPECT_EQ(ShrinkReport("81", 9, 0.25), "缩水处理前：81 注\r\n缩水处理后：9 注\r耗时：0.25秒");
}

}  // namespace
