#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

#include "TestBets.h"
#include "filters/engine/unt_Filter_Factory.h"
#include "filters/kinds/unt_MediaFilter.h"
#include "model/unt_LotFunc.h"

using namespace pd;

namespace {

TCurBet BetOf(const TBinChipF& record) {
  TCurBet bet;
  bet.Set(record);
  return bet;
}

template <typename F>
std::unique_ptr<F> Prepared(const std::string& condition) {
  auto f = std::make_unique<F>();
  f->Condition = condition;
  EXPECT_TRUE(Prepare(*f)) << condition;
  return f;
}

TBinChipF RandomRecord(std::mt19937& rng, bool multiples) {
  static const uint8_t bits[3] = {1, 2, 8};
  TBinChipF r{};
  for (int i = 0; i < kMatchCount; ++i) r[i] = bits[rng() % 3];
  if (multiples && rng() % 4 == 0)
    for (int n = 0; n < 3; ++n) r[rng() % kMatchCount] |= bits[rng() % 3];
  return r;
}

// A selection of one to three codes per match.
std::string RandomSelection(std::mt19937& rng) {
  static const char* codes[7] = {"3", "1", "0", "(31)", "(30)", "(10)", "(310)"};
  std::string s;
  for (int i = 0; i < kMatchCount; ++i) s += codes[rng() % 7];
  return s;
}

}  // namespace

// ---- helpers ------------------------------------------------------------------

TEST(MediaFilterHelpers, FixedPointAndRounding) {
  const struct {
    const char* text;
    bool ok;
    int64_t units;
  } cases[] = {{"7.8", true, 78000},         {"11.2", true, 112000}, {" 10 ", true, 100000},
               {"-2.5", true, -25000},       {"0.00005", true, 0},   {"0.00015", true, 2},
               {"0.000051", true, 1},        {"1.23456", true, 12346}, {"", false, 0},
               {"abc", false, 0},            {"1.2.3", false, 0},    {".5", true, 5000}};
  for (const auto& c : cases) {
    int64_t v = -1;
    EXPECT_EQ(ParseFixed4(c.text, v), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(v, c.units) << c.text;
    }
  }
  EXPECT_EQ(RoundDivHalfEven(310000, 3), 103333);
  EXPECT_EQ(RoundDivHalfEven(5, 2), 2);
  EXPECT_EQ(RoundDivHalfEven(7, 2), 4);
  EXPECT_EQ(Fixed4Text(103333), "10.3333");
  EXPECT_EQ(Fixed4Text(100000), "10");
  EXPECT_EQ(Fixed4Text(95000), "9.5");
}

TEST(MediaFilterHelpers, AccuracyRangeRoundsHalvesToEven) {
  const struct {
    int64_t e, lo, hi;
    int32_t lower, upper;
  } cases[] = {
      {95000, 25000, 20000, 7, 12},   // 9.5 - 2.5 = 7; 11.5 rounds to 12
      {105000, 25000, 20000, 8, 12},  // 8.0; 12.5 rounds to 12
      {10000, 25000, 20000, 0, 3},    // below 0 clamps
      {135000, 25000, 20000, 11, 14}, // above 14 clamps
  };
  for (const auto& c : cases) {
    int32_t lower = -1, upper = -1;
    AccuracyRange(c.e, c.lo, c.hi, lower, upper);
    EXPECT_EQ(lower, c.lower) << c.e;
    EXPECT_EQ(upper, c.upper) << c.e;
  }
  // Chosen "(31)" everywhere against "3": half a hit per match, 7 in all;
  // a match without chosen codes adds nothing; "(310)" against "(31)" is 2/3.
  EXPECT_EQ(ExpectedHits(Parse("(31)(31)(31)(31)(31)(31)(31)(31)(31)(31)(31)(31)(31)(31)"), Parse("33333333333333")),
            70000);
  EXPECT_EQ(ExpectedHits(Parse("(310)#############"), Parse("(31)3333333333333")), 6667);
}

