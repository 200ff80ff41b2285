#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "UiTestSupport.h"
#include "filters/engine/ui/BatFltSetForm.h"
#include "filters/kinds/ui/GroupFilterForm.h"
#include "base/ui/Messenger.h"
#include "filters/engine/ui/TolAssistantForm.h"
#include "data/LotAdoDM.h"
#include "data/unt_LotIssue.h"
#include "base/unt_ExtIniFile.h"

using Kind = pd::ui::ScriptedMessenger::Kind;
using pd::test::Child;
using pd::test::U;

class GroupFilterFormTest : public QObject {
  Q_OBJECT

 private slots:
  void linesFromTheControls() {
    pd::ui::ScriptedMessenger messenger;
    pd::ui::ScopedMessenger scope(messenger);
    TfrmGroupFltSet form("分组场次过滤", [] { return std::string("33333331111111"); });
    QCOMPARE(form.windowTitle(), U("分组场次过滤"));
    Child<QPushButton>(form, "btnAdd")->click();
    QCOMPARE(messenger.Texts(Kind::Warn).last(), U("对不起，请至少选择一场以上比赛！"));
    form.SetMatches(QStringLiteral("YYYYYYYnnnnnnn"));
    Child<QComboBox>(form, "cbxIndicator")->setCurrentText(U("胜场数"));
    Child<QComboBox>(form, "cbxMin")->setCurrentText(QStringLiteral("2"));
    Child<QComboBox>(form, "cbxMax")->setCurrentText(QStringLiteral("4"));
    Child<QPushButton>(form, "btnAdd")->click();
    Child<QPushButton>(form, "btnAdd")->click();  // a repeat asks; unanswered: No
    QCOMPARE(messenger.Texts(Kind::Ask).last(), U("当前过滤条件已经存在，确实需要再次添加吗？"));
    QCOMPARE(form.Lines(), QStringList{U("K|胜场数:YYYYYYYnnnnnnn:2~4")});
    // The previous result's values as delete lines: 7 wins over 1..7.
    Child<QPushButton>(form, "btnPrevious")->click();
    QVERIFY(form.Lines().contains(U("D|胜场数:YYYYYYYnnnnnnn:7~7")));
    QCOMPARE(form.Lines().size(), 7);
    // Bounds move inside the indicator's range.
    auto* list = Child<QListWidget>(form, "lstCondition");
    list->clearSelection();
    list->item(0)->setSelected(true);
    Child<QPushButton>(form, "btnLowDown")->click();
    Child<QPushButton>(form, "btnLowDown")->click();
    Child<QPushButton>(form, "btnLowDown")->click();
    QCOMPARE(list->item(0)->text(), U("K|胜场数:YYYYYYYnnnnnnn:0~4"));
    // With the filter's tolerance the condition starts with its line, and comes back.
    Child<QCheckBox>(form, "chkLevelTol")->setChecked(true);
    Child<QComboBox>(form, "cbxLevelTolMax")->setCurrentIndex(2);
    const QString text = form.Text();
    QVERIFY(text.startsWith(QStringLiteral("E|0-2\r\nK|")));
    TfrmGroupFltSet again("分组场次过滤", {});
    again.SetText(text);
    QCOMPARE(again.Text(), text);
    form.accept();
    QCOMPARE(form.result(), int(QDialog::Accepted));
  }

  void twoGroupsOfTheDifferenceKind() {
    pd::ui::ScriptedMessenger messenger;
    pd::ui::ScopedMessenger scope(messenger);
    TfrmGroupFltSet form("分组场次差值过滤", {});
    form.SetMatches(QStringLiteral("YYYYYYYnnnnnnn"), QStringLiteral("YnnnnnnYYYYYYY"));
    // A match of group A is not in group B.
    QVERIFY(!Child<QCheckBox>(form, "chkB1")->isEnabled());
    Child<QComboBox>(form, "cbxIndicator")->setCurrentText(U("胜场数"));
    QCOMPARE(Child<QComboBox>(form, "cbxMin")->itemText(0), QStringLiteral("-14"));
    Child<QRadioButton>(form, "rbDelete")->setChecked(true);
    Child<QPushButton>(form, "btnReplace")->click();  // nothing selected: appended
    QCOMPARE(form.Lines(), QStringList{U("D|胜场数:YYYYYYYnnnnnnn-nnnnnnnYYYYYYY:-14~14")});
    form.SetMatches(QStringLiteral("YYYYYYYnnnnnnn"), QString());
    Child<QPushButton>(form, "btnAdd")->click();
    QCOMPARE(messenger.Texts(Kind::Warn).last(), U("对不起，每个分组至少选择一场以上比赛！"));
    // A line the filter cannot read is refused at "确 定".
    form.SetText(QStringLiteral("K|胜场数:YYYYYYYnnnnnnn:1~2"));
    form.accept();
    QCOMPARE(form.result(), int(QDialog::Rejected));
  }

