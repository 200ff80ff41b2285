/*
 * Tests the pattern-based filter kinds: hit counts against a selection, wildcard patterns, keep
 * and delete sets, size and parity patterns, substring counts, and count and parity comparisons
 * over a bet. Each filter is built by setting Condition and calling Prepare, then judged on bets
 * parsed from text and wrapped by BetOf, through Evaluate, JudgeDetailed, RawCount or JudgeBlock.
 * The randomized tests compare every kind with plain definitions computed straight from the bet
 * bytes or text, and check that block judging gives the same answer as judging bet by bet. The
 * last test checks that the factory maps each kind name to a working filter and its kind number.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "TestBets.h"
#include "filters/engine/unt_Filter_Factory.h"
#include "filters/kinds/unt_PatternFilter.h"
#include "model/unt_LotFunc.h"

using namespace pd;

namespace {

// Every test evaluates through a TCurBet filled by Set, so all filters read the same form of the
// bet.
TCurBet BetOf(const TBinChipF& record) {
  TCurBet bet;
  bet.Set(record);
  return bet;
}

// Both outputs start at -1, so a filter that never writes them shows up as a failed expectation;
// each pattern filter here must report zero for the second output.
int Errors(const TFilter& filter, const std::string& text) {
  int errors = -1, super = -1;
  filter.Evaluate(BetOf(Parse(text)), errors, super);
  EXPECT_EQ(super, 0);
  return errors;
}

// A random single bet; every fourth one a multiple at a few matches.
TBinChipF RandomRecord(std::mt19937& rng, bool multiples) {
  // Each match gets one of three single-bit values; OR-ing another of them turns a match into a
  // multiple, unless the same bit is drawn again.
  static const uint8_t bits[3] = {1, 2, 8};
  // Value-initialising first leaves every byte past kMatchCount at zero.
  TBinChipF r{};
  for (int i = 0; i < kMatchCount; ++i) r[i] = bits[rng() % 3];
  // About one record in four becomes a multiple, at up to three matches; a match may be drawn
  // twice, and a repeated bit changes nothing.
  if (multiples && rng() % 4 == 0)
    for (int n = 0; n < 3; ++n) r[rng() % kMatchCount] |= bits[rng() % 3];
  return r;
}

// Prepare failing is a non-fatal expectation, so the test goes on with the filter as it is; the
// caller owns the returned filter.
template <typename F>
std::unique_ptr<F> Prepared(const std::string& condition) {
  auto f = std::make_unique<F>();
  f->Condition = condition;
  EXPECT_TRUE(Prepare(*f)) << condition;
  return f;
}

// Plain definitions of the values, straight from the bet text or bytes.
int PlainCool(const TBinChipF& bet, const TBinChipF& selection) {
  // A match is a hit when the bet byte shares any bit with the selection byte, so a multiple
  // counts once however many of its choices are selected.
  int n = 0;
  for (int i = 0; i < kMatchCount; ++i) n += (bet[i] & selection[i]) != 0;
  return n;
}

// The pattern must have at least kMatchCount characters; "*" skips a match, and any character
// other than "1" or "0" never equals the expected one, so it fails the bet.
bool PlainEigen(const TBinChipF& bet, const std::string& pattern, bool size) {
  const TBinChipD d = TAChipFunc::BinChipFToBinChipD(bet);
  for (int i = 0; i < kMatchCount; ++i) {
    const char c = pattern[static_cast<size_t>(i)];
    if (c == '*') continue;
    // Size treats only the value 3 as "1"; parity treats 1 and 3 as "1", following the notes in
    // the eigen test.
    const bool big = size ? d[i] == 3 : d[i] == 1 || d[i] == 3;
    if (c != (big ? '1' : '0')) return false;
  }
  return true;
}

// Counts over the bet's text, brackets included, so a multiple adds each of its characters.
int CharCount(const std::string& text, char c) { return static_cast<int>(std::count(text.begin(), text.end(), c)); }

}  // namespace

TEST(CoolFilter, HitsAgainstTheSelection) {
  const struct {
    const char* condition;
    const char* bet;
    int errors;
  } cases[] = {
      // "3" at match 1 only, range 0 to 0: every bet with "3" at match 1 fails.
      {"3#############:0~0", "31031031031031", 1},
      {"3#############:0~0", "11031031031031", 0},
      // Standard notation with brackets; hits at matches 1, 2 and 14.
      {"(31)(10)###########1:3~3", "31111111111111", 0},
      {"(31)(10)###########1:0~2", "31111111111111", 1},
      // Number notation.
      {"3,1,0,#,#,#,#,#,#,#,#,#,#,#:2~3", "31111111111111", 0},
      // Two failing lines count two when nothing stops early.
      {"E|0-5\r\n3#############:0~0\r\n#3############:0~0", "33111111111111", 2},
  };
  // Each case prepares a fresh filter, so nothing carries over from one condition to the next.
  for (const auto& c : cases) EXPECT_EQ(Errors(*Prepared<TCoolFilter>(c.condition), c.bet), c.errors) << c.condition;

  // Without a tolerance the first failed line decides: counting stops there.
  auto stop = Prepared<TCoolFilter>("3#############:0~0\r\n#3############:0~0");
  // Both lines fail on "33111111111111", yet the count is 1 because evaluation stops at the first
  // failed line.
  EXPECT_EQ(Errors(*stop, "33111111111111"), 1);
  TDebugResult result;
  // Even with the early stop, the detailed judgement lists both lines; the first shows one hit,
  // outside 0~0, so its State is 1.
  JudgeDetailed(*stop, BetOf(Parse("33111111111111")), true, result);
  ASSERT_EQ(result.Items.size(), 2u);
  EXPECT_EQ(result.Items[0].Text, "3#############:0~0");
  EXPECT_EQ(result.Items[0].Value, "1");
  EXPECT_EQ(result.Items[0].State, 1);
  EXPECT_EQ(result.Result, 1);
  // RawCount ignores the early stop and counts both failing lines.
  EXPECT_EQ(RawCount(*stop, BetOf(Parse("33111111111111"))), 2);
}

TEST(CoolFilter, LinesThatCannotBeRead) {
  // Rejected conditions: no pattern, a pattern without a range, "-" in place of "~", bounds that
  // are not numbers, and a tolerance line with no pattern line after it.
  for (const char* condition : {":0~2", "31031031031031", "3:0-2", "3:x~2", "3:0~y", "E|0-1"}) {
    TCoolFilter filter;
    filter.Condition = condition;
    EXPECT_FALSE(Prepare(filter)) << condition;
  }
}

TEST(CoolFilter, FitsRangesFromPastResults) {
  TCoolFilter filter;
  std::vector<std::string> lines = {"(31)(31)(31)###########:0~14", "0#############:5~5"};
  const std::vector<TBinChipF> history = {Parse("31011111111111"), Parse("33311111111111"),
                                          Parse("00011111111111")};
  // Hits over the history: the first line scores 2, 3 and 0, giving 0~3; the second scores 0, 0
  // and 1, giving 0~1. The result counts the lines fitted.
  EXPECT_EQ(filter.FitRanges(lines, history, 10000), 2);
  EXPECT_EQ(lines[0], "(31)(31)(31)###########:0~3");
  EXPECT_EQ(lines[1], "0#############:0~1");
}

TEST(FreeFilter, PatternsKeepAndDelete) {
  const struct {
    const char* condition;
    const char* bet;
    int errors;
  } cases[] = {
      // No prefix: a delete line. Every bet starting with "3" fails.
      {"3*************", "31031031031031", 1},
      {"3*************", "11031031031031", 0},
      {"D|3*************", "31031031031031", 1},
      {"K|3*************", "31031031031031", 0},
      {"K|3*************", "01031031031031", 1},
      {"K|31031031031031", "31031031031031", 0},
      // A multiple never matches a 14-character pattern.
      {"K|**************", "(31)1031031031031", 1},
      {"D|**************", "(31)1031031031031", 0},
      // A pattern of another length matches nothing.
      {"K|3***********", "31031031031031", 1},
  };
  // A wildcard pattern passes a keep line and fails a delete line; a bet with a multiple or a
  // pattern of another length never matches.
  for (const auto& c : cases)
    EXPECT_EQ(Errors(*Prepared<TFreeFilter>(c.condition), c.bet), c.errors) << c.condition << " " << c.bet;

  // Both lines match "31031031031031": the keep line passes with State 0, while the delete line
  // fails with State 1.
  auto filter = Prepared<TFreeFilter>("K|3*************\r\nD|*1************");
  TDebugResult result;
  JudgeDetailed(*filter, BetOf(Parse("31031031031031")), true, result);
  ASSERT_EQ(result.Items.size(), 2u);
  EXPECT_EQ(result.Items[0].Value, "匹配");
  EXPECT_EQ(result.Items[0].State, 0);
  EXPECT_EQ(result.Items[1].Value, "匹配");
  EXPECT_EQ(result.Items[1].State, 1);

  TFreeFilter shortLine;
  // "K|3***********", at 14 characters, prepares and matches nothing, but this 13-character line
  // is rejected.
  shortLine.Condition = "K|3**********";  // 13 characters with the prefix
  EXPECT_FALSE(Prepare(shortLine));
}

TEST(IntersectFilter, KeepAndDeleteBySet) {
  // A 14-character line marks exactly one bet.
  auto keep = Prepared<TIntersectKeepFilter>("31031031031031");
  EXPECT_EQ(keep->MarkedCount(), 1);
  EXPECT_EQ(Errors(*keep, "31031031031031"), 0);
  EXPECT_EQ(Errors(*keep, "31031031031033"), 1);
  auto remove = Prepared<TIntersectDeleteFilter>("31031031031031");
  EXPECT_EQ(Errors(*remove, "31031031031031"), 1);
  EXPECT_EQ(Errors(*remove, "31031031031033"), 0);

  // 15 to 42 characters: a selection, expanded bet by bet.
  auto small = Prepared<TIntersectKeepFilter>("(31)(10)031031031031\r\n11111111111111");
  EXPECT_EQ(small->MarkedCount(), 5);
  EXPECT_EQ(Errors(*small, "11031031031031"), 0);
  EXPECT_EQ(Errors(*small, "01031031031031"), 1);
  // A multiple is present when all its bets are.
  EXPECT_EQ(Errors(*small, "(31)1031031031031"), 0);
  EXPECT_EQ(Errors(*small, "(310)1031031031031"), 1);

  // 43 characters or more: kept as a record; every bet inside it is present.
  const std::string wide = "(31)(31)(31)(31)(31)(31)(31)(31)(31)(31)3103";
  ASSERT_GE(wide.size(), 43u);
  auto big = Prepared<TIntersectKeepFilter>(wide);
  EXPECT_EQ(big->MarkedCount(), 0);
  ASSERT_EQ(big->Records.size(), 1u);
  // The first ten matches of each bet fall inside "(31)", and the last four equal "3103", so each
  // bet here passes, multiple included, except the one starting with "0".
  EXPECT_EQ(Errors(*big, "33333333333103"), 0);
  EXPECT_EQ(Errors(*big, "11111111113103"), 0);
  EXPECT_EQ(Errors(*big, "01111111113103"), 1);
  EXPECT_EQ(Errors(*big, "(31)1111111113103"), 0);

  TDebugResult result;
  // A passing bet lists no items unless every item is asked for; then one summary item appears. A
  // failing bet lists its item either way.
  JudgeDetailed(*keep, BetOf(Parse("31031031031031")), false, result);
  EXPECT_TRUE(result.Items.empty());
  JudgeDetailed(*keep, BetOf(Parse("31031031031031")), true, result);
  ASSERT_EQ(result.Items.size(), 1u);
  EXPECT_EQ(result.Items[0].Text, "...");
  EXPECT_EQ(result.Items[0].Value, "保留");
  JudgeDetailed(*keep, BetOf(Parse("11111111111111")), false, result);
  ASSERT_EQ(result.Items.size(), 1u);
  EXPECT_EQ(result.Items[0].Value, "不存在");
  JudgeDetailed(*remove, BetOf(Parse("31031031031031")), false, result);
  ASSERT_EQ(result.Items.size(), 1u);
  EXPECT_EQ(result.Items[0].Value, "存在");
  EXPECT_EQ(result.Result, 1);

  // Lines it cannot read are no bets; only an empty condition fails.
  auto odd = Prepared<TIntersectDeleteFilter>("xyz\r\n3103");
  EXPECT_EQ(odd->MarkedCount(), 0);
  TIntersectDeleteFilter empty;
  EXPECT_FALSE(Prepare(empty));
}

TEST(IntersectFilter, PreparingAgainForgetsEarlierBets) {
  TIntersectKeepFilter filter;
  filter.Condition = "33333333333333";
  // Preparing again must replace the marked set, not add to it, so the first bet fails afterwards.
  ASSERT_TRUE(Prepare(filter));
  filter.Condition = "11111111111111";
  ASSERT_TRUE(Prepare(filter));
  EXPECT_EQ(filter.MarkedCount(), 1);
  EXPECT_EQ(Errors(filter, "33333333333333"), 1);
}

TEST(CodeEigenFilter, SizeAndParityPatterns) {
  const struct {
    const char* condition;
    const char* bet;
    int errors;
  } cases[] = {
      // Size: "1" big ("3"), "0" small ("0", "1"). No prefix deletes.
      {"数字大小特征:10************", "31031031031031", 1},
      {"数字大小特征:10************", "01031031031031", 0},
      {"K|数字大小特征:00************", "10031031031031", 0},
      // Parity: "1" odd ("1", "3"), "0" even ("0").
      {"K|数字奇偶特征:110***********", "31031031031031", 0},
      {"K|数字奇偶特征:110***********", "30031031031031", 1},
      {"D|数字奇偶特征:**************", "30031031031031", 1},
      // A character other than "1", "0", "*" allows nothing.
      {"K|数字奇偶特征:x*************", "30031031031031", 1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Errors(*Prepared<TCodeEigenFilter>(c.condition), c.bet), c.errors) << c.condition << " " << c.bet;

  // Rejected: a feature with no pattern, an unknown feature name, and a missing colon after the
  // name.
  for (const char* condition : {"K|数字大小特征", "K|形状特征:**************", "数字大小特征**************"}) {
    TCodeEigenFilter filter;
    filter.Condition = condition;
    EXPECT_FALSE(Prepare(filter)) << condition;
  }

  // With an empty third argument every match shows; otherwise only matches marked "Y" keep their
  // digit and the rest become "*", as the last case shows.
  EXPECT_EQ(EigenPattern(kSizeFeature, "31031031031031", ""), "10010010010010");
  EXPECT_EQ(EigenPattern(kParityFeature, "31031031031031", ""), "11011011011011");
  EXPECT_EQ(EigenPattern(kSizeFeature, "31031031031031", "YYnnnnnnnnnnnY"), "10***********0");
}

TEST(CharacterFilter, CountsNonOverlappingOccurrences) {
  const struct {
    const char* condition;
    const char* bet;
    int value;
  } cases[] = {
      {"33:0~14", "33331111111111", 2},
      {"333:0~14", "33331111111111", 1},
      {"313:0~14", "31313131313131", 3},
      {"10:0~14", "31031031031031", 4},
      {"0:0~14", "31031031031031", 4},
      // Across the middle of the coupon.
      {"1111:0~14", "00000011110000", 1},
      // Longer than a bet, and characters a single bet never shows.
      {"313131313131313:0~14", "31313131313131", 0},
      {"(3:0~14", "31313131313131", 0},
      // A multiple is judged by its text, brackets included ("(13)" in code order).
      {"(1:0~14", "(31)1313131313131", 1},
      {"13:0~14", "(31)(31)131313131313", 8},
  };
  // The item Value carries the count as decimal text, whether or not the line fails.
  for (const auto& c : cases) {
    auto f = Prepared<TCharacterFilter>(c.condition);
    TDebugResult result;
    JudgeDetailed(*f, BetOf(Parse(c.bet)), true, result);
    ASSERT_EQ(result.Items.size(), 1u);
    EXPECT_EQ(result.Items[0].Value, std::to_string(c.value)) << c.condition << " " << c.bet;
  }
  // No prefix keeps: outside the range fails. "D|" fails inside it.
  EXPECT_EQ(Errors(*Prepared<TCharacterFilter>("33:0~1"), "33331111111111"), 1);
  EXPECT_EQ(Errors(*Prepared<TCharacterFilter>("K|33:2~2"), "33331111111111"), 0);
  EXPECT_EQ(Errors(*Prepared<TCharacterFilter>("D|33:2~2"), "33331111111111"), 1);
  // "11" occurs five times in the ten "1"s, inside 0~9, so both delete lines fail and both are
  // counted.
  EXPECT_EQ(Errors(*Prepared<TCharacterFilter>("D|33:2~2\r\nD|11:0~9"), "33331111111111"), 2);

  for (const char* condition : {"33", ":0~2", "K|:0~2", "33:a~2", "33:1"}) {
    TCharacterFilter filter;
    filter.Condition = condition;
    EXPECT_FALSE(Prepare(filter)) << condition;
  }
  const auto& strings = TCharacterFilter::CodeStrings();
  // Thirty-six strings; only the first entries are pinned, so the order up to "01" must not
  // change.
  ASSERT_EQ(strings.size(), 36u);
  EXPECT_EQ(strings[0], "00");
  EXPECT_EQ(strings[1], "000");
  EXPECT_EQ(strings[4], "01");
}

TEST(CharacterFilter, FitsRangesFromPastResults) {
  TCharacterFilter filter;
  std::vector<std::string> lines = {"K|33:0~14", "D|0:0~0"};
  const std::vector<TBinChipF> history = {Parse("33331111111111"), Parse("33111111111111"),
                                          Parse("11111111111111")};
  // Counts of "33" are 2, 1 and 0, giving 0~2; "0" never occurs, so the second line stays 0~0 and
  // is still counted among the fitted lines.
  EXPECT_EQ(filter.FitRanges(lines, history, 10000), 2);
  EXPECT_EQ(lines[0], "K|33:0~2");
  EXPECT_EQ(lines[1], "D|0:0~0");
}

TEST(ChipCombFilter, ParityAndCountComparisons) {
  const struct {
    const char* condition;
    const char* bet;
    int errors;
  } cases[] = {
      // Sum 3 x 4 + 4 = 16: even.
      {"SUM:偶数", "33331111000000", 1},
      {"SUM:奇数", "33331111000000", 0},
      {"SUM:奇数", "33331111000001", 1},
      // Four "3" and four "1".
      {"C3C1:等于", "33331111000000", 1},
      {"C3C1:不等于", "33331111000000", 0},
      {"C3C0:大于", "33331111000000", 0},
      {"C3C0:小于", "33331111000000", 1},
      {"C3C0:小于等于", "33331111000000", 1},
      {"C1C0:大于等于", "33331111000000", 0},
      // An unknown operator compares as "大于".
      {"C3C0:比较", "33333311100000", 1},
      // The one-line form the window writes, each line ended by ";".
      {"SUM:偶数;C3C1:等于;", "33331111000000", 2},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Errors(*Prepared<TChipCombFilter>(c.condition), c.bet), c.errors) << c.condition << " " << c.bet;

  // Item values show the sum, and the two counts joined by "-"; the first line fails and the
  // second, 4 > 6, passes.
  auto f = Prepared<TChipCombFilter>("SUM:偶数;C3C0:大于;");
  TDebugResult result;
  JudgeDetailed(*f, BetOf(Parse("33331111000000")), true, result);
  ASSERT_EQ(result.Items.size(), 2u);
  EXPECT_EQ(result.Items[0].Value, "16");
  EXPECT_EQ(result.Items[0].State, 1);
  EXPECT_EQ(result.Items[1].Value, "4-6");
  EXPECT_EQ(result.Items[1].State, 0);

  // Rejected: no colon, an unknown parity word, an unknown count pair, and an unknown item name.
  for (const char* condition : {"SUM", "SUM:单数", "C3C2:大于", "XYZ:大于"}) {
    TChipCombFilter filter;
    filter.Condition = condition;
    EXPECT_FALSE(Prepare(filter)) << condition;
  }
}

TEST(PatternFilters, AgreeWithPlainDefinitions) {
  // A fixed seed makes each run check the same bets.
  std::mt19937 rng(11);
  const std::string sel = "(31)0(10)3(310)#1(03)0311(31)0";
  // The tolerance line keeps the filter judging, so the first item always holds the hit count of
  // the selection line.
  auto cool = Prepared<TCoolFilter>("E|0-9\r\n" + sel + ":4~8");
  const TBinChipF selection = Parse(sel);
  const std::string pattern = "3*1*0**13*****";
  auto free = Prepared<TFreeFilter>("K|" + pattern);
  const std::string eigen = "1*0*10**0**1*1";
  auto size = Prepared<TCodeEigenFilter>("K|数字大小特征:" + eigen);
  auto parity = Prepared<TCodeEigenFilter>("K|数字奇偶特征:" + eigen);
  const std::vector<std::string> strings = {"3", "31", "33", "313", "1003", "0000"};
  std::vector<std::unique_ptr<TCharacterFilter>> chars;
  for (const std::string& s : strings) chars.push_back(Prepared<TCharacterFilter>(s + ":0~14"));
  auto comb = Prepared<TChipCombFilter>("C3C1:等于");
  std::set<std::string> listed;
  std::string keepList;
  // The set drops repeated bets, while the keep list may list a bet twice; marking it twice must
  // change nothing.
  for (int k = 0; k < 300; ++k) {
    const std::string bet = TAChipFunc::BinChipFToStdStr(RandomRecord(rng, false));
    listed.insert(bet);
    keepList += bet + "\r\n";
  }
  auto keep = Prepared<TIntersectKeepFilter>(keepList);
  for (int k = 0; k < 20000; ++k) {
    // Every tenth bet is one of the listed ones.
    const TBinChipF record = k % 10 == 0 ? Parse(*std::next(listed.begin(), static_cast<long>(k / 10 % listed.size()))) : RandomRecord(rng, true);
    const TCurBet bet = BetOf(record);
    const std::string text = TAChipFunc::BinChipFToStdStr(record);
    TDebugResult result;
    cool->EvaluateDetailed(bet, true, result);
    ASSERT_EQ(result.Items[0].Value, std::to_string(PlainCool(record, selection))) << text;
    int errors = 0, super = 0;
    free->Evaluate(bet, errors, super);
    ASSERT_EQ(errors == 0, MatchesWithWildcard(text, pattern)) << text;
    const bool single = TCodeMasks::Of(record).IsSingleBet();
    // The plain eigen and set definitions only describe single bets, so multiples are compared by
    // the other kinds alone.
    if (single) {
      size->Evaluate(bet, errors, super);
      ASSERT_EQ(errors == 0, PlainEigen(record, eigen, true)) << text;
      parity->Evaluate(bet, errors, super);
      ASSERT_EQ(errors == 0, PlainEigen(record, eigen, false)) << text;
      keep->Evaluate(bet, errors, super);
      ASSERT_EQ(errors == 0, listed.count(text) == 1) << text;
    }
    for (size_t s = 0; s < strings.size(); ++s) {
      chars[s]->EvaluateDetailed(bet, true, result);
      // Each character filter must count non-overlapping occurrences exactly as SubstringCount
      // does on the same text.
      ASSERT_EQ(result.Items[0].Value, std::to_string(TLotFuncBase::SubstringCount(text, strings[s])))
          << text << " " << strings[s];
    }
    comb->Evaluate(bet, errors, super);
    // "C3C1:等于" fails exactly when the text holds as many "3" as "1".
    ASSERT_EQ(errors == 1, CharCount(text, '3') == CharCount(text, '1')) << text;
  }
}

TEST(PatternFilters, BlockJudgementIsJudge) {
  std::mt19937 rng(5);
  std::vector<std::unique_ptr<TFilter>> filters;
  filters.push_back(Prepared<TCoolFilter>("(31)(31)(31)(31)(31)(31)(31)#######:3~5\r\n"
                                          "#######(10)(10)(10)(10)(10)(10)(10):2~5"));
  filters.push_back(Prepared<TCoolFilter>("E|1-1\r\n3333333#######:2~4\r\n#######0000000:1~3"));
  filters.push_back(Prepared<TFreeFilter>("D|3*************\r\nD|*0************"));
  filters.push_back(Prepared<TIntersectDeleteFilter>("(31)(31)(31)(31)(31)(31)(31)1111111\r\n"
                                                     "(310)(310)(310)(310)(310)(310)(310)(310)(310)(310)(310)(310)(310)0"));
  filters.push_back(Prepared<TCodeEigenFilter>("K|数字奇偶特征:1111**********\r\nD|数字大小特征:**********0000"));
  filters.push_back(Prepared<TCharacterFilter>("E|0-1\r\nK|31:2~3\r\nD|00:1~1"));
  filters.push_back(Prepared<TChipCombFilter>("SUM:奇数;C3C0:大于;"));
  // Every eighth record may be a multiple, so block judging also meets multiples.
  std::vector<TBinChipF> records(kJudgeBlock);
  std::vector<uint16_t> index(kJudgeBlock);
  for (size_t k = 0; k < kJudgeBlock; ++k) {
    records[k] = RandomRecord(rng, k % 8 == 0);
    // The index runs backwards, so a filter that read records in place of records[index[k]] would
    // mismatch.
    index[k] = static_cast<uint16_t>(kJudgeBlock - 1 - k);  // out of order, as a run hands them
  }
  for (const auto& filter : filters) {
    std::vector<int32_t> out(kJudgeBlock, -1);
    // out[k] holds the judgement of records[index[k]].
    filter->JudgeBlock(records.data(), index.data(), kJudgeBlock, out.data());
    int failed = 0;
    for (size_t k = 0; k < kJudgeBlock; ++k) {
      // Judge is the reference; each block result must equal it for the same record.
      ASSERT_EQ(out[k], Judge(*filter, BetOf(records[index[k]]))) << filter->Name << " " << k;
      failed += out[k] > 0 ? 1 : 0;
    }
    // Both answers occur, or the comparison proves little.
    EXPECT_GT(failed, 0) << filter->Name;
    EXPECT_LT(failed, static_cast<int>(kJudgeBlock)) << filter->Name;
  }
}

TEST(PatternFilters, MadeByTheFactory) {
  const struct {
    const char* name;
    int number;
  } kinds[] = {{"冷门过滤", 606},   {"定位过滤", 602},   {"交集滤除", 611},        {"交集保留", 612},
               {"数字特征过滤", 633}, {"特征串过滤", 634}, {"单注组合特征过滤", -1}};
  TFilterFactory factory;
  for (const auto& k : kinds) {
    TFilter* filter = factory.FindOrCreate(k.name);
    EXPECT_TRUE(filter->Available()) << k.name;
    EXPECT_EQ(filter->Name, k.name);
    // The comparison kind has no number and gives -1.
    EXPECT_EQ(FilterKindNumber(k.name), k.number);
  }
  EXPECT_TRUE(dynamic_cast<TIntersectKeepFilter*>(factory.FindOrCreate("交集保留")));
  // The keep filter casts to the delete type, with DeleteMode off.
  EXPECT_FALSE(dynamic_cast<TIntersectDeleteFilter*>(factory.FindOrCreate("交集保留"))->DeleteMode);
  // A name no kind has still gives a filter that never prepares.
  TFilter* unknown = factory.FindOrCreate("没有这种过滤");
  unknown->Condition = "3*************";
  EXPECT_FALSE(unknown->Available());
  EXPECT_FALSE(Prepare(*unknown));
  // Only the cool and the code-string kinds fit ranges.
  std::vector<std::string> lines = {"3*************"};
  // A fixed-pattern filter fits no ranges and returns 0.
  EXPECT_EQ(factory.FindOrCreate("定位过滤")->FitRanges(lines, {Parse("31031031031031")}, 10000), 0);
}