TEST(MediaFilterHelpers, BatchRowsDefaults) {
  const TArrChipShotSet rows = DefaultChipShotSets();
  ASSERT_EQ(rows.size(), ChipShotSetCaptions().size());
  const int hitMax[12] = {2, 3, 3, 4, 5, 6, 7, 8, 9, 9, 10, 11};
  for (size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i].HitMin, static_cast<int>(i + 1) / 2 + 1) << i;
    EXPECT_EQ(rows[i].HitMax, hitMax[i]) << i;
    EXPECT_EQ(rows[i].SuperMin, rows[i].HitMin - 1) << i;
    EXPECT_EQ(rows[i].SuperMax, rows[i].HitMax + 1) << i;
  }
  EXPECT_EQ(rows[0].CountMin, 1);
  EXPECT_EQ(rows[0].CountMax, 1);
  EXPECT_EQ(rows[10].CountMin, 10000);
  EXPECT_EQ(rows[11].CountMax, 99999999);
}

// ---- "命中场次过滤" -------------------------------------------------------------

TEST(ShotNumFilter, KeepAndDeleteLines) {
  const struct {
    const char* condition;
    const char* bet;
    int errors;
  } cases[] = {
      // Selection all "3": the bet has four "3".
      {"K|33333333333333:4~14", "33331111111111", 0},
      {"K|33333333333333:5~14", "33331111111111", 1},
      {"D|33333333333333:4~14", "33331111111111", 1},
      {"D|33333333333333:5~14", "33331111111111", 0},
      // Any first character but "D" keeps.
      {"X|33333333333333:5~14", "33331111111111", 1},
      // A multiple selection counts a hit where any of its codes is the bet's.
      {"K|(31)(31)(31)(31)(31)(31)(31)(31)(31)(31)(31)(31)(31)(31):14~14", "33331111111111", 0},
      {"K|(31)(31)(31)(31)(31)(31)(31)(31)(31)(31)(31)(31)(31)(31):14~14", "33331111111110", 1},
      // Two failing keep lines without tolerance: the count stops at the first.
      {"K|33333333333333:0~0\r\nK|11111111111111:0~0", "33331111111111", 1},
      {"E|0-5\r\nK|33333333333333:0~0\r\nK|11111111111111:0~0", "33331111111111", 2},
  };
  for (const auto& c : cases) {
    auto f = Prepared<TShotNumFilter>(c.condition);
    int errors = -1, super = -1;
    f->Evaluate(Bet(c.bet), errors, super);
    EXPECT_EQ(errors, c.errors) << c.condition << " " << c.bet;
    EXPECT_EQ(super, 0);
  }
}

TEST(ShotNumFilter, MalformedLinesFailPreparation) {
  for (const char* condition : {"K|33333333333333:a~3", "K|33333333333333:1~", "K|33333333333333", "K", ""}) {
    TShotNumFilter f;
    f.Condition = condition;
    EXPECT_FALSE(Prepare(f)) << condition;
  }
}

TEST(ShotNumFilter, DetailedAndFitRanges) {
  auto f = Prepared<TShotNumFilter>("K|33333333333333:5~14\r\nD|11111111111111:0~3");
  TDebugResult r;
  f->EvaluateDetailed(Bet("33331111111111"), true, r);
  ASSERT_EQ(r.Items.size(), 2u);
  EXPECT_EQ(r.Items[0].Value, "4");
  EXPECT_EQ(r.Items[0].State, 1);
  EXPECT_EQ(r.Items[1].Value, "10");
  EXPECT_EQ(r.Items[1].State, 0);
  EXPECT_EQ(r.Errors, 1);

  // History bets with 2, 3 and 3 "3": full coverage gives 2~3 for the first
  // line; the second line's "1" counts 0, 1 and 2.
  const std::vector<TBinChipF> history = {Parse("33000000000000"), Parse("33300000000001"),
                                          Parse("33300000000011")};
  std::vector<std::string> lines = {"K|33333333333333:0~14", "D|11111111111111:9~9"};
  TShotNumFilter fit;
  EXPECT_EQ(fit.FitRanges(lines, history, 10000), 2);
  EXPECT_EQ(lines[0], "K|33333333333333:2~3");
  EXPECT_EQ(lines[1], "D|11111111111111:0~2");
}

