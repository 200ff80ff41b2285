// The page "模拟过滤" as three kinds of settings window show it: a group
// window, an odds window and a pattern window, through their named controls.
#include <QApplication>
#include <QClipboard>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

#include "UiTestSupport.h"
#include "base/ProgramHome.h"
#include "base/TextCodec.h"
#include "base/ui/Desktop.h"
#include "base/ui/Messenger.h"
#include "base/unt_ExtIniFile.h"
#include "filters/engine/ui/FltSimulateFrame.h"
#include "filters/kinds/ui/GroupFilterForm.h"
#include "filters/kinds/ui/OddsFilterForms.h"
#include "filters/kinds/ui/PatternFilterForms.h"

using Kind = pd::ui::ScriptedMessenger::Kind;
using pd::test::Child;
using pd::test::U;

namespace {

QStringList Rows(QWidget& page, const char* list) {
  QStringList rows;
  auto* widget = Child<QListWidget>(page, list);
  for (int r = 0; r < widget->count(); ++r) rows << widget->item(r)->text();
  return rows;
}

QString Figure(QWidget& page, const char* name) { return Child<QLabel>(page, name)->text(); }

void Simulate(TfraFltSimulate& page, const QString& bet) {
  Child<QLineEdit>(page, "edtAChip")->setText(bet);
  Child<QPushButton>(page, "btnSimulate")->click();
}

QString OddsOfFixture() {
  QString text;
  for (int m = 0; m < 14; ++m) text += m < 7 ? QStringLiteral("1.5#3.5#6#") : QStringLiteral("4#3.2#1.8#");
  return text;
}

}  // namespace

class FltSimulatePageTest : public QObject {
  Q_OBJECT

 private slots:
  void groupWindowJudgesItsLinesAndDeletesTheChosenOnes() {
    pd::ui::ScriptedMessenger messenger;
    pd::ui::ScopedMessenger scope(messenger);
    QTemporaryDir dir;
    pd::TExtIniFile ini((dir.path() + QStringLiteral("/zc.ini")).toStdString());
    TfrmGroupFltSet form("分组场次过滤", {});
    form.SetBatchContext(&ini, {});
    auto* pages = Child<QTabWidget>(form, "pgcFilter");
    QCOMPARE(pages->count(), 2);
    QCOMPARE(pages->tabText(1), U("模拟过滤"));
    // The settings page still holds the window's own controls.
    QCOMPARE(Child<QPushButton>(form, "btnAdd")->parentWidget(), pages->widget(0));
    TfraFltSimulate& page = *Child<TfraFltSimulate>(form, "fraFltSimulate");
    QCOMPARE(Child<QLineEdit>(page, "edtAChip")->text(), QStringLiteral("31031031031031"));

    form.SetText(U("K|胜场数:YYYYYYYnnnnnnn:2~4\r\nK|平场数:nnnnnnnYYYYYYY:7~7\r\nK|负场数:YYYYYYYYYYYYYY:0~0"));
    Simulate(page, QStringLiteral("33333331111111"));
    QCOMPARE(Rows(page, "lstItemText"), form.Lines());
    QCOMPARE(Rows(page, "lstItemValue"), (QStringList{QStringLiteral("7"), QStringLiteral("7"), QStringLiteral("0")}));
    QCOMPARE(Figure(page, "lblErrors"), QStringLiteral("1"));
    QCOMPARE(Figure(page, "lblLevelTol"), U("无容错"));
    QCOMPARE(Figure(page, "lblResult"), U("滤除"));
    // The bet is remembered for the next window.
    QCOMPARE(QString::fromStdString(ini.ReadString("frmFltValidate", "edtAChip", "")),
             QStringLiteral("33333331111111"));

    // With the window's tolerance ticked the range shows and one failure is kept.
    Child<QCheckBox>(form, "chkLevelTol")->setChecked(true);
    Child<QComboBox>(form, "cbxLevelTolMin")->setCurrentIndex(1);
    Child<QComboBox>(form, "cbxLevelTolMax")->setCurrentIndex(2);
    Child<QPushButton>(page, "btnSimulate")->click();
    QCOMPARE(Figure(page, "lblLevelTol"), QStringLiteral("1 - 2"));
    QCOMPARE(Figure(page, "lblResult"), U("保留"));

    // A row chosen among the values is chosen among the texts; deleting it deletes that line.
    auto* values = Child<QListWidget>(page, "lstItemValue");
    values->item(0)->setSelected(true);
    QVERIFY(Child<QListWidget>(page, "lstItemText")->item(0)->isSelected());
    Child<QPushButton>(page, "btnDeleteSelected")->click();
    QCOMPARE(form.Lines(), (QStringList{U("K|平场数:nnnnnnnYYYYYYY:7~7"), U("K|负场数:YYYYYYYYYYYYYY:0~0")}));
    QCOMPARE(Rows(page, "lstItemText"), form.Lines());
    // Once the list changed on the settings page, the rows no longer stand for its lines.
    form.SetText(U("K|胜场数:YYYYYYYnnnnnnn:2~4"));
    values->item(0)->setSelected(true);
    Child<QPushButton>(page, "btnDeleteSelected")->click();
    QCOMPARE(form.Lines().size(), 1);

    // Copy, save and clear.
    Child<QPushButton>(page, "btnSimulate")->click();
    page.CopyResults();
    QVERIFY(QApplication::clipboard()->text().contains(U("K|胜场数:YYYYYYYnnnnnnn:2~4\t7")));
    const QString file = dir.path() + U("/分组场次过滤校验结果.txt");
    QVERIFY(page.SaveResults(file));
    std::string saved, message;
    QVERIFY(pd::base::ReadTextFile(file.toStdString(), saved, message));
    QVERIFY(QString::fromStdString(saved).contains(U("本级过滤结果：滤除")));
    page.ClearResults();
    QVERIFY(Rows(page, "lstItemText").isEmpty());
    QVERIFY(Figure(page, "lblResult").isEmpty());
    QVERIFY(!Child<QPushButton>(page, "btnDeleteSelected")->isEnabled());

    // A wrong bet and an empty condition are told, and nothing is shown.
    Simulate(page, QStringLiteral("3103"));
    QCOMPARE(messenger.Texts(Kind::Warn).last(),
             U("对不起，所设置的投注结果错误，请重新设置！\r\n\r\n请按数字格式输入一个单式投注结果，例如：\r\n● 31031031031031"));
    form.SetText({});
    Simulate(page, QStringLiteral("31031031031031"));
    QCOMPARE(messenger.Texts(Kind::Warn).last(), U("对不起，过滤条件未设置或设置错误!"));
    QVERIFY(Rows(page, "lstItemText").isEmpty());
  }

