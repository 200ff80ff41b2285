#include "filters/kinds/unt_HistoryFilter.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "TestBets.h"
#include "base/ScratchFolder.h"
#include "data/LotAdoDM.h"
#include "data/unt_LotIssue.h"
#include "filters/engine/unt_Filter_Factory.h"
#include "model/unt_AChipFunc.h"
#include "model/unt_BinChip.h"
#include "model/unt_LotFunc.h"

using namespace pd;

namespace {

// Sets the process's past draws for one test and takes them away after it.
class Draws {
 public:
  explicit Draws(TPastDraws draws) {
    SetPastDrawsSource({[this](TPastDraws& out) {
                          out = draws_;
                          return true;
                        },
                        [this](const std::string& message) { reports.push_back(message); }});
    draws_ = std::move(draws);
  }
  ~Draws() { SetPastDrawsSource({}); }
  void Replace(TPastDraws draws) { draws_ = std::move(draws); }
  std::vector<std::string> reports;

 private:
  TPastDraws draws_;
};

int Errors(const TFilter& filter, const std::string& bet) {
  int errors = -1, super = -1;
  filter.Evaluate(Bet(bet), errors, super);
  EXPECT_EQ(super, 0);
  return errors;
}

// The plain definition: matches at which the bet's code is not among the result's.
int PlainDistance(const TBinChipF& bet, const TBinChipF& result) {
  int d = 0;
  for (int i = 0; i < kMatchCount; ++i) d += (bet[i] & result[i]) == 0 ? 1 : 0;
  return d;
}

// The plain judgement of "开奖历史过滤" under the filter's tolerances.
int PlainKjJudge(const TKjRecFilter& f, const TBinChipF& bet, const std::vector<TBinChipF>& results) {
  int count = 0;
  for (const TBinChipF& r : results) count += ((f.Distances >> PlainDistance(bet, r)) & 1u) ? 1 : 0;
  int errors = count;
  if (f.LevelTolOn) {
    if (errors >= f.LevelTolMin && errors <= f.LevelTolMax)
      errors = 0;
    else if (errors == 0)
      errors = 1;
  }
  return errors > 0 ? 1 : 0;
}

}  // namespace

TEST(HistoryFilter, KjRecDeletesThePastResultsAndTheirNeighbours) {
  Draws draws({{"31031031031031", "33333333333333"}, {}});
  TKjRecFilter only0;
  only0.Condition = "D0;";
  ASSERT_TRUE(Prepare(only0));
  TKjRecFilter upTo1;
  upTo1.Condition = "D0;D1;";
  ASSERT_TRUE(Prepare(upTo1));
  const struct {
    const char* bet;
    int only0;
    int upTo1;
  } cases[] = {
      {"31031031031031", 1, 1},
      {"33333333333333", 1, 1},
      {"31031031031030", 0, 1},  // one code away from the first
      {"13333333333333", 0, 1},  // one code away from the second
      {"31031031031300", 0, 0},  // two away
      {"00000000000000", 0, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Judge(only0, Bet(c.bet)), c.only0) << c.bet;
    EXPECT_EQ(Judge(upTo1, Bet(c.bet)), c.upTo1) << c.bet;
  }
  // The lines become the past results; the details show each with its distance.
  EXPECT_EQ(upTo1.Lines, (std::vector<std::string>{"31031031031031", "33333333333333"}));
  TDebugResult result;
  JudgeDetailed(upTo1, Bet("31031031031030"), true, result);
  ASSERT_EQ(result.Items.size(), 2u);
  EXPECT_EQ(result.Items[0].Text, "31031031031031");
  EXPECT_EQ(result.Items[0].Value, "1");
  EXPECT_EQ(result.Items[0].State, 1);
  EXPECT_EQ(result.Items[1].Value, "9");
  EXPECT_EQ(result.Items[1].State, 0);
  EXPECT_EQ(result.Result, 1);
}

TEST(HistoryFilter, KjRecShortResultsMissUnlessWildcard) {
  Draws draws({{"3103103103103", "3103103103103*"}, {}});
  TKjRecFilter filter;
  filter.Condition = "D0;";
  ASSERT_TRUE(Prepare(filter));
  ASSERT_EQ(filter.Results.size(), 2u);
  for (const char* bet : {"31031031031030", "31031031031031", "31031031031033"}) {
    EXPECT_EQ(TKjRecFilter::Distance(Bet(bet).chipF, filter.Results[0]), 1) << bet;
    EXPECT_EQ(TKjRecFilter::Distance(Bet(bet).chipF, filter.Results[1]), 0) << bet;
    EXPECT_EQ(Judge(filter, Bet(bet)), 1) << bet;
  }
}