// ---- "平均命中过滤" -------------------------------------------------------------

TEST(ShotAvgFilter, AverageOfHits) {
  // Against "33333333333333" the three selections give 9, 10 and 12 hits.
  const std::string picks = "33333333311111\r\n33333333331111\r\n33333333333311";
  const std::string bet = "33333333333333";
  const struct {
    const char* range;
    int errors;
  } cases[] = {{"7.8~11.2", 0}, {"10.3334~11", 1}, {"10.3333~10.3333", 0}, {"9~10.3332", 1}};
  for (const auto& c : cases) {
    auto f = Prepared<TShotAvgFilter>(std::string(c.range) + "\r\n" + picks);
    EXPECT_EQ(f->Selections.size(), 3u);
    EXPECT_EQ(f->Average(Parse(bet)), 103333);
    int errors = -1, super = -1;
    f->Evaluate(Bet(bet), errors, super);
    EXPECT_EQ(errors, c.errors) << c.range;
  }
  auto f = Prepared<TShotAvgFilter>("7.8~11.2\r\n" + picks);
  EXPECT_EQ(f->AvgMin, 78000);
  EXPECT_EQ(f->AvgMax, 112000);
  TDebugResult r;
  f->EvaluateDetailed(Bet(bet), true, r);
  ASSERT_EQ(r.Items.size(), 1u);
  EXPECT_EQ(r.Items[0].Text, "7.80-11.20");
  EXPECT_EQ(r.Items[0].Value, "10.3333");
  EXPECT_EQ(r.Items[0].State, 0);
}

TEST(ShotAvgFilter, Preparation) {
  const struct {
    const char* condition;
    bool ok;
  } cases[] = {{"7.8~11.2", false},            // no selection left
               {"x~11.2\r\n33333333333333", false},
               {"7.8~11.2\r\n33333333333333", true},
               {"E|0-1\r\n7~9\r\n33333333333333", true}};
  for (const auto& c : cases) {
    TShotAvgFilter f;
    f.Condition = c.condition;
    EXPECT_EQ(Prepare(f), c.ok) << c.condition;
  }
}

TEST(ShotAvgFilter, TableMatchesPlainHitCount) {
  std::mt19937 rng(7);
  std::string condition = "8~10.5";
  std::vector<TBinChipF> sels;
  for (int i = 0; i < 7; ++i) {
    const std::string s = RandomSelection(rng);
    condition += "\r\n" + s;
    sels.push_back(Parse(s));
  }
  auto f = Prepared<TShotAvgFilter>(condition);
  for (int k = 0; k < 2000; ++k) {
    const TBinChipF r = RandomRecord(rng, true);
    int sum = 0;
    for (const auto& s : sels) sum += TLotFunc::HitCount(r, s);
    ASSERT_EQ(f->HitSum(r), sum);
  }
}

// ---- "超级媒体过滤" -------------------------------------------------------------

TEST(SupMTFilter, ListLineFields) {
  TMediaSetList line;
  ASSERT_TRUE(TMediaSetList::Split("n|体坛周报|3333|8-12|6-14|删除", line));
  EXPECT_FALSE(line.IsEnabled());
  EXPECT_EQ(line.MediaName, "体坛周报");
  EXPECT_EQ(line.Word, "删除");
  line.Enabled = "Y";
  EXPECT_EQ(line.Join(), "Y|体坛周报|3333|8-12|6-14|删除");
  EXPECT_FALSE(TMediaSetList::Split("Y|a|b", line));
  int32_t a = -1, b = -1;
  EXPECT_TRUE(ParseMediaRange("8-123", a, b));  // at most two characters after "-"
  EXPECT_EQ(a, 8);
  EXPECT_EQ(b, 12);
}

