// The issue history over a real SQLite file with a fixed clock.
#include "data/unt_LotIssue.h"

#include <gtest/gtest.h>

#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <tuple>
#include <vector>

#include "base/ScratchFolder.h"
#include "data/LotAdoDM.h"

using pd::TDateTime;
using pd::TdmLottery;
using pd::TLotIssue;
using pd::TMatch;
using pd::test::ScratchFolder;

namespace {

// A parse failure is recorded as a test failure, and the default TDateTime is returned.
TDateTime At(const char* text) {
  TDateTime time;
  EXPECT_TRUE(pd::ParseDbDateTime(text, time)) << text;
  return time;
}

// Fourteen codes make a full result.
constexpr char kA[] = "31031031031031";
constexpr char kB13[] = "3103103103103";  // 13 codes: counts as drawn, but not as a full result

// Three issues A < B < C: A and B drawn, C undrawn and closing tomorrow.
class LotIssueTest : public ::testing::Test {
 protected:
  // A and B close a week apart and are drawn; C is undrawn, and at the fixture's clock time it
  // closes the next day.
  void SetUp() override {
    ASSERT_TRUE(dm.Open(pd::BuildConnectionText(folder / "zc.db", ""))) << dm.LastError();
    AddIssue("2024001", "2024-01-05 20:00:00", kA);
    AddIssue("2024002", "2024-01-12 20:00:00", kB13);
    // An empty Result is what makes an issue undrawn.
    AddIssue("2024003", "2024-01-16 20:00:00", "");
  }
  void AddIssue(const std::string& issue, const std::string& endTime, const std::string& result) {
    // Every issue gets the same Sale, Count1 and Bonus1, which GetIssueInfo is later checked
    // against.
    ASSERT_TRUE(dm.ExecSQL("INSERT INTO FL_Issue (LotIssue, EndTime, Result, Sale, Count1, Bonus1) "
                           "VALUES (?1, ?2, ?3, 1000, 2, 500000)",
                           {issue, endTime, result}))
        << dm.LastError();
  }

  ScratchFolder folder;
  TdmLottery dm;
  // The clock lambda reads this member through this, so assigning now moves the clock for every
  // later call.
  TDateTime now = At("2024-01-15 10:00:00");
  // Declared after dm and now, so both exist before issues is built with them.
  TLotIssue issues{dm, [this] { return now; }};
};

}  // namespace

