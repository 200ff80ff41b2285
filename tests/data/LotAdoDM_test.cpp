// The data module over a real SQLite file: connection, schema and upgrade,
// scripts, queries with bound values, transactions.
#include "data/LotAdoDM.h"

#include <gtest/gtest.h>
#include <sqlcipher/sqlite3.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/Config.h"
#include "base/ProgramHome.h"
#include "base/ScratchFolder.h"
#include "base/TextCodec.h"
#include "base/unt_ExtIniFile.h"

namespace fs = std::filesystem;
using pd::TDbParams;
using pd::TDbTransaction;
using pd::TDbValue;
using pd::TdmLottery;
using pd::test::EnvOverride;
using pd::test::ScratchFolder;
using pd::test::WriteFile;

namespace {

// Runs SQL on a file through the raw API, as another program would.
void RawExec(const std::string& path, const std::string& sql) {
  // Opens the file with the plain sqlite3 API, so none of the data module's key or schema set-up
  // applies; sqlite3_open creates the file if it does not exist.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  // sqlite3_exec runs each statement of the text in turn, so callers may pass several statements
  // joined by semicolons; on failure the driver's message is printed.
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  // The raw handle is closed before returning, so the module under test later opens a file that no
  // other connection holds.
  sqlite3_close(db);
}

// Failure messages of the data module begin with this Chinese "Sorry," prefix; rfind with start 0
// only matches at the very beginning, so text that holds the prefix further in does not count.
bool StartsWithSorry(const std::string& text) { return text.rfind("对不起，", 0) == 0; }

// Makes a folder the program home for one test.
class HomeGuard {
 public:
  // The previous program home is saved before switching, so the destructor can restore it even
  // when an assertion leaves the test early.
  explicit HomeGuard(const std::string& folder) : old_(pd::base::ProgramHome()) { pd::base::SetProgramHome(folder); }
  ~HomeGuard() { pd::base::SetProgramHome(old_); }
  // Copying is deleted so that exactly one guard restores the saved home.
  HomeGuard(const HomeGuard&) = delete;
  HomeGuard& operator=(const HomeGuard&) = delete;

 private:
  std::string old_;
};

// Each test gets a fresh scratch folder and a data module already connected to Data/zc.db inside
// it, with the password "pw".
class LotAdoDMTest : public ::testing::Test {
 protected:
  // The first test relies on Connect having created the Data folder, the file and the tables; the
  // error text is printed if it fails.
  void SetUp() override { ASSERT_TRUE(dm.Connect(pd::BuildConnectionText(path, "pw"))) << dm.LastError(); }

  // Declared before path because members are built in declaration order and path is computed from
  // folder.
  ScratchFolder folder;
  std::string path = folder / "Data/zc.db";
  // Declared last, so it is destroyed first and the database is closed before the scratch folder
  // goes away.
  TdmLottery dm;
};

}  // namespace