TEST(SupMTFilter, HitAndSuperRanges) {
  // Selection all "3"; bets with 7 and 5 "3".
  const std::string keep = "Y|体坛周报|33333333333333|8-12|6-14|保留";
  const struct {
    std::string condition;
    const char* bet;
    int errors, super, judge;
  } cases[] = {
      {"E|0-1\r\nS|0-0\r\n" + keep, "33333331111111", 1, 0, 0},
      {"E|0-1\r\nS|0-0\r\n" + keep, "33333111111111", 1, 1, 1},
      {"E|0-1\r\nS|0-1\r\n" + keep, "33333111111111", 1, 1, 0},
      {keep, "33333333311111", 0, 0, 0},
      {keep, "33333331111111", 1, 0, 1},
      // A delete line fails inside its hit range; inside the super range too.
      {"E|0-1\r\nS|0-0\r\nY|x|33333333333333|8-12|6-14|删除", "33333333311111", 1, 1, 1},
      {"E|0-1\r\nS|0-0\r\nY|x|33333333333333|8-12|6-14|删除", "33333331111111", 0, 0, 0},
      // A disabled line takes no part; "y" is enabled.
      {"n|x|33333333333333|8-12|6-14|保留", "33333111111111", 0, 0, 0},
      {"y|x|33333333333333|8-12|6-14|保留", "33333111111111", 1, 0, 1},
  };
  for (const auto& c : cases) {
    auto f = Prepared<TSupMTFilter>(c.condition);
    int errors = -1, super = -1;
    const TCurBet bet = Bet(c.bet);
    f->Evaluate(bet, errors, super);
    EXPECT_EQ(errors, c.errors) << c.condition << " " << c.bet;
    EXPECT_EQ(super, c.super) << c.condition << " " << c.bet;
    EXPECT_EQ(Judge(*f, bet), c.judge) << c.condition << " " << c.bet;
  }
}

TEST(SupMTFilter, StopsOnceSuperErrorsExceedTheirMaximum) {
  // Three keep lines all missing their super range; E allows 0-5, S 0-0: the
  // count stops at the first super error.
  std::string condition = "E|0-5\r\nS|0-0";
  for (int i = 0; i < 3; ++i) condition += "\r\nY|m" + std::to_string(i) + "|33333333333333|8-12|6-14|保留";
  auto f = Prepared<TSupMTFilter>(condition);
  int errors = -1, super = -1;
  f->Evaluate(Bet("11111111111111"), errors, super);
  EXPECT_EQ(errors, 1);
  EXPECT_EQ(super, 1);
  TDebugResult r;
  JudgeDetailed(*f, Bet("11111111111111"), false, r);
  ASSERT_EQ(r.Items.size(), 3u);
  EXPECT_EQ(r.Items[0].State, 2);
  EXPECT_EQ(r.SuperErrors, 3);
  EXPECT_EQ(r.Result, 1);
}

TEST(SupMTFilter, Preparation) {
  const struct {
    const char* condition;
    bool ok;
  } cases[] = {{"Y|x|33333333333333|8-12|6-14|保留", true},
               {"Y|x|33333333333333|a-12|6-14|保留", false},
               {"Y|x|33333333333333|8-12", false},
               {"Y|x|33333333333333|8-12|6_14|保留", false},
               // Disabled lines are not read at all.
               {"n|x|33333333333333|bad\r\nY|x|33333333333333|8-12|6-14|保留", true}};
  for (const auto& c : cases) {
    TSupMTFilter f;
    f.Condition = c.condition;
    EXPECT_EQ(Prepare(f), c.ok) << c.condition;
  }
}

