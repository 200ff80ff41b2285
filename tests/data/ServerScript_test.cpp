// Statements of the data service: run all or nothing, and only on the rows of
// the lottery tables.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/ScratchFolder.h"
#include "data/LotAdoDM.h"

using pd::TdmLottery;

namespace {

class ServerScriptTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dm.Open(pd::BuildConnectionText(folder / "zc.db", ""))) << dm.LastError();
    ASSERT_TRUE(dm.ExecSQL("INSERT INTO FL_Issue (LotIssue, Result) VALUES ('2024001', '31031031031031')"));
  }
  long long Issues() { return dm.GetInt("SELECT COUNT(*) FROM FL_Issue", -1); }

  pd::test::ScratchFolder folder;
  TdmLottery dm;
};

}  // namespace

TEST_F(ServerScriptTest, RowsOfTheLotteryTablesChangeTogether) {
  std::string message;
  ASSERT_TRUE(dm.ExecServerScript(
      {"INSERT INTO FL_ISSUE (LOTISSUE, RESULT) VALUES ('2024002', '33333333333333')",
       "UPDATE FL_ISSUE SET SALE = (SELECT COUNT(*) FROM FL_ISSUE) WHERE LOTISSUE = '2024002'",
       "  ", "DELETE FROM FL_PLAYER WHERE LOTISSUE = '2024001'"},
      message))
      << message;
  EXPECT_EQ(Issues(), 2);
  EXPECT_EQ(dm.GetInt("SELECT Sale FROM FL_Issue WHERE LotIssue = '2024002'", -1), 2);
}

TEST_F(ServerScriptTest, AnythingElseRollsTheWholeScriptBack) {
  const std::string insert = "INSERT INTO FL_Issue (LotIssue) VALUES ('2024009')";
  const std::string other = (folder / "other.db");
  const std::vector<std::string> refused = {
      "ATTACH DATABASE '" + other + "' AS x",
      "DROP TABLE FL_Issue",
      "CREATE TABLE Evil (a)",
      "CREATE TRIGGER t AFTER INSERT ON FL_Issue BEGIN DELETE FROM FL_Issue; END",
      "ALTER TABLE FL_Issue ADD COLUMN x",
      "PRAGMA writable_schema = 1",
      "COMMIT",
      "SELECT * FROM sqlite_master",
      "INSERT INTO FL_Nope VALUES (1)",
      "SELECT load_extension('/tmp/x.so')",
      "INSERT INTO FL_Issue (LotIssue) VALUES ('2024010'); DROP TABLE FL_Issue",
      "INSERT INTO FL_Issue (LotIssue) VALUES ('2024001')",  // a key that exists
      "VACUUM",
  };
  for (const std::string& statement : refused) {
    SCOPED_TRACE(statement);
    std::string message;
    EXPECT_FALSE(dm.ExecServerScript({insert, statement}, message));
    EXPECT_TRUE(message.starts_with("对不起，数据更新脚本的第 2 条语句未能执行，本次更新已全部撤销")) << message;
    EXPECT_EQ(Issues(), 1);  // the first statement is gone too
  }
  std::string message;
  EXPECT_TRUE(dm.ExecServerScript({insert}, message)) << message;  // the module still works
  EXPECT_EQ(Issues(), 2);
}

TEST(ServerScript, NormalizeKeepsQuotedValues) {
  const struct {
    const char* sent;
    const char* run;
  } cases[] = {
      {"  insert into fl_issue (flid, memo) values ('2024001', 'Flid Arsenal')  ",
       "INSERT INTO FL_ISSUE (LOTISSUE, MEMO) VALUES ('2024001', 'Flid Arsenal')"},
      {"update fl_player set hostteam='it''s flid' where Flid='2024001'",
       "UPDATE FL_PLAYER SET HOSTTEAM='it''s flid' WHERE LOTISSUE='2024001'"},
      {"delete from fl_issue where memo = 'open", "DELETE FROM FL_ISSUE WHERE MEMO = 'open"},
      {"select 'a''' || flid from fl_issue", "SELECT 'a''' || LOTISSUE FROM FL_ISSUE"},
  };
  for (const auto& c : cases) EXPECT_EQ(pd::NormalizeSql(c.sent), c.run);
}
