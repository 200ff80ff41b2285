#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "TestBets.h"

#include "filters/engine/unt_Filter_Base.h"
#include "filters/kinds/unt_CommFilter.h"
#include "model/unt_AChipFunc.h"
#include "model/unt_BinChip.h"

using namespace pd;

namespace {

// A kind for the tolerance rules: line "F" fails, "P" passes, "X" fails its
// super range as well.
class LineFilter : public TSupFilter {
 public:
  bool ParseLines() override {
    if (!ParseHeader()) return false;
    for (const auto& l : Lines)
      if (l != "F" && l != "P" && l != "X") return false;
    return true;
  }
  void Evaluate(const TCurBet&, int& errors, int& superErrors) const override {
    errors = superErrors = 0;
    for (const auto& l : Lines) {
      if (l == "P") continue;
      ++errors;
      if (l == "X") ++superErrors;
      if (StopEarly(errors)) return;
    }
  }
};

}  // namespace

TEST(FilterBase, ToleranceLines) {
  struct Case {
    const char* line;
    char letter;
    bool ok;
    int min, max;
  } cases[] = {
      {"E|1-2", 'e', true, 1, 2},       {"e|0-3", 'e', true, 0, 3},   {"S|2-5", 's', true, 2, 5},
      {"E|12-1234567890", 'e', true, 12, 123456789},                   {"E|1", 'e', false, 0, 0},
      {"E|-1-2", 'e', false, 0, 0},     {"E|a-2", 'e', false, 0, 0},  {"E1-2", 'e', false, 0, 0},
      {"S|1-2", 'e', false, 0, 0},      {"X|1-2", 'e', false, 0, 0},
  };
  for (const auto& c : cases) {
    int32_t min = -7, max = -7;
    EXPECT_EQ(ParseTolLine(c.line, c.letter, min, max), c.ok) << c.line;
    if (c.ok) {
      EXPECT_EQ(min, c.min) << c.line;
      EXPECT_EQ(max, c.max) << c.line;
    }
  }
}

TEST(FilterBase, JudgeUnderTolerances) {
  struct Case {
    const char* condition;
    bool prepares;
    int judged;
  } cases[] = {
      {"P\r\nP", true, 0},
      {"F\r\nP", true, 1},
      {"F\r\nF\r\nF", true, 1},                // capped at one
      {"E|0-2", false, 0},                     // only a tolerance line
      {"E|1-2\r\nP\r\nP\r\nP", true, 1},       // failing too few lines fails
      {"E|1-2\r\nF\r\nF\r\nP", true, 0},
      {"E|1-2\r\nF\r\nF\r\nF", true, 1},       // three failures: 3, reported as 1
      {"e|1-2;F;P", true, 0},                  // lower-case letter, one-line form
      {"S|1-1\r\nX\r\nP", true, 1},            // first-line S: the super range
      {"S|0-0\r\nE|0-1\r\nF", false, 0},       // an E line after S reaches the kind
      {"E|0-1\r\nS|1-1\r\nX", true, 0},        // one failure tolerated, one super error in range
      {"E|0-1\r\nS|2-3\r\nX", true, 1},        // super count 1 outside 2-3
      {"E|0-1\r\nS|1-2\r\nF", true, 1},        // no super error: 0 outside 1-2 becomes 1
      {"", false, 0},
  };
  const TCurBet bet = Bet("31031031031031");
  for (const auto& c : cases) {
    LineFilter f;
    f.Condition = c.condition;
    ASSERT_EQ(Prepare(f), c.prepares) << c.condition;
    if (c.prepares) {
      EXPECT_EQ(Judge(f, bet), c.judged) << c.condition;
    }
  }
  LineFilter raw;
  raw.Condition = "E|0-0\r\nF\r\nF\r\nP\r\nF";
  ASSERT_TRUE(Prepare(raw));
  EXPECT_EQ(RawCount(raw, bet), 3);  // no early stop
}

