#include "stats/unt_HisStat.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/ScratchFolder.h"
#include "data/LotAdoDM.h"
#include "data/unt_LotIssue.h"
#include "data/unt_MediaData.h"
#include "data/unt_OddsData.h"

namespace {

using pd::TDraw;
using pd::TStatIndicator;
using pd::TStatValues;

int64_t Whole(int64_t v) { return v * 10000; }

TEST(HisStat, IndicatorValuesOnADrawnResult) {
  const std::string result = "33331110000000";
  struct Case {
    int code;
    const char* parameter;
    int64_t expected;
  } cases[] = {
      {501, "胜场数", 4},
      {501, "积分和", 15},
      {505, "胜场数:YYnnnnnnnnnnnn", 2},
      {505, "K|平场数:nnnnYYYYnnnnnn:0~3", 3},  // a whole line: the sense and range are ignored
      {510, "胜场数:YYYYnnnnnnnnnn-nnnnYYYYnnnnnn", 4},
      {510, "负场数:YYYYnnnnnnnnnn-nnnnnnnnnnYYYY", -4},
      {601, "31", 7},
      {634, "33", 2},                           // non-overlapping: "3333" holds two
      {639, "33,10:Ynnnnnn", 1},                 // pair 1-2 is 33; pair 3-4 is not asked for
      {639, "33,10:YYYYYYY", 3},                 // 33, 33, and 10 at pair 7-8
  };
  for (const Case& c : cases) {
    TStatIndicator indicator;
    ASSERT_TRUE(indicator.Prepare(c.code, c.parameter)) << c.code << " " << c.parameter;
    EXPECT_EQ(indicator.Value("2024001", result), Whole(c.expected)) << c.code << " " << c.parameter;
  }
  // A short result counts the codes it has; an empty one has no value.
  TStatIndicator wins;
  ASSERT_TRUE(wins.Prepare(501, "胜场数"));
  EXPECT_EQ(wins.Value("2024001", "3333111000000"), Whole(4));
  EXPECT_EQ(wins.Value("2024001", "  "), pd::kNoStatValue);
}

TEST(HisStat, ParametersThatCannotBeRead) {
  struct Case {
    int code;
    const char* parameter;
  } cases[] = {{501, "没有的指标"}, {505, "胜场数"}, {510, "胜场数:YYYYnnnnnnnnnn"}, {601, "2"},
               {639, "3x:YY"},   {622, "YC1"} /* no issue history */, {9999, "胜场数"}};
  for (const Case& c : cases) {
    TStatIndicator indicator;
    EXPECT_FALSE(indicator.Prepare(c.code, c.parameter)) << c.code << " " << c.parameter;
  }
}

TEST(HisStat, InheritanceAgainstAnEarlierResult) {
  pd::test::ScratchFolder folder;
  pd::TdmLottery dm;
  ASSERT_TRUE(dm.Open(pd::BuildConnectionText(folder / "zc.db", "")));
  ASSERT_TRUE(dm.ExecSQL("INSERT INTO FL_Issue (LotIssue, Result) VALUES ('2024001', '33333333333333'), "
                         "('2024002', '31031031031031'), ('2024003', '11111111111111')"));
  pd::TLotIssue issues(dm);
  struct Case {
    const char* parameter;
    const char* issue;
    const char* result;
    int64_t expected;
  } cases[] = {
      {"YC0", "2024002", "31031031031031", 5},   // five "3" against the all-3 result before
      {"JO0", "2024003", "11111111111111", 10},  // parity: 1 counts with 3 and 1, not with 0
      {"DX0", "2024003", "11111111111111", 9},   // size: 1 goes with 1 and 0, not with 3
      {"yc1", "2024003", "33333333333333", 14},  // two issues back
  };
  for (const Case& c : cases) {
    TStatIndicator indicator;
    ASSERT_TRUE(indicator.Prepare(622, c.parameter, &issues)) << c.parameter;
    EXPECT_EQ(indicator.Value(c.issue, c.result), Whole(c.expected)) << c.parameter;
  }
  TStatIndicator first;
  ASSERT_TRUE(first.Prepare(622, "YC0", &issues));
  EXPECT_EQ(first.Value("2024001", "33333333333333"), pd::kNoStatValue);  // nothing before it
}

TEST(HisStat, OddsIndicatorsReadTheIssuesFigures) {
  std::string odds;
  for (int m = 0; m < 14; ++m) odds += "1.50#3.50#6.00#";
  const auto oddsOf = [&odds](const std::string& issue) {
    if (issue == "2024001") return odds;
    if (issue == "2024002") return "#" + odds.substr(1);  // a missing first value
    return std::string();
  };
  const auto figures = [](int figure, const std::string& issue) -> int64_t {
    if (issue != "2024001") return 0;
    return figure == 0 ? 5 : figure == 1 ? 1 : 3;  // zone 5, rank 1, prize zone 3
  };
  struct Case {
    int code;
    const char* parameter;
    const char* issue;
    int64_t expected;  // in 1/10000
  } cases[] = {
      {638, "赔率和:YYnnnnnnnnnnnn", "2024001", 50000},      // 1.50 + 3.50
      {638, "赔率积:YYnnnnnnnnnnnn", "2024001", 50000},      // 5.25 in whole units
      {638, "其他:YYnnnnnnnnnnnn", "2024001", 50000},        // another name: the sum
      {638, "首赔均值:YYYnnnnnnnnnnn", "2024001", 15000},     // the one match taken at the favourite
      {638, "赔率和:YYnnnnnnnnnnnn", "2024002", pd::kNoStatValue},
      {638, "赔率和:YYnnnnnnnnnnnn", "2024003", pd::kNoStatValue},
      {901, "区间", "2024001", 50000},
      {901, "排名", "2024001", pd::kNoStatValue},  // a rank must be above 1
      {902, "", "2024001", 30000},
      {902, "", "2024003", pd::kNoStatValue},
  };
  for (const Case& c : cases) {
    TStatIndicator indicator;
    EXPECT_FALSE(indicator.Prepare(c.code, c.parameter)) << "no sources: " << c.code;
    indicator.SetSources(oddsOf, figures);
    ASSERT_TRUE(indicator.Prepare(c.code, c.parameter)) << c.code << " " << c.parameter;
    EXPECT_EQ(indicator.Value(c.issue, "31000000000000"), c.expected) << c.code << " " << c.parameter << " " << c.issue;
  }
}

TEST(HisStat, CollectedValuesTrendHistogramAndTable) {
  TStatIndicator wins;
  ASSERT_TRUE(wins.Prepare(501, "胜场数"));
  const std::vector<TDraw> draws = {
      {"2024001", "33331110000000"}, {"2024002", ""}, {"2024003", "33333331110000"}, {"2024004", "33331111111111"}};
  const TStatValues values = pd::CollectStatValues(wins, draws);
  EXPECT_EQ(values.min, 4);
  EXPECT_EQ(values.max, 7);
  EXPECT_EQ(pd::StatRangeText(values), "4~7");
  const auto trend = pd::StatTrend(values);
  ASSERT_EQ(trend.size(), 3u);  // the issue without a result is left out
  EXPECT_EQ(trend[1].label, "24003");
  EXPECT_DOUBLE_EQ(trend[1].y, 7.0);
  const auto bins = pd::StatHistogram(values, false);
  ASSERT_EQ(bins.size(), 2u);
  EXPECT_EQ(bins[0].label, 4);
  EXPECT_EQ(bins[0].count, 2);
  const std::string table = pd::StatIndicatorTableHtml("胜场数", values);
  EXPECT_NE(table.find("最小值：4, 最大值：7, 平均值：5"), std::string::npos);

  // No value anywhere: the window's range reads "99999~-99999".
  const TStatValues none = pd::CollectStatValues(wins, {{"2024002", ""}});
  EXPECT_EQ(pd::StatRangeText(none), "99999~-99999");
}

TEST(HisStat, HistogramBoundsAndTenths) {
  TStatValues values;
  for (const int64_t v : {Whole(400), Whole(315), Whole(316), Whole(-40), Whole(-41), Whole(5), Whole(5),
                          int64_t{-5000}, pd::kNoStatValue})
    values.rows.push_back({"2024001", "", v});
  const auto bins = pd::StatHistogram(values, false);
  std::vector<std::pair<double, int>> got;
  for (const auto& bin : bins) got.emplace_back(bin.label, bin.count);
  // -0.5 falls into the bin below 0.
  EXPECT_EQ(got, (std::vector<std::pair<double, int>>{{-40, 1}, {-1, 1}, {5, 2}, {315, 1}}));

  TStatValues tenths;
  for (const int64_t v : {int64_t{12345}, int64_t{12000}, int64_t{19999}, Whole(316)})
    tenths.rows.push_back({"2024001", "", v});
  const auto tenthBins = pd::StatHistogram(tenths, true);
  ASSERT_EQ(tenthBins.size(), 2u);
  EXPECT_DOUBLE_EQ(tenthBins[0].label, 1.2);
  EXPECT_EQ(tenthBins[0].count, 2);
  EXPECT_DOUBLE_EQ(tenthBins[1].label, 1.9);
}

TEST(HisStat, DrawTables) {
  const std::vector<TDraw> draws = {{"2024001", "33331110000000"}, {"2024002", "3333111000000"}};
  const std::string numbers = pd::DrawTableHtml(2005, draws);
  // Totals and averages per column: wins 4 + 4, draws 3 + 3, losses 7 + 6.
  EXPECT_NE(numbers.find("<td align=\"center\">合计</td><td align=\"center\"></td><td align=\"center\">8</td>"
                         "<td align=\"center\">6</td><td align=\"center\">13</td>"),
            std::string::npos);
  EXPECT_NE(numbers.find("<td align=\"center\">6.5</td>"), std::string::npos);
  // The code distribution counts the 13 codes of a short result.
  const std::string codes = pd::DrawTableHtml(2001, {{"2024002", "3333111000000"}});
  EXPECT_NE(codes.find("出号次数</td><td align=\"center\">1</td><td align=\"center\">4</td>"
                       "<td align=\"center\">3</td><td align=\"center\">6</td>"),
            std::string::npos);
  EXPECT_TRUE(pd::DrawTableHtml(2604, draws).empty());
  const std::string patterns = pd::DrawTableHtml(2633, {{"2024001", "31031031031031"}});
  EXPECT_NE(patterns.find("10010010010010"), std::string::npos);  // big (3) against small (1, 0)
  EXPECT_NE(patterns.find("11011011011011"), std::string::npos);  // odd (3, 1) against even (0)
}

TEST(HisStat, OddsTablesAfterTheFiguresPass) {
  pd::test::ScratchFolder folder;
  pd::TdmLottery dm;
  ASSERT_TRUE(dm.Open(pd::BuildConnectionText(folder / "zc.db", "")));
  ASSERT_TRUE(dm.ExecSQL("INSERT INTO FL_Issue (LotIssue, Result, Bonus1, Bonus2) VALUES "
                         "('2024001', '31000000000000', 250000, 8000), ('2024002', '33333333333333', 0, 0), "
                         "('2024003', '31000000000000', 100, 10)"));
  std::string odds;
  for (int m = 0; m < 14; ++m) odds += "1.50#3.50#6.00#";
  pd::TOddsData data(dm);
  ASSERT_TRUE(data.SetIssueOdds("2024001", 1, odds));
  ASSERT_TRUE(data.SetIssueOdds("2024003", 1, odds));
  ASSERT_TRUE(data.RecalcOddsStats());  // the window runs it first, behind its progress window
  // The first issue only: 1.5 + 3.5 + 12 x 6.0 = 77; first choice hit once, second once, third twelve times.
  const std::string table = pd::OddsTableHtml(2604, dm, "2024002", "2024001");
  EXPECT_NE(table.find("<td align=\"center\">2024001</td><td align=\"center\">31000000000000</td>"
                       "<td align=\"center\">77</td><td align=\"center\">1</td><td align=\"center\">1</td>"
                       "<td align=\"center\">12</td><td align=\"center\">250000</td>"),
            std::string::npos)
      << table;
  EXPECT_EQ(table.find("2024003"), std::string::npos);
  EXPECT_NE(table.find("平均值"), std::string::npos);
  // The expected-prize zone table lists the issues the pass gave a zone, with the real prize's zone beside it.
  const std::string bonus = pd::OddsTableHtml(2606, dm, "2024001", "2024003");
  EXPECT_NE(bonus.find("<td align=\"center\">250000</td><td align=\"center\">8000</td><td align=\"center\">3</td>"),
            std::string::npos)
      << bonus;
  EXPECT_TRUE(pd::OddsTableHtml(2001, dm, "2024001", "2024003").empty());
}

TEST(HisStat, MediaIndicators) {
  pd::test::ScratchFolder folder;
  pd::TdmLottery dm;
  ASSERT_TRUE(dm.Open(pd::BuildConnectionText(folder / "zc.db", "")));
  ASSERT_TRUE(dm.ExecSQL("INSERT INTO FL_Issue (LotIssue, Result) VALUES ('2024001', '33333333333333'), "
                         "('2024002', '11111111111111')"));
  pd::TMediaData media(dm);
  ASSERT_TRUE(media.SetMediaPick("2024001", "甲报", "33333333333333"));  // 14 hits
  ASSERT_TRUE(media.SetMediaPick("2024001", "乙报", "33333333331111"));  // 10 hits
  struct Case {
    int code;
    const char* parameter;
    const char* issue;
    const char* result;
    int64_t expected;
  } cases[] = {
      {632, "33333333333333\n11111111111111", "2024001", "33333333333333", 70000},  // (14 + 0) / 2
      {632, "11111111111111", "2024001", "33333333333333", pd::kNoStatValue},       // an average of 0
      {855, "", "2024001", "33333333333333", 120000},                               // (14 + 10) / 2
      {855, "", "2024002", "11111111111111", pd::kNoStatValue},                     // no picks
      {802, "nnnnnnnnnnnnnnY", "2024001", "33333333333333", 500000},                // one pick of two: 50 %
      {801, "nnnnYnnnnnnnnnn", "2024001", "33333333333333", 1000000},               // the pair differs by 4
      {801, "nnnnYnnnnnnnnnn", "2024002", "11111111111111", pd::kNoStatValue},
  };
  for (const Case& c : cases) {
    TStatIndicator indicator;
    indicator.SetMedia(&media);
    ASSERT_TRUE(indicator.Prepare(c.code, c.parameter)) << c.code << " " << c.parameter;
    EXPECT_EQ(indicator.Value(c.issue, c.result), c.expected) << c.code << " " << c.parameter << " " << c.issue;
  }
  TStatIndicator withoutPicks;
  EXPECT_FALSE(withoutPicks.Prepare(855, ""));
  EXPECT_FALSE(withoutPicks.Prepare(632, "  "));
}

TEST(HisStat, PageFromTheTemplate) {
  const std::string page = pd::StatPage("<h1>#caption#</h1>#content#<i>#updatetime#</i>#caption#", "a #content# <b>",
                                        "<tr></tr>", "2026-12-14 01:02:03");
  EXPECT_EQ(page, "<h1>a #content# &lt;b&gt;</h1><tr></tr><i>2026-12-14 01:02:03</i>#caption#");
  EXPECT_EQ(pd::StatPage("", "x", "y", "z"), "");
}

}  // namespace
