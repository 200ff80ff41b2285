/*
 * Converts a bet between its text, its value form and its base-3 index, and keeps marks per index.
 * TLotChip packs one bit per index into 64-bit words, while TLotIntChip leaves that array empty
 * and keeps an int32 counter per index instead. MarkStr, MarkChipD and IsSetChipD call the virtual
 * Mark and IsSet, so they act on bits or on counters depending on the object. A text that does not
 * parse gives -1, and the InRange check turns marking it into a no-op.
 */
#include "model/unt_BinChip.h"

#include <algorithm>

namespace pd {

TLotChip::TLotChip(int32_t entryCount) : TLotChip(entryCount, true) {}

TLotChip::TLotChip(int32_t entryCount, bool withFlags)
    : highIndex_(entryCount > 0 ? entryCount - 1 : -1) {
  // One bit per index, rounded up to whole words: 4,782,969 entries need 74,734 words. No array is
  // made when withFlags is false.
  if (withFlags && entryCount > 0)
    flags_.assign((static_cast<std::size_t>(entryCount) + 63) / 64, 0);
}

int32_t TLotChip::IndexOfStr(std::string_view bet) {
  if (bet.size() != kMatchCount) return -1;
  int32_t index = 0;
  for (int i = 0; i < kMatchCount; ++i) {
    int digit;
    switch (bet[i]) {
      case '0': digit = 0; break;
      case '1': digit = 1; break;
      case '3': digit = 2; break;
      default: return -1;
    }
    // Horner's rule with match 1 most significant: "00000000000013" ends in digits 1 and 2, giving
    // 1*3+2 = 5.
    index = index * 3 + digit;
  }
  return index;
}

int32_t TLotChip::IndexOfChipD(const TBinChipD& chip) {
  int32_t index = 0;
  for (int i = 0; i < kMatchCount; ++i) {
    int digit;
    switch (chip[i]) {
      case 0: digit = 0; break;
      case 1: digit = 1; break;
      case 3: digit = 2; break;
      default: return -1;
    }
    index = index * 3 + digit;
  }
  return index;
}

std::string TLotChip::IndexToStr(int32_t index) {
  std::string s(kMatchCount, '0');
  for (int i = 0; i < kMatchCount; ++i) {
    // Digits are peeled off from the largest weight down, so index 5 gives digit 1 at weight 3 and
    // digit 2 at weight 1, which is "...13" again.
    const int32_t digit = index / kIndexWeights[i];
    index %= kIndexWeights[i];
    if (digit == 1) s[i] = '1';
    else if (digit == 2) s[i] = '3';
  }
  return s;
}

TBinChipF TLotChip::IndexToChipF(int32_t index) {
  static constexpr uint8_t kDigitBit[3] = {1, 2, 8};
  TBinChipF chip;
  // Filled from the last match backward, because index % 3 is the least significant digit.
  for (int i = kMatchCount - 1; i >= 0; --i) {
    chip[i] = kDigitBit[index % 3];
    index /= 3;
  }
  return chip;
}

TBinChipD TLotChip::IndexToChipD(int32_t index) {
  TBinChipD chip;
  for (int i = kMatchCount - 1; i >= 0; --i) {
    chip[i] = kCodeValues[index % 3];
    index /= 3;
  }
  return chip;
}

bool TLotChip::IsSet(int32_t index) const {
  // The word is index >> 6 and the bit is index & 63; an out-of-range index reads as unset.
  return InRange(index) && ((flags_[index >> 6] >> (index & 63)) & 1u);
}

void TLotChip::Mark(int32_t index) {
  if (InRange(index)) flags_[index >> 6] |= uint64_t{1} << (index & 63);
}

void TLotChip::Unmark(int32_t index) {
  if (InRange(index)) flags_[index >> 6] &= ~(uint64_t{1} << (index & 63));
}

void TLotChip::ClearAll() { std::fill(flags_.begin(), flags_.end(), 0); }

namespace {

// Only the first group is replaced here, and each result recurses, so "(31)(10)" yields "31",
// "30", "11", "10". A group with no ")" and an empty "()" both yield nothing.
void ExpandInto(std::string& text, const std::function<void(const std::string&)>& each) {
  const std::size_t open = text.find('(');
  if (open == std::string::npos) {
    each(text);
    return;
  }
  const std::size_t close = text.find(')', open);
  if (close == std::string::npos) return;
  const std::string inside = text.substr(open + 1, close - open - 1);
  const std::string head = text.substr(0, open);
  const std::string tail = text.substr(close + 1);
  for (char c : inside) {
    if (c == ' ') continue;
    std::string next = head + c + tail;
    ExpandInto(next, each);
  }
}

}  // namespace

void ExpandGroups(std::string_view text, const std::function<void(const std::string&)>& each) {
  std::string work(text);
  ExpandInto(work, each);
}

void TLotChip::MarkStr(std::string_view text) {
  // A text that is not a 14-character bet maps to -1, which Mark drops.
  ExpandGroups(text, [this](const std::string& bet) { Mark(IndexOfStr(bet)); });
}

void TLotChip::MarkChipD(const TBinChipD& chip) { Mark(IndexOfChipD(chip)); }

bool TLotChip::IsSetChipD(const TBinChipD& chip) const { return IsSet(IndexOfChipD(chip)); }

// The counter set keeps no flags of its own: IsSet reads the counters.
TLotIntChip::TLotIntChip(int32_t entryCount)
    : TLotChip(entryCount, false), counts_(entryCount > 0 ? entryCount : 0, 0) {}

bool TLotIntChip::IsSet(int32_t index) const { return InRange(index) && counts_[index] > 0; }

void TLotIntChip::Mark(int32_t index) {
  // Repeated marks add up, while Unmark below drops the count straight to zero.
  if (InRange(index)) ++counts_[index];
}

void TLotIntChip::Unmark(int32_t index) {
  if (InRange(index)) counts_[index] = 0;
}

void TLotIntChip::ClearAll() { std::fill(counts_.begin(), counts_.end(), 0); }

bool TLotIntChip::ReachesCount(int32_t index, int32_t n) const {
  return InRange(index) && counts_[index] >= n;
}

int TLotIntChip::ToList(std::vector<std::string>& list, TIntArrayChip& counts) const {
  list.clear();
  counts.clear();
  // The walk is in index order, so the two outputs line up position by position; both are cleared
  // first.
  for (int32_t i = 0; i <= HighIndex(); ++i) {
    if (counts_[i] > 0) {
      list.push_back(IndexToStr(i));
      counts.push_back(counts_[i]);
    }
  }
  return 1;
}

}  // namespace pd
