/*
 * Tests the shot query dialog against a temporary program home whose database holds two issues:
 * one with a result and bonuses, one with an empty result. initTestCase redirects the program
 * home, creates the temp folder, opens the database and inserts the issue rows, and
 * cleanupTestCase restores the saved home. Each test installs a ScriptedMessenger through
 * ScopedMessenger, so messages are recorded by kind rather than shown. Both tests read and write
 * the same zc.ini, which carries the last code between windows.
 */
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

#include "UiTestSupport.h"
#include "base/TempFolder.h"
#include "base/TextCodec.h"
#include "base/ProgramHome.h"
#include "construct/ui/ChipListFrames.h"
#include "base/ui/Messenger.h"
#include "verify/ui/ShotQueryForm.h"
#include "data/LotAdoDM.h"
#include "base/unt_ExtIniFile.h"
#include "results/unt_ChipStream.h"

using Kind = pd::ui::ScriptedMessenger::Kind;
using pd::test::Child;
using pd::test::U;

class ShotQueryFormTest : public QObject {
  Q_OBJECT

  QTemporaryDir home_;
  // Holds the program home from before the test so cleanupTestCase can restore it for anything
  // that runs afterwards.
  std::string savedHome_;
  pd::TdmLottery dm_;

  // Reads the display text of one result-table cell through the view's model, so the checks see
  // what the table shows.
  QString Cell(TfrmShotQuery& form, int row, int column) {
    const QAbstractItemModel* model = Child<QTableView>(form, "tblResult")->model();
    return model->data(model->index(row, column)).toString();
  }

 private slots:
  void initTestCase() {
    savedHome_ = pd::base::ProgramHome();
    pd::base::SetProgramHome(home_.path().toStdString());
    std::string message;
    QVERIFY(pd::base::EnsureTempFolder(message));
    // The database file lives in the temporary home and is removed with it. The FL_Issue rows
    // inserted next are what the forms look up by issue number.
    QVERIFY(dm_.Open(pd::BuildConnectionText(home_.filePath(QStringLiteral("zc.db")).toStdString(), "")));
    QVERIFY(dm_.ExecSQL("INSERT INTO FL_Issue (LotIssue, Result, Bonus1, Bonus2, Bonus3) VALUES "
                        "('2024001', '31031031031031', 500000, 8000, 0), ('2024002', '', 0, 0, 0)"));
  }
  void cleanupTestCase() { pd::base::SetProgramHome(savedHome_); }

