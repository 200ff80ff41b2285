// The cloud bets windows against pooldesk-dataserver on this machine, and
// "云端号码" loading into the main window's result set.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <nlohmann/json.hpp>

#include "DataServerProcess.h"
#include "app/ui/MainForm.h"
#include "base/ProgramHome.h"
#include "base/TempFolder.h"
#include "base/ui/Messenger.h"
#include "base/unt_ExtIniFile.h"
#include "data/DbIni.h"
#include "net/ui/CloudForms.h"

using Kind = pd::ui::ScriptedMessenger::Kind;

namespace {
QString U(const char* text) { return QString::fromUtf8(text); }
const std::string kBets = "31031031031031\r\n33333333333333\r\n";
}  // namespace

// Both slots share one data server started in initTestCase, and QtTest runs slots in declaration
// order. theMainWindowLoadsTheBets finds its bets only because shareThenQueryAndLoad has already
// saved them to the server.
class CloudFormsTest : public QObject {
  Q_OBJECT

  QTemporaryDir home_;
  // Its path is handed to DataServerProcess, so whatever the server stores stays inside this
  // temporary folder.
  QTemporaryDir feed_;
  std::string savedHome_;
  std::unique_ptr<pd::test::DataServerProcess> server_;
  // The base address keeps a trailing slash and leaves the other two fields empty. It only works
  // after initTestCase, because server_ is null before that.
  pd::net::TFeedAccess Feed() const {
    return {"http://127.0.0.1:" + std::to_string(server_->Port()) + "/", "", {}};
  }

 private slots:
  // The program home is switched before EnsureTempFolder, so the temp folder and later kv.cfg and
  // zc.ini are created under home_ and not under the real home.
  void initTestCase() {
    QVERIFY(home_.isValid() && feed_.isValid());
    savedHome_ = pd::base::ProgramHome();
    pd::base::SetProgramHome(home_.path().toStdString());
    std::string message;
    QVERIFY2(pd::base::EnsureTempFolder(message), message.c_str());
    server_ = std::make_unique<pd::test::DataServerProcess>(feed_.path().toStdString());
    QVERIFY(server_->Port() > 0);
  }
  void cleanupTestCase() {
    // The server is stopped before the saved home is restored, so nothing it does can reach the
    // real home.
    server_.reset();
    pd::base::SetProgramHome(savedHome_);
  }

  // Saving without a mobile number is refused with a warning, then succeeds. Querying with a wrong
  // key is refused, then the right key finds exactly one entry. Load(0) accepts the dialog, and
  // the same bytes that were shared come back.
  void shareThenQueryAndLoad() {
    pd::ui::ScriptedMessenger messenger;
    pd::ui::ScopedMessenger scope(messenger);
    {
      // The inner block destroys the share form before the database and the query form are opened.
      TfrmCodeShare share(nullptr, Feed(), "0123456789abcdef", QStringLiteral("2024019"), [] { return kBets; }, 2);
      QVERIFY(!share.Save());
      QCOMPARE(messenger.Texts(Kind::Warn).last(), U("请输入手机号!"));
      share.findChild<QLineEdit*>(QStringLiteral("edtmobile"))->setText(QStringLiteral("13800138000"));
      share.findChild<QLineEdit*>(QStringLiteral("edtKey"))->setText(QStringLiteral("pw"));
      QVERIFY(share.Save());
      QCOMPARE(messenger.Texts(Kind::Info).last(), U("号码保存完毕!"));
    }
    // The "sys" store is handed to the query form, which records the mobile number there (checked
    // at the end).
    pd::TDbIni db(pd::base::Path("kv.cfg"), "pass");
    auto store = db.GetIniFile("sys");
    {
      TTfmToolsCodeShare query(nullptr, Feed(), store.get());
      query.findChild<QComboBox*>(QStringLiteral("cbbMobile"))->setEditText(QStringLiteral("13800138000"));
      query.findChild<QLineEdit*>(QStringLiteral("edtKey"))->setText(QStringLiteral("wrong"));
      QVERIFY(!query.Query());
      QCOMPARE(messenger.Texts(Kind::Warn).last(), U("无法查询到方案，请检查手机号或密码是否正确!"));
      query.findChild<QLineEdit*>(QStringLiteral("edtKey"))->setText(QStringLiteral("pw"));
      QVERIFY(query.Query());
      QCOMPARE(static_cast<int>(query.Entries().size()), 1);
      // The entry name is built from the mobile number, the game name and the issue given to the
      // share form.
      QCOMPARE(query.Entries()[0].filename, std::string("13800138000_胜负彩_2024019.txt"));
      QVERIFY(query.Load(0));
      QCOMPARE(query.result(), int(QDialog::Accepted));
      QCOMPARE(query.Bets(), kBets);
    }
    // The number used is kept for the next time.
    QCOMPARE(pd::ReadJsonValue(*store, "user", "codeshare.mobile", nullptr), nlohmann::json({"13800138000"}));
  }

  // The main window reads its server address from zc.ini. The action opens the query dialog
  // modally, so the test acts on it from inside that dialog's event loop.
  void theMainWindowLoadsTheBets() {
    pd::TExtIniFile ini(pd::base::Path("zc.ini"));
    QVERIFY(ini.WriteString("SYSTEM", "DataServer", Feed().baseAddress));
    QVERIFY(ini.WriteString("SYSTEM", "rdbUseSysProxy", "0"));
    pd::ui::ScriptedMessenger messenger;
    pd::ui::ScopedMessenger scope(messenger);
    TfrmMain window;
    bool loaded = false;
    // A zero timer fires only once the modal loop is running. A failing QVERIFY here returns just
    // from the lambda, so the failure shows up as loaded staying false.
    QTimer::singleShot(0, [&loaded] {
      auto* query = qobject_cast<TTfmToolsCodeShare*>(QApplication::activeModalWidget());
      QVERIFY(query != nullptr);
      query->findChild<QComboBox*>(QStringLiteral("cbbMobile"))->setEditText(QStringLiteral("13800138000"));
      query->findChild<QLineEdit*>(QStringLiteral("edtKey"))->setText(QStringLiteral("pw"));
      QVERIFY(query->Query());
      loaded = query->Load(0);
    });
    window.findChild<QAction*>(QStringLiteral("actCloudLoad"))->trigger();
    QVERIFY(loaded);
    // The two single-choice lines of kBets give one bet each.
    QCOMPARE(window.CurrentSet().BetTotal(), 2LL);
    QCOMPARE(messenger.Texts(Kind::Error), QStringList());
  }
};

QTEST_MAIN(CloudFormsTest)
#include "CloudForms_test.moc"
