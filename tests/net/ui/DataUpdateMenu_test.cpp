// The main window's data service entries against a signed feed on this
// machine: "期号开奖数据下载", "彩票玩法更新", "媒体赔率数据下载" and the
// start-up reminder.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <nlohmann/json.hpp>

#include "LocalService.h"
#include "app/ui/MainForm.h"
#include "base/ProgramHome.h"
#include "base/TempFolder.h"
#include "base/ui/Messenger.h"
#include "base/unt_ExtIniFile.h"
#include "data/LotAdoDM.h"
#include "net/ui/UpdateForm.h"
#include "net/unt_FeedTrust.h"

using Kind = pd::ui::ScriptedMessenger::Kind;

namespace {

// Turns UTF-8 literals into QString so the expected Chinese messages compare equal to the
// messenger's texts.
QString U(const char* text) { return QString::fromUtf8(text); }

// Dates are relative to the local clock, so the issue stays open and the index's first date stays
// in the past whatever day the test runs.
std::string DaysFromNow(int days) { return pd::FormatDbDate(pd::LocalNow() + std::chrono::days(days)); }

// A signed feed: one open issue with its row, fixtures and odds, the rules
// script, and a file list naming the issue's odds file.
struct Feed {
  // Routes are registered first and Start() is called last. Each Deliver call fills both files and
  // keys, which index.json and then the signed manifest are built from. The manifest therefore has
  // to be written after every entry of files exists.
  Feed() {
    pd::net::MakeFeedKeyPair(publicHex, secretHex);
    issue = "2099001";
    // Five days ahead at noon keeps the issue open, so it becomes the current issue shown in
    // cbxIssue.
    const std::string end = DaysFromNow(5) + " 12:00:00";
    // Insert-or-ignore followed by update lets the same rows be applied twice, once under the year
    // key and once under the issue key, without a duplicate.
    std::string rows = "insert or ignore into FL_Issue (flid) values ('" + issue + "')\r\nupdate FL_Issue set EndTime = '" +
                       end + "' where flid = '" + issue + "'";
    // The delete comes first, so the 14 inserts leave exactly the 14 FL_Player rows the test
    // counts.
    std::string players = "delete from FL_Player where flid = '" + issue + "'\r\n";
    for (int i = 1; i <= 14; ++i)
      players += "insert into FL_Player (flid, ItemID, HostTeam, VisitTeam) values ('" + issue + "', " +
                 std::to_string(i) + ", '主队" + std::to_string(i) + "', '客队" + std::to_string(i) + "')\r\n";
    std::string odds;
    // Three odds per match for 14 matches, each followed by "#": 42 values in all.
    for (int i = 0; i < 14; ++i) odds += "1.9#3.3#4.1#";
    // Type 1 is keyed by the four-character year of the end date (for example "2099"); types 2, 5
    // and 4 are keyed by the issue.
    Deliver(1, DaysFromNow(5).substr(0, 4), rows);
    Deliver(2, issue, rows);
    Deliver(5, issue, players);
    Deliver(4, issue, "[欧洲赔率]\r\n威廉希尔=" + odds + "\r\n");
    nlohmann::json types = nlohmann::json::array();
    for (const int type : {1, 2, 5, 4}) types.push_back({{"type", type}, {"keys", keys[type]}});
    // Its stamp 5 matches /since and the manifest, so the client sees one consistent feed version.
    files["data/xml/index.json"] =
        nlohmann::json{{"format", 1}, {"game", 11}, {"stamp", 5}, {"first", DaysFromNow(-10)}, {"types", types}}.dump();
    files["data/zc/LotRule.sql"] = "insert or replace into BetInfo (BetID, BetName) values (7, 'x')\r\n";
    files["data/zc/match.sql"] = "insert or replace into FT_Teams (TeamID, TeamName) values (5, 'Genoa')\r\n";
    files["Data/PL/" + issue + ".pl"] = odds;
    // Each entry lists the byte size and SHA-256 of the exact content served, and std::map keeps
    // the list ordered by path.
    nlohmann::json list = nlohmann::json::array();
    for (const auto& [name, bytes] : files)
      list.push_back({{"name", name}, {"size", bytes.size()}, {"sha256", pd::net::Sha256Hex(bytes)}});
    const std::string manifest = nlohmann::json{{"stamp", 5}, {"files", list}}.dump();
    std::string signature;
    // The signature covers the manifest text byte for byte. The client checks it with publicHex,
    // which initTestCase writes as FeedPublicKey.
    pd::net::SignForFeed(manifest, secretHex, signature);
    service.Add("/manifest.json", manifest);
    service.Add("/manifest.json.sig", signature);
    for (const auto& [name, bytes] : files) service.Add("/" + name, bytes);
    service.Add("/since", R"({"s":5})");
    service.Add("/status", "ok");
    const std::string pl = "Data/PL/" + issue + ".pl";
    // The reply is built per request from the service's own base address, so UpdateURL names the
    // port actually in use.
    service.AddMade("/data/zc/Update2.asp", [pl](const std::string& base) {
      return "<?xml version=\"1.0\"?><DATAPACKET><ROWDATA><ROW DataType=\"4\" UpdateURL=\"" + base + pl +
             "\" LocalPath=\"" + pl + "\"/></ROWDATA></DATAPACKET>";
    });
    service.Start();
  }
  // For example, Deliver(5, "2099001", …) stores data/xml/t5_2099001.json and appends "2099001" to
  // keys[5].
  void Deliver(int type, const std::string& key, const std::string& text) {
    files["data/xml/t" + std::to_string(type) + "_" + key + ".json"] =
        nlohmann::json{{"type", type}, {"key", key}, {"issue", key}, {"text", text}}.dump();
    keys[type].push_back(key);
  }