TEST(HistoryFilter, KjRecTableAgreesWithThePlainDefinitionOverEveryBet) {
  // Results with a wildcard and a short one; tolerances that need counts.
  Draws draws({{"31031031031031", "3103103103103", "1111111111111*", "31031031031011"}, {}});
  // Counts come from bets near each result for small distances, from rows
  // of counters for large ones ("D6;D7;"): both are here.
  const char* const conditions[] = {"D0;",      "D1;D3;",         "D0;D2;D5;D9;", "E|1-2;D2;D3;D4;",
                                    "E|2-3;D6;", "E|1-3;D6;D7;", "E|0-0;D1;"};
  for (const char* condition : conditions) {
    TKjRecFilter filter;
    filter.Condition = condition;
    ASSERT_TRUE(Prepare(filter)) << condition;
    std::vector<TBinChipF> records(kJudgeBlock);
    std::vector<uint16_t> index(kJudgeBlock);
    std::vector<int32_t> out(kJudgeBlock);
    for (size_t k = 0; k < kJudgeBlock; ++k) index[k] = static_cast<uint16_t>(k);
    int64_t mismatches = 0, deleted = 0;
    for (int32_t first = 0; first < kBetCount; first += static_cast<int32_t>(kJudgeBlock)) {
      const size_t n = std::min<size_t>(kJudgeBlock, static_cast<size_t>(kBetCount - first));
      for (size_t k = 0; k < n; ++k) records[k] = TLotChip::IndexToChipF(first + static_cast<int32_t>(k));
      filter.JudgeBlock(records.data(), index.data(), n, out.data());
      for (size_t k = 0; k < n; ++k) {
        const int expected = PlainKjJudge(filter, records[k], filter.Results);
        mismatches += out[k] != expected ? 1 : 0;
        deleted += expected;
      }
    }
    EXPECT_EQ(mismatches, 0) << condition;
    EXPECT_GT(deleted, 0) << condition;
    // Judge one bet at a time gives the same.
    std::mt19937 random(7);
    for (int i = 0; i < 2000; ++i) {
      const TBinChipF bet = TLotChip::IndexToChipF(static_cast<int32_t>(random() % kBetCount));
      TCurBet cur;
      cur.Set(bet);
      ASSERT_EQ(Judge(filter, cur), PlainKjJudge(filter, bet, filter.Results)) << condition;
    }
  }
}

TEST(HistoryFilter, KjRecJudgesMultiplesAndLaterToleranceChanges) {
  Draws draws({{"31031031031031"}, {}});
  TKjRecFilter filter;
  filter.Condition = "D0;";
  ASSERT_TRUE(Prepare(filter));
  const TBinChipF records[] = {Parse("(31)1031031031031"), Parse("(10)1031031031031"), Parse("31031031031031")};
  const uint16_t index[] = {0, 1, 2};
  int32_t out[3] = {-1, -1, -1};
  filter.JudgeBlock(records, index, 3, out);
  EXPECT_EQ(out[0], 1);  // "3" is among the bet's codes: no miss
  EXPECT_EQ(out[1], 0);
  EXPECT_EQ(out[2], 1);
  // A tolerance set after preparation is still obeyed.
  filter.LevelTolOn = true;
  filter.LevelTolMin = 1;
  filter.LevelTolMax = 1;
  filter.JudgeBlock(records, index, 3, out);
  EXPECT_EQ(out[0], 0);
  EXPECT_EQ(out[1], 1);
  EXPECT_EQ(out[2], 0);
}

TEST(HistoryFilter, KjRecNeedsTheIssueHistoryAndKeepsItsSnapshot) {
  {
    TKjRecFilter filter;
    filter.Condition = "D0;";
    EXPECT_FALSE(Prepare(filter));  // no history to read
  }
  Draws draws({{"31031031031031"}, {}});
  for (const char* bad : {"D;", "DX;", "D0;Q;"}) {
    TKjRecFilter filter;
    filter.Condition = bad;
    EXPECT_FALSE(Prepare(filter)) << bad;
  }
  TKjRecFilter filter;
  filter.Condition = "D0;";
  ASSERT_TRUE(Prepare(filter));
  draws.Replace({{"33333333333333"}, {}});
  EXPECT_EQ(Errors(filter, "31031031031031"), 1);
  EXPECT_EQ(Errors(filter, "33333333333333"), 0);
  EXPECT_EQ(TKjRecFilter::ConditionText({true, false, true}), "D0;D2;");
}

