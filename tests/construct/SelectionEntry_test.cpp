/*
 * Tests TSelectionEntry. It keeps codes from "0", "1" and "3" per position and converts between
 * per-position text and the selection notation. In that notation a single code is written bare,
 * several codes are wrapped in parentheses in the order typed, and an empty position is written
 * "#". The tests cover parsing and writing that notation, the bulk edits (clear, select all,
 * random), the click cycle over code places, and the text forms of grouped masks and cold-number
 * limits. Random selection is driven by ScriptedRandom, so each draw and the bound it was asked
 * with can be checked.
 */
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "construct/unt_SelectionEntry.h"

using namespace pd;

namespace {

// Builds an entry from notation text; the bool from SetSelection is dropped, so callers pass only
// text they expect to be read in full.
TSelectionEntry Entry(const char* selection) {
  TSelectionEntry entry;
  entry.SetSelection(selection);
  return entry;
}

// Hands out the queued draws; a draw past the queue fails the test.
struct ScriptedRandom {
  // Values handed out front first; limits records every hi argument in call order so a test can
  // check the bound of each draw.
  std::deque<int> draws;
  std::vector<int> limits;
  // The bound is recorded before the queue is checked, so an extra draw still appears in limits;
  // returning 0 after the failure lets the caller finish.
  int operator()(int hi) {
    limits.push_back(hi);
    if (draws.empty()) {
      ADD_FAILURE() << "no draw left";
      return 0;
    }
    const int v = draws.front();
    draws.pop_front();
    return v;
  }
};

}  // namespace

// "310" becomes "(310)", " 1 " loses its spaces, and the empty position 2 prints "#";
// GetFirstCodes keeps the first typed code of each position, so "310" gives "3" and "13" gives
// "1".
TEST(SelectionEntry, GetSelectionWritesStandardNotationInTypedOrder) {
  TSelectionEntry entry;
  const char* typed[] = {"310", "3", "", "01", " 1 ", "103", "0", "0", "0", "0", "0", "0", "0", "13"};
  for (int p = 0; p < TSelectionEntry::kPositions; ++p) entry.SetPosition(p, typed[p]);
  EXPECT_EQ(entry.GetSelection(), "(310)3#(01)1(103)0000000(13)");
  EXPECT_EQ(entry.GetFirstCodes(), "33#01100000001");
  EXPECT_EQ(TSelectionEntry().GetSelection(), "##############");
}

// Characters other than 0, 1 and 3 are dropped and a repeated code is kept once: "3x2 10 3" keeps
// 3, 1, 0 and skips the last 3.
TEST(SelectionEntry, PositionsKeepOnlyThreeCodes) {
  TSelectionEntry entry;
  entry.SetPosition(0, "3x2 10 3");
  EXPECT_EQ(entry.Position(0), "310");
}

// Items may be comma separated or in notation. Thirteen items set thirteen positions, leave the
// fourteenth as it was and return false. Items past fourteen are ignored but also return false.
// Blank text changes nothing.
TEST(SelectionEntry, SetSelectionFillsTheItemsItHas) {
  struct Case {
    const char* text;
    bool result;
    const char* selection;  // starting from all positions "3"
  };
  const Case cases[] = {
      {"310,30,0,31,01,13,3,1,0,3,301,3,01,3", true, "(310)(30)0(31)(01)(13)3103(301)3(01)3"},
      {"(31)0(013)11111111111", true, "(31)0(013)11111111111"},
      {"0000000000000", false, "00000000000003"},                 // 13 items: 14 kept
      {"000000000000001", false, "00000000000000"},               // more items are ignored
      {"", false, "33333333333333"},
      {"   ", false, "33333333333333"},
  };
  for (const Case& c : cases) {
    TSelectionEntry entry = Entry("33333333333333");
    EXPECT_EQ(entry.SetSelection(c.text), c.result) << c.text;
    EXPECT_EQ(entry.GetSelection(), c.selection) << c.text;
  }
}

// Each position shrinks to its first code, so "(310)" becomes "3" and "(03)" becomes "0"; position
// 4, emptied before, stays "#".
TEST(SelectionEntry, ClearAllKeepsTheFirstCode) {
  TSelectionEntry entry = Entry("(310)(03)1(13)3333333333");
  entry.SetPosition(4, "");
  entry.ClearAll();
  EXPECT_EQ(entry.GetSelection(), "3011#333333333");
}