TEST_F(LotIssueTest, CurrentPreviousNextAndResultsBack) {
  struct Case {
    const char* what;
    std::string actual;
    std::string expected;
  };
  // All actual values are computed while the array is built, before the clock or the table changes
  // further down.
  const Case cases[] = {
      {"current", issues.GetCurrentIssue(std::nullopt), "2024003"},
      {"previous of C", issues.GetPrevIssue("2024003"), "2024002"},
      {"previous of A", issues.GetPrevIssue("2024001"), ""},
      {"next of A", issues.GetNextIssue("2024001"), "2024002"},
      {"next of C", issues.GetNextIssue("2024003"), ""},
      {"C back 0: C itself, undrawn", issues.GetResultBack("2024003", 0), ""},
      {"C back 1", issues.GetResultBack("2024003", 1), kB13},
      {"C back 2", issues.GetResultBack("2024003", 2), kA},
      {"C back 3: ran out", issues.GetResultBack("2024003", 3), ""},
      {"unknown issue back 1: from the nearest earlier", issues.GetResultBack("2024002x", 1), kA},
      {"unknown issue back 0", issues.GetResultBack("2024002x", 0), kB13},
      {"last full result", issues.GetLastResult(), kA},
      {"results", issues.GetResults("", false), std::string(kA) + "\r\n" + kB13},
      {"results before B", issues.GetResults("2024002", false), kA},
      {"open issues", issues.GetIssueList(false), "2024003"},
      {"all issues", issues.GetIssueList(true), "2024003\r\n2024002\r\n2024001"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.actual, c.expected) << c.what;

  EXPECT_EQ(issues.GetEndTime("2024003"), At("2024-01-16 20:00:00"));
  // An issue that is not in the table has no end time.
  EXPECT_EQ(issues.GetEndTime("2099001"), std::nullopt);
  EXPECT_EQ(issues.GetMaxEndTime(), At("2024-01-16 20:00:00"));
  // C is the only undrawn issue, so its close time is the oldest.
  EXPECT_EQ(issues.GetOldestUndrawnEndTime(), At("2024-01-16 20:00:00"));
  EXPECT_TRUE(dm.ExecSQL("UPDATE FL_Issue SET Result2 = '3333' WHERE LotIssue = '2024001'"));
  // With true, an issue's Result2 is appended after " + "; B has no Result2 and shows its result
  // alone.
  EXPECT_EQ(issues.GetResults("", true), std::string(kA) + " + 3333\r\n" + kB13);

  // Once every issue has closed, the open list is empty; the undrawn C is
  // looked at for 30 days after it closed.
  now = At("2024-02-01 09:00:00");
  // All three issues have closed by February 1, so none is open and there is no current issue.
  EXPECT_EQ(issues.GetIssueList(false), "");
  EXPECT_EQ(issues.GetCurrentIssue(std::nullopt), "");
  EXPECT_EQ(issues.GetOldestUndrawnEndTime(), At("2024-01-16 20:00:00"));
  now = At("2024-03-01 09:00:00");
  // More than 30 days after C closed, midnight of the current day is returned instead: 2024-03-01
  // 09:00 gives 2024-03-01 00:00.
  EXPECT_EQ(issues.GetOldestUndrawnEndTime(), At("2024-03-01 00:00:00"));
}

TEST_F(LotIssueTest, TheCurrentIssueIsChosenByClosingTimeFromMidnight) {
  struct Case {
    const char* day;
    const char* current;
    int open;
  };
  // Each case gives the issue current at that moment and how many issues are still open.
  const Case cases[] = {
      {"2024-01-01 12:00:00", "2024001", 3},
      {"2024-01-05 23:59:00", "2024001", 3},  // closed this evening: still current today
      {"2024-01-06 00:00:00", "2024002", 2},
      {"2024-01-16 21:00:00", "2024003", 1},
      {"2024-01-17", "", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.day);
    EXPECT_EQ(issues.GetCurrentIssue(At(c.day)), c.current);
    EXPECT_EQ(issues.CountOpenIssues(At(c.day)), c.open);
    now = At(c.day);
    // Setting the clock and passing nullopt gives the same issue as passing the time explicitly.
    EXPECT_EQ(issues.GetCurrentIssue(std::nullopt), c.current);
  }
}

TEST_F(LotIssueTest, TheIssueUpdateIsDueUnlessEnoughIssuesAreAhead) {
  struct Case {
    const char* now;
    const char* closeB;
    const char* closeC;
    bool due;
  };
  // Only B's and C's close times change from case to case; A always closes on 2024-01-05 at 20:00.
  const Case cases[] = {
      {"2024-01-01 00:00:00", "2024-01-12 20:00:00", "2024-01-16 20:00:00", false},
      {"2024-01-05 00:00:00", "2024-01-06 20:00:00", "2024-01-11 23:00:00", true},  // the last closes within 7 days
      {"2024-01-05 00:00:00", "2024-01-06 20:00:00", "2024-01-12 00:00:00", false},
      {"2024-01-10 00:00:00", "2024-01-12 20:00:00", "2024-03-01 20:00:00", true},  // only two open
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.now) + " " + c.closeC);
    ASSERT_TRUE(dm.ExecSQL("UPDATE FL_Issue SET EndTime = ?1 WHERE LotIssue = '2024002'", {c.closeB}));
    ASSERT_TRUE(dm.ExecSQL("UPDATE FL_Issue SET EndTime = ?1 WHERE LotIssue = '2024003'", {c.closeC}));
    now = At(c.now);
    EXPECT_EQ(issues.NeedsIssueUpdate(), c.due);
  }
}

