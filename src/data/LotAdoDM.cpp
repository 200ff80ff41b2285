#include "data/LotAdoDM.h"

#include <set>

#include "base/Config.h"
#include "base/ProgramHome.h"

namespace pd {

namespace {

// The schema. Dates and times are ISO-8601 text, "yyyy-mm-dd hh:nn:ss" for
// EndTime and MatchDate and "yyyy-mm-dd" for PubDate (FormatDbDateTime and
// FormatDbDate): text in this form orders and compares like the dates, so
// statements compare the columns with bound bounds of the same form, and the
// columns are declared TEXT so that SQLite never turns such a text into a
// number. Text columns hold UTF-8.
struct TableDdl {
  const char* name;
  const char* create;
  std::vector<const char*> indexes;
};

const std::vector<TableDdl>& Ddl() {
  static const std::vector<TableDdl> ddl = {
      {"FL_Issue",
       "CREATE TABLE IF NOT EXISTS FL_Issue (LotIssue TEXT NOT NULL PRIMARY KEY, EndTime TEXT, Result TEXT, "
       "Result2 TEXT, Sale INTEGER, Count1 INTEGER, Count2 INTEGER, Count3 INTEGER, Bonus1 INTEGER, "
       "Bonus2 INTEGER, Bonus3 INTEGER, Memo TEXT)",
       {"CREATE INDEX IF NOT EXISTS FL_Issue_EndTime ON FL_Issue (EndTime)"}},
      {"FL_Player",
       "CREATE TABLE IF NOT EXISTS FL_Player (LotIssue TEXT NOT NULL, ItemID INTEGER, HostTeam TEXT, "
       "VisitTeam TEXT, MatchID INTEGER DEFAULT 0)",
       {"CREATE INDEX IF NOT EXISTS FL_Player_LotIssue ON FL_Player (LotIssue, ItemID)"}},
      {"FL_LossRatio",
       "CREATE TABLE IF NOT EXISTS FL_LossRatio (OID INTEGER PRIMARY KEY AUTOINCREMENT, LotIssue TEXT, "
       "PubCompany INTEGER, LossRatio TEXT, PubDate TEXT, LossRatioAvg REAL, FirstShot INTEGER, "
       "SecondShot INTEGER, ThirdShot INTEGER, BetMult DOUBLE DEFAULT 0, ProbID INT DEFAULT 0, "
       "ProbZone INT DEFAULT 0, BonusExp MONEY, BonusExpZone INT, WorthyVal MONEY, BetBqc TEXT)",
       {"CREATE INDEX IF NOT EXISTS FL_LossRatio_LotIssue ON FL_LossRatio (LotIssue, PubCompany)"}},
      // A second pick of one newspaper for one issue must fail.
      {"FL_MediaCommend",
       "CREATE TABLE IF NOT EXISTS FL_MediaCommend (LotIssue TEXT NOT NULL, MediaName TEXT NOT NULL, "
       "Commend TEXT, FsCount INTEGER, MatchNum INTEGER, UNIQUE (LotIssue, MediaName))",
       {}},
      {"FL_Bet310",
       "CREATE TABLE IF NOT EXISTS FL_Bet310 (LotIssue TEXT, Bet310 TEXT, BetScore TEXT, BetJqs TEXT)",
       {"CREATE INDEX IF NOT EXISTS FL_Bet310_LotIssue ON FL_Bet310 (LotIssue)"}},
      {"FT_Fixture",
       "CREATE TABLE IF NOT EXISTS FT_Fixture (MatchID INTEGER PRIMARY KEY, MatchType INTEGER, "
       "LeagueSeason INTEGER, LeagueRound INTEGER, HostTeam INTEGER, VisitTeam INTEGER, MatchDate TEXT, "
       "Winning INTEGER, Losing INTEGER, Result310 INTEGER)",
       {"CREATE INDEX IF NOT EXISTS FT_Fixture_Round ON FT_Fixture (MatchType, LeagueSeason, LeagueRound)",
        "CREATE INDEX IF NOT EXISTS FT_Fixture_MatchDate ON FT_Fixture (MatchDate)"}},
      {"FT_Teams", "CREATE TABLE IF NOT EXISTS FT_Teams (TeamID INTEGER PRIMARY KEY, TeamName TEXT, TeamSimpName TEXT)",
       {}},
      {"FT_MatchType",
       "CREATE TABLE IF NOT EXISTS FT_MatchType (TypeID INTEGER PRIMARY KEY, TypeName TEXT, ShortName TEXT, "
       "Selected INTEGER DEFAULT 0)",
       {}},
      {"BetInfo", "CREATE TABLE IF NOT EXISTS BetInfo (BetID INTEGER PRIMARY KEY, BetName TEXT)", {}},
  };
  return ddl;
}

// The columns of FL_LossRatio that the older schema lacks, with how to add each.
// SQLite sets a column's default as it adds the column.
struct AddedColumn {
  const char* name;
  const char* add;
};
constexpr AddedColumn kUpgradeColumns[] = {
    {"BetMult", "ALTER TABLE FL_LossRatio ADD COLUMN BetMult DOUBLE DEFAULT 0"},
    {"ProbID", "ALTER TABLE FL_LossRatio ADD COLUMN ProbID INT DEFAULT 0"},
    {"ProbZone", "ALTER TABLE FL_LossRatio ADD COLUMN ProbZone INT DEFAULT 0"},
    {"BonusExp", "ALTER TABLE FL_LossRatio ADD COLUMN BonusExp MONEY"},
    {"BonusExpZone", "ALTER TABLE FL_LossRatio ADD COLUMN BonusExpZone INT"},
    {"WorthyVal", "ALTER TABLE FL_LossRatio ADD COLUMN WorthyVal MONEY"},
};

std::string Lower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

}  // namespace

std::string LotteryConnectionText(const base::TConfig& config) {
  return BuildConnectionText(base::Path(kLotteryDbFile), config.dbPassword);
}

const std::vector<TDbTableDef>& TdmLottery::Tables() {
  static const std::vector<TDbTableDef> tables = {
      {"FL_Issue",
       {"LotIssue", "EndTime", "Result", "Result2", "Sale", "Count1", "Count2", "Count3", "Bonus1", "Bonus2", "Bonus3",
        "Memo"}},
      {"FL_Player", {"LotIssue", "ItemID", "HostTeam", "VisitTeam", "MatchID"}},
      {"FL_LossRatio",
       {"OID", "LotIssue", "PubCompany", "LossRatio", "PubDate", "LossRatioAvg", "FirstShot", "SecondShot", "ThirdShot",
        "BetMult", "ProbID", "ProbZone", "BonusExp", "BonusExpZone", "WorthyVal", "BetBqc"}},
      {"FL_MediaCommend", {"LotIssue", "MediaName", "Commend", "FsCount", "MatchNum"}},
      {"FL_Bet310", {"LotIssue", "Bet310", "BetScore", "BetJqs"}},
      {"FT_Fixture",
       {"MatchID", "MatchType", "LeagueSeason", "LeagueRound", "HostTeam", "VisitTeam", "MatchDate", "Winning",
        "Losing", "Result310"}},
      {"FT_Teams", {"TeamID", "TeamName", "TeamSimpName"}},
      {"FT_MatchType", {"TypeID", "TypeName", "ShortName", "Selected"}},
      {"BetInfo", {"BetID", "BetName"}},
      // The draw-record filter's scratch table: made and dropped by that filter.
      {"_KjResult", {"LotIssue", "Result"}},
  };
  return tables;
}

bool TdmLottery::PrepareDatabase() {
  std::set<std::string> present;
  if (!ForEachRow("SELECT name FROM sqlite_master WHERE type = 'table'", {}, [&](const TDbRow& row) {
        present.insert(Lower(row.Str("name")));
        return true;
      }))
    return false;

  std::vector<const TableDdl*> missing;
  for (const TableDdl& table : Ddl())
    if (present.count(Lower(table.name)) == 0) missing.push_back(&table);
  if (missing.empty()) return true;

  // A new file gets the whole schema; an older one the tables it lacks. Indexes
  // go only with tables made here: an older table keeps what it has.
  TDbTransaction transaction(*this);
  if (!transaction.Begun()) return false;
  for (const TableDdl* table : missing) {
    if (!ExecFixed(table->create, "建表")) return false;
    for (const char* index : table->indexes)
      if (!ExecFixed(index, "建立索引")) return false;
  }
  return transaction.Commit();
}

bool TdmLottery::HasColumn(const std::string& table, const std::string& column) {
  std::vector<std::string> names;
  if (!ColumnNames(table, names)) return false;
  for (const std::string& name : names)
    if (Lower(name) == Lower(column)) return true;
  return false;
}

bool TdmLottery::UpgradeSchema() {
  std::vector<const AddedColumn*> missing;
  for (const AddedColumn& column : kUpgradeColumns)
    if (!HasColumn("FL_LossRatio", column.name)) missing.push_back(&column);
  if (missing.empty()) return Connected();

  TDbTransaction transaction(*this);
  if (!transaction.Begun()) return false;
  for (const AddedColumn* column : missing)
    if (!ExecFixed(column->add, "升级")) return false;
  return transaction.Commit();
}

bool TdmLottery::Open(const std::string& connectionText) { return Connect(connectionText) && UpgradeSchema(); }

}  // namespace pd
