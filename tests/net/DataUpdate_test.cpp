// The issue data download, the odds and media file list and the scripts, run
// against a signed feed played on this machine.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "LocalService.h"
#include "base/ProgramHome.h"
#include "base/Progress.h"
#include "base/ScratchFolder.h"
#include "data/LotAdoDM.h"
#include "data/unt_LotIssue.h"
#include "net/unt_DataUpdate.h"
#include "net/unt_FeedTrust.h"
#include "net/unt_UpdateEngine.h"

using namespace pd;
using namespace pd::net;
using std::chrono::days;
using std::chrono::hours;

namespace {

// Parses a database date-time text into a TDateTime. If ParseDbDateTime rejects the text, the
// current test fails with that text and the value stays zero-initialised.
TDateTime At(const char* text) {
  TDateTime value{};
  EXPECT_TRUE(ParseDbDateTime(text, value)) << text;
  return value;
}

// A feed: files by name, signed into a manifest when served.
class Feed {
 public:
  // Each feed gets a fresh key pair. publicHex reaches the client through Access, and secretHex
  // signs the manifest in Serve.
  Feed() { MakeFeedKeyPair(publicHex, secretHex); }

  // Writes a JSON delivery under data/xml/t<type>_<key>.json and records the key under its type
  // for Index. For example, Deliver(5, "2024001", …) writes data/xml/t5_2024001.json. Delivering
  // the same type and key again overwrites the file but appends the key a second time.
  void Deliver(int type, const std::string& key, const std::string& text) {
    files["data/xml/t" + std::to_string(type) + "_" + key + ".json"] =
        nlohmann::json{{"type", type}, {"key", key}, {"issue", key}, {"text", text}}.dump();
    keys[type].push_back(key);
  }
  // Snapshots the keys gathered so far into data/xml/index.json, always listing the types 1, 2, 5,
  // 4, 3 in that order. A type with no deliveries gets an empty key list. It must follow the last
  // Deliver, which is why the spoiling cases call it again after adding a delivery.
  void Index(const char* first = "2024-01-01") {
    nlohmann::json types = nlohmann::json::array();
    for (const int type : {1, 2, 5, 4, 3}) types.push_back({{"type", type}, {"keys", keys[type]}});
    files["data/xml/index.json"] =
        nlohmann::json{{"format", 1}, {"game", 11}, {"stamp", stamp}, {"first", first}, {"types", types}}.dump();
  }
  // Serves the files, the manifest and its signature; `served` may differ
  // from what the manifest lists (a tampered file).
  void Serve(const std::map<std::string, std::string>& served = {}) {
    // Each entry records the size and SHA-256 of the bytes held in files, not of what is served.
    // An override in served therefore produces a mismatch the client has to detect.
    nlohmann::json list = nlohmann::json::array();
    for (const auto& [name, bytes] : files) {
      nlohmann::json entry{{"name", name}, {"size", bytes.size()}, {"sha256", Sha256Hex(bytes)}};
      // Only files named in dates get a date field. No test here sets one.
      if (dates.count(name) != 0) entry["date"] = dates[name];
      list.push_back(entry);
    }
    const std::string manifest = nlohmann::json{{"stamp", stamp}, {"files", list}}.dump();
    std::string signature;
    // The signature covers this exact dumped text, so the manifest is served byte for byte as
    // signed.
    EXPECT_TRUE(SignForFeed(manifest, secretHex, signature));
    service.Add("/manifest.json", manifest);
    service.Add("/manifest.json.sig", signature);
    // An override replaces only the served body, while the manifest still describes the original
    // bytes.
    for (const auto& [name, bytes] : files) service.Add("/" + name, served.count(name) ? served.at(name) : bytes);
    service.Add("/since", nlohmann::json{{"s", stamp}}.dump());
    // The service is started last. Routes added by a test, such as Update2.asp, are registered
    // before Serve is called.
    service.Start();
  }
  TFeedAccess Access() const { return {service.Base(), publicHex, {}}; }