TEST_F(LotIssueTest, ResultsBeforeAnIssueKeepTheGapsOfUndrawnOnes) {
  AddIssue("2024004", "2024-01-23 20:00:00", kA);
  AddIssue("2024005", "2024-01-30 20:00:00", "");
  // Newest first: the undrawn 2024005 is left out because it is newer than every drawn issue,
  // while the undrawn C between drawn issues stays as an empty line.
  EXPECT_EQ(issues.GetResultsBefore("2024006"), std::string(kA) + "\r\n\r\n" + kB13 + "\r\n" + kA);
  // Before 2024004 the newest is the undrawn C, so the list begins with B.
  EXPECT_EQ(issues.GetResultsBefore("2024004"), std::string(kB13) + "\r\n" + kA);
  // Issues closing between January 12 00:00 and January 23 20:00, with the latter bound included,
  // come out oldest first and are separated by a lone CR.
  EXPECT_EQ(issues.GetIssuesBetween(At("2024-01-23 20:00:00"), At("2024-01-12 00:00:00")), "2024002\r2024003\r2024004");
}

TEST_F(LotIssueTest, RangesRunFromTheFirstChosenIssueToTheLast) {
  // The padded result is trimmed when it is read as a draw.
  AddIssue("2024004", "2024-01-23 20:00:00", " 33333333333333 ");
  struct Case {
    const char* first;
    const char* last;
    std::vector<std::string> issues;
  };
  // Ranges include both ends, run downward when first is greater than last, and skip undrawn
  // issues; a range with only the undrawn C, or with no issues, gives nothing.
  const Case cases[] = {
      {"2024001", "2024004", {"2024001", "2024002", "2024004"}},  // ascending, the undrawn C left out
      {"2024004", "2024001", {"2024004", "2024002", "2024001"}},
      {"2024002", "2024002", {"2024002"}},
      {"2024003", "2024003", {}},
      {"2025001", "2025009", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.first) + ".." + c.last);
    const std::map<std::string, std::string> results = {
        {"2024001", kA}, {"2024002", kB13}, {"2024004", "33333333333333"}};  // trimmed
    std::vector<std::string> got;
    for (const pd::TDraw& draw : issues.DrawsBetween(c.first, c.last)) {
      got.push_back(draw.issue);
      EXPECT_EQ(draw.result, results.at(draw.issue));
    }
    EXPECT_EQ(got, c.issues);
  }
  // The lower issue is always bound first; only the ORDER BY direction follows the order of the
  // arguments.
  const pd::TSqlQuery down = TLotIssue::BuildRangeSql("2024009", "2024001");
  EXPECT_EQ(down.params, (pd::TDbParams{"2024001", "2024009"}));
  EXPECT_TRUE(down.sql.ends_with("ORDER BY LotIssue DESC"));
  const pd::TSqlQuery up = TLotIssue::BuildRangeSql("2024001", "2024009");
  EXPECT_EQ(up.params, (pd::TDbParams{"2024001", "2024009"}));
  EXPECT_TRUE(up.sql.ends_with("ORDER BY LotIssue"));
}

TEST_F(LotIssueTest, IssueInfoReadsTheWholeRow) {
  const pd::TLotIssueInfo a = issues.GetIssueInfo("2024001", false);
  EXPECT_EQ(a.LotIssue, "2024001");
  EXPECT_EQ(a.EndTime, At("2024-01-05 20:00:00"));
  EXPECT_EQ(a.Result, kA);
  EXPECT_EQ(a.Sale, 1000);
  EXPECT_EQ(a.Count1, 2);
  EXPECT_EQ(a.Bonus1, 500000);
  // Bonus2 was never written, so it reads as 0.
  EXPECT_EQ(a.Bonus2, 0);
  pd::TLotIssueInfo missing;
  missing.LotIssue = "2099001";
  // For an unknown issue, only LotIssue is filled in and every other field keeps its default.
  EXPECT_EQ(issues.GetIssueInfo("2099001", true), missing);
}