TEST(FilterBase, DetailedJudgementNotesTheTolerance) {
  LineFilter f;
  f.Condition = "E|1-2\r\nP";
  ASSERT_TRUE(Prepare(f));
  TDebugResult detail;
  JudgeDetailed(f, Bet("31031031031031"), true, detail);
  ASSERT_EQ(detail.Items.size(), 1u);
  EXPECT_EQ(detail.Items[0].Text, "本级容错：1-2");
  EXPECT_EQ(detail.Items[0].State, 1);
  EXPECT_EQ(detail.Result, 1);
}

TEST(FilterBase, OneLineForm) {
  struct Case {
    const char* text;
    const char* encoded;
  } cases[] = {
      {"a\r\nb", "a;\x07" "b"},
      {"a\rb", "a;b"},
      {"ab", "ab"},
      {"a\r\n\r\nb\r\n", "a;\x07;\x07" "b;\x07"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(EncodeLines(c.text), c.encoded);
    EXPECT_EQ(DecodeLines(EncodeLines(c.text)), c.text);
  }
  EXPECT_EQ(ConditionLines("a;b;;c"), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(ConditionLines("a\nb\r\nc\rd"), (std::vector<std::string>{"a", "b", "c", "d"}));
}

TEST(FilterBase, TotalTolerance) {
  // A common filter whose "胜场数" line is admitted and "平场数" not, and a
  // kind that fails everything, once in the total and once not.
  TCommFilter common;
  common.Condition = "胜场数:3~9;平场数:2~6;";
  common.TolList = "胜场数|";
  ASSERT_TRUE(Prepare(common));
  LineFilter failsInTotal, failsOutside;
  failsInTotal.Condition = "F";
  failsInTotal.InTotal = true;
  failsOutside.Condition = "F";
  ASSERT_TRUE(Prepare(failsInTotal));
  ASSERT_TRUE(Prepare(failsOutside));

  const TCurBet passes = Bet("33333311110000");      // 6 wins, 4 draws
  const TCurBet tooManyWins = Bet("33333333331111");  // 10 wins, 4 draws: admitted failure
  const TCurBet noDraws = Bet("33333333330000");      // 10 wins, 0 draws: unadmitted failure
  EXPECT_EQ(Judge(common, passes), 0);
  EXPECT_EQ(Judge(common, tooManyWins), 1);
  EXPECT_EQ(Judge(common, noDraws), kUntoleratedFailure);

  struct Case {
    std::vector<TFilter*> filters;
    int min, max;
    const TCurBet* bet;
    bool deleted;
  } cases[] = {
      {{&common}, 0, 0, &passes, false},
      {{&common}, 0, 0, &tooManyWins, true},          // total off: any failure deletes
      {{&common}, 1, 2, &passes, true},               // failing nothing is too little
      {{&common}, 1, 2, &tooManyWins, false},
      {{&common}, 0, 10, &noDraws, true},             // unadmitted: beyond every maximum
      {{&common, &failsInTotal}, 1, 2, &tooManyWins, false},
      {{&common, &failsInTotal}, 1, 1, &tooManyWins, true},
      {{&common, &failsOutside}, 0, 4, &passes, true},  // a row not ticked for the total
  };
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(JudgeBet(cases[i].filters, cases[i].min, cases[i].max, *cases[i].bet), cases[i].deleted) << i;
}

TEST(FilterBase, MultipleJudgedAsOneRecord) {
  // "(01)" at a match reads as 1 in value form.
  TCurBet bet;
  TBinChipF chip;
  TAChipFunc::StrToBinChipF("(01)3333333333333", chip);
  bet.Set(chip);
  EXPECT_EQ(bet.chipD[0], 1);
  TCommFilter f;
  f.Condition = "平场数:1~1";
  ASSERT_TRUE(Prepare(f));
  EXPECT_EQ(Judge(f, bet), 0);
}

// Judging a block of records at once against JudgeBet bet by bet, over a
// sample of the space with doubled and empty positions, for filter lists of
// every tolerance shape and totals around them.
TEST(FilterBase, BlockJudgingMatchesBetByBet) {
  const std::string lines = "胜场数:3~9;平场数:2~6;负场数:2~8;连号个数:2~6;断点数:6~11;积分和:9~32;"
                            "主场连胜:1~5;主场连平:1~3;主场连负:1~4;胜平连号:2~10;";
  struct Shape {
    const char* tolList;
    bool level;
    int levelMin, levelMax;
    bool super;
    int superMin, superMax;
    bool cap, inTotal;
  };
  const Shape shapes[] = {
      {"", false, 0, 0, false, 0, 0, false, true},
      {"胜场数|连号个数|主场连胜|胜平连号|", false, 0, 0, false, 0, 0, false, true},
      {"胜场数|连号个数|主场连胜|胜平连号|", true, 1, 2, false, 0, 0, false, true},
      {"胜场数|平场数|负场数|连号个数|断点数|积分和|主场连胜|主场连平|主场连负|胜平连号|", true, 0, 3, true, 1, 4,
       true, true},
      {"连号个数|主场连平|", false, 0, 0, true, 0, 0, true, false},
      {"胜场数|断点数|", true, 2, 2, false, 0, 0, true, false},
      {"胜场数|平场数|连号个数|断点数|主场连胜|胜平连号|", false, 0, 0, false, 0, 0, true, true},
  };
  std::vector<std::unique_ptr<TCommFilter>> common;
  for (const Shape& s : shapes) {
    auto f = std::make_unique<TCommFilter>();
    f->Condition = lines;
    f->TolList = s.tolList;
    ASSERT_TRUE(Prepare(*f));
    f->LevelTolOn = s.level;
    f->LevelTolMin = s.levelMin;
    f->LevelTolMax = s.levelMax;
    f->SuperTolOn = s.super;
    f->SuperTolMin = s.superMin;
    f->SuperTolMax = s.superMax;
    f->CapAtOne = s.cap;
    f->InTotal = s.inTotal;
    common.push_back(std::move(f));
  }
  // A kind judged bet by bet, beside the block kinds.
  LineFilter failsInTotal, failsOutside;
  failsInTotal.Condition = "E|0-1\nF\nX";
  failsInTotal.InTotal = true;
  failsOutside.Condition = "F";
  ASSERT_TRUE(Prepare(failsInTotal));
  ASSERT_TRUE(Prepare(failsOutside));
  TFilter* c0 = common[0].get();
  TFilter* c1 = common[1].get();
  TFilter* c2 = common[2].get();
  TFilter* c3 = common[3].get();
  TFilter* c4 = common[4].get();
  TFilter* c5 = common[5].get();
  TFilter* c6 = common[6].get();
  struct Case {
    std::vector<TFilter*> filters;
    int32_t min, max;
  };
  const Case cases[] = {
      {{}, 0, 0},   {{}, 1, 3},   {{c0}, 0, 0},      {{c1}, 0, 0},           {{c1}, 1, 2},
      {{c2}, 0, 1}, {{c3}, 0, 2}, {{c3}, 2, 5},      {{c4}, 0, 3},           {{c5}, 1, 1},
      {{c1, c2}, 1, 3},           {{c2, &failsInTotal, c1}, 0, 4},           {{c3, c4, c5}, 0, 2},
      {{&failsInTotal, c1}, 2, 3}, {{c1, &failsOutside}, 0, 9},              {{c2, c3}, -1, 1000000},   {{c6}, 1, 1},            {{c6, c1}, 1, 2},
  };
  std::vector<TBinChipF> records;
  for (int32_t i = 0; i < kBetCount; i += 211) {
    TBinChipF r = TLotChip::IndexToChipF(i);
    if (i % 7 == 0) r[i % 14] |= 8;   // a doubled position
    if (i % 11 == 0) r[i % 13] = 0;   // an empty one
    records.push_back(r);
  }
  std::vector<uint8_t> drop(kJudgeBlock);
  TCurBet bet;
  for (size_t c = 0; c < std::size(cases); ++c) {
    const Case& cs = cases[c];
    for (size_t begin = 0; begin < records.size(); begin += kJudgeBlock) {
      const size_t n = std::min(kJudgeBlock, records.size() - begin);
      JudgeBets(cs.filters.data(), cs.filters.size(), cs.min, cs.max, records.data() + begin, n, drop.data());
      for (size_t k = 0; k < n; ++k) {
        bet.Set(records[begin + k]);
        ASSERT_EQ(drop[k] != 0, JudgeBet(cs.filters, cs.min, cs.max, bet)) << "case " << c << " record " << begin + k;
      }
    }
  }
}