// Every table definition's column list is compared, name by name and in order, with the columns
// the new database reports.
TEST_F(LotAdoDMTest, ANewFileGetsEveryTableAndItsIndexes) {
  EXPECT_TRUE(fs::is_regular_file(path));
  for (const pd::TDbTableDef& table : TdmLottery::Tables()) {
    // _KjResult is in the table list but is not created by the connection.
    if (table.name == "_KjResult") continue;  // made by the filter that uses it
    SCOPED_TRACE(std::string(table.name));
    std::vector<std::string> names;
    ASSERT_TRUE(dm.ColumnNames(std::string(table.name), names)) << dm.LastError();
    // The counts are checked first so that the index loop below cannot read past either vector.
    ASSERT_EQ(names.size(), table.columns.size());
    for (std::size_t i = 0; i < names.size(); ++i) EXPECT_EQ(names[i], table.columns[i]);
  }
  // The sqlite_ prefix excludes the indexes SQLite makes for keys and unique constraints, so only
  // the named indexes remain; ORDER BY name fixes the expected text.
  EXPECT_EQ(dm.GetList("SELECT name FROM sqlite_master WHERE type = 'index' AND name NOT LIKE 'sqlite_%' ORDER BY name",
                       ",", false),
            "FL_Bet310_LotIssue,FL_Issue_EndTime,FL_LossRatio_LotIssue,FL_Player_LotIssue,FT_Fixture_MatchDate,"
            "FT_Fixture_Round");
  // An issue number is a key, a media name unique per issue.
  EXPECT_TRUE(dm.ExecSQL("INSERT INTO FL_Issue (LotIssue) VALUES ('2024001')"));
  // A second insert of the same issue breaks the key, and ExecSQL reports that as false.
  EXPECT_FALSE(dm.ExecSQL("INSERT INTO FL_Issue (LotIssue) VALUES ('2024001')"));
  EXPECT_TRUE(dm.ExecSQL("INSERT INTO FL_MediaCommend (LotIssue, MediaName) VALUES ('2024001', 'a')"));
  EXPECT_FALSE(dm.ExecSQL("INSERT INTO FL_MediaCommend (LotIssue, MediaName) VALUES ('2024001', 'a')"));
  // With no row in the table, GetInt returns the given default of -1.
  EXPECT_EQ(dm.GetInt("SELECT BetMult FROM FL_LossRatio", -1), -1);
  EXPECT_TRUE(dm.ExecSQL("INSERT INTO FL_LossRatio (LotIssue) VALUES ('2024001')"));
  // A new row gets 0 in all three columns, so the sum is 0; a NULL in any of them would make the
  // sum NULL and GetInt would give -1.
  EXPECT_EQ(dm.GetInt("SELECT BetMult + ProbID + ProbZone FROM FL_LossRatio", -1), 0);
}

// Each script line is run alone: blank and comment lines are skipped, leading and trailing
// whitespace is allowed, and the return value counts only the lines that actually ran.
TEST_F(LotAdoDMTest, ScriptsRunOneStatementPerLetterLineAndCountWhatRan) {
  const std::vector<std::string> script = {
      "",
      "-- a comment",
      "1 INSERT INTO BetInfo (BetID, BetName) VALUES (9, 'digit')",
      "   INSERT INTO BetInfo (BetID, BetName) VALUES (1, 'O''Neil')   ",  // counted
      "insert into BetInfo (BetID, BetName) values (2, '威廉希尔')",       // counted
      "INSERT INTO BetInfo (BetID, BetName) VALUES (1, 'again')",           // duplicate key: fails
      "INSERT INTO NoSuchTable VALUES (1)",                                  // fails
      "INSERT INTO BetInfo VALUES (3, 'a'); INSERT INTO BetInfo VALUES (4, 'b')",  // two statements: refused
      "ATTACH DATABASE '" + (folder / "other.db") + "' AS other",            // other files: refused
      "PRAGMA user_version = 7",                                             // settings: refused
      "COMMIT",                                                              // ends nothing
      "UPDATE BetInfo SET BetName = BetName || '!' WHERE BetID = 2",         // counted
      "\tSELECT * FROM BetInfo",                                             // counted
  };
  // Four lines ran: the two inserts, the UPDATE and the SELECT; the line that starts with a digit
  // is not counted and its row 9 does not appear below.
  EXPECT_EQ(dm.ExecScript(script), 4);
  // The doubled quote in the script was stored as one quote, the UPDATE appended "!" to row 2, and
  // the duplicate 'again' insert left row 1 unchanged.
  EXPECT_EQ(dm.GetList("SELECT BetName FROM BetInfo ORDER BY BetID", "|", false), "O'Neil|威廉希尔!");
  // Running the ATTACH would have created other.db, so its absence shows that the line never ran.
  EXPECT_FALSE(fs::exists(folder / "other.db"));
  EXPECT_EQ(dm.GetInt("PRAGMA user_version", -1), 0);

  // The same from a GBK file with CR LF line ends; a missing file runs nothing.
  const std::string file = folder / "update.sql";
  std::string message;
  // The script is written in GBK with CR LF line ends, so ExecScriptFile has to convert the text
  // and drop the CRs before it runs each line.
  ASSERT_TRUE(pd::base::WriteTextFileGbk(
      file, "-- 更新\r\nINSERT INTO BetInfo (BetID, BetName) VALUES (5, '立博')\r\n\r\nbad line\r\n", message));
  // Only the insert counts: the comment and the blank line are skipped, and "bad line" fails.
  EXPECT_EQ(dm.ExecScriptFile(file), 1);
  // Reading the name back through a bound ?1 = 5 shows that the GBK text was stored as the same
  // Chinese characters.
  EXPECT_EQ(dm.GetStr("SELECT BetName FROM BetInfo WHERE BetID = ?1", "", {5}), "立博");
  // A missing file yields a count of 0 rather than an error.
  EXPECT_EQ(dm.ExecScriptFile(folder / "missing.sql"), 0);
}

