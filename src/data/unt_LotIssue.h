// The issue history: which issue is on sale, the draws before an issue, the 14
// fixtures of an issue, and the league-match archive with its teams. Stateless
// query operations over the lottery database; the objects only hold the data
// module and the clock that says what "today" is.
//
// Issue numbers are seven digits "YYYY" + "NNN" and order as texts: "previous"
// and "next" are the neighbours in that order, whatever their dates. The
// current issue is chosen by closing time instead.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "data/AdoBaseDM.h"
#include "model/unt_Draws.h"

namespace pd {

namespace base {
class IProgressSink;
}

class TdmLottery;

// One issue's row.
struct TLotIssueInfo {
  std::string LotIssue;
  std::optional<TDateTime> EndTime;  // none when the row has no closing time
  std::string Result;
  std::string Result2;
  std::int64_t Sale = 0;
  std::int64_t Bonus1 = 0;
  std::int64_t Bonus2 = 0;
  std::int64_t Bonus3 = 0;
  std::int64_t Count1 = 0;
  std::int64_t Count2 = 0;
  std::int64_t Count3 = 0;
  std::string Memo;

  bool operator==(const TLotIssueInfo&) const = default;
};

// One fixture of an issue; the numbers are 0 when there is no linked league match.
struct TTeamVs {
  int ItemID = 0;     // coupon position 1 to 14
  std::int64_t MatchID = 0;
  int MatchType = 0;
  std::string sHostTeam;  // names as printed on the coupon
  std::string sVisitTeam;
  std::int64_t HostTeam = 0;  // team ids of the linked match
  std::int64_t VisitTeam = 0;

  bool operator==(const TTeamVs&) const = default;
};
using TArrTeamVs = std::vector<TTeamVs>;

// One league match as the match picker lists it.
struct TMatchRow {
  std::int64_t MatchID = 0;
  std::string HostTeam;  // short names
  std::string VisitTeam;
  std::optional<TDateTime> MatchDate;
  int Winning = -1;  // goals; -1 while unplayed or unknown
  int Losing = -1;
  int Result310 = -1;  // 3, 1, 0, or -1 unknown
};

// What "now" is; the local clock unless a test gives another.
using TClock = std::function<TDateTime()>;

// The issue operations in their fixed order.
class TLotIssueBase {
 public:
  explicit TLotIssueBase(TdmLottery& dm, TClock clock = {});
  virtual ~TLotIssueBase() = default;

  // Closing time; none when the issue is unknown.
  virtual std::optional<TDateTime> GetEndTime(const std::string& issue) = 0;
  // Issue numbers joined by "\r\n", newest first; only those closing today or
  // later unless `all`.
  virtual std::string GetIssueList(bool all) = 0;
  // The issue with the earliest closing time on or after the date's midnight
  // (none given: today); empty when there is none. An issue closing later
  // today, or earlier today, is still current.
  virtual std::string GetCurrentIssue(std::optional<TDateTime> date) = 0;
  // The greatest issue number below the given one; empty when none.
  virtual std::string GetPrevIssue(const std::string& issue) = 0;
  // Results of 13 or 14 codes, oldest first, joined by "\r\n", untrimmed; only
  // those of issues below `before` when it is not empty. With the second
  // result, an issue that has one gives result + " + " + second result.
  virtual std::string GetResults(const std::string& before, bool withSecond) = 0;
  // The result of the latest issue by closing time with 14 codes.
  virtual std::string GetLastResult() = 0;
  // The result of the issue n places back (the issue itself being 0), counting
  // undrawn issues too; empty when the issues run out. An unknown issue counts
  // from the nearest earlier one.
  virtual std::string GetResultBack(const std::string& issue, int n) = 0;
  // The issue's row; a missing issue gives a cleared row with LotIssue set.
  // Result2 is read only when asked for.
  virtual TLotIssueInfo GetIssueInfo(const std::string& issue, bool withSecond) = 0;
  // Clears and recomputes every derived statistic.
  virtual bool RecalcAllStats(base::IProgressSink* progress = nullptr) = 0;
  // Computes the derived statistics that are missing.
  virtual bool UpdateStats(base::IProgressSink* progress = nullptr) = 0;

  // Midnight of the clock's day.
  TDateTime Today() const;
  TDateTime Now() const;

 protected:
  TdmLottery& dm_;
  TClock clock_;
};

// The issue operations over FL_Issue.
class TLotIssueOne : public TLotIssueBase {
 public:
  using TLotIssueBase::TLotIssueBase;

  std::optional<TDateTime> GetEndTime(const std::string& issue) override;
  std::string GetIssueList(bool all) override;
  std::string GetCurrentIssue(std::optional<TDateTime> date) override;
  std::string GetPrevIssue(const std::string& issue) override;
  std::string GetResults(const std::string& before, bool withSecond) override;
  std::string GetLastResult() override;
  std::string GetResultBack(const std::string& issue, int n) override;
  TLotIssueInfo GetIssueInfo(const std::string& issue, bool withSecond) override;
};

class TLotIssue : public TLotIssueOne {
 public:
  using TLotIssueOne::TLotIssueOne;