TEST(SupMTFilter, ConditionFromZsmFile) {
  const auto dir = std::filesystem::temp_directory_path() / ("media_filter_test_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string file = (dir / "picks.zsm").string();
  {
    std::ofstream out(file, std::ios::binary);
    out << "E|0-0\r\nY|体坛周报|33333333333333|8-12|6-14|保留\r\n";
  }
  TSupMTFilter f;
  f.Condition = file;
  ASSERT_TRUE(Prepare(f));
  EXPECT_EQ(f.MediaLines.size(), 1u);
  EXPECT_TRUE(f.LevelTolOn);
  EXPECT_NE(f.Condition.find("体坛周报"), std::string::npos);

  TSupMTFilter missing;
  missing.Condition = (dir / "gone.zsm").string();
  EXPECT_FALSE(Prepare(missing));
  EXPECT_TRUE(missing.Condition.empty());

  // A long text is a condition, not a file name, even with ".zsm" in it.
  TSupMTFilter longText;
  longText.Condition = "Y|a.zsm|33333333333333|8-12|6-14|保留" + std::string(600, ' ');
  EXPECT_TRUE(Prepare(longText));
  EXPECT_EQ(longText.MediaLines.size(), 1u);
  std::filesystem::remove_all(dir);
}

// ---- all three ----------------------------------------------------------------

TEST(MediaFilters, BlockJudgementMatchesJudge) {
  std::mt19937 rng(11);
  std::vector<std::unique_ptr<TFilter>> filters;
  {
    std::string c = "E|1-2";
    for (int i = 0; i < 4; ++i) c += "\r\n" + std::string(i % 2 ? "D|" : "K|") + RandomSelection(rng) + ":6~10";
    filters.push_back(Prepared<TShotNumFilter>(c));
  }
  {
    std::string c = "7.5~10";
    for (int i = 0; i < 5; ++i) c += "\r\n" + RandomSelection(rng);
    filters.push_back(Prepared<TShotAvgFilter>(c));
  }
  {
    std::string c = "E|0-2\r\nS|0-0";
    for (int i = 0; i < 4; ++i)
      c += "\r\nY|m|" + RandomSelection(rng) + "|7-11|5-13|" + (i == 3 ? "删除" : "保留");
    filters.push_back(Prepared<TSupMTFilter>(c));
  }
  std::vector<TBinChipF> records(kJudgeBlock);
  std::vector<uint16_t> index(kJudgeBlock);
  for (size_t k = 0; k < kJudgeBlock; ++k) {
    records[k] = RandomRecord(rng, k % 8 == 0);
    index[k] = static_cast<uint16_t>(kJudgeBlock - 1 - k);
  }
  for (const auto& filter : filters) {
    std::vector<int32_t> out(kJudgeBlock, -1);
    filter->JudgeBlock(records.data(), index.data(), kJudgeBlock, out.data());
    int failed = 0;
    for (size_t k = 0; k < kJudgeBlock; ++k) {
      const TCurBet bet = BetOf(records[index[k]]);
      ASSERT_EQ(out[k], Judge(*filter, bet)) << filter->Name << " " << k;
      // The detailed judgement agrees as well.
      TDebugResult r;
      JudgeDetailed(*filter, bet, true, r);
      ASSERT_EQ(r.Result, out[k]) << filter->Name << " " << k;
      failed += out[k] > 0 ? 1 : 0;
    }
    EXPECT_GT(failed, 0) << filter->Name;
    EXPECT_LT(failed, static_cast<int>(kJudgeBlock)) << filter->Name;
  }
}

TEST(MediaFilters, MadeByTheFactory) {
  const struct {
    const char* name;
    int number;
  } kinds[] = {{"命中场次过滤", 605}, {"平均命中过滤", 632}, {"超级媒体过滤", 631}};
  TFilterFactory factory;
  for (const auto& k : kinds) {
    TFilter* filter = factory.FindOrCreate(k.name);
    EXPECT_TRUE(filter->Available()) << k.name;
    EXPECT_EQ(filter->Name, k.name);
    EXPECT_EQ(FilterKindNumber(k.name), k.number);
  }
  EXPECT_TRUE(dynamic_cast<TShotNumFilter*>(factory.FindOrCreate("命中场次过滤")));
  EXPECT_TRUE(dynamic_cast<TShotAvgFilter*>(factory.FindOrCreate("平均命中过滤")));
  EXPECT_TRUE(dynamic_cast<TSupMTFilter*>(factory.FindOrCreate("超级媒体过滤")));
}
