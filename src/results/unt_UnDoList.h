// The undo history of the current result set: a copy of the set is taken
// before every change the user may regret; undo and redo step through them.
#pragma once

#include <map>
#include <string>

#include "results/unt_ChipStream.h"

namespace pd::base {
class IProgressSink;
}

namespace pd {

inline constexpr int kMinUndoCapacity = 1;
inline constexpr int kMaxUndoCapacity = 100;
inline constexpr const char* kUndoLoadFailedMessage = "打开文件失败！\r\n文件格式错误或文件已损坏！";

class TUnDoList {
 public:
  // Copies are binary result files in the program's private temporary folder.
  explicit TUnDoList(TChipStream& current, bool enabled = true, int capacity = 5);
  ~TUnDoList();
  TUnDoList(const TUnDoList&) = delete;
  TUnDoList& operator=(const TUnDoList&) = delete;

  // Saves the current set; true when a copy was taken.
  bool Snapshot(base::IProgressSink* progress = nullptr);
  // Restores the copy before; true when a further undo is possible. False
  // and no change when there is nothing to go back to or the copy is gone.
  bool Undo();
  // Restores the copy after; true when a further redo is possible.
  bool Redo();

  void SetCapacity(int n);
  int Capacity() const { return capacity_; }
  void SetEnabled(bool on) { enabled_ = on; }
  bool Enabled() const { return enabled_; }
  int Position() const { return position_; }
  int Top() const { return top_; }
  bool CanUndo() const;
  bool CanRedo() const { return enabled_ && position_ < top_; }
  const std::string& LastError() const { return lastError_; }

 private:
  std::string SlotFile(int position) const;
  bool Save(int position);
  bool Load(int position);
  void Evict();

  TChipStream& current_;
  bool enabled_;
  int capacity_;
  int position_ = 0;
  int top_ = 0;
  int newest_ = -1;                     // newest position that has a copy
  std::map<int, std::string> copies_;   // position -> its file
  std::string lastError_;
};

}  // namespace pd