  std::string publicHex, secretHex, issue;
  std::map<std::string, std::string> files;
  std::map<int, std::vector<std::string>> keys;
  pd::test::LocalService service;
};

// The action has to exist and be enabled. trigger() runs its handler synchronously, so the checks
// that follow see the finished result.
void Trigger(TfrmMain& window, const char* name) {
  auto* action = window.findChild<QAction*>(QString::fromLatin1(name));
  QVERIFY2(action != nullptr && action->isEnabled(), name);
  action->trigger();
}

}  // namespace

// feed_ is a member, so the signed service is already running when initTestCase writes its address
// and key into zc.ini.
class DataUpdateMenuTest : public QObject {
  Q_OBJECT

  QTemporaryDir home_;
  std::string savedHome_;
  Feed feed_;

  // A fresh connection each time reads the lottery database under the current program home. It
  // returns -1 if the database cannot be opened.
  long long Count(const char* sql) {
    pd::TdmLottery dm;
    if (!dm.Open(pd::BuildConnectionText(pd::base::Path(pd::kLotteryDbFile), ""))) return -1;
    return dm.GetInt(sql, -1);
  }

 private slots:
  // autoupdate is off and the start-up tick is cut to 300 ms, so the reminder arrives within the
  // 8-second wait below.
  void initTestCase() {
    QVERIFY(home_.isValid());
    savedHome_ = pd::base::ProgramHome();
    pd::base::SetProgramHome(home_.path().toStdString());
    std::string message;
    QVERIFY2(pd::base::EnsureTempFolder(message), message.c_str());
    pd::TExtIniFile ini(pd::base::Path("zc.ini"));
    QVERIFY(ini.WriteString("SYSTEM", "DataServer", feed_.service.Base()));
    QVERIFY(ini.WriteString("SYSTEM", "FeedPublicKey", feed_.publicHex));
    QVERIFY(ini.WriteString("SYSTEM", "rdbUseSysProxy", "0"));
    QVERIFY(ini.WriteString("SYSTEM", "autoupdate", "0"));
    TfrmMain::SetStartupTickMs(300);
  }
  void cleanupTestCase() { pd::base::SetProgramHome(savedHome_); }