  std::string publicHex, secretHex;
  // After a successful update, the client stores this stamp, which StoredDataStamp then returns
  // (42 unless a test changes it).
  std::int64_t stamp = 42;
  std::map<std::string, std::string> files, dates;
  std::map<int, std::vector<std::string>> keys;
  test::LocalService service;
};

// Fourteen groups of three odds, each odd followed by '#': 12 characters times 14 gives 168
// characters. The stored LossRatio must equal it verbatim.
const std::string kOdds14 = [] {
  std::string text;
  for (int i = 0; i < 14; ++i) text += "2.1#3.2#3.5#";
  return text;
}();

// Builds two CRLF-joined statements. The insert-or-ignore makes a repeated row for the same issue
// harmless, and the update then sets EndTime and Result. The tests read these rows back through
// LotIssue.
std::string IssueRows(const std::string& issue, const char* end, const char* result) {
  return "insert or ignore into FL_Issue (flid) values ('" + issue + "')\r\nupdate FL_Issue set EndTime = '" + end +
         "', Result = '" + result + "' where flid = '" + issue + "'";
}

class DataUpdateTest : public ::testing::Test {
 protected:
  // Points the program home at the scratch folder so downloaded files land under it, then opens
  // zc.db there and the password-protected user store. user is the section where LastUpdate and
  // the data stamp are kept.
  void SetUp() override {
    base::SetProgramHome(home.Path().string());
    ASSERT_TRUE(dm.Open(BuildConnectionText(home / "zc.db", ""))) << dm.LastError();
    store = std::make_unique<TDbIni>(home / "user", "pass");
    user = store->GetIniFile(kUserStoreName);
  }
  // Clears the program home so nothing after this test writes into the removed scratch folder.
  void TearDown() override { base::SetProgramHome(""); }

  // A small feed: two issues with rows, fixtures, odds and picks.
  void Publish(Feed& feed) {
    // The year delivery carries both issues. 2024002 has no result yet, so the feed holds two
    // FL_Issue rows in all.
    feed.Deliver(1, "2024", IssueRows("2024001", "2024-03-02 12:00:00", "31031031031031") + "\r\n" +
                                IssueRows("2024002", "2024-03-09 12:00:00", ""));
    // Repeats 2024001's rows. Because of the insert-or-ignore, FL_Issue still ends with two rows.
    feed.Deliver(2, "2024001", IssueRows("2024001", "2024-03-02 12:00:00", "31031031031031"));
    // Deleting the issue's fixtures first means a second run replaces the 14 rows instead of
    // doubling them.
    std::string players = "delete from FL_Player where flid = '2024001'\r\n";
    for (int i = 1; i <= 14; ++i)
      players += "insert into FL_Player (flid, ItemID, HostTeam, VisitTeam) values ('2024001', " + std::to_string(i) +
                 ", '主队" + std::to_string(i) + "', 'Away''s " + std::to_string(i) + "')\r\n";
    feed.Deliver(5, "2024001", players);
    // One odds section with one company line, expected to become one FL_LossRatio row with
    // PubCompany 1.
    feed.Deliver(4, "2024001", "[欧洲赔率]\r\n威廉希尔=" + kOdds14 + "\r\n");
    // Two pick lines, expected to become two FL_MediaCommend rows.
    feed.Deliver(3, "2024001", "1|体坛周报|31031031031031\r\n2|足球报|3|1\r\n");
    feed.Index();
  }
  // Fixes the clock at 2024-03-05 10:00:00. That value decides which keys are asked for and is
  // stored as LastUpdate, giving 20240305100000.
  TDataUpdate Update(const Feed& feed) {
    TDataUpdate update(dm, *user, feed.Access());
    update.SetClock([] { return At("2024-03-05 10:00:00"); });
    return update;
  }
  // Returns -1 when the count query fails, so a missing table never passes as zero.
  long long Count(const char* table) { return dm.GetInt(std::string("SELECT COUNT(*) FROM ") + table, -1); }

  // Members are destroyed in reverse order. The database and stores therefore close before the
  // scratch folder holding their files is removed.
  test::ScratchFolder home;
  TdmLottery dm;
  std::unique_ptr<TDbIni> store;
  std::unique_ptr<TDBIniFile> user;
};

}  // namespace

