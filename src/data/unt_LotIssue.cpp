#include "data/unt_LotIssue.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "base/Progress.h"
#include "data/LotAdoDM.h"
#include "data/unt_MediaData.h"
#include "data/unt_OddsData.h"
#include "model/unt_TextUtil.h"

namespace pd {

using namespace std::chrono;

namespace {

std::string Trimmed(const std::string& text) {
  const std::size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  const std::size_t last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

std::optional<TDateTime> ReadDateTime(const TDbValue& value) {
  TDateTime time;
  if (value.IsNull() || !ParseDbDateTime(value.AsText(), time)) return std::nullopt;
  return time;
}

TLotIssueInfo ReadIssueRow(const TDbRow& row, bool withSecond) {
  TLotIssueInfo info;
  info.LotIssue = row.Str("LotIssue");
  info.EndTime = ReadDateTime(row.Value("EndTime"));
  info.Result = row.Str("Result");
  if (withSecond) info.Result2 = row.Str("Result2");
  info.Sale = row.Int("Sale");
  info.Bonus1 = row.Int("Bonus1");
  info.Bonus2 = row.Int("Bonus2");
  info.Bonus3 = row.Int("Bonus3");
  info.Count1 = row.Int("Count1");
  info.Count2 = row.Int("Count2");
  info.Count3 = row.Int("Count3");
  info.Memo = row.Str("Memo");
  return info;
}

int ToInt(const TDbValue& value, int defaultValue) { return static_cast<int>(value.AsInt(defaultValue)); }

}  // namespace

// ---- TLotIssueBase ----

TLotIssueBase::TLotIssueBase(TdmLottery& dm, TClock clock) : dm_(dm), clock_(std::move(clock)) {}

TDateTime TLotIssueBase::Now() const { return clock_ ? clock_() : LocalNow(); }

TDateTime TLotIssueBase::Today() const { return StartOfDay(Now()); }

// ---- TLotIssueOne ----

std::optional<TDateTime> TLotIssueOne::GetEndTime(const std::string& issue) {
  return ReadDateTime(dm_.GetValue("SELECT EndTime FROM FL_Issue WHERE LotIssue = ?1", {issue}));
}

std::string TLotIssueOne::GetIssueList(bool all) {
  if (all) return dm_.GetList("SELECT LotIssue FROM FL_Issue ORDER BY LotIssue DESC", "\r\n", true);
  return dm_.GetList("SELECT LotIssue FROM FL_Issue WHERE EndTime >= ?1 ORDER BY LotIssue DESC", "\r\n", true,
                     {FormatDbDateTime(Today())});
}

std::string TLotIssueOne::GetCurrentIssue(std::optional<TDateTime> date) {
  const TDateTime from = StartOfDay(date.value_or(Now()));
  return Trimmed(dm_.GetStr("SELECT LotIssue FROM FL_Issue WHERE EndTime >= ?1 ORDER BY EndTime, LotIssue LIMIT 1",
                            "", {FormatDbDateTime(from)}));
}

std::string TLotIssueOne::GetPrevIssue(const std::string& issue) {
  return dm_.GetStr("SELECT LotIssue FROM FL_Issue WHERE LotIssue < ?1 ORDER BY LotIssue DESC LIMIT 1", "", {issue});
}

std::string TLotIssueOne::GetResults(const std::string& before, bool withSecond) {
  // An issue without a second result shows its result alone rather than nothing.
  std::string sql = withSecond ? "SELECT CASE WHEN Result2 IS NULL OR trim(Result2) = '' THEN Result "
                                 "ELSE Result || ' + ' || Result2 END AS sResult"
                               : "SELECT Result";
  sql += " FROM FL_Issue WHERE length(trim(Result)) >= 13";
  TDbParams params;
  if (!before.empty()) {
    sql += " AND LotIssue < ?1";
    params.push_back(before);
  }
  sql += " ORDER BY LotIssue";
  return dm_.GetList(sql, "\r\n", false, params);
}

std::string TLotIssueOne::GetLastResult() {
  return dm_.GetStr("SELECT Result FROM FL_Issue WHERE length(trim(Result)) >= 14 ORDER BY EndTime DESC LIMIT 1", "");
}

std::string TLotIssueOne::GetResultBack(const std::string& issue, int n) {
  return dm_.GetStr("SELECT Result FROM FL_Issue WHERE LotIssue <= ?1 ORDER BY LotIssue DESC LIMIT 1 OFFSET ?2", "",
                    {issue, n < 0 ? 0 : n});
}

TLotIssueInfo TLotIssueOne::GetIssueInfo(const std::string& issue, bool withSecond) {
  TLotIssueInfo info;
  dm_.ForEachRow("SELECT * FROM FL_Issue WHERE LotIssue = ?1", {issue}, [&](const TDbRow& row) {
    info = ReadIssueRow(row, withSecond);
    return false;
  });
  info.LotIssue = issue;
  return info;
}

// ---- TLotIssue ----

bool TLotIssue::RecalcAllStats(base::IProgressSink* progress) {
  // The passes answer false when they find nothing to do; that is no failure.
  TMediaData(dm_).ResetMediaHits(progress);
  if (base::CancelFlag().load()) return false;
  TOddsData(dm_).ResetOddsStats(progress);
  if (base::CancelFlag().load()) return false;
  return TMatch(dm_, clock_).RecalcResult310(true);
}

bool TLotIssue::UpdateStats(base::IProgressSink* progress) {
  TMediaData(dm_).RecalcMediaHits(progress);
  if (base::CancelFlag().load()) return false;
  TOddsData(dm_).RecalcOddsStats(progress);
  if (base::CancelFlag().load()) return false;
  return TMatch(dm_, clock_).RecalcResult310(false);
}

std::string TLotIssue::GetNextIssue(const std::string& issue) {
  return dm_.GetStr("SELECT LotIssue FROM FL_Issue WHERE LotIssue > ?1 ORDER BY LotIssue LIMIT 1", "", {issue});
}

std::string TLotIssue::GetResultsBefore(const std::string& issue) {
  return dm_.GetList("SELECT Result FROM FL_Issue WHERE LotIssue < ?1 ORDER BY LotIssue DESC", "\r\n", false, {issue});
}

int TLotIssue::CountOpenIssues(std::optional<TDateTime> date) {
  const TDateTime from = StartOfDay(date.value_or(Now()));
  return static_cast<int>(
      dm_.GetInt("SELECT COUNT(*) FROM FL_Issue WHERE EndTime >= ?1", 0, {FormatDbDateTime(from)}));
}

std::optional<TDateTime> TLotIssue::GetMaxEndTime() {
  return ReadDateTime(dm_.GetValue("SELECT MAX(EndTime) FROM FL_Issue"));
}

bool TLotIssue::NeedsIssueUpdate() {
  const auto last = GetMaxEndTime();
  return !(CountOpenIssues(std::nullopt) > 2 && last && *last >= Now() + days{7});
}

std::string TLotIssue::GetIssuesBetween(TDateTime to, TDateTime from) {
  return dm_.GetList("SELECT LotIssue FROM FL_Issue WHERE EndTime >= ?1 AND EndTime <= ?2 ORDER BY EndTime, LotIssue",
                     "\r", false, {FormatDbDateTime(from), FormatDbDateTime(to)});
}

TDateTime TLotIssue::GetOldestUndrawnEndTime() {
  const auto oldest = ReadDateTime(dm_.GetValue(
      "SELECT EndTime FROM FL_Issue WHERE (Result = '' OR Result IS NULL) AND EndTime > ?1 ORDER BY EndTime LIMIT 1",
      {FormatDbDateTime(Today() - days{30})}));
  return oldest.value_or(Today());
}

std::string TLotIssue::GetLastMediaIssue() {
  return dm_.GetStr("SELECT MAX(LotIssue) FROM FL_MediaCommend WHERE FsCount > 0", "");
}

std::string TLotIssue::GetLastFixtureIssue() { return dm_.GetStr("SELECT MAX(LotIssue) FROM FL_Player", ""); }

std::string TLotIssue::GetMaxIssueOf(const std::string& table) {
  const std::string name = dm_.KnownTable(table);
  if (name.empty() || !dm_.KnownColumn(name, "LotIssue")) {
    dm_.SetLastError("对不起，彩票数据库中没有带期号的数据表“" + table + "”！");
    return {};
  }
  return dm_.GetStr("SELECT MAX(LotIssue) FROM \"" + name + "\"", "");
}

TSqlQuery TLotIssue::BuildRangeSql(const std::string& a, const std::string& b) {
  std::string sql =
      "SELECT * FROM FL_Issue WHERE LotIssue >= ?1 AND LotIssue <= ?2 AND Result IS NOT NULL AND trim(Result) <> '' "
      "ORDER BY LotIssue";
  if (a < b) return {sql, {a, b}};
  return {sql + " DESC", {b, a}};
}

std::vector<TDraw> TLotIssue::DrawsBetween(const std::string& first, const std::string& last) {
  const TSqlQuery query = BuildRangeSql(first, last);
  std::vector<TDraw> draws;
  dm_.ForEachRow(query.sql, query.params, [&](const TDbRow& row) {
    draws.push_back({Trimmed(row.Str("LotIssue")), Trimmed(row.Str("Result"))});
    return true;
  });
  return draws;
}

nlohmann::json TLotIssue::GetFixtureJson(const std::string& issue) {
  const std::string memo = dm_.GetStr("SELECT Memo FROM FL_Issue WHERE LotIssue = ?1", "", {issue});
  nlohmann::json list = nlohmann::json::parse(memo, nullptr, /*allow_exceptions=*/false);
  if (list.is_discarded() || !list.is_array()) return nlohmann::json::array();
  return list;
}

TArrTeamVs TLotIssue::GetTeams(const std::string& issue) {
  TArrTeamVs teams;
  dm_.ForEachRow(
      "SELECT a.ItemID, a.MatchID, b.MatchType, b.HostTeam, b.VisitTeam, a.HostTeam AS sHostTeam, "
      "a.VisitTeam AS sVisitTeam FROM FL_Player AS a LEFT JOIN FT_Fixture AS b ON a.MatchID = b.MatchID "
      "WHERE a.LotIssue = ?1 ORDER BY a.ItemID",
      {issue}, [&](const TDbRow& row) {
        TTeamVs team;
        team.ItemID = ToInt(row.Value(0), 0);
        team.MatchID = row.Value(1).AsInt(0);
        team.MatchType = ToInt(row.Value(2), 0);
        team.HostTeam = row.Value(3).AsInt(0);
        team.VisitTeam = row.Value(4).AsInt(0);
        team.sHostTeam = row.Value(5).AsText();
        team.sVisitTeam = row.Value(6).AsText();
        teams.push_back(std::move(team));
        return true;
      });
  return teams;
}

std::vector<TLotIssueInfo> TLotIssue::ListIssues(bool all, std::optional<TDateTime> date) {
  std::vector<TLotIssueInfo> issues;
  const auto take = [&](const TDbRow& row) {
    issues.push_back(ReadIssueRow(row, true));
    return true;
  };
  if (all)
    dm_.ForEachRow("SELECT * FROM FL_Issue ORDER BY LotIssue DESC", {}, take);
  else
    dm_.ForEachRow("SELECT * FROM FL_Issue WHERE EndTime >= ?1 ORDER BY LotIssue DESC",
                   {FormatDbDateTime(StartOfDay(date.value_or(Now())))}, take);
  return issues;
}

namespace {

// Runs each statement with the same values in one transaction.
bool RunTogether(TdmLottery& dm, std::initializer_list<const char*> statements, const TDbParams& params) {
  TDbTransaction transaction(dm);
  if (!transaction.Begun()) return false;
  for (const char* sql : statements)
    if (!dm.ExecSQL(sql, params)) return false;
  return transaction.Commit();
}

}  // namespace

bool TLotIssue::DeleteIssueDetails(const std::string& issue) {
  return RunTogether(dm_,
                     {"DELETE FROM FL_LossRatio WHERE LotIssue = ?1", "DELETE FROM FL_MediaCommend WHERE LotIssue = ?1",
                      "DELETE FROM FL_Player WHERE LotIssue = ?1"},
                     {issue});
}

bool TLotIssue::DeleteAllDetails() {
  return RunTogether(dm_, {"DELETE FROM FL_LossRatio", "DELETE FROM FL_MediaCommend", "DELETE FROM FL_Player"}, {});
}

bool TLotIssue::DeleteIssue(const std::string& issue) {
  return RunTogether(dm_,
                     {"DELETE FROM FL_LossRatio WHERE LotIssue = ?1", "DELETE FROM FL_MediaCommend WHERE LotIssue = ?1",
                      "DELETE FROM FL_Player WHERE LotIssue = ?1", "DELETE FROM FL_Bet310 WHERE LotIssue = ?1",
                      "DELETE FROM FL_Issue WHERE LotIssue = ?1"},
                     {issue});
}

bool TLotIssue::DeleteAllIssues() {
  return RunTogether(dm_,
                     {"DELETE FROM FL_LossRatio", "DELETE FROM FL_MediaCommend", "DELETE FROM FL_Player",
                      "DELETE FROM FL_Bet310", "DELETE FROM FL_Issue"},
                     {});
}

std::string FixtureHomeName(const nlohmann::json& entry) {
  if (!entry.is_object()) return {};
  const auto name = entry.find("hometeam");
  const std::string home = name != entry.end() && name->is_string() ? name->get<std::string>() : std::string();
  const auto rq = entry.find("rq");
  const bool handicap = rq != entry.end() && ((rq->is_boolean() && rq->get<bool>()) ||
                                              (rq->is_number() && rq->get<double>() != 0));
  return handicap ? "[让]" + home : home;
}

// ---- TMatch ----

TMatch::TMatch(TdmLottery& dm, TClock clock) : dm_(dm), clock_(std::move(clock)) {}

bool TMatch::RecalcResult310(bool reset) {
  TDbTransaction transaction(dm_);
  if (!transaction.Begun()) return false;
  if (reset && !dm_.ExecSQL("UPDATE FT_Fixture SET Result310 = -1")) return false;
  // Negative goals mean unplayed: such a match keeps its unknown outcome.
  static const char* const kOutcomes[] = {
      "UPDATE FT_Fixture SET Result310 = 3 WHERE Winning - Losing > 0 AND Winning >= 0 AND Losing >= 0 "
      "AND (Result310 < 0 OR Result310 IS NULL)",
      "UPDATE FT_Fixture SET Result310 = 1 WHERE Winning - Losing = 0 AND Winning >= 0 AND Losing >= 0 "
      "AND (Result310 < 0 OR Result310 IS NULL)",
      "UPDATE FT_Fixture SET Result310 = 0 WHERE Winning - Losing < 0 AND Winning >= 0 AND Losing >= 0 "
      "AND (Result310 < 0 OR Result310 IS NULL)",
  };
  for (const char* sql : kOutcomes)
    if (!dm_.ExecSQL(sql)) return false;
  return transaction.Commit();
}

std::string TMatch::GetSeasonList(int typeId) {
  std::string list;
  const auto take = [&](const TDbRow& row) {
    const TDbValue season = row.Value(0);
    if (season.IsNull()) return true;
    const long long end = season.AsInt();
    list += std::to_string(end - 1) + "-" + std::to_string(end) + " 赛季\r\n";
    return true;
  };
  if (typeId > 0)
    dm_.ForEachRow("SELECT DISTINCT LeagueSeason FROM FT_Fixture WHERE MatchType = ?1 ORDER BY LeagueSeason", {typeId},
                   take);
  else
    dm_.ForEachRow("SELECT DISTINCT LeagueSeason FROM FT_Fixture ORDER BY LeagueSeason", {}, take);
  return list;
}

int TMatch::SeasonFromText(const std::string& line) const {
  const std::string digits = line.size() > 5 ? line.substr(5, 4) : std::string();
  int year = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), year);
  if (!digits.empty() && error == std::errc() && end == digits.data() + digits.size()) return year;
  const year_month_day today{floor<days>(clock_ ? clock_() : LocalNow())};
  return static_cast<int>(today.year());
}

