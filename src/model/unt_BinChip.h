// The bet index (base 3, position 1 most significant, "0"->0, "1"->1, "3"->2)
// and the bet-indexed flag and counter sets built on it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "model/unt_LotteryDef.h"

namespace pd {

inline constexpr int32_t kIndexWeights[kMatchCount] = {
    1594323, 531441, 177147, 59049, 19683, 6561, 2187, 729, 243, 81, 27, 9, 3, 1};

// Every text a standard-notation text stands for: the first group "(...)" is
// replaced by each of its characters in turn (blanks skipped), so the first
// group varies slowest. A group left open stands for nothing.
void ExpandGroups(std::string_view text, const std::function<void(const std::string&)>& each);

// A flag per bet index. Marking an index outside the set is ignored.
class TLotChip {
 public:
  explicit TLotChip(int32_t entryCount = kBetCount);
  virtual ~TLotChip() = default;

  // -1 when the text or value form is not a single bet.
  static int32_t IndexOfStr(std::string_view bet);
  static int32_t IndexOfChipD(const TBinChipD& chip);
  static std::string IndexToStr(int32_t index);
  static TBinChipF IndexToChipF(int32_t index);
  static TBinChipD IndexToChipD(int32_t index);

  virtual bool IsSet(int32_t index) const;
  virtual void Mark(int32_t index);
  virtual void Unmark(int32_t index);
  virtual void ClearAll();

  // A text with "(" stands for all the bets of its groups; each is marked.
  void MarkStr(std::string_view text);
  void MarkChipD(const TBinChipD& chip);
  bool IsSetChipD(const TBinChipD& chip) const;

  int32_t HighIndex() const { return highIndex_; }

 protected:
  TLotChip(int32_t entryCount, bool withFlags);
  bool InRange(int32_t index) const { return index >= 0 && index <= highIndex_; }

 private:
  std::vector<uint64_t> flags_;  // one bit per index
  int32_t highIndex_;
};

// A counter per bet index: Mark counts, Unmark resets.
class TLotIntChip : public TLotChip {
 public:
  explicit TLotIntChip(int32_t entryCount = kBetCount);

  bool IsSet(int32_t index) const override;
  void Mark(int32_t index) override;
  void Unmark(int32_t index) override;
  void ClearAll() override;

  bool ReachesCount(int32_t index, int32_t n) const;
  int32_t Count(int32_t index) const { return InRange(index) ? counts_[index] : 0; }
  // Every counted bet once, in index order, with its count beside it.
  int ToList(std::vector<std::string>& list, TIntArrayChip& counts) const;

 private:
  std::vector<int32_t> counts_;
};

}  // namespace pd