  void checksTheSetAgainstTheIssuesResult() {
    pd::ui::ScriptedMessenger messenger;
    pd::ui::ScopedMessenger scope(messenger);
    pd::TExtIniFile ini(home_.filePath(QStringLiteral("zc.ini")).toStdString());
    pd::TChipStream set;
    // The bracket gives two choices for the last position, so the chip expands to 31031031031031
    // and 31031031031030. Against the result these hit 14 and 13 positions.
    set.AddChip("3103103103103(01)");  // 14 and 13 hits
    TfrmShotQuery form(set, &dm_, QStringLiteral("2024001"), ini);
    QCOMPARE(form.Code(), QStringLiteral("31031031031031"));
    // Only the first two bonus amounts appear, one per line; the issue's third bonus is zero.
    QCOMPARE(Child<QLabel>(form, "lblBonus")->text(), U("500000 元\n8000 元"));
    QCOMPARE(Child<TfraLotDsChip>(form, "fraDsChip")->Text(), QStringLiteral("31031031031031"));

    Child<QPushButton>(form, "btnQuery")->click();
    // The total is the sum of the two prizes: 500000 + 8000 = 508000.
    QCOMPARE(messenger.Texts(Kind::Info).last(),
             U("本次查询结果如下：\r\n\r\n一等奖  1 个，共 500000 元 \r\n二等奖  1 个，共 8000 元 \r\n\r\n"
               "奖金合计：508000 元 "));
    QCOMPARE(Cell(form, 0, 1), QStringLiteral("1"));
    QCOMPARE(Cell(form, 0, 2), QStringLiteral("31031031031031"));
    // Row 0 is the exact match and row 1 the 13-hit bet. Column 3 shows the chip each bet came
    // from.
    QCOMPARE(Cell(form, 1, 2), QStringLiteral("31031031031030"));
    QCOMPARE(Cell(form, 1, 3), QStringLiteral("3103103103103(01)"));
    QCOMPARE(Cell(form, 1, 4), U("二等奖"));
    QCOMPARE(Cell(form, 1, 5), QStringLiteral("8000"));

    const QString file = home_.filePath(QStringLiteral("prize.csv"));
    QVERIFY(form.ExportResultTo(file));
    QFile in(file);
    QVERIFY(in.open(QIODevice::ReadOnly));
    // The export is written in GBK, so it is converted to UTF-8 before comparing. Both rows carry
    // bet number 1 because they come from the same chip.
    QCOMPARE(QString::fromUtf8(QByteArray::fromStdString(pd::base::GbkToUtf8(in.readAll().toStdString()))),
             U("注号,投注结果,中奖等级,中奖金额\r\n1,31031031031031,一等奖,500000\r\n1,31031031031030,二等奖,8000\r\n"));
    QCOMPARE(messenger.Texts(Kind::Info).last(), U("恭喜，中奖查询结果文件保存成功！\r\n") + file);

    // A code typed by hand reaches the frame; the range can query nothing.
    Child<QLineEdit>(form, "edtCode")->setText(QStringLiteral("00000000000000"));
    QCOMPARE(Child<TfraLotDsChip>(form, "fraDsChip")->Text(), QStringLiteral("00000000000000"));
    // A lower bound above the upper bound matches no bet. This leaves the result empty, which is
    // why ExportBetsTo fails with a warning below.
    Child<QComboBox>(form, "cbxHitMin")->setCurrentIndex(0);  // 14 <= hits <= 13
    Child<QComboBox>(form, "cbxHitMax")->setCurrentIndex(1);
    Child<QPushButton>(form, "btnQuery")->click();
    QCOMPARE(messenger.Texts(Kind::Info).last(), U("本次查询没有找到符合您的查询条件的投注！"));
    QVERIFY(!form.ExportBetsTo(home_.filePath(QStringLiteral("bets.txt"))));
    QCOMPARE(messenger.Texts(Kind::Warn).last(), U("对不起，查询结果集为空，无法保存！"));
    form.reject();  // keeps the code for next time
  }

  void lastCodeComesBackAfterAsking() {
    pd::ui::ScriptedMessenger messenger;
    pd::ui::ScopedMessenger scope(messenger);
    pd::TExtIniFile ini(home_.filePath(QStringLiteral("zc.ini")).toStdString());
    // The stored code differs from the issue's result, so opening a window on that issue prompts a
    // choice between the two.
    ini.WriteString("frmShotQuery", "LastChip", "33333333333333");
    pd::TChipStream set;
    {
      // The issue has a result: No keeps it.
      TfrmShotQuery form(set, &dm_, QStringLiteral("2024001"), ini);
      form.show();
      // The question comes from showing the window, not from constructing it, and it names the
      // issue.
      QCOMPARE(messenger.Texts(Kind::Ask).size(), 1);
      QVERIFY(messenger.Texts(Kind::Ask).last().endsWith(U("（第2024001期）")));
      QCOMPARE(form.Code(), QStringLiteral("31031031031031"));
      Child<QPushButton>(form, "btnQuery")->click();
      // The set is empty, so the query stops with this warning before it checks anything.
      QCOMPARE(messenger.Texts(Kind::Warn).last(), U("对不起，请先进行投注操作！"));
      form.reject();
    }
    // The issue has no result: the last code without asking.
    messenger.Clear();
    TfrmShotQuery form(set, &dm_, QStringLiteral("2024002"), ini);
    form.show();
    QVERIFY(messenger.Texts(Kind::Ask).isEmpty());
    QCOMPARE(form.Code(), QStringLiteral("31031031031031"));  // stored when the first window closed
    form.reject();
  }
};

// QTEST_MAIN builds the program's main, which runs the private slots in declaration order. The
// .moc include is needed because the Q_OBJECT class is defined in this .cpp.
QTEST_MAIN(ShotQueryFormTest)
#include "ShotQueryForm_test.moc"
