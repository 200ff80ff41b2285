// The selection frame's rules: 14 positions of codes as typed, the texts the
// frame hands out and takes back, its buttons and its code-label clicks.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace pd {

// A uniform draw from 0 to hi, both included.
using TRandomSource = std::function<int(int hi)>;
// Draws from a generator seeded by the system.
TRandomSource SystemRandomSource();

class TSelectionEntry {
 public:
  static constexpr int kPositions = 14;
  static constexpr int kPlaces = 3;

  // position 0..13; the text as the edit holds it.
  const std::string& Position(int position) const { return positions_[position]; }
  // Keeps only "0", "1", "3", at most three of them (what the edit accepts).
  void SetPosition(int position, std::string_view text);
  void Clear();
  bool IsEmpty() const;

  // Standard notation; "#" for an empty position, codes in the order typed.
  std::string GetSelection() const;
  // Items 1 to 14 of the text (either notation) into the positions; true only
  // for exactly 14 items. An empty text changes nothing.
  bool SetSelection(std::string_view text);
  // The first code of every position, "#" when empty.
  std::string GetFirstCodes() const;
  // "全部清除": every position keeps its first code.
  void ClearAll();
  // "全部选择": the missing codes appended in the order 0, 1, 3.
  void SelectAll();
  // "随机选号".
  void RandomSelection(const TRandomSource& random);

  // A click on code label `place` (1..3) of `position` (0..13).
  void ClickPlace(int position, int place, bool rightButton);

  // The code a place shows: the place-th character, "" when blank.
  static std::string PlaceCode(std::string_view text, int place);
  // The position text after a click on one of its places.
  static std::string ClickedText(std::string_view text, int place, bool rightButton);

 private:
  std::array<std::string, kPositions> positions_;
};

// Mode settings texts of the settings dialogs.

// "分组胆拖": one group is a match mask of 14 "Y"/"n" and the limits of how
// many of its matches take the first code.
struct TMaskGroup {
  std::string mask;
  int min = 0;
  int max = 0;
};
// The number of "Y" in a mask: the largest limit a group may have.
int MaskCount(std::string_view mask);
// "mask:min-max;mask:min-max".
std::string GroupDanTuoText(const std::vector<TMaskGroup>& groups);
// The groups of a saved text; false (and no groups) when a group is not
// "14 Y/n:min-max" with 0 <= min <= max <= its "Y" count.
bool ParseGroupDanTuoText(std::string_view text, std::vector<TMaskGroup>& groups);
// "分组叠加": the same text (GroupDanTuoText writes it) with masks of 42
// "Y"/"n", three per match (its first, second and third code), and limits
// 0 <= min <= max <= 14.
bool ParseGroupOverlayText(std::string_view text, std::vector<TMaskGroup>& groups);

// "冷号注水": "cold selection:min-max".
std::string ColdImmitText(std::string_view coldSelection, int min, int max);
// A saved text counts only when its ":" stands after position 13.
bool ParseColdImmitText(std::string_view text, std::string& coldSelection, int& min, int& max);
// The selection the cold-number dialog opens with: every "#" becomes "(013)".
std::string ColdImmitStartSelection(std::string_view selection);

}  // namespace pd