std::string TMatch::GetRoundList(int typeId, int season) {
  std::string list;
  dm_.ForEachRow("SELECT DISTINCT LeagueRound FROM FT_Fixture WHERE MatchType = ?1 AND LeagueSeason = ?2 "
                 "ORDER BY LeagueRound",
                 {typeId, season}, [&](const TDbRow& row) {
                   if (!row.Value(0).IsNull()) list += row.Value(0).AsText() + "\r\n";
                   return true;
                 });
  return list;
}

std::vector<TMatchRow> TMatch::ReadMatches(const std::string& condition, const TDbParams& params) {
  std::vector<TMatchRow> matches;
  dm_.ForEachRow(
      "SELECT MatchID, (SELECT TeamSimpName FROM FT_Teams WHERE TeamID = a.HostTeam) AS HostTeam, "
      "(SELECT TeamSimpName FROM FT_Teams WHERE TeamID = a.VisitTeam) AS VisitTeam, MatchDate, Winning, Losing, "
      "Result310 FROM FT_Fixture AS a WHERE " +
          condition + " ORDER BY MatchDate, MatchID",
      params, [&](const TDbRow& row) {
        TMatchRow match;
        match.MatchID = row.Int("MatchID");
        match.HostTeam = row.Str("HostTeam");
        match.VisitTeam = row.Str("VisitTeam");
        match.MatchDate = ReadDateTime(row.Value("MatchDate"));
        match.Winning = ToInt(row.Value("Winning"), -1);
        match.Losing = ToInt(row.Value("Losing"), -1);
        match.Result310 = ToInt(row.Value("Result310"), -1);
        matches.push_back(std::move(match));
        return true;
      });
  return matches;
}