TEST_F(LotAdoDMTest, FieldExistsFindsTheTableInAnyCaseButTheColumnOnlyAsSpelled) {
  struct Case {
    const char* table;
    const char* column;
    bool exists;
  };
  const Case cases[] = {
      {"FL_LossRatio", "BetMult", true},
      {"FL_LOSSRATIO", "BetMult", true},
      {"fl_lossratio", "PubCompany", true},
      {"FL_LossRatio", "betmult", false},
      {"FL_LossRatio", "BETMULT", false},
      {"FL_LossRatio", "NoSuchColumn", false},
      {"NoSuchTable", "BetMult", false},
      {"_KjResult", "Result", false},  // in the list, not in this database
      {"FL_Issue\"; DROP TABLE FL_Player; --", "LotIssue", false},
  };
  // Each case is traced as table.column, so a failure names the pair that went wrong.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.table) + "." + c.column);
    EXPECT_EQ(dm.FieldExists(c.table, c.column), c.exists);
  }
  // After the name that holds a quote and DROP TABLE has been checked, FL_Player still has its
  // column, so that name was never run as SQL.
  EXPECT_TRUE(dm.FieldExists("FL_Player", "LotIssue"));
}

TEST_F(LotAdoDMTest, QueriesGiveTheirDefaultsWhenTheyFindNothingOrFail) {
  // nullptr binds an SQL NULL into Sale, while "3" binds text into Result.
  ASSERT_TRUE(dm.ExecSQL("INSERT INTO FL_Issue (LotIssue, Sale, Result) VALUES (?1, ?2, ?3)", {"2024001", nullptr, "3"}));
  struct Case {
    const char* name;
    std::string sql;
    bool fails;
  };
  const Case cases[] = {
      {"NULL in the first row", "SELECT Sale FROM FL_Issue", false},
      {"no row", "SELECT Sale FROM FL_Issue WHERE LotIssue = 'none'", false},
      {"unknown column", "SELECT NoSuchColumn FROM FL_Issue", true},
      {"broken statement", "SELEKT 1", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The last error is cleared before each case, so the check below sees only the message of this
    // case.
    dm.SetLastError("");
    // Every getter returns its default alike for a NULL in the first row, for no row and for a
    // failing statement.
    EXPECT_EQ(dm.GetInt(c.sql, -7), -7);
    EXPECT_EQ(dm.GetStr(c.sql, "none"), "none");
    EXPECT_EQ(dm.GetFloat(c.sql, 2.5), 2.5);
    // Only the unknown column and the misspelled keyword set the sorry message; a NULL value and
    // an empty result do not.
    EXPECT_EQ(StartsWithSorry(dm.LastError()), c.fails) << dm.LastError();
  }
  // GetValue: 0 without a row or on failure, NULL as it is.
  EXPECT_EQ(dm.GetValue("SELECT Sale FROM FL_Issue WHERE LotIssue = 'none'"), TDbValue(0));
  EXPECT_EQ(dm.GetValue("SELEKT 1"), TDbValue(0));
  // A NULL is returned as NULL here, unlike the typed getters above, which fall back to their
  // defaults.
  EXPECT_TRUE(dm.GetValue("SELECT Sale FROM FL_Issue").IsNull());
  // Result was bound as text "3", and it comes back as text rather than as the number 3.
  EXPECT_EQ(dm.GetValue("SELECT Result FROM FL_Issue"), TDbValue("3"));
  // IsEmpty: also true when the statement fails.
  EXPECT_FALSE(dm.IsEmpty("SELECT * FROM FL_Issue"));
  EXPECT_TRUE(dm.IsEmpty("SELECT * FROM FL_Issue WHERE LotIssue = ?1", {"2024002"}));
  EXPECT_TRUE(dm.IsEmpty("SELEKT 1"));
  // A failing statement gives GetList an empty result.
  EXPECT_EQ(dm.GetList("SELEKT 1", ",", false), "");
  // ExecSQL: empty text, two statements and a wrong number of values are refused.
  for (const std::string& sql : {std::string("   "), std::string("DELETE FROM FL_Issue; DELETE FROM FL_Player")}) {
    dm.SetLastError("");
    EXPECT_FALSE(dm.ExecSQL(sql));
    EXPECT_TRUE(StartsWithSorry(dm.LastError()));
  }
  // A placeholder with no value, and a value with no placeholder, are both refused.
  EXPECT_FALSE(dm.ExecSQL("DELETE FROM FL_Issue WHERE LotIssue = ?1"));
  EXPECT_FALSE(dm.ExecSQL("DELETE FROM FL_Issue", {"2024001"}));
  // The one row inserted at the start survives every refused DELETE.
  EXPECT_EQ(dm.GetInt("SELECT COUNT(*) FROM FL_Issue", 0), 1);
}

TEST_F(LotAdoDMTest, ListsJoinWithSeparatorsBetweenValuesOnly) {
  for (const char* name : {"a", "b", "c"})
    ASSERT_TRUE(dm.ExecSQL("INSERT INTO FT_Teams (TeamName) VALUES (?1)", {name}));
  // The separator may be several characters long, and it appears only between values, never after
  // the last one.
  EXPECT_EQ(dm.GetList("SELECT TeamName FROM FT_Teams ORDER BY TeamID", "\r\n", false), "a\r\nb\r\nc");
  ASSERT_TRUE(dm.ExecSQL("UPDATE FT_Teams SET TeamName = ?1 WHERE TeamName = 'b'", {"  b  "}));
  // With the last argument true, each value is trimmed of surrounding spaces before it is joined.
  EXPECT_EQ(dm.GetList("SELECT TeamName FROM FT_Teams ORDER BY TeamID", ",", true), "a,b,c");
  // With false, the spaces stored around "b" stay in the result.
  EXPECT_EQ(dm.GetList("SELECT TeamName FROM FT_Teams ORDER BY TeamID", ",", false), "a,  b  ,c");
}

TEST_F(LotAdoDMTest, ValuesWithQuotesTravelAsTheyAre) {
  // The value holds a quote, a closing parenthesis, a statement end and a comment marker; bound as
  // a parameter, it is stored and matched literally.
  const std::string tricky = "O'Neil'); DROP TABLE FT_Teams; --";
  ASSERT_TRUE(dm.ExecSQL("INSERT INTO FT_Teams (TeamID, TeamName) VALUES (?1, ?2)", {7, tricky}));
  // Looking the row up by the same bound value finds it and returns identical text.
  EXPECT_EQ(dm.GetStr("SELECT TeamName FROM FT_Teams WHERE TeamName = ?1", "", {tricky}), tricky);
  EXPECT_EQ(dm.GetInt("SELECT TeamID FROM FT_Teams WHERE TeamName = ?1", 0, {tricky}), 7);
}

TEST_F(LotAdoDMTest, ATransactionKeepsAllOrNothingAndNestsAsSavepoints) {
  {
    // The first transaction on the module begins a real transaction; Begun reports whether
    // starting it succeeded.
    TDbTransaction outer(dm);
    ASSERT_TRUE(outer.Begun());
    ASSERT_TRUE(dm.ExecSQL("INSERT INTO BetInfo (BetID) VALUES (1)"));
    {
      // A transaction opened inside another one becomes a savepoint within it.
      TDbTransaction inner(dm);
      ASSERT_TRUE(inner.Begun());
      ASSERT_TRUE(dm.ExecSQL("INSERT INTO BetInfo (BetID) VALUES (2)"));
    }  // not committed: only the inner part goes
    {
      // Commit on an inner transaction releases its savepoint, so row 3 joins the outer
      // transaction instead of being undone.
      TDbTransaction inner(dm);
      ASSERT_TRUE(dm.ExecSQL("INSERT INTO BetInfo (BetID) VALUES (3)"));
      ASSERT_TRUE(inner.Commit());
    }
    // ExecScript runs inside the open transaction, and its row is undone with the outer rollback
    // below, so a script does not commit by itself.
    EXPECT_EQ(dm.ExecScript({"INSERT INTO BetInfo (BetID) VALUES (4)"}), 1);
    // Row 2 went with the first inner rollback; rows 1, 3 and 4 are visible inside the outer
    // transaction.
    EXPECT_EQ(dm.GetList("SELECT BetID FROM BetInfo ORDER BY BetID", ",", false), "1,3,4");
  }  // the outer one not committed: nothing stays
  // Leaving the outer block without Commit rolls back everything, including row 3 from the
  // committed inner part and row 4 from the script.
  EXPECT_EQ(dm.GetInt("SELECT COUNT(*) FROM BetInfo", -1), 0);

  {
    TDbTransaction outer(dm);
    ASSERT_TRUE(dm.ExecSQL("INSERT INTO BetInfo (BetID) VALUES (5)"));
    // Only a commit of the outermost transaction makes its rows last beyond the block.
    ASSERT_TRUE(outer.Commit());
  }
  EXPECT_EQ(dm.GetInt("SELECT COUNT(*) FROM BetInfo", -1), 1);
}

TEST(LotAdoDMUpgrade, AddsTheMissingColumnsOfTheOlderOddsTable) {
  struct Case {
    const char* name;
    const char* extraColumns;  // those the older table already has
  };
  const Case cases[] = {
      {"the older schema", ""},
      // A half-upgraded file gets the rest too.
      {"BetMult without the others", ", BetMult DOUBLE DEFAULT 0"},
      {"all but WorthyVal", ", BetMult DOUBLE, ProbID INT, ProbZone INT, BonusExp MONEY, BonusExpZone INT"},
  };
  // These are the six columns UpgradeSchema must end up with; each case starts with a different
  // subset already present.
  const char* const added[] = {"BetMult", "ProbID", "ProbZone", "BonusExp", "BonusExpZone", "WorthyVal"};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets its own folder, so no case sees another case's file.
    ScratchFolder folder;
    const std::string path = folder / "zc.db";
    // An older file is built by hand: FL_LossRatio lacks some columns, FL_Issue exists, each has
    // one row, and no other table exists.
    RawExec(path, std::string("CREATE TABLE FL_LossRatio (OID INTEGER PRIMARY KEY AUTOINCREMENT, LotIssue TEXT, "
                              "PubCompany INTEGER, LossRatio TEXT, PubDate TEXT, LossRatioAvg REAL, FirstShot INTEGER, "
                              "SecondShot INTEGER, ThirdShot INTEGER, BetBqc TEXT") +
                      c.extraColumns +
                      ");"
                      "INSERT INTO FL_LossRatio (LotIssue, PubCompany) VALUES ('2004001', 1);"
                      "CREATE TABLE FL_Issue (LotIssue TEXT PRIMARY KEY, EndTime TEXT, Result TEXT, Result2 TEXT, "
                      "Sale INTEGER, Count1 INTEGER, Count2 INTEGER, Count3 INTEGER, Bonus1 INTEGER, "
                      "Bonus2 INTEGER, Bonus3 INTEGER, Memo TEXT);"
                      "INSERT INTO FL_Issue (LotIssue) VALUES ('2004001');");
    TdmLottery dm;
    // An empty password opens a plain file; Connect adds the missing tables but leaves the
    // existing FL_LossRatio as it was.
    ASSERT_TRUE(dm.Connect(pd::BuildConnectionText(path, "")));
    // Before the upgrade, WorthyVal is missing in every case.
    EXPECT_EQ(dm.FieldExists("FL_LossRatio", "WorthyVal"), false);
    ASSERT_TRUE(dm.UpgradeSchema()) << dm.LastError();
    // The table name is given in upper case, which works because FieldExists ignores the case of
    // table names.
    for (const char* column : added) EXPECT_TRUE(dm.FieldExists("FL_LOSSRATIO", column)) << column;
    // The missing tables came with the connection; the rows stayed.
    EXPECT_TRUE(dm.FieldExists("FT_Fixture", "Result310"));
    EXPECT_EQ(dm.GetStr("SELECT LotIssue FROM FL_Issue", ""), "2004001");
    ASSERT_TRUE(dm.ExecSQL("INSERT INTO FL_LossRatio (LotIssue, PubCompany) VALUES ('2004002', 1)"));
    // The default check runs only on the fully older file, where both the old row and the new one
    // read 0 for BetMult, ProbID and ProbZone and NULL for BonusExp, giving a count of 2; in the
    // other cases some of these columns keep the definitions they already had.
    if (std::string(c.extraColumns).empty()) {
      EXPECT_EQ(dm.GetInt("SELECT COUNT(*) FROM FL_LossRatio WHERE BetMult = 0 AND ProbID = 0 AND ProbZone = 0 "
                          "AND BonusExp IS NULL",
                          -1),
                2);
    }
    // Upgrading again has nothing to do.
    EXPECT_TRUE(dm.UpgradeSchema());
  }
}