  void theReminderAsksAndTheMenuUpdates() {
    pd::ui::ScriptedMessenger messenger;
    pd::ui::ScopedMessenger scope(messenger);
    // Every question is answered "no", so the reminder only asks.
    messenger.Answer(false);
    TfrmMain window;
    window.Startup({});
    // The feed's stamp is newer than none: the question comes, "no" changes nothing.
    QTRY_COMPARE_WITH_TIMEOUT(messenger.Texts(Kind::Ask).size(), 1, 8000);
    QCOMPARE(messenger.Texts(Kind::Ask)[0], U("检测到数据已有更新，是否现在更新？"));
    QCOMPARE(Count("SELECT COUNT(*) FROM FL_Issue"), 0LL);

    Trigger(window, "actIssueDownload");
    QCOMPARE(messenger.Texts(Kind::Error), QStringList());
    QCOMPARE(Count("SELECT COUNT(*) FROM FL_Issue"), 1LL);
    QCOMPARE(Count("SELECT COUNT(*) FROM FL_Player"), 14LL);
    // The single type-4 payload yields one odds row for the issue.
    QCOMPARE(Count("SELECT COUNT(*) FROM FL_LossRatio"), 1LL);
    QVERIFY(messenger.Texts(Kind::Info).last().startsWith(U("数据更新完毕")));
    // The issue box shows the new open issue.
    QCOMPARE(window.findChild<QComboBox*>(QStringLiteral("cbxIssue"))->currentText(),
             QString::fromStdString(feed_.issue));

    Trigger(window, "actGameUpdate");
    QCOMPARE(messenger.Texts(Kind::Info).last(), U("恭喜，彩票玩法在线升级成功！"));
    QCOMPARE(Count("SELECT COUNT(*) FROM BetInfo WHERE BetID = 7"), 1LL);

    // The league matches need the service found by the start-up probe.
    QTRY_VERIFY(pd::net::ServiceAvailable());
    Trigger(window, "actLeagueUpdate");
    QCOMPARE(messenger.Texts(Kind::Info).last(), U("恭喜，联赛对阵及比分数据更新成功！"));
    QCOMPARE(Count("SELECT COUNT(*) FROM FT_Teams WHERE TeamName = 'Genoa'"), 1LL);

    // The odds and media window: the custom range, "开始更新", then closed.
    QString listed;
    // The zero timer runs inside the modal update form's loop. ChooseRange(4) selects the custom
    // range, and reject() closes the form so the trigger returns.
    QTimer::singleShot(0, [&listed] {
      auto* form = qobject_cast<TfrmUpdate*>(QApplication::activeModalWidget());
      QVERIFY(form != nullptr);
      form->ChooseRange(4);
      QVERIFY(form->StartUpdate());
      listed = form->findChild<QListWidget*>(QStringLiteral("lstFiles"))->item(0)->text();
      form->reject();
    });
    Trigger(window, "actOddsMediaDownload");
    QCOMPARE(listed, QString::fromStdString("Data/PL/" + feed_.issue + ".pl"));
    QCOMPARE(messenger.Texts(Kind::Info).last(), U("恭喜，本次赔率及媒体数据下载成功！"));
    QVERIFY(QFile::exists(home_.filePath(QString::fromStdString("Data/PL/" + feed_.issue + ".pl"))));
    QCOMPARE(messenger.Texts(Kind::Error), QStringList());
  }

  // With an eight-digit date the start is the next day, and with a full date-time it is that same
  // day. With only the second value its date is used. With neither, the start is 2023-12-12, which
  // is 89 days before 2024-03-10 (19 + 31 + 29 + 10).
  void smartStartDates() {
    const QDate today(2024, 3, 10);
    QCOMPARE(TfrmUpdate::SmartStart("20240301", "", today), QDate(2024, 3, 2));
    QCOMPARE(TfrmUpdate::SmartStart("20240310123000", "", today), QDate(2024, 3, 10));
    QCOMPARE(TfrmUpdate::SmartStart("", "2024-03-05 12:00:00", today), QDate(2024, 3, 5));
    QCOMPARE(TfrmUpdate::SmartStart("", "", today), QDate(2023, 12, 12));
  }
};

QTEST_MAIN(DataUpdateMenuTest)
#include "DataUpdateMenu_test.moc"