// The same served feed is run twice, each time through a fresh TDataUpdate. Identical counts after
// both runs show that repeating an update adds no rows.
TEST_F(DataUpdateTest, AFirstUpdateBringsTheFeedAndASecondAddsNothing) {
  Feed feed;
  Publish(feed);
  feed.Serve();
  for (int run = 0; run < 2; ++run) {
    TDataUpdate update = Update(feed);
    std::string message;
    ASSERT_TRUE(update.Run(nullptr, message)) << message;
    EXPECT_EQ(Count("FL_Issue"), 2) << run;
    EXPECT_EQ(Count("FL_Player"), 14) << run;
    EXPECT_EQ(Count("FL_LossRatio"), 1) << run;
    EXPECT_EQ(Count("FL_MediaCommend"), 2) << run;
  }
  EXPECT_EQ(dm.GetStr("SELECT Result FROM FL_Issue WHERE LotIssue = '2024001'", ""), "31031031031031");
  // Quoted values stay as sent, whatever the normalising does to the rest.
  EXPECT_EQ(dm.GetStr("SELECT VisitTeam FROM FL_Player WHERE ItemID = 3", ""), "Away's 3");
  EXPECT_EQ(dm.GetStr("SELECT HostTeam FROM FL_Player WHERE ItemID = 3", ""), "主队3");
  EXPECT_EQ(dm.GetStr("SELECT LossRatio FROM FL_LossRatio WHERE LotIssue = '2024001' AND PubCompany = 1", ""),
            kOdds14);
  // A line with fewer than three fields: an empty pick, counted as an empty selection.
  EXPECT_EQ(dm.GetStr("SELECT Commend FROM FL_MediaCommend WHERE MediaName = '足球报'", "?"), "3");
  // The line with all three fields counts one selection.
  EXPECT_EQ(dm.GetInt("SELECT FsCount FROM FL_MediaCommend WHERE MediaName = '体坛周报'", -1), 1);
  // Per-issue files are also written under the home, beside the database rows.
  EXPECT_TRUE(std::filesystem::is_regular_file(home / "Data/PL/2024001.pl"));
  EXPECT_TRUE(std::filesystem::is_regular_file(home / "Data/MT/2024001.zsm"));
  // The stamp comes from the feed (42), and both LastUpdate keys come from the fixed clock.
  EXPECT_EQ(StoredDataStamp(*user), 42);
  EXPECT_EQ(user->ReadString("sys", "LastUpdate", ""), "20240305100000");
  EXPECT_EQ(user->ReadString("sys", "LastUpdate4", ""), "20240305100000");
}

