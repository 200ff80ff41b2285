#include "app/ui/ConfigForm.h"

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "base/Config.h"
#include "base/ProgramHome.h"
#include "base/ui/Messenger.h"
#include "base/unt_ExtIniFile.h"

namespace {

// A control's state as one text: check boxes and choices "1"/"0", boxes their
// text, the spin box its value, the pages the current index.
QString State(const QWidget* widget) {
  if (auto* button = qobject_cast<const QAbstractButton*>(widget)) return button->isChecked() ? "1" : "0";
  if (auto* edit = qobject_cast<const QLineEdit*>(widget)) return edit->text();
  if (auto* spin = qobject_cast<const QSpinBox*>(widget)) return QString::number(spin->value());
  if (auto* tabs = qobject_cast<const QTabWidget*>(widget)) return QString::number(tabs->currentIndex());
  return QStringLiteral("?");
}

}  // namespace

class ConfigFormTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir home_;
  std::string savedHome_;

  QString IniPath() const { return home_.filePath(QStringLiteral("zc.ini")); }

  template <typename Widget = QWidget>
  static Widget* Control(const QWidget& form, const char* name) {
    auto* widget = form.findChild<Widget*>(QString::fromLatin1(name));
    if (widget == nullptr) qFatal("no control %s", name);
    return widget;
  }

  static void Click(const QWidget& form, const char* name) {
    QTest::mouseClick(Control<QPushButton>(form, name), Qt::LeftButton);
  }

  void WriteIni(const QByteArray& system) {
    QFile file(IniPath());
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("[SYSTEM]\r\n" + system);
  }

 private slots:
  void initTestCase() {
    QVERIFY(home_.isValid());
    savedHome_ = pd::base::ProgramHome();
    pd::base::SetProgramHome(home_.path().toStdString());
  }
  void cleanupTestCase() { pd::base::SetProgramHome(savedHome_); }
  void cleanup() { QFile::remove(IniPath()); }

  void freshFileShowsEveryDefault() {
    pd::TExtIniFile ini(IniPath().toStdString());
    TfrmConfig form(ini);
    QCOMPARE(form.windowTitle(), QString::fromUtf8("系统设置"));
    const QString userFolder = home_.path() + "/User/";
    const std::vector<std::pair<const char*, QString>> expected = {
        {"pageConfig", "0"},       {"chkShowExceed", "1"},   {"edtDefaultChipDir", userFolder},
        {"chkShowChipInfo", "1"},  {"chkShowFltInfo", "1"},  {"chkAutoLoadProj", "1"},
        {"chkReDo", "1"},          {"edtRedoTimes", "5"},    {"rdbClearYes", "0"},
        {"rdbClearNo", "0"},       {"rdbClearAsk", "1"},     {"rdbUseProxy", "0"},
        {"edtProxyIP", ""},        {"edtProxyPort", ""},     {"rdbUseSysProxy", "1"},
        {"rdbNotUseProxy", "0"},   {"chkAutoUpdate", "1"},   {"edtRemovableDir", ""},
    };
    for (const auto& [name, state] : expected) QCOMPARE(State(Control(form, name)), state);
    QVERIFY(!Control(form, "edtProxyIP")->isEnabled());
    QVERIFY(!Control(form, "edtProxyPort")->isEnabled());
    QVERIFY(Control(form, "edtRedoTimes")->isEnabled());
  }

  void cancelWritesNothing() {
    pd::TExtIniFile ini(IniPath().toStdString());
    TfrmConfig form(ini);
    QSignalSpy applied(&form, &TfrmBaseConfig::applied);
    form.show();
    Control<QCheckBox>(form, "chkShowChipInfo")->setChecked(false);
    Control<QSpinBox>(form, "edtRedoTimes")->setValue(40);
    Control<QTabWidget>(form, "pageConfig")->setCurrentIndex(1);
    Click(form, "btnCancel");
    QCOMPARE(form.result(), int(QDialog::Rejected));
    QVERIFY(!form.isVisible());
    QVERIFY(!QFile::exists(IniPath()));
    QCOMPARE(applied.count(), 0);
  }

  void applyWritesEveryKeyButTheSecrets() {
    pd::TExtIniFile ini(IniPath().toStdString());
    TfrmConfig form(ini);
    std::optional<pd::base::TConfig> announced;
    connect(&form, &TfrmBaseConfig::applied, this, [&](const pd::base::TConfig& c) { announced = c; });
    form.show();
    Control<QTabWidget>(form, "pageConfig")->setCurrentIndex(1);
    Control<QCheckBox>(form, "chkShowExceed")->setChecked(false);
    Control<QLineEdit>(form, "edtDefaultChipDir")->setText("/srv/bets/");
    Control<QCheckBox>(form, "chkShowFltInfo")->setChecked(false);
    Control<QCheckBox>(form, "chkReDo")->setChecked(false);
    Control<QSpinBox>(form, "edtRedoTimes")->setValue(12);
    Control<QRadioButton>(form, "rdbClearNo")->click();
    Control<QRadioButton>(form, "rdbUseProxy")->click();
    Control<QLineEdit>(form, "edtProxyIP")->setText("10.0.0.8");
    Control<QLineEdit>(form, "edtProxyPort")->setText("3128");
    Control<QCheckBox>(form, "chkAutoUpdate")->setChecked(false);
    Control<QLineEdit>(form, "edtDataServer")->setText(" https://feed.example.org/ ");
    Control<QLineEdit>(form, "edtFeedPublicKey")->setText(QString(64, QLatin1Char('a')));
    Control<QCheckBox>(form, "chkAllowPlainHttp")->setChecked(true);
    Click(form, "btnApply");
    QVERIFY(form.isVisible());

    pd::base::TConfig expected = pd::base::LoadConfig(pd::TExtIniFile(""));
    expected.pageConfig = 1;
    expected.chkShowExceed = false;
    expected.defaultChipDir = "/srv/bets/";
    expected.showFltInfo = false;
    expected.chkReDo = false;
    expected.edtRedoTimes = 12;
    expected.clearFlt4Load = 2;
    expected.rdbUseProxy = true;
    expected.edtProxyIP = "10.0.0.8";
    expected.edtProxyPort = "3128";
    expected.rdbUseSysProxy = false;
    expected.autoUpdate = false;
    expected.dataServer = "https://feed.example.org/";
    expected.feedPublicKey = std::string(64, 'a');
    expected.allowPlainHttp = true;
    QVERIFY(announced.has_value());
    QVERIFY(*announced == expected);

    pd::TExtIniFile written(IniPath().toStdString());
    QVERIFY(pd::base::LoadConfig(written) == expected);
    // Every shown key is in the file, the secrets are not.
    std::vector<std::string> keys;
    written.ReadSection("SYSTEM", keys);
    std::set<std::string> shown;
    for (const pd::base::TSettingInfo& setting : pd::base::SystemSettings())
      if (!setting.secret) shown.insert(setting.key);
    QVERIFY(std::set<std::string>(keys.begin(), keys.end()) == shown);

    // The window opens again where it was left.
    TfrmConfig again(written);
    QCOMPARE(State(Control(again, "pageConfig")), QStringLiteral("1"));
    QVERIFY(Control(again, "edtProxyIP")->isEnabled());
    QVERIFY(!Control(again, "edtRedoTimes")->isEnabled());
  }

  void aKeyOrAnAddressThatCannotBeOneIsRefused() {
    const struct {
      const char* control;
      const char* text;
      const char* message;
    } cases[] = {
        {"edtFeedPublicKey", "abc", "64 位十六进制"},
        {"edtFeedPublicKey", "zz", "64 位十六进制"},
        {"edtDataServer", "ftp://feed.example.org/", "https://"},
        {"edtDataServer2", "feed.example.org", "https://"},
    };
    for (const auto& c : cases) {
      pd::ui::ScriptedMessenger messenger;
      pd::ui::ScopedMessenger scope(messenger);
      pd::TExtIniFile ini(IniPath().toStdString());
      TfrmConfig form(ini);
      Control<QLineEdit>(form, c.control)->setText(QString::fromUtf8(c.text));
      Click(form, "btnApply");
      QCOMPARE(messenger.Texts(pd::ui::ScriptedMessenger::Kind::Error).size(), 1);
      QVERIFY2(messenger.Texts(pd::ui::ScriptedMessenger::Kind::Error)[0].contains(QString::fromUtf8(c.message)), c.text);
      QVERIFY(!QFile::exists(IniPath()));
    }
  }

  void okAppliesAndCloses() {
    pd::TExtIniFile ini(IniPath().toStdString());
    TfrmConfig form(ini);
    form.show();
    Control<QCheckBox>(form, "chkAutoLoadProj")->setChecked(false);
    Click(form, "btnOK");
    QCOMPARE(form.result(), int(QDialog::Accepted));
    QVERIFY(!form.isVisible());
    QVERIFY(!pd::base::LoadConfig(pd::TExtIniFile(IniPath().toStdString())).autoLoadProj);
  }

  void importChoiceReadsAndWritesItsNumber_data() {
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QString>("shownChoice");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<int>("written");
    const auto row = [](const char* name, const char* stored, const char* shown, const char* chosen,
                        int written) {
      QTest::newRow(name) << QByteArray(stored) << QString(shown) << QString(chosen) << written;
    };
    row("yes", "1", "rdbClearYes", "rdbClearNo", 2);
    row("no", "2", "rdbClearNo", "rdbClearAsk", 0);
    row("ask", "0", "rdbClearAsk", "rdbClearYes", 1);
    row("unknown number asks", "7", "rdbClearAsk", "rdbClearAsk", 0);
  }

  void importChoiceReadsAndWritesItsNumber() {
    QFETCH(QByteArray, stored);
    QFETCH(QString, shownChoice);
    QFETCH(QString, chosen);
    QFETCH(int, written);
    WriteIni("ClearFlt4Load=" + stored + "\r\n");
    pd::TExtIniFile ini(IniPath().toStdString());
    TfrmConfig form(ini);
    QCOMPARE(State(Control(form, shownChoice.toLatin1().constData())), QStringLiteral("1"));
    Control<QRadioButton>(form, chosen.toLatin1().constData())->click();
    Click(form, "btnApply");
    QCOMPARE(pd::TExtIniFile(IniPath().toStdString()).ReadInteger("SYSTEM", "ClearFlt4Load", -1), written);
  }

  void enablingRules() {
    WriteIni("rdbUseProxy=1\r\nrdbUseSysProxy=0\r\nchkReDo=0\r\n");
    pd::TExtIniFile ini(IniPath().toStdString());
    TfrmConfig form(ini);
    QWidget* ip = Control(form, "edtProxyIP");
    QWidget* port = Control(form, "edtProxyPort");
    QWidget* times = Control(form, "edtRedoTimes");
    QVERIFY(ip->isEnabled() && port->isEnabled());
    QVERIFY(!times->isEnabled());

    struct Step {
      const char* proxyChoice;
      bool hostEnabled;
    };
    for (const Step& step : {Step{"rdbNotUseProxy", false}, Step{"rdbUseProxy", true},
                             Step{"rdbUseSysProxy", false}}) {
      Control<QRadioButton>(form, step.proxyChoice)->click();
      QCOMPARE(ip->isEnabled(), step.hostEnabled);
      QCOMPARE(port->isEnabled(), step.hostEnabled);
    }
    auto* redo = Control<QCheckBox>(form, "chkReDo");
    redo->click();
    QVERIFY(times->isEnabled());
    redo->click();
    QVERIFY(!times->isEnabled());
  }

  void failedWriteIsShownAndNotAnnounced() {
    const QString unreachable = home_.filePath(QStringLiteral("no-such-folder/zc.ini"));
    pd::TExtIniFile ini(unreachable.toStdString());
    TfrmConfig form(ini);
    QSignalSpy applied(&form, &TfrmBaseConfig::applied);
    pd::ui::ScriptedMessenger messenger;
    pd::ui::ScopedMessenger scoped(messenger);
    form.show();
    Click(form, "btnOK");
    QVERIFY(form.isVisible());
    QCOMPARE(applied.count(), 0);
    const QStringList errors = messenger.Texts(pd::ui::ScriptedMessenger::Kind::Error);
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors.first().startsWith(QString::fromUtf8("对不起，")), qPrintable(errors.first()));
  }
};

QTEST_MAIN(ConfigFormTest)
#include "ConfigForm_test.moc"