// Missing codes are appended in the order 0, 1, 3: "1" becomes "(103)", "(30)" becomes "(301)",
// and the emptied position 13 becomes "(013)".
TEST(SelectionEntry, SelectAllAppendsMissingCodesInOrder) {
  TSelectionEntry entry = Entry("(310)(30)3(13)1000000000");
  entry.SetPosition(13, "");
  entry.SelectAll();
  EXPECT_EQ(entry.GetSelection(), "(310)(301)(301)(130)(103)(013)(013)(013)(013)(013)(013)(013)(013)(013)");
}

// Each position draws its first code with bound 3 and draws again while the value is not a code
// (2). In this script it then makes two draws with bound 4, appending each one that is a code not
// yet present. The first eight bounds, 3,3,3,4,4 then 3,4,4, show that pattern for positions 1 and
// 2.
TEST(SelectionEntry, RandomSelectionFollowsTheDraws) {
  ScriptedRandom random;
  // Position 1: 2 is redrawn, first 1; then 3 appended, 1 already there.
  // Position 2: first 0; 2 and 4 are not codes.
  // Positions 3 to 14: first 3, then 3 again and 0.
  random.draws = {2, 2, 1, 3, 1, 0, 2, 4};
  // Positions 3 to 14, twelve in all, each take 3 as first code, skip the repeated 3 and append 0,
  // giving "(30)".
  for (int p = 2; p < 14; ++p) random.draws.insert(random.draws.end(), {3, 3, 0});
  TSelectionEntry entry;
  // std::ref makes the calls reach this object rather than a copy, so draws and limits are read
  // back below.
  entry.RandomSelection(std::ref(random));
  EXPECT_EQ(entry.GetSelection(), "(13)0(30)(30)(30)(30)(30)(30)(30)(30)(30)(30)(30)(30)");
  EXPECT_TRUE(random.draws.empty());
  const std::vector<int> start = {3, 3, 3, 4, 4, 3, 4, 4};
  EXPECT_EQ(std::vector<int>(random.limits.begin(), random.limits.begin() + 8), start);
}

TEST(SelectionEntry, SystemRandomGivesValidPositions) {
  TSelectionEntry entry;
  entry.RandomSelection(SystemRandomSource());
  for (int p = 0; p < TSelectionEntry::kPositions; ++p) {
    const std::string& codes = entry.Position(p);
    ASSERT_GE(codes.size(), 1u);
    for (std::size_t i = 0; i < codes.size(); ++i) {
      // find returns the first occurrence; it equals i only when codes[i] has no earlier repeat.
      EXPECT_NE(std::string("013").find(codes[i]), std::string::npos);
      EXPECT_EQ(codes.find(codes[i]), i) << codes;  // no repeats
    }
  }
}

// A left click steps a place through the codes not used at earlier places and then back to blank,
// and any change drops the places after it; place 1 steps 0, 1, 3 and wraps with no blank. A right
// click removes the code at that place, shifting later codes down, and does nothing at place 1 or
// at an empty place.
TEST(SelectionEntry, LabelClicksCycleTheFreeCodes) {
  struct Case {
    const char* before;
    int place;
    bool right;
    const char* after;
  };
  const Case cases[] = {
      {"", 1, false, "0"},     {"0", 1, false, "1"},     {"1", 1, false, "3"},
      {"3", 1, false, "0"},    // place 1 never blank
      {"310", 1, false, "0"},  // later places cleared
      {"3", 2, false, "30"},   {"30", 2, false, "31"},   {"31", 2, false, "3"},
      {"0", 2, false, "01"},   {"01", 2, false, "03"},   {"03", 2, false, "0"},
      {"31", 3, false, "310"}, {"310", 3, false, "31"},  {"013", 3, false, "01"},
      {"0", 3, false, "01"},   // blank place 2: the edit is the concatenation
      {"310", 2, false, "3"},  {"310", 2, true, "30"},   {"310", 3, true, "31"},
      {"310", 1, true, "310"}, {"3", 2, true, "3"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TSelectionEntry::ClickedText(c.before, c.place, c.right), c.after)
        << c.before << " place " << c.place << (c.right ? " right" : "");
}

// Position 0 "(31)" gains 0 at place 3 and position 1 "3" gains 0 at place 2; the other positions
// stay "3". PlaceCode gives the code at a place, or empty text when the position is shorter.
TEST(SelectionEntry, ClickPlaceChangesOnlyItsPosition) {
  TSelectionEntry entry = Entry("(31)3333333333333");
  entry.ClickPlace(0, 3, false);
  entry.ClickPlace(1, 2, false);
  EXPECT_EQ(entry.GetSelection(), "(310)(30)333333333333");
  EXPECT_EQ(TSelectionEntry::PlaceCode("310", 3), "0");
  EXPECT_EQ(TSelectionEntry::PlaceCode("3", 2), "");
}

// Each group is written as mask, ":", min "-" max, with ";" between groups, and parsing restores
// them.
TEST(SelectionEntry, GroupDanTuoTextGoesBothWays) {
  const std::vector<TMaskGroup> groups = {{"YYYYnnnnnnnnnn", 1, 3}, {"nnnnnnnnnnYYYY", 0, 4}};
  const std::string text = GroupDanTuoText(groups);
  EXPECT_EQ(text, "YYYYnnnnnnnnnn:1-3;nnnnnnnnnnYYYY:0-4");
  std::vector<TMaskGroup> back;
  ASSERT_TRUE(ParseGroupDanTuoText(text, back));
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back[1].mask, "nnnnnnnnnnYYYY");
  EXPECT_EQ(back[1].max, 4);
  EXPECT_EQ(GroupDanTuoText({}), "");
}

