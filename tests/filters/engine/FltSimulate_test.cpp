// "模拟过滤": one bet against a window's conditions, the window's level
// tolerance shown beside the raw count.
#include <gtest/gtest.h>

#include "filters/engine/unt_FltSimulate.h"

using namespace pd;

namespace {
// Wins in the first seven matches, draws in the last seven.
constexpr char kBet[] = "33333331111111";
constexpr char kFailing[] = "K|胜场数:YYYYYYYnnnnnnn:2~4";  // 7 wins: outside
constexpr char kPassing[] = "K|平场数:nnnnnnnYYYYYYY:7~7";  // 7 draws: inside
}  // namespace

// Each case runs the same bet through "分组场次过滤". errors is the raw count of failed lines whatever
// the tolerance. ToleranceText and ResultText come only from an "E|" line, so one failure is 保留
// inside 1 - 2, while zero failures below that range and one failure with no tolerance are both
// 滤除.
TEST(FltSimulate, CountsEveryLineAndJudgesByTheWindowsTolerance) {
  // Two condition lines joined by CRLF, the first failing and the second passing, so the raw count
  // is 1.
  const std::string two = std::string(kFailing) + "\r\n" + kPassing;
  const struct {
    const char* what;
    std::string condition;
    int errors;
    const char* tolerance;
    const char* result;
  } cases[] = {
      {"no tolerance: one failed line deletes", two, 1, "无容错", "滤除"},
      {"one failure inside the range keeps", "E|1-2\r\n" + two, 1, "1 - 2", "保留"},
      {"no failure below the range deletes", "E|1-2\r\n" + std::string(kPassing), 0, "1 - 2", "滤除"},
      {"the super tolerance is left out", "S|5-9\r\n" + two, 1, "无容错", "滤除"},
      {"the one-line form reads the same", std::string(kFailing) + ";" + kPassing, 1, "无容错", "滤除"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TSimulation s;
    ASSERT_EQ(SimulateFilter("分组场次过滤", c.condition, kBet, s), TSimulateStatus::Ok);
    EXPECT_EQ(s.errors, c.errors);
    EXPECT_EQ(s.ToleranceText(), c.tolerance);
    EXPECT_EQ(s.ResultText(), c.result);
    EXPECT_EQ(s.bet, kBet);
  }
  // Passed lines are listed too, in the order of the lines, with their values.
  TSimulation s;
  ASSERT_EQ(SimulateFilter("分组场次过滤", two, kBet, s), TSimulateStatus::Ok);
  // One item per condition line, in order: State 1 marks kFailing, whose seven wins give Value
  // "7", and State 0 marks kPassing.
  ASSERT_EQ(s.items.size(), 2u);
  EXPECT_EQ(s.items[0].Text, kFailing);
  EXPECT_EQ(s.items[0].Value, "7");
  EXPECT_EQ(s.items[0].State, 1);
  EXPECT_EQ(s.items[1].State, 0);
  const std::string report = s.Report();
  // The report gives each line as its text, a tab and its value, ending in CRLF, and it carries
  // the level's result.
  EXPECT_NE(report.find(std::string(kFailing) + "\t7\r\n"), std::string::npos) << report;
  EXPECT_NE(report.find("本级过滤结果：滤除"), std::string::npos) << report;
}

// A bet must be fourteen plain results, so thirteen results, a bracketed multiple or a "*" are
// each BadBet. No lines, tolerance lines alone, an unreadable range or an unknown kind are each
// BadCondition.
TEST(FltSimulate, RefusesABadBetOrCondition) {
  const struct {
    const char* what;
    const char* kind;
    std::string condition;
    std::string bet;
    TSimulateStatus status;
  } cases[] = {
      {"a short bet", "分组场次过滤", kFailing, "3103103103103", TSimulateStatus::BadBet},
      {"a multiple is no bet", "分组场次过滤", kFailing, "3(31)10310310310", TSimulateStatus::BadBet},
      {"a wildcard is no bet", "分组场次过滤", kFailing, "3103103103103*", TSimulateStatus::BadBet},
      {"no lines", "分组场次过滤", "", kBet, TSimulateStatus::BadCondition},
      {"tolerance lines alone", "分组场次过滤", "E|0-1", kBet, TSimulateStatus::BadCondition},
      {"a line the kind cannot read", "分组场次过滤", "K|胜场数:YYY:1~x", kBet, TSimulateStatus::BadCondition},
      {"a kind with no class", "没有这种过滤", kFailing, kBet, TSimulateStatus::BadCondition},
  };
  for (const auto& c : cases) {
    TSimulation s;
    EXPECT_EQ(SimulateFilter(c.kind, c.condition, c.bet, s), c.status) << c.what;
    // A refused simulation leaves items empty, whatever the reason.
    EXPECT_TRUE(s.items.empty()) << c.what;
  }
}