TEST(LotAdoDMConnect, ADatabaseThatCannotBeOpenedIsReportedByItsPath) {
  struct Case {
    const char* name;
    std::string relative;
    std::string contents;  // written at `relative` first; empty for none
  };
  // Three ways the path can fail to be a database: a file of 4096 bytes of junk, a folder at the
  // file's path, and a file where its parent folder should be.
  const Case cases[] = {
      {"not a database", "Data/zc.db", std::string(4096, 'x')},
      {"a folder", "Data/zc.db/keep", "x"},
      {"its folder is a file", "Data", "x"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchFolder folder;
    // Writing Data/zc.db/keep turns zc.db into a folder, and writing Data turns the parent into a
    // file.
    WriteFile(folder.Path() / c.relative, c.contents);
    const std::string path = folder / "Data/zc.db";
    TdmLottery dm;
    // The password is passed so that the message can be checked for it below.
    EXPECT_FALSE(dm.Open(pd::BuildConnectionText(path, "p@ss!")));
    const std::string error = dm.LastError();
    EXPECT_TRUE(StartsWithSorry(error)) << error;
    // The failure message names the database path, so the user can see which file could not be
    // opened.
    EXPECT_NE(error.find(path), std::string::npos) << error;
    // The password never appears in the message.
    EXPECT_EQ(error.find("p@ss!"), std::string::npos) << error;
    // Every later query fails with the same message and its default.
    EXPECT_EQ(dm.GetInt("SELECT COUNT(*) FROM FL_Issue", -1), -1);
    EXPECT_EQ(dm.GetList("SELECT LotIssue FROM FL_Issue", ",", false), "");
    EXPECT_FALSE(dm.ExecSQL("DELETE FROM FL_Issue"));
    EXPECT_EQ(dm.ExecScript({"DELETE FROM FL_Issue"}), 0);
    // The later calls leave the last error as the opening failure's message rather than replacing
    // it.
    EXPECT_EQ(dm.LastError(), error);
  }
  TdmLottery dm;
  // Connection text with only a password and no data source is refused with a sorry message.
  EXPECT_FALSE(dm.Connect("Password=x"));
  EXPECT_TRUE(StartsWithSorry(dm.LastError()));
}

TEST(LotAdoDMConnect, TheConnectionTextCarriesPathAndPassword) {
  struct Case {
    std::string path;
    std::string password;
  };
  // The paths and passwords hold spaces, semicolons, double quotes and padding, and one password
  // is empty; each must come back unchanged after being built into connection text and parsed
  // again.
  const Case cases[] = {
      {"/home/a/Data/zc.db", "Rqn# 2k!W &Tp"},
      {"/home/a b;c/Data/zc.db", "semi;colon \"quoted\""},
      {"/x/zc.db", " padded "},
      {"/x/zc.db", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path + " / " + c.password);
    std::string path, password;
    ASSERT_TRUE(pd::ParseConnectionText(pd::BuildConnectionText(c.path, c.password), path, password));
    EXPECT_EQ(path, c.path);
    EXPECT_EQ(password, c.password);
  }
  std::string path, password;
  // The parser ignores the case of keys and the spaces around keys and values, and it skips keys
  // it does not know.
  EXPECT_TRUE(pd::ParseConnectionText(" data source = /a/zc.db ; PASSWORD=p ; Other=1", path, password));
  EXPECT_EQ(path, "/a/zc.db");
  EXPECT_EQ(password, "p");
}

TEST(LotAdoDMConnect, ThePasswordIsASecretSettingWithItsHistoricalDefault) {
  // The program home is a scratch folder, and the environment override removes any password
  // variable for the length of this test.
  ScratchFolder home;
  HomeGuard guard(home.Path().string());
  EnvOverride noPassword(pd::base::kDbPasswordEnv, std::nullopt);

  // An ini object with empty text leaves every setting at its built-in default.
  pd::TExtIniFile ini("");
  const pd::base::TConfig defaults = pd::base::LoadConfig(ini);
  // The built-in password is 13 characters long; only its length is checked.
  EXPECT_EQ(defaults.dbPassword.size(), 13u);
  // SettingValueText gives nothing for DbPassword, so the password is not shown as a setting.
  EXPECT_EQ(pd::base::SettingValueText(defaults, "DbPassword"), std::nullopt);
  std::string path, password;
  ASSERT_TRUE(pd::ParseConnectionText(pd::LotteryConnectionText(defaults), path, password));
  // The default connection points at Data/zc.db under the program home.
  EXPECT_EQ(path, home / "Data/zc.db");
  EXPECT_EQ(password, defaults.dbPassword);

  ini.SetText("[SYSTEM]\r\nDbPassword=from the file\r\n");
  // A value in the file replaces the built-in default.
  EXPECT_EQ(pd::base::LoadConfig(ini).dbPassword, "from the file");
  {
    EnvOverride env(pd::base::kDbPasswordEnv, "from the environment");
    // While the override lives, the environment value wins over the file; its destructor restores
    // the earlier environment.
    EXPECT_EQ(pd::base::LoadConfig(ini).dbPassword, "from the environment");
  }
  ini.SetText("[SYSTEM]\r\nDbPassword=\r\n");
  // An empty value in the file falls back to the built-in default rather than to an empty
  // password.
  EXPECT_EQ(pd::base::LoadConfig(ini).dbPassword, defaults.dbPassword);

  // Saving never writes it.
  pd::TExtIniFile file(home / "zc.ini");
  std::string message;
  ASSERT_TRUE(pd::base::SaveConfig(pd::base::LoadConfig(ini), file, message)) << message;
  // The saved file has no DbPassword key at all.
  EXPECT_EQ(file.Text().find("DbPassword"), std::string::npos);

  // A plain database: the password encrypts nothing.
  TdmLottery dm;
  // Opening with the default connection creates Data/zc.db under the scratch home; path still
  // holds that file's name from the parse above.
  ASSERT_TRUE(dm.Open(pd::LotteryConnectionText(defaults))) << dm.LastError();
  // The module's connection is closed first, so the raw connection below is the only one using the
  // file.
  dm.Close();
  sqlite3* raw = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &raw), SQLITE_OK);
  // The raw API opens the file without any key and reads FL_Issue, so the file is stored
  // unencrypted although a password was given.
  EXPECT_EQ(sqlite3_exec(raw, "SELECT COUNT(*) FROM FL_Issue", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(raw);
}