TEST(SelectionEntry, GroupDanTuoTextRefusesBadGroups) {
  const char* bad[] = {
      "YYYYnnnnnnnnnn:3-5",    // more than the mask's matches
      "YYYYnnnnnnnnnn:3-1",    // min above max
      "YYYYnnnnnnnnn:1-2",     // 13 characters
      "YYYYnnnnnnnnnx:1-2",    // not Y/n
      "YYYYnnnnnnnnnn:1",      // no range
      "YYYYnnnnnnnnnn:1-2;x",  // one bad group spoils the text
  };
  // The output starts with one group, so an empty result shows that a failed parse clears it
  // rather than keeping earlier groups.
  for (const char* text : bad) {
    std::vector<TMaskGroup> groups = {{"YYYYYYYYYYYYYY", 0, 1}};
    EXPECT_FALSE(ParseGroupDanTuoText(text, groups)) << text;
    EXPECT_TRUE(groups.empty()) << text;
  }
}

// The colon must come right after a full fourteen-position selection; "3333333333333" has only
// thirteen. ColdImmitStartSelection opens each "#" to "(013)".
TEST(SelectionEntry, ColdImmitTextNeedsItsColonAfterPosition13) {
  EXPECT_EQ(ColdImmitText("(01)3333333333333", 0, 2), "(01)3333333333333:0-2");
  std::string cold;
  int min = -1, max = -1;
  ASSERT_TRUE(ParseColdImmitText("(01)3333333333333:1-3", cold, min, max));
  EXPECT_EQ(cold, "(01)3333333333333");
  EXPECT_EQ(min, 1);
  EXPECT_EQ(max, 3);
  EXPECT_TRUE(ParseColdImmitText("33333333333333:0-2", cold, min, max));
  EXPECT_FALSE(ParseColdImmitText("3333333333333:0-2", cold, min, max));  // ":" at position 13
  EXPECT_FALSE(ParseColdImmitText("6-10", cold, min, max));
  EXPECT_EQ(ColdImmitStartSelection("3#(10)#"), "3(013)(10)(013)");
}

// Overlay masks have 42 Y/n boxes, three per position. Limits above 14 are clamped to 14 and the
// text is still accepted, while a 14-character dan-tuo mask is refused. GroupDanTuoText writes
// overlay groups back with the same 42-box mask.
TEST(GroupOverlayText, FortyTwoBoxesAndLimitsUpToFourteen) {
  const std::string box42 = "YnnYnnYnnYnnYnnYnnYnnYnnYnnYnnYnnYnnYnnYnn";
  const struct {
    std::string text;
    bool ok;
  } cases[] = {
      {box42 + ":0-14", true},
      {box42 + ":3-9;" + box42 + ":1-1", true},
      {box42 + ":9-3", false},                  // min above max
      {box42.substr(0, 14) + ":1-2", false},    // a dan-tuo mask is not an overlay mask
      {box42 + ":1-15", true},                  // limits past 14 are clamped
  };
  for (const auto& c : cases) {
    std::vector<TMaskGroup> groups;
    EXPECT_EQ(ParseGroupOverlayText(c.text, groups), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(GroupDanTuoText(groups).substr(0, 42), box42);
    }
  }
  std::vector<TMaskGroup> groups;
  ASSERT_TRUE(ParseGroupOverlayText(box42 + ":1-15", groups));
  EXPECT_EQ(groups[0].max, 14);
}
