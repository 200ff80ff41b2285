#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "base/TempFolder.h"
#include "model/unt_BinChip.h"
#include "results/unt_UnDoList.h"

using namespace pd;

namespace {

// Every change adds one record, so the record count names the state.
void Change(TChipStream& set) { set.AddChipF(TLotChip::IndexToChipF(set.RecordCount())); }

}  // namespace

TEST(UnDoList, UndoAndRedoStepThroughCopies) {
  TChipStream set;
  TUnDoList history(set);
  EXPECT_FALSE(history.Undo());  // nothing to go back to
  EXPECT_FALSE(history.Redo());

  ASSERT_TRUE(history.Snapshot());
  Change(set);  // state 1
  EXPECT_TRUE(history.CanUndo());
  EXPECT_FALSE(history.Undo());  // back at the first state: no further undo
  EXPECT_EQ(set.RecordCount(), 0);
  EXPECT_TRUE(history.CanRedo());
  EXPECT_FALSE(history.Redo());  // forward at the newest state: no further redo
  EXPECT_EQ(set.RecordCount(), 1);
  EXPECT_EQ(set.BetTotal(), 1);

  // After undo and a new change, redo does nothing.
  history.Undo();
  ASSERT_TRUE(history.Snapshot());
  set.AddChip("33333333333333");
  EXPECT_FALSE(history.Redo());
  EXPECT_EQ(set.RecordCount(), 1);
  EXPECT_EQ(set.ReadRecord(0), TLotChip::IndexToChipF(4782968));
}

TEST(UnDoList, CapacityBoundsTheUndoSteps) {
  TChipStream set;
  TUnDoList history(set, true, 5);
  for (int i = 0; i < 7; ++i) {
    ASSERT_TRUE(history.Snapshot());
    Change(set);
  }
  EXPECT_EQ(set.RecordCount(), 7);
  int steps = 0;
  while (set.RecordCount() > 0) {
    const int before = set.RecordCount();
    history.Undo();
    if (set.RecordCount() == before) break;
    ++steps;
  }
  EXPECT_EQ(steps, 4);  // undoing from the top spends one slot on the newest state
  EXPECT_EQ(set.RecordCount(), 3);
  while (history.Redo()) {}
  EXPECT_EQ(set.RecordCount(), 7);
}

TEST(UnDoList, ChangingTheCapacityNeverRestoresAWrongCopy) {
  TChipStream set;
  TUnDoList history(set, true, 5);
  for (int i = 0; i < 4; ++i) {
    history.Snapshot();
    Change(set);
  }
  history.SetCapacity(3);
  for (int i = 0; i < 2; ++i) {
    history.Snapshot();
    Change(set);
  }
  history.SetCapacity(10);
  // Every undo step lands exactly one state back, as far as copies remain.
  int expected = 6;
  while (true) {
    const int before = set.RecordCount();
    history.Undo();
    if (set.RecordCount() == before) break;
    EXPECT_EQ(set.RecordCount(), --expected);
  }
  EXPECT_LT(expected, 6);
  EXPECT_GE(expected, 3);
}

TEST(UnDoList, DisabledTakesNoCopies) {
  TChipStream set;
  TUnDoList history(set, false);
  EXPECT_FALSE(history.Snapshot());
  Change(set);
  EXPECT_FALSE(history.CanUndo());
  EXPECT_FALSE(history.Undo());
  EXPECT_EQ(set.RecordCount(), 1);
}

TEST(UnDoList, MissingOrDamagedCopyChangesNothing) {
  TChipStream set;
  TUnDoList history(set);
  history.Snapshot();
  Change(set);
  history.Snapshot();
  Change(set);
  // Damage the copy of the state before the newest one.
  const std::string copy = base::TempFolderPath() + "/undo2.tmp";
  ASSERT_TRUE(std::filesystem::exists(copy));
  std::ofstream(copy, std::ios::binary | std::ios::trunc) << "not a result set";
  EXPECT_FALSE(history.Undo());
  EXPECT_EQ(set.RecordCount(), 2);
  EXPECT_EQ(history.LastError(), kUndoLoadFailedMessage);
  EXPECT_EQ(history.Position(), 2);

  std::filesystem::remove(copy);
  EXPECT_FALSE(history.Undo());
  EXPECT_EQ(set.RecordCount(), 2);
}
