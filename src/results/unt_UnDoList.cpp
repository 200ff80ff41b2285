#include "results/unt_UnDoList.h"

#include <algorithm>
#include <filesystem>

#include "base/Progress.h"
#include "base/TempFolder.h"

namespace pd {

TUnDoList::TUnDoList(TChipStream& current, bool enabled, int capacity)
    : current_(current), enabled_(enabled), capacity_(std::clamp(capacity, kMinUndoCapacity, kMaxUndoCapacity)) {}

TUnDoList::~TUnDoList() {
  std::error_code ec;
  for (const auto& [position, file] : copies_) std::filesystem::remove(file, ec);
}

// Each position has a file of its own, so a change of capacity can never
// make a slot answer for the wrong copy.
std::string TUnDoList::SlotFile(int position) const {
  return base::TempFolderPath() + "/undo" + std::to_string(position + 1) + ".tmp";
}

bool TUnDoList::Save(int position) {
  const std::string file = SlotFile(position);
  if (current_.SaveToResultFile(file) < 0) {
    lastError_ = current_.LastError();
    return false;
  }
  copies_[position] = file;
  newest_ = std::max(newest_, position);
  Evict();
  return true;
}

void TUnDoList::Evict() {
  // Keep as many copies as the capacity allows, the newest ones.
  std::error_code ec;
  for (auto it = copies_.begin(); it != copies_.end();) {
    if (it->first <= newest_ - capacity_) {
      std::filesystem::remove(it->second, ec);
      it = copies_.erase(it);
    } else {
      ++it;
    }
  }
}

bool TUnDoList::Load(int position) {
  const auto it = copies_.find(position);
  std::error_code ec;
  if (it == copies_.end() || !std::filesystem::is_regular_file(it->second, ec)) return false;
  // A damaged copy fails without touching the current set.
  if (current_.LoadFromResultFile(it->second) < 0) {
    lastError_ = kUndoLoadFailedMessage;
    return false;
  }
  return true;
}

bool TUnDoList::Snapshot(base::IProgressSink* progress) {
  if (!enabled_) return false;
  if (progress) progress->ShowStep("备份当前投注结果");
  // Copies above the new one belonged to the redo chain this change ends.
  std::error_code ec;
  for (auto it = copies_.upper_bound(position_); it != copies_.end();) {
    std::filesystem::remove(it->second, ec);
    it = copies_.erase(it);
  }
  newest_ = position_ - 1;
  if (!Save(position_)) return false;
  ++position_;
  top_ = position_;
  return true;
}

bool TUnDoList::CanUndo() const {
  return enabled_ && position_ > 0 && top_ - position_ < capacity_ - 1 && copies_.count(position_ - 1) > 0;
}

bool TUnDoList::Undo() {
  if (!enabled_ || position_ <= 0 || copies_.count(position_ - 1) == 0) return false;
  // The newest state was never saved: keep it so that redo can return to it.
  if (position_ == top_ && !Save(position_)) return false;
  if (!Load(position_ - 1)) return false;
  --position_;
  return position_ > 0 && top_ - position_ < capacity_ - 1 && copies_.count(position_ - 1) > 0;
}

bool TUnDoList::Redo() {
  if (!enabled_ || position_ >= top_ || copies_.count(position_ + 1) == 0) return false;
  if (!Load(position_ + 1)) return false;
  ++position_;
  return position_ < top_;
}

void TUnDoList::SetCapacity(int n) {
  capacity_ = std::clamp(n, kMinUndoCapacity, kMaxUndoCapacity);
  Evict();
}

}  // namespace pd