  // Every derived figure from scratch: the newspapers' hits, the odds figures
  // of drawn issues and the league-match outcomes. False when cancelled or
  // when the outcomes could not be written.
  bool RecalcAllStats(base::IProgressSink* progress = nullptr) override;
  // The same for the figures still missing.
  bool UpdateStats(base::IProgressSink* progress = nullptr) override;

  // The smallest issue number above the given one; empty when none.
  std::string GetNextIssue(const std::string& issue);
  // Results of all earlier issues, newest first, joined by "\r\n", untrimmed:
  // an undrawn issue among them gives an empty line, undrawn ones before the
  // newest drawn one give none.
  std::string GetResultsBefore(const std::string& issue);
  // Issues closing on or after the date's midnight (none given: today).
  int CountOpenIssues(std::optional<TDateTime> date);
  std::optional<TDateTime> GetMaxEndTime();
  // True unless more than two issues are open and the last closes at least 7 days from now.
  bool NeedsIssueUpdate();
  // Issue numbers closing from `from` to `to` (both included), by closing time, joined by "\r".
  std::string GetIssuesBetween(TDateTime to, TDateTime from);
  // The closing time of the oldest undrawn issue that closed within the last
  // 30 days or closes later; today when there is none.
  TDateTime GetOldestUndrawnEndTime();
  std::optional<TDateTime> GetIssueEndTime(const std::string& issue) { return GetEndTime(issue); }
  // The greatest issue with a non-empty media pick / with fixtures.
  std::string GetLastMediaIssue();
  std::string GetLastFixtureIssue();
  // The greatest LotIssue of a table of the schema that has that column; empty
  // (LastError set) for any other table.
  std::string GetMaxIssueOf(const std::string& table);

  // The rows of the drawn issues from a to b, both included, in the direction
  // from a to b: ascending when a sorts before b, else descending.
  static TSqlQuery BuildRangeSql(const std::string& a, const std::string& b);
  // The draws from `first` to `last` in the order of BuildRangeSql, results trimmed.
  std::vector<TDraw> DrawsBetween(const std::string& first, const std::string& last);

  // The fixture list kept with the issue: a JSON array of objects with
  // "matchid", "hometeam", "awayteam" and maybe "rq"; "[]" when it is missing,
  // not JSON or not an array.
  nlohmann::json GetFixtureJson(const std::string& issue);
  // The issue's fixtures by coupon position with their linked league matches.
  TArrTeamVs GetTeams(const std::string& issue);

  // Issues in issue order, newest first, only those closing on or after the
  // date's midnight (none given: today) unless `all`.
  std::vector<TLotIssueInfo> ListIssues(bool all, std::optional<TDateTime> date);

  // The issue's odds, media picks and fixtures, in one transaction; the issue
  // row and FL_Bet310 stay.
  bool DeleteIssueDetails(const std::string& issue);
  // The same for every issue.
  bool DeleteAllDetails();
  // The issue with everything that hangs off it (FL_Bet310 included), in one transaction.
  bool DeleteIssue(const std::string& issue);
  // Every issue with everything that hangs off it, in one transaction.
  bool DeleteAllIssues();
};

// The home team of a fixture list entry: "[让]" + name when it gives a handicap.
std::string FixtureHomeName(const nlohmann::json& entry);

// The league-match archive.
class TMatch {
 public:
  explicit TMatch(TdmLottery& dm, TClock clock = {});

  // Every match's outcome from its goals: 3 home win, 1 draw, 0 away win.
  // Only matches without an outcome unless `reset`, which first marks every
  // match unknown (-1). Unplayed matches (negative goals) stay unknown. One transaction.
  bool RecalcResult310(bool reset);
  // One "%d-%d 赛季" line per season (the year before its end year, the end
  // year), each ended by "\r\n", ascending; all competitions when typeId <= 0.
  std::string GetSeasonList(int typeId);
  // The end year of a season line: the four characters from the sixth; the
  // clock's year when they are no number.
  int SeasonFromText(const std::string& line) const;
  // One round number per line, each ended by "\r\n", ascending.
  std::string GetRoundList(int typeId, int season);
  // The matches of a round, by kick-off.
  std::vector<TMatchRow> OpenRound(int typeId, int season, int round);
  // The matches of the date's calendar day, by kick-off; all competitions when typeId <= 0.
  std::vector<TMatchRow> OpenDay(int typeId, TDateTime date);
  // The competition with this full or short name; -1 when unknown.
  int GetCompetitionId(const std::string& name);
  // Competition names (short ones when asked), each ended by "\r\n", by id;
  // only those marked selected when asked.
  std::string GetCompetitionList(bool shortNames, bool onlySelected);

 private:
  std::vector<TMatchRow> ReadMatches(const std::string& condition, const TDbParams& params);

  TdmLottery& dm_;
  TClock clock_;
};

class TTeam {
 public:
  explicit TTeam(TdmLottery& dm) : dm_(dm) {}
  // Full / short name; empty for an unknown id.
  std::string GetTeamName(std::int64_t teamId);
  std::string GetTeamShortName(std::int64_t teamId);

 private:
  TdmLottery& dm_;
};

// The draws before `currentIssue` in the lottery database; with no current
// issue every issue counts as past.
TPastDraws ReadPastDraws(TdmLottery& dm, const std::string& currentIssue);

}  // namespace pd
