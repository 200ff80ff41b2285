/*
 * Checks the chip-text helpers of TAChipFunc and the input helpers against fixed results. It
 * covers counting and summarising bets in standard notation, where groups sit in parentheses, and
 * in number notation, where items are split by commas. It also covers parsing into per-position
 * code bitsets, writing them back, validation, value form and masks, set operations on code bits,
 * and how typed keys and finished input are normalised. In the bits used here "0" is 1, "1" is 2
 * and "3" is 8, so CodeSetFromDigits("013") gives 11. Most tests are case tables run in a loop,
 * with SCOPED_TRACE naming the text under test.
 */
#include <gtest/gtest.h>

#include "TestBets.h"

#include <random>

#include "model/unt_AChipFunc.h"
#include "model/unt_InputText.h"

using namespace pd;

namespace {

// Fills the positions in list order from the first; every call in this file passes all fourteen
// values.
TBinChipF Bits(std::initializer_list<int> bytes) {
  TBinChipF chip;
  int i = 0;
  for (int b : bytes) chip[i++] = static_cast<uint8_t>(b);
  return chip;
}

}  // namespace

// Case one: (103) and (013) are triples and (01), (03), (03) are doubles, so the count is
// 3*3*2*2*2 = 72. Case two has two triples and five doubles, 9*32 = 288. An empty item makes the
// text count 0.
TEST(AChipFunc, CountsAgreeInBothNotations) {
  struct Case {
    const char* text;
    int64_t count;
    const char* summary;
  } cases[] = {
      {"0(103)3(01)31(03)10(013)1(03)33", 72, "2 个三选，3 个双选，共 72 注"},
      {"310,30,0,31,01,13,3,1,0,3,301,3,01,3", 288, "2 个三选，5 个双选，共 288 注"},
      {"31031031031031", 1, "0 个三选，0 个双选，共 1 注"},
      {"3,,1", 0, "0 个三选，0 个双选，共 0 注"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(TAChipFunc::ChipCountStr(c.text), c.count);
    EXPECT_EQ(TAChipFunc::ChipSummaryStr(c.text), c.summary);
  }
  // The bitset count agrees with the text count for the same bets, but on the next line a record
  // with no codes at all counts 1, while the text "3,,1" with one empty position counted 0.
  EXPECT_EQ(TAChipFunc::ChipCountF(Parse(cases[0].text)), 72);
  EXPECT_EQ(TAChipFunc::ChipCountF(Parse(cases[1].text)), 288);
  EXPECT_EQ(TAChipFunc::ChipCountF(TBinChipF{}), 1);  // an all-empty record counts one
}

TEST(AChipFunc, ParsingAndWriting) {
  // Groups come back in ascending code order whatever the typed order.
  EXPECT_EQ(TAChipFunc::BinChipFToStdStr(Parse("0(103)3(01)31(03)10(013)1(03)33")),
            "0(013)3(01)31(03)10(013)1(03)33");
  // Number notation writes one comma item per position, fourteen in all, with group codes bare.
  EXPECT_EQ(TAChipFunc::BinChipFToNumStr(Parse("0(103)3(01)31(03)10(013)1(03)33")),
            "0,013,3,01,3,1,03,1,0,013,1,03,3,3");

  // An empty number-notation item is an empty position.
  TBinChipF chip = Parse("3,,1");
  // The bits show the mapping: "3" is 8, the empty item is 0 and "1" is 2.
  EXPECT_EQ(chip[0], 8);
  EXPECT_EQ(chip[1], 0);
  EXPECT_EQ(chip[2], 2);
  // Converting straight from text to text turns the empty item into "#".
  EXPECT_EQ(TAChipFunc::NumToStdStr("3,,1"), "3#1");

  // Twenty items: only fourteen positions are stored.
  chip = Parse("3,3,3,3,3,3,3,3,3,3,3,3,3,1,0,0,0,0,0,0");
  // Thirteen "3" items and the "1" in item 14 are kept; the six trailing "0" items are dropped
  // without error.
  EXPECT_EQ(TAChipFunc::BinChipFToStdStr(chip), "33333333333331");

  // Standard notation stops after 14 positions; "*" is every code.
  chip = Parse("*3333333333333111");
  // The star parses to the full code set and is written back as the group (013); the three codes
  // after the fourteenth position are ignored.
  EXPECT_EQ(chip[0], kAllCodes);
  EXPECT_EQ(TAChipFunc::BinChipFToStdStr(chip), "(013)3333333333333");

  // Positions the text does not reach keep what the buffer held.
  TAChipFunc::FillAllCodes(chip);
  // Only positions 0 and 1 are overwritten, because parsing does not clear the record first, so a
  // caller that needs a clean record must reset it itself.
  TAChipFunc::StdStrToBinChipF("31", chip);
  EXPECT_EQ(chip[2], kAllCodes);
}

// These conversions work on characters, not bitsets. Groups keep their typed order ("103" stays
// "103"), and a text already in the target notation comes back unchanged. An empty item in the
// middle becomes "#" but a trailing one adds nothing, "#" and "*" pass as single items, and spaces
// around number items are dropped.
TEST(AChipFunc, NotationConversions) {
  struct Case {
    const char* from;
    const char* toNum;
    const char* toStd;
  } cases[] = {
      {"0(103)3", "0,103,3", "0(103)3"},
      {"310,30,,3", "310,30,,3", "(310)(30)#3"},
      {"310,30,", "310,30,", "(310)(30)"},
      {"3", "3", "3"},
      {"", "", ""},
      {"#*(13)", "#,*,13", "#*(13)"},
      {" 31 , 0", " 31 , 0", "(31)0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.from);
    EXPECT_EQ(TAChipFunc::StdToNumStr(c.from), c.toNum);
    EXPECT_EQ(TAChipFunc::NumToStdStr(c.from), c.toStd);
  }
}

// Each position takes a random 4-bit value masked to the three code bits and retries on zero, so
// every record counts at least 1 and validates. Both notations must parse back to the same bits
// and count the same bets.
TEST(AChipFunc, NotationRoundTripKeepsTheBets) {
  std::mt19937 rng(7);
  for (int trial = 0; trial < 2000; ++trial) {
    TBinChipF chip;
    for (int i = 0; i < kMatchCount; ++i) {
      uint8_t bits = 0;
      while (bits == 0) bits = static_cast<uint8_t>(rng() % 16) & kAllCodes;
      chip[i] = bits;
    }
    const std::string standard = TAChipFunc::BinChipFToStdStr(chip);
    const std::string number = TAChipFunc::StdToNumStr(standard);
    EXPECT_EQ(Parse(number), chip) << number;
    EXPECT_EQ(Parse(TAChipFunc::NumToStdStr(number)), chip) << number;
    EXPECT_EQ(TAChipFunc::ChipCountStr(number), TAChipFunc::ChipCountF(chip));
    EXPECT_EQ(TAChipFunc::CheckChipStr(standard, 0), "");
  }
}

// The second argument is the number of positions wanted: 0 accepts only fourteen, and a nonzero
// value accepts that count or fourteen. Messages start with the checked text. A comma is illegal
// in standard notation, and a five-code group or an empty group is reported by its position
// counted from 1, while a group repeating a code is accepted.
TEST(AChipFunc, Validation) {
  struct Case {
    const char* text;
    int expected;
    const char* message;
  } cases[] = {
      {"0(103)3(01)31(03)10(013)1(03)33", 0, ""},
      {"3102", 0, "3102 包含非法字符：2"},
      {"31,0", 0, "31,0 包含非法字符：,"},
      {"31x", 0, "31x 包含非法字符：x"},
      {"3胜1", 0, "3胜1 包含非法字符：胜"},
      {"31", 0, "31 包含 2 场比赛结果！"},
      {"31", 2, ""},
      {"3103", 4, ""},
      {"31031031031031", 9, ""},  // fourteen items always pass the count
      {"(01313)3333333333333", 0, "(01313)3333333333333 中第 1 场结果(01313)错误！"},
      {"3()333333333333", 0, "3()333333333333 中第 2 场结果()错误！"},
      {"(33)3333333333333", 0, ""},  // a repeated code passes
      {"", 0, " 包含 0 场比赛结果！"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(TAChipFunc::CheckChipStr(c.text, c.expected), c.message);
  }
}

TEST(AChipFunc, ValueFormAndMasks) {
  // A "#" position becomes 8 in value form and is written back as "#".
  const TBinChipD value = TAChipFunc::BinChipFToBinChipD(Parse("3#10333333333333"));
  EXPECT_EQ(value[1], 8);
  EXPECT_EQ(TAChipFunc::BinChipDToStr(value), "3#103333333333");
  EXPECT_EQ(TAChipFunc::BinChipFToStdStr(TAChipFunc::BinChipDToBinChipF(value)), "3#103333333333");

  TBinChipD d;
  TAChipFunc::StrToBinChipD("31x0", d);
  EXPECT_EQ(d[0], 3);
  EXPECT_EQ(d[1], 1);
  EXPECT_EQ(d[2], 0);

  // An "n" in the mask turns its position into "#"; positions beyond a short mask keep their
  // codes.
  EXPECT_EQ(TAChipFunc::ApplyMatchMask("31031031031031", "YYYYYYYYYnnnnn"), "310310310#####");
  EXPECT_EQ(TAChipFunc::ApplyMatchMask("31031031031031", "YnY"), "3#031031031031");

  // MaskToFlags returns how many flags it set: the Y at positions 0 and 13 of the first fourteen
  // characters gives 2.
  TMatchFlags flags;
  // Only the first 14 characters are read.
  EXPECT_EQ(MaskToFlags("YnnnnnnnnnnnnYYYY", flags), 2);
  EXPECT_TRUE(flags[0]);
  EXPECT_FALSE(flags[1]);
  EXPECT_TRUE(flags[13]);

  // A "*" on either side matches any code at that place; texts of different lengths never match.
  EXPECT_TRUE(MatchesWithWildcard("3*0", "310"));
  EXPECT_TRUE(MatchesWithWildcard("310", "**0"));
  EXPECT_FALSE(MatchesWithWildcard("310", "311"));
  EXPECT_FALSE(MatchesWithWildcard("31", "310"));

  // Only exactly fourteen characters, each 0, 1 or 3, form a single bet; thirteen characters, a
  // "#" or a "2" fail.
  EXPECT_TRUE(TAChipFunc::IsSingleBetStr("31031031031031"));
  EXPECT_FALSE(TAChipFunc::IsSingleBetStr("3103103103103"));
  EXPECT_FALSE(TAChipFunc::IsSingleBetStr("3103103103103#"));
  EXPECT_FALSE(TAChipFunc::IsSingleBetStr("31031031031032"));
}

// Per position, union ORs, intersection ANDs and subtraction keeps the bits of a not in b: at
// position 3, 11 minus 8 leaves 3, and at position 6, 10 minus 0 stays 10.
TEST(AChipFunc, CodeSetOperations) {
  const TBinChipF a = Bits({1, 2, 8, 11, 0, 3, 10, 9, 1, 1, 1, 1, 1, 1});
  const TBinChipF b = Bits({2, 2, 11, 8, 8, 1, 0, 9, 1, 1, 1, 1, 1, 1});
  EXPECT_EQ(TAChipFunc::UnionChipF(a, b), Bits({3, 2, 11, 11, 8, 3, 10, 9, 1, 1, 1, 1, 1, 1}));
  EXPECT_EQ(TAChipFunc::IntersectChipF(a, b), Bits({0, 2, 8, 8, 0, 1, 0, 9, 1, 1, 1, 1, 1, 1}));
  EXPECT_EQ(TAChipFunc::SubtractChipF(a, b), Bits({1, 0, 0, 3, 0, 2, 10, 0, 0, 0, 0, 0, 0, 0}));
  // Xor only where a has codes, unless asked for every position.
  EXPECT_EQ(TAChipFunc::XorChipF(a, b, false)[4], 0);
  EXPECT_EQ(TAChipFunc::XorChipF(a, b, true)[4], 8);
  EXPECT_EQ(TAChipFunc::XorChipF(a, b, false)[0], 3);

  const TBinChipF w = Bits({2, 1, 8, 0, 4, 3, 1, 1, 1, 1, 1, 1, 1, 1});
  // Parity widening pairs bit 1 with 4 and bit 2 with 8, so 2 and 8 give 10, 1 and 4 give 5, and 3
  // (1|2) gives 15. Half widening pairs 1 with 2 and 4 with 8, so 1, 2 and 3 give 3, and 4 and 8
  // give 12. Empty stays empty.
  EXPECT_EQ(TAChipFunc::WidenByParity(w), Bits({10, 5, 10, 0, 5, 15, 5, 5, 5, 5, 5, 5, 5, 5}));
  EXPECT_EQ(TAChipFunc::WidenByHalf(w), Bits({3, 3, 12, 0, 12, 3, 3, 3, 3, 3, 3, 3, 3, 3}));

  // The OR over a is 1|2|8|11|3|10|9 = 11. Digits are read as a set that ignores non-codes and
  // repeats, and a number item stops at its comma, so "31,0" gives 8|2 = 10.
  EXPECT_EQ(TAChipFunc::OrAllPositions(a), 11);
  EXPECT_EQ(TAChipFunc::CodeSetFromDigits("013"), 11);
  EXPECT_EQ(TAChipFunc::CodeSetFromDigits("3x3"), 8);
  EXPECT_EQ(TAChipFunc::CodeSetFromNumItem("31,0"), 10);
  // Zero counts as a single code, as does any one bit; 3 holds two codes.
  EXPECT_TRUE(TAChipFunc::IsSingleCode(0));
  EXPECT_TRUE(TAChipFunc::IsSingleCode(8));
  EXPECT_FALSE(TAChipFunc::IsSingleCode(3));

  TBinChipF repeated;
  // One item fills every position: "31" is 10 in all fourteen.
  TAChipFunc::ParseRepeatedItem("31", repeated);
  for (int i = 0; i < kMatchCount; ++i) EXPECT_EQ(repeated[i], 10);

  // Padding keeps one position per character: the unknown "x" leaves position 2 empty, "0" lands
  // in position 3, and the rest stay empty.
  EXPECT_EQ(TAChipFunc::PadStrToBinChipF("31x0"), Bits({8, 2, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));

  // Each code character takes the next position; the mask picks which count.
  EXPECT_EQ(TAChipFunc::MaskedCodeSet("3,1,0", "Y,n,Y"), Bits({8, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  // A mask without commas selects nothing here.
  EXPECT_EQ(TAChipFunc::MaskedCodeSet("3,1,0", "YnY"), TBinChipF{});

  // Fifteen binary digits, most significant first: 5 is 101 in the last three, and 1<<14 sets
  // digits[0].
  const auto digits = TAChipFunc::IntToBinDigits(5);
  EXPECT_EQ(digits[14], 1);
  EXPECT_EQ(digits[13], 0);
  EXPECT_EQ(digits[12], 1);
  EXPECT_EQ(digits[0], 0);
  EXPECT_EQ(TAChipFunc::IntToBinDigits(1u << 14)[0], 1);
}

TEST(AChipFunc, ItemsAndPatterns) {
  // Items are split one per position with parentheses stripped. FirstCodes takes the first typed
  // code of each item, and RestCodes the codes after it, or "#" for a single code.
  EXPECT_EQ(TAChipFunc::SplitChipItems("0(103)#"), (TStrArrayChip{"0", "103", "#"}));
  EXPECT_EQ(TAChipFunc::FirstCodes("0(103)3(01)"), "0,1,3,0");
  EXPECT_EQ(TAChipFunc::RestCodes("0(103)3(01)"), "#,03,#,1");
  const uint8_t values[14] = {0, 1, 3, 9, 2, 0, 1, 3, 3, 3, 3, 3, 3, 3};
  // In the binary pattern, values 0 and 1 give "0" and values 2 and 3 give "1". The parity pattern
  // writes the low bit, so 1 and 3 give "1". The 9 at position 3 is written "#" in both.
  EXPECT_EQ(TAChipFunc::BinaryPatternStr(values), "001#1001111111");
  EXPECT_EQ(TAChipFunc::ParityPatternStr(values), "011#0011111111");
}

// Accepted input becomes standard notation. Number items are wrapped in parentheses in typed
// order, and spaces, "-" and "_" separate items as commas do. Surrounding spaces are trimmed, and
// an empty text becomes a single "#".
TEST(InputText, NormalisesOnAcceptance) {
  struct Case {
    const char* typed;
    const char* result;
  } cases[] = {
      {"310,30,0,31,01,13,3,1,0,3,301,3,01,3", "(310)(30)0(31)(01)(13)3103(301)3(01)3"},
      {"  0(103)3(01)31(03)10(013)1(03)33  ", "0(103)3(01)31(03)10(013)1(03)33"},
      {"31 0-13_1", "(31)0(13)1"},
      {"3,,1", "3#1"},
      {"", "#"},
  };
  for (const auto& c : cases) EXPECT_EQ(NormalizeInputText(c.typed), c.result) << c.typed;
}

// Separators, Enter (13) among them, answer Comma until the text holds thirteen commas, that is
// fourteen items; then a separator or Enter answers Accept. Codes, "(" and the control characters
// 8, 22 and 3 pass through, while any other digit, letter or character is discarded.
TEST(InputText, KeysAndSeparators) {
  const std::string thirteen = "3,3,3,3,3,3,3,3,3,3,3,3,3,3";
  const std::string twelve = "3,3,3,3,3,3,3,3,3,3,3,3,3";
  struct Case {
    std::string text;
    char32_t key;
    InputKeyAction action;
  } cases[] = {
      {"3", ',', InputKeyAction::Comma},
      {"3", ' ', InputKeyAction::Comma},
      {"3", 13, InputKeyAction::Comma},
      {"3", '-', InputKeyAction::Comma},
      {"3", '_', InputKeyAction::Comma},
      {twelve, ',', InputKeyAction::Comma},
      {thirteen, ',', InputKeyAction::Accept},  // the 14th separator finishes the input
      {thirteen, 13, InputKeyAction::Accept},
      {"3", '0', InputKeyAction::Pass},
      {"3", '(', InputKeyAction::Pass},
      {"3", 8, InputKeyAction::Pass},
      {"3", 22, InputKeyAction::Pass},
      {"3", 3, InputKeyAction::Pass},
      {"3", '2', InputKeyAction::Discard},
      {"3", 'a', InputKeyAction::Discard},
      {"3", U'胜', InputKeyAction::Discard},
  };
  for (const auto& c : cases)
    EXPECT_EQ(InputKeyFor(c.text, c.key), c.action) << c.text << " key " << static_cast<int>(c.key);
}