TEST_F(LotIssueTest, FixturesComeWithTheirLinkedMatchesAndQuotesIntact) {
  // Match 77 is the only fixture in the archive; it has type 5 and teams 11 and 12.
  ASSERT_TRUE(dm.ExecSQL("INSERT INTO FT_Fixture (MatchID, MatchType, HostTeam, VisitTeam) VALUES (77, 5, 11, 12)"));
  const std::vector<std::tuple<int, std::string, std::string, int>> players = {
      {2, "O'Neil", "Saint \"Q\"", 0}, {1, "曼联", "切尔西", 77}, {3, "主队", "客队", 99}};
  for (const auto& [item, host, visit, match] : players)
    ASSERT_TRUE(dm.ExecSQL("INSERT INTO FL_Player (LotIssue, ItemID, HostTeam, VisitTeam, MatchID) "
                           "VALUES (?1, ?2, ?3, ?4, ?5)",
                           {"2024003", item, host, visit, match}));
  // For each player, the match type and the two team ids come from the linked fixture, and they
  // stay 0 when the player has no match or the match is missing.
  const pd::TArrTeamVs expected = {
      {1, 77, 5, "曼联", "切尔西", 11, 12},
      {2, 0, 0, "O'Neil", "Saint \"Q\"", 0, 0},
      {3, 99, 0, "主队", "客队", 0, 0},  // linked to a match the archive lacks
  };
  EXPECT_EQ(issues.GetTeams("2024003"), expected);
  // An issue without players gives an empty list.
  EXPECT_TRUE(issues.GetTeams("2024001").empty());
  // The issue that has player rows is reported as the last fixture issue.
  EXPECT_EQ(issues.GetLastFixtureIssue(), "2024003");
}

