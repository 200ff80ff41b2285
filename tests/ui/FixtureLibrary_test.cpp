// The match-information library as the program uses it: loaded by path,
// handed the database connection, its window shown modally, then unloaded.
#include <QComboBox>
#include <QDateEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "ui/UiTestSupport.h"
#include "app/ui/FuncDll.h"
#include "app/ui/Messenger.h"
#include "data/LotAdoDM.h"

using Kind = pd::ui::ScriptedMessenger::Kind;
using pd::test::U;

class FixtureLibraryTest : public QObject {
  Q_OBJECT

  QTemporaryDir dir_;

 private slots:
  void aMissingLibraryIsNamed() {
    pd::ui::ScriptedMessenger messenger;
    pd::ui::ScopedMessenger scope(messenger);
    const QString path = dir_.filePath(QStringLiteral("libFixture.so"));
    TDllFuncBase plugin(path);
    QVERIFY(!plugin.Loaded());
    QCOMPARE(messenger.Texts(Kind::Info).last(), U("对不起，功能文件没有成功装入!\r\n") + path);
    QCOMPARE(plugin.PassConnStr("x"), 0);
    QCOMPARE(plugin.RunMain(nullptr), 0);
  }

  void browsesAndCorrectsTheArchive() {
    const std::string connection = pd::BuildConnectionText(dir_.filePath(QStringLiteral("zc.db")).toStdString(), "");
    {
      pd::TdmLottery dm;
      QVERIFY(dm.Open(connection));
      QCOMPARE(dm.ExecScript({
                   "INSERT INTO FT_MatchType (TypeID, TypeName, ShortName, Selected) VALUES (1, '英格兰超级联赛', '英超', 1)",
                   "INSERT INTO FT_Teams (TeamID, TeamName, TeamSimpName) VALUES (11, 'Manchester United', '曼联')",
                   "INSERT INTO FT_Teams (TeamID, TeamName, TeamSimpName) VALUES (12, 'Chelsea', '切尔西')",
                   "INSERT INTO FT_Fixture VALUES (1, 1, 2024, 3, 11, 12, '2024-03-09 20:00:00', -1, -1, -1)",
                   "INSERT INTO FT_Fixture VALUES (2, 1, 2024, 4, 12, 11, '2024-03-16 20:00:00', -1, -1, -1)",
               }),
               5);
    }
    TDllFuncBase plugin(QStringLiteral(FIXTURE_LIBRARY));
    QVERIFY(plugin.Loaded());
    QCOMPARE(plugin.PassConnStr(connection), 1);
    int roundRows = -1;
    QString roundHome;
    QTimer::singleShot(0, [&] {
      QWidget* form = QApplication::activeModalWidget();
      QVERIFY(form != nullptr);
      QCOMPARE(form->windowTitle(), U("比赛信息维护"));
      // Round 3 of the only season of 英超.
      QCOMPARE(pd::test::Child<QComboBox>(*form, "cbxSeason")->currentText(), U("2023-2024 赛季"));
      pd::test::Child<QComboBox>(*form, "cbxRound")->setCurrentText(QStringLiteral("3"));
      pd::test::Child<QPushButton>(*form, "btnQueryRound")->click();
      auto* round = pd::test::Child<QTableWidget>(*form, "grdRound");
      roundRows = round->rowCount();
      roundHome = round->item(0, 1)->text();
      // The day of the second match: its score is entered, its outcome follows.
      pd::test::Child<QTabWidget>(*form, "pgcFixture")->setCurrentIndex(1);
      pd::test::Child<QDateEdit>(*form, "edtDate")->setDate(QDate(2024, 3, 16));
      pd::test::Child<QPushButton>(*form, "btnQueryDay")->click();
      auto* day = pd::test::Child<QTableWidget>(*form, "grdDay");
      QCOMPARE(day->rowCount(), 1);
      day->item(0, 4)->setText(QStringLiteral("0"));
      day->item(0, 5)->setText(QStringLiteral("2"));
      QCOMPARE(day->item(0, 6)->text(), QStringLiteral("0"));
      pd::test::Child<QPushButton>(*form, "btnClose")->click();
    });
    QCOMPARE(plugin.RunMain(nullptr), 0);  // closed with "关 闭"
    QCOMPARE(roundRows, 1);
    QCOMPARE(roundHome, U("曼联"));

    // The program's own connection sees what the library wrote.
    pd::TdmLottery dm;
    QVERIFY(dm.Open(connection));
    QCOMPARE(dm.GetInt("SELECT Result310 FROM FT_Fixture WHERE MatchID = 2", 9), 0LL);
    QCOMPARE(dm.GetInt("SELECT Losing FROM FT_Fixture WHERE MatchID = 2", 9), 2LL);
  }
};

QTEST_MAIN(FixtureLibraryTest)
#include "FixtureLibrary_test.moc"