std::vector<TMatchRow> TMatch::OpenRound(int typeId, int season, int round) {
  return ReadMatches("MatchType = ?1 AND LeagueSeason = ?2 AND LeagueRound = ?3", {typeId, season, round});
}

std::vector<TMatchRow> TMatch::OpenDay(int typeId, TDateTime date) {
  const TDateTime day = StartOfDay(date);
  const std::string from = FormatDbDateTime(day);
  const std::string to = FormatDbDateTime(day + days{1});
  if (typeId <= 0) return ReadMatches("MatchType >= 0 AND MatchDate >= ?1 AND MatchDate < ?2", {from, to});
  return ReadMatches("MatchType = ?1 AND MatchDate >= ?2 AND MatchDate < ?3", {typeId, from, to});
}

int TMatch::GetCompetitionId(const std::string& name) {
  return static_cast<int>(
      dm_.GetInt("SELECT TypeID FROM FT_MatchType WHERE TypeName = ?1 OR ShortName = ?1 ORDER BY TypeID LIMIT 1", -1,
                 {name}));
}

std::string TMatch::GetCompetitionList(bool shortNames, bool onlySelected) {
  std::string list;
  dm_.ForEachRow(onlySelected ? "SELECT TypeName, ShortName FROM FT_MatchType WHERE Selected = 1 ORDER BY TypeID"
                              : "SELECT TypeName, ShortName FROM FT_MatchType ORDER BY TypeID",
                 {}, [&](const TDbRow& row) {
                   list += row.Str(shortNames ? "ShortName" : "TypeName") + "\r\n";
                   return true;
                 });
  return list;
}

// ---- TTeam ----

std::string TTeam::GetTeamName(std::int64_t teamId) {
  return dm_.GetStr("SELECT TeamName FROM FT_Teams WHERE TeamID = ?1", "", {teamId});
}

std::string TTeam::GetTeamShortName(std::int64_t teamId) {
  return dm_.GetStr("SELECT TeamSimpName FROM FT_Teams WHERE TeamID = ?1", "", {teamId});
}

TPastDraws ReadPastDraws(TdmLottery& dm, const std::string& currentIssue) {
  TPastDraws draws;
  const std::string current(TrimBlanks(currentIssue));
  dm.ForEachRow("SELECT LotIssue, Result FROM FL_Issue ORDER BY LotIssue DESC", {}, [&](const TDbRow& row) {
    const std::string issue(TrimBlanks(row.Str("LotIssue")));
    if (!current.empty() && issue >= current) return true;
    const std::string result(TrimBlanks(row.Str("Result")));
    draws.back.push_back(result);
    if (result.size() >= 13) draws.drawn.push_back(result);
    return true;
  });
  std::reverse(draws.drawn.begin(), draws.drawn.end());
  return draws;
}

}  // namespace pd