// Each case spoils the feed in one way and expects a given fragment in the message. After the
// failure there must be no issue or fixture rows, no odds file and no stamps, so the run has to be
// all or nothing.
TEST_F(DataUpdateTest, AnythingWrongLeavesTheDatabaseAndTheStampsAsTheyWere) {
  struct Case {
    const char* what;
    // Runs after Publish and before Serve. Cases that add a delivery call Index again so the index
    // lists it.
    std::function<void(Feed&)> spoil;      // before serving
    std::map<std::string, std::string> served;
    bool wrongKey = false;
    const char* expected;
  };
  const std::string fixtures = "data/xml/t5_2024001.json";
  const std::vector<Case> cases = {
      {"a tampered delivery", nullptr, {{fixtures, "{}"}}, false, "与数据清单不符"},
      {"the wrong key", nullptr, {}, true, "签名验证失败"},
      {"a script that attaches a file",
       [](Feed& f) { f.Deliver(2, "2024002", "attach database 'x.db' as x"); f.Index(); }, {}, false, "撤销"},
      {"a script that drops a table",
       [](Feed& f) { f.Deliver(2, "2024002", "drop table FL_Player"); f.Index(); }, {}, false, "撤销"},
      {"an odds delivery for a file outside the odds folder",
       [](Feed& f) {
         // Replaces the odds delivery with one whose issue is a relative path climbing out of the
         // folder. The file it would name lies outside the odds folder.
         f.files["data/xml/t4_2024001.json"] =
             nlohmann::json{{"type", 4}, {"key", "2024001"}, {"issue", "../../zc"}, {"text", "[欧洲赔率]"}}.dump();
       },
       {}, false, "不允许"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The fixture's database persists across loop iterations, so FL_Issue is emptied to make the
    // zero counts below belong to this case only.
    ASSERT_TRUE(dm.ExecSQL("DELETE FROM FL_Issue"));
    Feed feed;
    Publish(feed);
    if (c.spoil) c.spoil(feed);
    feed.Serve(c.served);
    TFeedAccess access = feed.Access();
    // Swaps in the public half of an unrelated key pair, so the manifest signed with the feed's
    // secret no longer verifies.
    if (c.wrongKey) {
      std::string otherSecret;
      MakeFeedKeyPair(access.feedKeyHex, otherSecret);
    }
    TDataUpdate update(dm, *user, access);
    update.SetClock([] { return At("2024-03-05 10:00:00"); });
    std::string message;
    EXPECT_FALSE(update.Run(nullptr, message));
    EXPECT_NE(message.find(c.expected), std::string::npos) << message;
    EXPECT_EQ(Count("FL_Issue"), 0);
    EXPECT_EQ(Count("FL_Player"), 0);
    EXPECT_FALSE(std::filesystem::exists(home / "Data/PL/2024001.pl"));
    EXPECT_EQ(user->ReadString("sys", "LastUpdate", ""), "");
    EXPECT_EQ(StoredDataStamp(*user), 0);
  }
}

TEST_F(DataUpdateTest, CancelInTheMiddleChangesNothing) {
  Feed feed;
  Publish(feed);
  feed.Serve();
  // The stop flag reaches the update through access.options and is raised by the progress object.
  // The run must then report cancellation and roll back what it had already applied.
  std::atomic<bool> stop{false};
  TFeedAccess access = feed.Access();
  access.options.stop = &stop;
  TDataUpdate update(dm, *user, access);
  update.SetClock([] { return At("2024-03-05 10:00:00"); });
  // Stop once the year's rows are in.
  struct StopAfterFirst : base::NullProgress {
    std::atomic<bool>* stop;
    void ApplyPosition(std::int64_t position) override {
      // Raises the flag once the reported position reaches 1, after the first delivery, so the
      // cancel falls in the middle of the run.
      if (position >= 1) stop->store(true);
    }
  } progress;
  progress.stop = &stop;
  std::string message;
  EXPECT_FALSE(update.Run(&progress, message));
  EXPECT_NE(message.find("取消"), std::string::npos) << message;
  EXPECT_EQ(Count("FL_Issue"), 0);
  EXPECT_EQ(StoredDataStamp(*user), 0);
}

// The 52 issues close on Saturdays. Issue 9 closes 2024-03-02, issue 10 on 03-09 and issue 11 on
// 03-16. Only issues 1 to 8 close before 2024-03-01 and get results, and issues 1 to 10 get odds.
TEST_F(DataUpdateTest, RequestParameters) {
  // Issues closing each Saturday from 2024-01-06 to 2024-12-28, odds up to 2024010.
  TDateTime day = At("2024-01-06 12:00:00");
  for (int n = 1; n <= 52; ++n, day += days{7}) {
    char issue[8];
    // Eight bytes hold the seven characters of "2024%03d" (n never exceeds 52) plus the
    // terminator.
    std::snprintf(issue, sizeof issue, "2024%03d", n);
    ASSERT_TRUE(dm.ExecSQL("INSERT INTO FL_Issue (LotIssue, EndTime, Result) VALUES (?1, ?2, ?3)",
                           {issue, FormatDbDateTime(day), day < At("2024-03-01") ? "31031031031031" : ""}));
    if (n <= 10) ASSERT_TRUE(dm.ExecSQL("INSERT INTO FL_LossRatio (LotIssue, PubCompany) VALUES (?1, 1)", {issue}));
  }
  const TDateTime now = At("2024-03-05 10:00:00");
  // The issue lookup uses the same fixed now as the clock argument of each case.
  TLotIssue issues(dm, [now] { return now; });
  const struct {
    const char* what;
    int type;
    bool since;
    const char* a;
    const char* b;
    const char* now;
    std::string expected;
  } cases[] = {
      {"the year", 1, true, "", "", "2024-03-05 10:00:00", "2024"},
      {"the next year after the 350th day", 1, true, "", "", "2024-12-20 10:00:00", "2025"},
      {"type 6 keeps the year", 6, true, "", "", "2024-12-20 10:00:00", "2024"},
      {"media asks for none", 3, true, "", "", "2024-03-05 10:00:00", ""},
      // The newest odds (2024010, 9 March) lie after now - 3 days; up to the
      // issue after the current one (2024011, 16 March).
      {"odds from the newest odds", 4, true, "", "", "2024-03-05 10:00:00", "2024010\r2024011\r"},
      {"results from three days back", 2, true, "", "", "2024-03-05 10:00:00", "2024009\r"},
      {"years of a range", 1, false, "2024-12-31", "2022-06-01", "2024-03-05 10:00:00", "2022\r2023\r2024\r"},
      {"no years within a month", 1, false, "2024-02-20", "2024-02-01", "2024-03-05 10:00:00", ""},
      {"issues of a range", 5, false, "2024-01-20 23:59:59", "2024-01-06", "2024-03-05 10:00:00",
       "2024001\r2024002\r2024003\r"},
  };
  for (const auto& c : cases) {
    // An empty text becomes a zero TDateTime. The case "years of a range" passes the later date as
    // a and the earlier as b, and expects the years from b to a.
    const TDateTime a = *c.a ? At(c.a) : TDateTime{}, b = *c.b ? At(c.b) : TDateTime{};
    EXPECT_EQ(UpdateParams(issues, c.type, c.since, a, b, At(c.now), At(c.now)), c.expected) << c.what;
  }
}

// An uppercase declaration is refused. A ROWSET between rows, an attribute in single quotes,
// doubled spaces and the &amp; entity are all accepted, with the entity decoded in the URL.
TEST(FileList, OnlyAnXmlPacketWithItsDeclarationInLowerCase) {
  std::vector<TUpdateFile> rows;
  EXPECT_FALSE(ParseFileList("<?XML version=\"1.0\"?><ROWDATA><ROW DataType=\"4\"/></ROWDATA>", rows));
  ASSERT_TRUE(ParseFileList("<?xml version=\"1.0\"?><ROWDATA><ROW DataType=\"4\" UpdateURL=\"http://h/a?x=1&amp;y=2\" "
                            "LocalPath='Data/PL/2024001.pl'/><ROWSET/><ROW  DataType=\"1\"/></ROWDATA>",
                            rows));
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].dataType, 4);
  EXPECT_EQ(rows[0].url, "http://h/a?x=1&y=2");
  EXPECT_EQ(rows[0].localPath, "Data/PL/2024001.pl");
  EXPECT_EQ(rows[1].dataType, 1);
}