  void fileAndToleranceAssistant() {
    pd::ui::ScriptedMessenger messenger;
    pd::ui::ScopedMessenger scope(messenger);
    QTemporaryDir dir;
    TfrmGroupFltSet form("号码和值过滤", {});
    Child<QPushButton>(form, "btnTolAssistant")->click();
    QCOMPARE(messenger.Texts(Kind::Warn).last(), U("过滤条件为空或设置错误，请检查后重试！"));
    form.SetText(QStringLiteral("K|积分和:YYYYYYYYYYYYYY:10~30"));
    const QString file = dir.filePath(QStringLiteral("sum.flt"));
    QVERIFY(form.SaveTo(file));
    TfrmGroupFltSet other("号码和值过滤", {});
    QVERIFY(other.LoadFrom(file));
    QCOMPARE(other.Text(), form.Text());

    pd::TdmLottery dm;
    QVERIFY(dm.Open(pd::BuildConnectionText(dir.filePath(QStringLiteral("zc.db")).toStdString(), "")));
    QVERIFY(dm.ExecSQL("INSERT INTO FL_Issue (LotIssue, Result) VALUES ('2024001', '33333333333333')"));
    pd::TLotIssue issues(dm);
    form.SetIssues(&issues);
    QTimer::singleShot(0, [] {
      auto* assistant = qobject_cast<TfrmTolAssistant*>(QApplication::activeModalWidget());
      QVERIFY(assistant != nullptr);
      QCOMPARE(assistant->windowTitle(), U("号码和值过滤 历史容错统计"));
      assistant->Stat();
      QCOMPARE(assistant->Stats().rows.size(), size_t{1});  // 积分和 42: the line fails
      assistant->findChild<QLineEdit*>(QStringLiteral("edtResult"))->setText(QStringLiteral("1~2"));
      assistant->accept();
    });
    Child<QPushButton>(form, "btnTolAssistant")->click();
    QVERIFY(Child<QCheckBox>(form, "chkLevelTol")->isChecked());
    QVERIFY(form.Text().startsWith(QStringLiteral("E|1-2\r\n")));
  }

  void batchAssistantFitsTheLinesToPastResults() {
    pd::ui::ScriptedMessenger messenger;
    pd::ui::ScopedMessenger scope(messenger);
    QTemporaryDir dir;
    pd::TdmLottery dm;
    QVERIFY(dm.Open(pd::BuildConnectionText(dir.filePath(QStringLiteral("zc.db")).toStdString(), "")));
    // Wins in the first seven matches: 4, 5 and 6; draws over all 14: 3, 9 and 7.
    QVERIFY(dm.ExecSQL("INSERT INTO FL_Issue (LotIssue, Result) VALUES ('2024001', '33331110000000'), "
                       "('2024002', '33333111111111'), ('2024003', '33333311111110'), ('2024004', '')"));
    pd::TLotIssue issues(dm);
    pd::TExtIniFile ini(dir.filePath(QStringLiteral("zc.ini")).toStdString());

    TfrmGroupFltSet form("分组场次过滤", {});
    form.SetIssues(&issues);
    QVERIFY(!Child<QPushButton>(form, "btnBatAssistant")->isEnabled());  // no settings file: off
    form.SetBatchContext(&ini, QStringLiteral("2024004"));
    Child<QPushButton>(form, "btnBatAssistant")->click();
    QCOMPARE(messenger.Texts(Kind::Warn).last(), U("对不起，当前过滤条件为空！"));

    form.SetText(QStringLiteral("K|胜场数:YYYYYYYnnnnnnn:0~7\r\nD|平场数:YYYYYYYYYYYYYY:0~14"));
    QTimer::singleShot(0, [] {
      auto* settings = qobject_cast<TfrmBatFltSet*>(QApplication::activeModalWidget());
      QVERIFY(settings != nullptr);
      QCOMPARE(settings->findChild<QTableWidget*>(QStringLiteral("grdResults"))->rowCount(), 3);
      settings->accept();
    });
    Child<QPushButton>(form, "btnBatAssistant")->click();
    QCOMPARE(form.Lines(), (QStringList{QStringLiteral("K|胜场数:YYYYYYYnnnnnnn:4~6"),
                                        QStringLiteral("D|平场数:YYYYYYYYYYYYYY:3~9")}));
    QCOMPARE(messenger.Texts(Kind::Info).last(), U("批量过滤助手完成，本次成功更新 2 条过滤条件的参数值！"));
    QCOMPARE(ini.ReadInteger("BatFltSet", "OverlayRate", 0), 100);
  }
};

QTEST_MAIN(GroupFilterFormTest)
#include "GroupFilterForm_test.moc"