TEST(HistoryFilter, CodeInheritCountsHitsOfTheWidenedPattern) {
  const struct {
    const char* condition;
    const char* bet;
    int errors;
  } cases[] = {
      {"YC0:31031031031031:14~14", "31031031031031", 0},
      {"YC0:31031031031031:14~14", "31031031031030", 1},
      {"YC0:3*************:0~0", "11111111111111", 1},  // "*" hits every code: 13 hits
      {"JO0:3#############:1~14", "11111111111111", 0},  // "1" and "3" together
      {"JO0:3#############:1~14", "01111111111111", 1},
      {"DX0:1#############:1~1", "01111111111111", 0},  // "0" and "1" together
      {"DX0:1#############:1~1", "31111111111111", 1},
      {"YC3:33333333333333:3~6", "33330000000000", 0},
      {"YC3:33333333333333:3~6", "33333330000000", 1},
      {"E|1-1\r\nYC0:33333333333333:0~0\r\nYC0:00000000000000:0~0", "33333333333333", 0},
  };
  for (const auto& c : cases) {
    TCodeInheritFilter filter;
    filter.Condition = c.condition;
    ASSERT_TRUE(Prepare(filter)) << c.condition;
    EXPECT_EQ(Judge(filter, Bet(c.bet)), c.errors) << c.condition << " " << c.bet;
  }
  for (const char* bad : {"AB0:31031031031031:3~6", "YC0:31031031031031:x~6", "YC0:31031031031031:3-6",
                          "YC0:31031031031031", "YC"}) {
    TCodeInheritFilter filter;
    filter.Condition = bad;
    EXPECT_FALSE(Prepare(filter)) << bad;
  }
  EXPECT_EQ(TCodeInheritFilter::LineText("JO", 2, "31031031031031", 3, 6), "JO2:31031031031031:3~6");
  TCodeInheritFilter filter;
  filter.Condition = "JO0:33333333333333:3~6";
  ASSERT_TRUE(Prepare(filter));
  TDebugResult result;
  JudgeDetailed(filter, Bet("11100000000000"), true, result);
  ASSERT_EQ(result.Items.size(), 1u);
  EXPECT_EQ(result.Items[0].Value, "3");
  EXPECT_EQ(result.Items[0].State, 0);
}

TEST(HistoryFilter, HisItemDeletesBetsRepeatingAPastValue) {
  // The issue just before the current one had 6 wins; the one before it is undrawn.
  Draws draws({{}, {"33333311111111", "", "00000000000000"}});
  THisItemFilter filter;
  filter.Condition = "G0:胜场数";
  ASSERT_TRUE(Prepare(filter));
  EXPECT_EQ(Errors(filter, "33333300000000"), 1);
  EXPECT_EQ(Errors(filter, "00000033333300"), 1);
  EXPECT_EQ(Errors(filter, "33333330000000"), 0);
  TDebugResult result;
  JudgeDetailed(filter, Bet("33333330000000"), true, result);
  ASSERT_EQ(result.Items.size(), 1u);
  EXPECT_EQ(result.Items[0].Value, "7(6)");

  THisItemFilter older;
  older.Condition = "G2:负场数\r\nG0:平场数";
  ASSERT_TRUE(Prepare(older));
  EXPECT_EQ(Errors(older, "00000000000000"), 1);  // 14 losses, as two issues back
  EXPECT_EQ(Errors(older, "11111111333333"), 1);  // 8 draws, as the issue before
  EXPECT_EQ(Errors(older, "31313131313131"), 0);

  // An empty or missing past result fails with the message, told once.
  for (const char* condition : {"G1:胜场数", "G5:胜场数"}) {
    draws.reports.clear();
    THisItemFilter missing;
    missing.Condition = condition;
    EXPECT_FALSE(Prepare(missing)) << condition;
    EXPECT_EQ(missing.PrepareError, kIncompleteHistoryMessage);
    EXPECT_EQ(draws.reports, std::vector<std::string>{kIncompleteHistoryMessage});
  }
  for (const char* bad : {"G0胜场数", "Gx:胜场数", "G0:没有的指标", "G0:常用过滤", "G-1:胜场数"}) {
    THisItemFilter filter2;
    filter2.Condition = bad;
    EXPECT_FALSE(Prepare(filter2)) << bad;
  }
  EXPECT_EQ(THisItemFilter::LineText(3, "断点数"), "G3:断点数");
}