TEST_F(DataUpdateTest, TheFilesOfTheListLandAndItsScriptsRunOnlyFromTheFeed) {
  // In the foreign round the type-4 row points at a host other than the feed's base, and the whole
  // run is refused before anything lands. In the other round the odds file lands, the script adds
  // one issue, and the Plugins file is only reported as waiting.
  for (const bool foreign : {true, false}) {
    SCOPED_TRACE(foreign ? "a file elsewhere" : "the feed's files");
    Feed feed;
    feed.files["Data/PL/2024001.pl"] = kOdds14;
    feed.files["Data/SQL/odds1.sql"] = "insert into FL_Issue (flid, Result) values ('2024009', '')\r\n";
    feed.files["Plugins/Incoming/ext.so"] = "not loaded";
    // The answer is built when requested, from the base known only after the service has started.
    feed.service.AddMade("/data/zc/Update2.asp", [foreign](const std::string& base) {
      std::string rows;
      for (const auto& [type, path] : std::vector<std::pair<int, std::string>>{
               {4, "Data/PL/2024001.pl"}, {1, "Data/SQL/odds1.sql"}, {2, "Plugins/Incoming/ext.so"}})
        rows += "<ROW DataType=\"" + std::to_string(type) + "\" UpdateURL=\"" +
                (foreign && type == 4 ? std::string("http://127.0.0.2:1/") : base) + path + "\" LocalPath=\"" +
                path + "\"/>";
      return "<?xml version=\"1.0\"?><DATAPACKET><ROWDATA>" + rows + "</ROWDATA></DATAPACKET>";
    });
    feed.Serve();
    TOddsMediaResult result;
    std::string message;
    std::vector<std::string> listed;
    const bool ok = RunOddsMediaUpdate(
        dm, *user, feed.Access(), "20240301", "20240310",
        [&listed](const std::vector<std::string>& paths) { listed = paths; }, nullptr, nullptr, result, message);
    // The listing callback receives all three paths even in the round that is refused.
    EXPECT_EQ(listed.size(), 3u);
    if (foreign) {
      EXPECT_FALSE(ok);
      EXPECT_NE(message.find("不属于数据服务"), std::string::npos) << message;
      EXPECT_EQ(Count("FL_Issue"), 0);
      EXPECT_FALSE(std::filesystem::exists(home / "Data/PL/2024001.pl"));
      EXPECT_EQ(user->ReadString("sys", "LastUpdate", ""), "");
      continue;
    }
    ASSERT_TRUE(ok) << message;
    EXPECT_EQ(result.files, std::vector<std::string>{"Data/PL/2024001.pl"});
    EXPECT_EQ(result.waiting, std::vector<std::string>{"Plugins/Incoming/ext.so"});
    EXPECT_EQ(Count("FL_Issue"), 1);
    EXPECT_TRUE(std::filesystem::is_regular_file(home / "Data/PL/2024001.pl"));
    // This run stores a date only, 8 characters, unlike the 14-character stamp of the feed update.
    EXPECT_EQ(user->ReadString("sys", "LastUpdate", "").size(), 8u);
  }
}