TEST_F(LotIssueTest, TheFixtureListIsAJsonArrayOrEmpty) {
  struct Case {
    const char* memo;
    const char* expected;
  };
  // Only a JSON array is kept; empty text, invalid JSON and a single object all give an empty
  // array.
  const Case cases[] = {
      {"", "[]"},
      {"not json", "[]"},
      {"{\"matchid\":1}", "[]"},
      {"[{\"matchid\":1,\"hometeam\":\"O'Neil\",\"awayteam\":\"B\",\"rq\":true}]",
       "[{\"awayteam\":\"B\",\"hometeam\":\"O'Neil\",\"matchid\":1,\"rq\":true}]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.memo);
    ASSERT_TRUE(dm.ExecSQL("UPDATE FL_Issue SET Memo = ?1 WHERE LotIssue = '2024003'", {c.memo}));
    EXPECT_EQ(issues.GetFixtureJson("2024003").dump(), c.expected);
  }
  // An unknown issue also gives an empty array.
  EXPECT_EQ(issues.GetFixtureJson("2099001").dump(), "[]");
  // A true "rq" flag prefixes the home name with "[让]"; a hometeam that is not a string gives
  // empty text.
  EXPECT_EQ(pd::FixtureHomeName(nlohmann::json::parse(R"({"hometeam":"A","rq":true})")), "[让]A");
  EXPECT_EQ(pd::FixtureHomeName(nlohmann::json::parse(R"({"hometeam":"A","rq":false})")), "A");
  EXPECT_EQ(pd::FixtureHomeName(nlohmann::json::parse(R"({"hometeam":3})")), "");
}

TEST_F(LotIssueTest, DeletionsTakeAnIssuesDetailsTogether) {
  // A and B each get one row in every detail table.
  for (const char* issue : {"2024001", "2024002"}) {
    ASSERT_TRUE(dm.ExecSQL("INSERT INTO FL_LossRatio (LotIssue, PubCompany) VALUES (?1, 1)", {issue}));
    ASSERT_TRUE(dm.ExecSQL("INSERT INTO FL_MediaCommend (LotIssue, MediaName, FsCount) VALUES (?1, 'm', 4)", {issue}));
    ASSERT_TRUE(dm.ExecSQL("INSERT INTO FL_Player (LotIssue, ItemID) VALUES (?1, 1)", {issue}));
    ASSERT_TRUE(dm.ExecSQL("INSERT INTO FL_Bet310 (LotIssue) VALUES (?1)", {issue}));
  }
  const auto rows = [&](const char* table) {
    return dm.GetList(std::string("SELECT LotIssue FROM ") + table + " ORDER BY LotIssue", ",", false);
  };
  EXPECT_EQ(issues.GetLastMediaIssue(), "2024002");
  // The lower-case table name is accepted.
  EXPECT_EQ(issues.GetMaxIssueOf("fl_lossratio"), "2024002");

  // Details are the odds, media and player rows; FL_Bet310 and the issue row itself are kept.
  ASSERT_TRUE(issues.DeleteIssueDetails("2024001"));
  for (const char* table : {"FL_LossRatio", "FL_MediaCommend", "FL_Player"}) EXPECT_EQ(rows(table), "2024002") << table;
  EXPECT_EQ(rows("FL_Bet310"), "2024001,2024002");
  EXPECT_EQ(rows("FL_Issue"), "2024001,2024002,2024003");

  // DeleteIssue also removes the issue row and the issue's FL_Bet310 row, along with the same
  // detail rows.
  ASSERT_TRUE(issues.DeleteIssue("2024002"));
  for (const char* table : {"FL_LossRatio", "FL_MediaCommend", "FL_Player"}) EXPECT_EQ(rows(table), "") << table;
  EXPECT_EQ(rows("FL_Bet310"), "2024001");
  EXPECT_EQ(rows("FL_Issue"), "2024001,2024003");

  ASSERT_TRUE(issues.DeleteAllIssues());
  // DeleteAllIssues also empties FL_Bet310 and FL_Issue.
  EXPECT_EQ(rows("FL_Bet310") + rows("FL_Issue"), "");
}

TEST_F(LotIssueTest, TableNamesFromCallersMustBeTablesWithIssues) {
  // A table without LotIssue, a name carrying SQL text and the schema table are each refused with
  // a sorry message and an empty result.
  for (const char* table : {"FT_Teams", "FL_Issue\"; DROP TABLE FL_Player; --", "sqlite_master"}) {
    SCOPED_TRACE(table);
    EXPECT_EQ(issues.GetMaxIssueOf(table), "");
    EXPECT_EQ(dm.LastError().rfind("对不起，", 0), 0u);
  }
  // FL_Player still exists with its column, so the name that carried SQL text was not run.
  EXPECT_TRUE(dm.FieldExists("FL_Player", "LotIssue"));
}

TEST_F(LotIssueTest, MatchOutcomesFollowTheGoalsUnlessAlreadySet) {
  struct Case {
    const char* goals;  // Winning, Losing
    const char* before;  // Result310 as stored ("" NULL)
    const char* kept;    // after RecalcResult310(false)
    const char* reset;   // after RecalcResult310(true)
  };
  // The outcome is 3 when Winning is greater, 1 when the goals are equal and 0 when Losing is
  // greater; -1 or NULL goals mean no outcome yet. Without reset, a stored 0 or 3 is kept, a
  // stored -1 is recomputed, and NULL stays NULL when there are no goals; with reset, every row is
  // recomputed and rows without goals get -1.
  const Case cases[] = {
      {"2, 1", "0", "0", "3"},   {"2, 1", "", "3", "3"},     {"1, 1", "-1", "1", "1"},
      {"0, 2", "", "0", "0"},    {"-1, -1", "", "", "-1"},   {"-1, -1", "3", "3", "-1"},
      {"NULL, NULL", "", "", "-1"},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    // An empty text in the table is written into the SQL as NULL.
    const std::string result = *cases[i].before ? cases[i].before : "NULL";
    ASSERT_TRUE(dm.ExecSQL("INSERT INTO FT_Fixture (MatchID, Winning, Losing, Result310) VALUES (" +
                           std::to_string(i + 1) + ", " + cases[i].goals + ", " + result + ")"));
  }
  const auto outcomes = [&] {
    std::vector<std::string> list;
    dm.ForEachRow("SELECT Result310 FROM FT_Fixture ORDER BY MatchID", {}, [&](const pd::TDbRow& row) {
      // A NULL column reads as empty text, which is why the expected lists use "".
      list.push_back(row.Str("Result310"));
      return true;
    });
    return list;
  };
  TMatch matches(dm);
  ASSERT_TRUE(matches.RecalcResult310(false));
  std::vector<std::string> kept, reset;
  for (const auto& c : cases) kept.push_back(c.kept);
  for (const auto& c : cases) reset.push_back(c.reset);
  EXPECT_EQ(outcomes(), kept);
  // RecalcAllStats leaves the same column as a reset recalculation would.
  ASSERT_TRUE(issues.RecalcAllStats());
  EXPECT_EQ(outcomes(), reset);
}

TEST_F(LotIssueTest, SeasonsRoundsAndCompetitions) {
  // Rows fill FT_Fixture by position: match, type, season, round, host, visit, time, the two goal
  // counts and the outcome; all eight lines must run.
  ASSERT_TRUE(dm.ExecScript({
      "INSERT INTO FT_MatchType (TypeID, TypeName, ShortName, Selected) VALUES (1, '英格兰超级联赛', '英超', 1)",
      "INSERT INTO FT_MatchType (TypeID, TypeName, ShortName, Selected) VALUES (2, '意大利甲级联赛', '意甲', 0)",
      "INSERT INTO FT_Teams (TeamID, TeamName, TeamSimpName) VALUES (11, 'Manchester United', '曼联')",
      "INSERT INTO FT_Teams (TeamID, TeamName, TeamSimpName) VALUES (12, 'O''Neil Rovers', 'O''Neil')",
      "INSERT INTO FT_Fixture VALUES (1, 1, 2004, 2, 11, 12, '2004-03-06 22:00:00', 2, 1, 3)",
      "INSERT INTO FT_Fixture VALUES (2, 1, 2004, 1, 12, 11, '2004-03-06 20:00:00', -1, -1, -1)",
      "INSERT INTO FT_Fixture VALUES (3, 1, 2003, 1, 11, 12, '2003-03-07 00:00:00', 0, 0, 1)",
      "INSERT INTO FT_Fixture VALUES (4, 2, 2005, 1, 11, 12, '2004-03-06 23:59:59', 0, 0, 1)",
  }) == 8);
  // The fixed clock supplies the year 2024 when a season line cannot be read.
  TMatch matches(dm, [] { return At("2024-06-01 12:00:00"); });
  // A season number is its ending year, so 2004 is shown as "2003-2004 赛季", and every line ends
  // with CR LF; type 0 lists the seasons of every type.
  EXPECT_EQ(matches.GetSeasonList(1), "2002-2003 赛季\r\n2003-2004 赛季\r\n");
  EXPECT_EQ(matches.GetSeasonList(0), "2002-2003 赛季\r\n2003-2004 赛季\r\n2004-2005 赛季\r\n");
  struct Case {
    const char* line;
    int season;
  };
  // The second year is taken, a trailing CR LF is ignored, and unreadable text falls back to the
  // clock's year.
  const Case cases[] = {
      {"2003-2004 赛季", 2004}, {"2003-2004", 2004}, {"1999-2000 赛季\r\n", 2000},
      {"2003-20x4 赛季", 2024}, {"赛季", 2024},      {"", 2024},
  };
  for (const auto& c : cases) EXPECT_EQ(matches.SeasonFromText(c.line), c.season) << c.line;

  EXPECT_EQ(matches.GetRoundList(1, 2004), "1\r\n2\r\n");
  const auto round = matches.OpenRound(1, 2004, 2);
  ASSERT_EQ(round.size(), 1u);
  // Team names are given as the teams' short names.
  EXPECT_EQ(round[0].HostTeam, "曼联");
  EXPECT_EQ(round[0].VisitTeam, "O'Neil");
  EXPECT_EQ(round[0].Result310, 3);
  std::vector<std::int64_t> day;
  for (const auto& match : matches.OpenDay(0, At("2004-03-06 12:00:00"))) day.push_back(match.MatchID);
  // Type 0 matches every type on that calendar day, ordered by kickoff: 20:00, 22:00, then
  // 23:59:59; match 3 is in 2003 and is left out.
  EXPECT_EQ(day, (std::vector<std::int64_t>{2, 1, 4}));
  EXPECT_EQ(matches.OpenDay(2, At("2004-03-06")).size(), 1u);
  // A competition is found by its short name or its full name; an unknown name gives -1.
  EXPECT_EQ(matches.GetCompetitionId("英超"), 1);
  EXPECT_EQ(matches.GetCompetitionId("意大利甲级联赛"), 2);
  EXPECT_EQ(matches.GetCompetitionId("O'Neil"), -1);
  // With both flags set, only the selected competition is listed, under its short name; with both
  // cleared, every competition is listed by its full name.
  EXPECT_EQ(matches.GetCompetitionList(true, true), "英超\r\n");
  EXPECT_EQ(matches.GetCompetitionList(false, false), "英格兰超级联赛\r\n意大利甲级联赛\r\n");
  pd::TTeam teams(dm);
  EXPECT_EQ(teams.GetTeamName(12), "O'Neil Rovers");
  EXPECT_EQ(teams.GetTeamShortName(11), "曼联");
  // An unknown team id gives empty text.
  EXPECT_EQ(teams.GetTeamShortName(99), "");
}