TEST(HistoryFilter, SameItemKeepsOrDeletesBetsLikeTheReference) {
  const struct {
    const char* condition;
    const char* bet;
    int errors;
  } cases[] = {
      // The reference has 5 wins and 5 draws.
      {"D|31031031031031:胜场数,平场数", "33333111110000", 1},
      {"D|31031031031031:胜场数,平场数", "33333111100000", 0},
      {"d|31031031031031:胜场数,平场数", "33333111110000", 1},
      {"K|31031031031031:胜场数,平场数", "33333111110000", 0},
      {"K|31031031031031:胜场数,平场数", "33333311110000", 1},
      {"K|31031031031031:积分和", "33333111110000", 0},
      {"D|31031031031031:胜场数\r\nD|00000000000000:负场数", "00000000000000", 1},
  };
  for (const auto& c : cases) {
    TSameItemFilter filter;
    filter.Condition = c.condition;
    ASSERT_TRUE(Prepare(filter)) << c.condition;
    EXPECT_EQ(Errors(filter, c.bet), c.errors) << c.condition << " " << c.bet;
  }
  for (const char* bad : {"D|3103103103:胜场数", "D|31031031031031:没有的指标", "D|31031031031031:",
                          "D|31031031031031"}) {
    TSameItemFilter filter;
    filter.Condition = bad;
    EXPECT_FALSE(Prepare(filter)) << bad;
  }
  EXPECT_EQ(TSameItemFilter::LineText(false, "31031031031031", {"胜场数", "平场数"}),
            "K|31031031031031:胜场数,平场数");
  EXPECT_EQ(HistoryIndicators().size(), 23u);
  for (const std::string& name : HistoryIndicators()) EXPECT_GT(CatalogueIndicatorId(name), 0) << name;
}

TEST(HistoryFilter, ReadPastDrawsFromTheDatabase) {
  pd::test::ScratchFolder folder;
  TdmLottery dm;
  ASSERT_TRUE(dm.Open(BuildConnectionText(folder / "zc.db", "")));
  ASSERT_TRUE(dm.ExecSQL("INSERT INTO FL_Issue (LotIssue, Result) VALUES ('2024001', '33333333333333'), "
                         "('2024002', ' 3103103103103 '), ('2024003', ''), ('2024004', '11111111111111'), "
                         "('2024005', NULL), ('2024006', '00000000000000')"));
  const TPastDraws draws = ReadPastDraws(dm, "2024005");
  EXPECT_EQ(draws.drawn, (std::vector<std::string>{"33333333333333", "3103103103103", "11111111111111"}));
  EXPECT_EQ(draws.back, (std::vector<std::string>{"11111111111111", "", "3103103103103", "33333333333333"}));
  EXPECT_EQ(ReadPastDraws(dm, "").drawn.size(), 4u);  // no current issue: all are past

  // Through the source the main window sets, the filters see the same.
  SetPastDrawsSource({[&dm](TPastDraws& out) {
                        out = ReadPastDraws(dm, "2024005");
                        return true;
                      },
                      {}});
  THisItemFilter filter;
  filter.Condition = "G0:平场数";
  ASSERT_TRUE(Prepare(filter));
  EXPECT_EQ(filter.ItemLines[0].past, 14);
  filter.Condition = "G1:平场数";
  EXPECT_FALSE(Prepare(filter));
  SetPastDrawsSource({});
}

TEST(HistoryFilter, TheFactoryMakesTheFourKinds) {
  TFilterFactory factory;
  const struct {
    const char* name;
    int number;
  } kinds[] = {{"开奖历史过滤", 621}, {"号码遗传过滤", 622}, {"历史指标排除过滤", 624}, {"相同指标过滤", 636}};
  for (const auto& k : kinds) {
    TFilter* filter = factory.FindOrCreate(k.name);
    EXPECT_TRUE(filter->Available()) << k.name;
    EXPECT_EQ(filter->Name, k.name);
    EXPECT_EQ(FilterKindNumber(k.name), k.number);
  }
}