// An answer starting with "[error]" is handed back as result.warning, and the run returns false.
TEST_F(DataUpdateTest, AServiceErrorTextIsAWarning) {
  Feed feed;
  feed.service.Add("/data/zc/Update2.asp", "[error] 服务维护中");
  feed.Serve();
  TOddsMediaResult result;
  std::string message;
  EXPECT_FALSE(RunOddsMediaUpdate(dm, *user, feed.Access(), "20240301", "20240310", nullptr, nullptr, nullptr, result,
                                  message));
  EXPECT_EQ(result.warning, "[error] 服务维护中");
}

TEST_F(DataUpdateTest, ScriptsRunWholeAndCountTheirStatements) {
  Feed feed;
  feed.files["data/zc/LotRule.sql"] = "-- rules\r\ninsert into FL_Issue (flid) values ('2024100')\r\n\r\n"
                                      "update FL_Issue set Sale = 5 where flid = '2024100'\r\n";
  feed.files["data/zc/match.sql"] = "insert into FL_Issue (flid) values ('2024200')\r\npragma writable_schema = 1\r\n";
  feed.Serve();
  int executed = 0;
  std::string message;
  ASSERT_TRUE(RunScriptUpdate(dm, feed.Access(), "data/zc/LotRule.sql", nullptr, executed, message)) << message;
  EXPECT_EQ(executed, 2);
  EXPECT_EQ(dm.GetInt("SELECT Sale FROM FL_Issue WHERE LotIssue = '2024100'", 0), 5);
  EXPECT_FALSE(RunScriptUpdate(dm, feed.Access(), "data/zc/match.sql", nullptr, executed, message));
  EXPECT_EQ(executed, 0);
  EXPECT_EQ(dm.GetInt("SELECT COUNT(*) FROM FL_Issue WHERE LotIssue = '2024200'", -1), 0);
}

TEST_F(DataUpdateTest, TheReminderStamp) {
  Feed feed;
  feed.stamp = 77;
  feed.Serve();
  // Reads the s value that the feed serves at /since. A port that cannot be reached yields nullopt
  // instead of a number.
  EXPECT_EQ(FetchServerStamp(feed.Access()), 77);
  EXPECT_EQ(FetchServerStamp({"http://127.0.0.1:1/", "", {}}), std::nullopt);
}

// Every case fails before any delivery reaches the data handler. The first six fail on the index's
// shape; a game given as a string gets a message about the game type. The last, well-formed index
// fails at its delivery because the key is a number.
TEST(UpdateEngine, AnIndexOfTheWrongShapeIsRefusedWithAMessage) {
  const struct {
    const char* index;
    const char* expected;
  } cases[] = {
      {"not json", "index.json"},
      {R"({"format":"1","game":11,"types":[]})", "index.json"},
      {R"({"format":1,"game":"11","types":[]})", "本彩种"},
      {R"({"format":1,"game":11,"types":{}})", "index.json"},
      {R"({"format":1,"game":11,"types":[{"type":"2"}]})", "index.json"},
      {R"({"format":1,"game":11,"types":[{"type":500}]})", "index.json"},
      {R"({"format":1,"game":11,"types":[{"type":2,"keys":["2024001"]}]})", "t2_2024001.json"},
  };
  for (const auto& c : cases) {
    TUpdateEngine engine;
    engine.SetGameType(11);
    engine.SetParamHandler([](int, bool, TDateTime, TDateTime) { return std::string("2024001\r"); });
    engine.SetFetchHandler([&c](const std::string& name, std::string& bytes, std::string&) {
      // Every delivery has the wrong type of "key".
      bytes = name == "index.json" ? c.index : R"({"type":2,"key":2024001,"text":"x"})";
      return true;
    });
    int delivered = 0;
    engine.SetDataHandler([&delivered](int, const std::string&, const std::string&, std::string&) {
      ++delivered;
      return true;
    });
    std::string message;
    EXPECT_FALSE(engine.Run(0, nullptr, nullptr, message)) << c.index;
    EXPECT_NE(message.find(c.expected), std::string::npos) << c.index << " " << message;
    EXPECT_EQ(delivered, 0);
  }
}
