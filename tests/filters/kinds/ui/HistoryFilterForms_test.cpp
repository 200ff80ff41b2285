#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

#include "UiTestSupport.h"
#include "filters/kinds/ui/HistoryFilterForms.h"
#include "base/ui/Messenger.h"
#include "data/LotAdoDM.h"
#include "data/unt_LotIssue.h"

using Kind = pd::ui::ScriptedMessenger::Kind;
using pd::test::Child;
using pd::test::U;

class HistoryFilterFormsTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir dir_;
  pd::TdmLottery dm_;
  std::unique_ptr<pd::TLotIssue> issues_;

  THistoryFilterContext Context() {
    THistoryFilterContext context;
    context.issues = issues_.get();
    context.issue = QStringLiteral("2024005");
    context.userFolder = dir_.path();
    return context;
  }

 private slots:
  void initTestCase() {
    QVERIFY(dm_.Open(pd::BuildConnectionText(dir_.filePath(QStringLiteral("zc.db")).toStdString(), "")));
    QVERIFY(dm_.ExecSQL("INSERT INTO FL_Issue (LotIssue, Result) VALUES ('2024001', '33333333333333'), "
                        "('2024002', '3103103103103'), ('2024003', ''), ('2024004', '11111111111111'), "
                        "('2024005', ''), ('2024006', '00000000000000')"));
    issues_ = std::make_unique<pd::TLotIssue>(dm_);
  }

  void kjRecBoxesAndResults() {
    TfrmKjRecFltSet form(Context());
    QCOMPARE(form.windowTitle(), U("开奖记录过滤"));
    QCOMPARE(Child<QCheckBox>(form, "chkD0")->text(), U("滤除与历史开奖结果完全一致的投注结果(一等奖注)"));
    QCOMPARE(Child<QCheckBox>(form, "chkD9")->text(), U("滤除与历史开奖结果仅相差九个号码的投注结果"));
    for (int k = 0; k < 10; ++k) QVERIFY(!Child<QCheckBox>(form, QStringLiteral("chkD%1").arg(k).toLatin1())->isChecked());
    // Every drawn issue, newest first, whatever the current issue.
    auto* grid = Child<QTableWidget>(form, "grdKjResult");
    QCOMPARE(grid->rowCount(), 4);
    QCOMPARE(grid->item(0, 0)->text(), QStringLiteral("2024006"));
    QCOMPARE(grid->item(3, 1)->text(), QStringLiteral("33333333333333"));
    QCOMPARE(Child<QLabel>(form, "lblFirstIssue")->text(), QStringLiteral("2024001"));
    QCOMPARE(Child<QLabel>(form, "lblLastIssue")->text(), QStringLiteral("2024006"));

    form.SetText(QStringLiteral("E|1-2;D0;D3;"));
    QVERIFY(Child<QCheckBox>(form, "chkD0")->isChecked());
    QVERIFY(Child<QCheckBox>(form, "chkD3")->isChecked());
    QVERIFY(!Child<QCheckBox>(form, "chkD1")->isChecked());
    QCOMPARE(form.Text(), QStringLiteral("E|1-2\r\nD0;D3;"));
    Child<QCheckBox>(form, "chkLevelTol")->setChecked(false);
    Child<QCheckBox>(form, "chkD9")->setChecked(true);
    QCOMPARE(form.Text(), QStringLiteral("D0;D3;D9;"));
  }

  void codeInheritLinesFromAPastResult() {
    pd::ui::ScriptedMessenger messenger;
    pd::ui::ScopedMessenger scope(messenger);
    TfrmCodeInheritFltSet form(Context());
    // The issues before the current one, newest first, the first chosen.
    auto* issues = Child<QListWidget>(form, "lstIssue");
    QCOMPARE(issues->count(), 4);
    QCOMPARE(issues->item(0)->text(), QStringLiteral("2024004"));
    QCOMPARE(issues->currentRow(), 0);
    QCOMPARE(Child<QComboBox>(form, "cbxMin")->currentText(), QStringLiteral("3"));
    QCOMPARE(Child<QComboBox>(form, "cbxMax")->currentText(), QStringLiteral("6"));
    Child<QPushButton>(form, "btnAdd")->click();
    QCOMPARE(form.Lines(), QStringList{QStringLiteral("YC0:11111111111111:3~6")});
    // A 13-code result fills the last list with "*"; the type gives the prefix.
    issues->setCurrentRow(2);
    Child<QComboBox>(form, "cbxType")->setCurrentIndex(1);
    Child<QComboBox>(form, "cbxChip1")->setCurrentText(QStringLiteral("0"));
    Child<QPushButton>(form, "btnAdd")->click();
    QCOMPARE(form.Lines().last(), QStringLiteral("JO2:0103103103103*:3~6"));
    // A repeat asks first; a reversed range is refused.
    messenger.Answer(false);
    Child<QPushButton>(form, "btnAdd")->click();
    QCOMPARE(form.Lines().size(), 2);
    QCOMPARE(messenger.Texts(Kind::Ask).last(), U("当前过滤条件已经存在，确实需要再次添加吗？"));
    Child<QComboBox>(form, "cbxMin")->setCurrentIndex(7);
    Child<QPushButton>(form, "btnAdd")->click();
    QCOMPARE(messenger.Texts(Kind::Warn).last(), U("对不起，过滤设置范围值错误，请检查！"));
    QCOMPARE(form.Lines().size(), 2);
  }

  void hisItemAddsIndicatorsForConsecutiveIssues() {
    TfrmHisItemFltSet form(Context());
    QCOMPARE(Child<QComboBox>(form, "cbxIndicator")->count(), 23);
    Child<QComboBox>(form, "cbxIndicator")->setCurrentText(U("胜场数"));
    Child<QPushButton>(form, "btnAdd")->click();
    QCOMPARE(form.Lines(), QStringList{U("G0:胜场数")});
    Child<QPushButton>(form, "btnAll")->click();  // the line already present is skipped
    QCOMPARE(form.Lines().size(), 23);
    Child<QListWidget>(form, "lstIssue")->setCurrentRow(1);
    Child<QPushButton>(form, "btnTen")->click();  // issues 1 to 10 back
    QCOMPARE(form.Lines().size(), 23 + 10 * 23);
    QVERIFY(form.Lines().contains(U("G10:平负场数")));
    QVERIFY(!form.Lines().contains(U("G11:负场数")));
  }

  void sameItemReferenceAndTickedItems() {
    pd::ui::ScriptedMessenger messenger;
    pd::ui::ScopedMessenger scope(messenger);
    TfrmSameItemFltSet form(Context());
    QVERIFY(Child<QRadioButton>(form, "rbDelete")->isChecked());
    Child<QPushButton>(form, "btnAdd")->click();
    QCOMPARE(messenger.Texts(Kind::Warn).last(), U("对不起，请至少选择一个过滤项目！"));
    auto* items = Child<QListWidget>(form, "lstItem");
    items->item(2)->setCheckState(Qt::Checked);  // 胜场数
    items->item(1)->setCheckState(Qt::Checked);  // 平场数
    Child<QLineEdit>(form, "edtChip")->setText(QStringLiteral("3103103103103"));
    Child<QPushButton>(form, "btnAdd")->click();
    QCOMPARE(messenger.Texts(Kind::Warn).last(), U("请按数字格式输入一个单式投注结果，例如：\r\n● 31031031031031"));
    Child<QLineEdit>(form, "edtChip")->setText(QStringLiteral("31031031031031"));
    Child<QPushButton>(form, "btnAdd")->click();
    QCOMPARE(form.Lines(), QStringList{U("D|31031031031031:平场数,胜场数")});
    Child<QRadioButton>(form, "rbKeep")->setChecked(true);
    form.AddEachItem();
    QCOMPARE(form.Lines().size(), 24);
    QCOMPARE(form.Lines()[1], U("K|31031031031031:负场数"));
    Child<QPushButton>(form, "btnClearAll")->click();
    Child<QPushButton>(form, "btnAdd")->click();
    QCOMPARE(messenger.Texts(Kind::Warn).last(), U("对不起，请至少选择一个过滤项目！"));

    // "批量单注": one line per single bet of the file.
    items->item(6)->setCheckState(Qt::Checked);  // 积分和
    form.SetText({});
    const QString file = dir_.filePath(QStringLiteral("bets.txt"));
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write("3333333333333(31)\r\n00000000000000\r\n");
    out.close();
    QVERIFY(form.AddBetsOfFile(file));
    QStringList lines = form.Lines();
    lines.sort();
    QCOMPARE(lines, (QStringList{U("K|00000000000000:积分和"), U("K|33333333333331:积分和"),
                                 U("K|33333333333333:积分和")}));
  }

  void filesAndAsk() {
    pd::ui::ScriptedMessenger messenger;
    pd::ui::ScopedMessenger scope(messenger);
    QString condition = QStringLiteral("G0:胜场数");
    QVERIFY(!TfrmHistoryFltSet::Ask(nullptr, "分组场次过滤", Context(), condition));
    QCOMPARE(condition, QStringLiteral("G0:胜场数"));
    // A ".flt" file keeps the text under the window's caption, tolerance included.
    const QString file = dir_.filePath(QStringLiteral("one.flt"));
    for (const char* kind : {"开奖历史过滤", "号码遗传过滤", "历史指标排除过滤", "相同指标过滤"}) {
      auto form = TfrmHistoryFltSet::Create(kind, Context());
      QVERIFY(form != nullptr);
      const QString text = QString::fromUtf8(kind) == U("开奖历史过滤") ? QStringLiteral("E|0-1\r\nD2;")
                           : QString::fromUtf8(kind) == U("号码遗传过滤") ? QStringLiteral("E|0-1\r\nDX1:31031031031031:2~9")
                           : QString::fromUtf8(kind) == U("历史指标排除过滤") ? U("E|0-1\r\nG3:断点数")
                                                                                : U("E|0-1\r\nK|31031031031031:积分和");
      form->SetText(text);
      QCOMPARE(form->Text(), text);
      QVERIFY(form->SaveTo(file));
      auto again = TfrmHistoryFltSet::Create(kind, Context());
      QVERIFY(again->LoadFrom(file));
      QCOMPARE(again->Text(), text);
    }
    auto form = TfrmHistoryFltSet::Create("相同指标过滤", Context());
    QVERIFY(!form->LoadFrom(dir_.filePath(QStringLiteral("missing.flt"))));
    QCOMPARE(messenger.Texts(Kind::Error).last(), U("对不起，打开文件失败！\r\n文件格式错误或文件已损坏！"));
  }
};

QTEST_MAIN(HistoryFilterFormsTest)
#include "HistoryFilterForms_test.moc"