  void oddsWindowJudgesWithItsOwnOdds() {
    pd::ui::ScriptedMessenger messenger;
    pd::ui::ScopedMessenger scope(messenger);
    TfrmOddFzFltSet form({});
    // Sum of the odds of the first seven matches: 7 x 1.5 for homes, 7 x 6 for aways.
    form.SetText(U("E|0-1\r\n") + OddsOfFixture() + U("\r\nK|赔率和:YYYYYYYnnnnnnn:10~11\r\nD|赔率和:YYYYYYYnnnnnnn:40~45"));
    TfraFltSimulate& page = *Child<TfraFltSimulate>(form, "fraFltSimulate");
    Simulate(page, QStringLiteral("33333330000000"));
    QCOMPARE(Rows(page, "lstItemText").size(), 2);
    QCOMPARE(Figure(page, "lblErrors"), QStringLiteral("0"));
    QCOMPARE(Figure(page, "lblLevelTol"), QStringLiteral("0 - 1"));
    QCOMPARE(Figure(page, "lblResult"), U("保留"));
    Simulate(page, QStringLiteral("00000003333333"));
    QCOMPARE(Figure(page, "lblErrors"), QStringLiteral("2"));
    QCOMPARE(Figure(page, "lblResult"), U("滤除"));
    // The rows stand for the lines of the list, not for the odds line.
    Child<QListWidget>(page, "lstItemText")->item(1)->setSelected(true);
    Child<QPushButton>(page, "btnDeleteSelected")->click();
    QCOMPARE(form.Lines(), QStringList{U("K|赔率和:YYYYYYYnnnnnnn:10~11")});
  }

  void patternWindowAndAWindowWithoutAList() {
    pd::ui::ScriptedMessenger messenger;
    pd::ui::ScopedMessenger scope(messenger);
    TfrmFreeFltSet free({});
    free.SetText(QStringLiteral("D|3333333333333*\r\nK|0333333333333*"));
    TfraFltSimulate& page = *Child<TfraFltSimulate>(free, "fraFltSimulate");
    Simulate(page, QStringLiteral("33333333333331"));
    QCOMPARE(Rows(page, "lstItemText").size(), 2);
    QCOMPARE(Figure(page, "lblErrors"), QStringLiteral("2"));
    QCOMPARE(Figure(page, "lblResult"), U("滤除"));
    QVERIFY(Child<QPushButton>(page, "btnDeleteSelected")->isEnabled());

    // "单注组合特征过滤" has no list: there is nothing to delete lines from.
    TfrmChipCombFltSet comb;
    comb.SetText(QStringLiteral("SUM:") + U("奇数") + QStringLiteral(";"));
    TfraFltSimulate& combPage = *Child<TfraFltSimulate>(comb, "fraFltSimulate");
    Simulate(combPage, QStringLiteral("31031031031031"));
    QCOMPARE(Rows(combPage, "lstItemText").size(), 1);
    QVERIFY(!Child<QPushButton>(combPage, "btnDeleteSelected")->isEnabled());
  }

  void helpButtonsOpenTheKindsTopic() {
    pd::ui::ScriptedMessenger messenger;
    pd::ui::ScopedMessenger scope(messenger);
    QTemporaryDir home;
    pd::base::SetProgramHome(home.path().toStdString());
    QDir(home.path()).mkpath(QStringLiteral("help"));
    for (const char* page : {"help/index.html", "help/315.htm"}) {
      QFile file(home.filePath(QString::fromLatin1(page)));
      QVERIFY(file.open(QIODevice::WriteOnly));
    }
    QList<QUrl> opened;
    pd::ui::SetUrlOpener([&opened](const QUrl& url) {
      opened << url;
      return true;
    });
    TfrmGroupFltSet group("分组场次过滤", {});
    Child<QPushButton>(group, "btnHelp")->click();
    TfrmFreeFltSet free({});  // topic 314 has no page here: the index opens
    Child<QPushButton>(free, "btnHelp")->click();
    pd::ui::SetUrlOpener({});
    QCOMPARE(opened.size(), 2);
    QVERIFY(opened[0].toLocalFile().endsWith(QStringLiteral("help/315.htm")));
    QVERIFY(opened[1].toLocalFile().endsWith(QStringLiteral("help/index.html")));
    // Without pages the user is told.
    pd::base::SetProgramHome((home.path() + QStringLiteral("/none")).toStdString());
    Child<QPushButton>(group, "btnHelp")->click();
    QCOMPARE(messenger.Texts(Kind::Error).last(), U("对不起，欲打开的程序不存在！"));
    pd::base::SetProgramHome({});
  }
};

QTEST_MAIN(FltSimulatePageTest)
#include "FltSimulatePage_test.moc"
