/*
 * Tests drive the pattern-filter windows: cool-match ranges, free patterns, intersections, code
 * features, code strings, combination boxes, and the AskPatternFilter entry point. Each window
 * takes a TPatternFilterContext whose selection, ini, switched-off matches, issue table and
 * previous-result callback shape its defaults and which controls are open. A ScriptedMessenger
 * records the warnings, questions and notices, and it answers a question only after Answer(true),
 * so an unanswered question acts as a refusal. Lines() exposes the condition list after each
 * click, and file round trips are checked through ImportFile, SaveFile, SaveTo and LoadFrom.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>

#include "UiTestSupport.h"
#include "base/TextCodec.h"
#include "base/ui/Messenger.h"
#include "filters/kinds/ui/PatternFilterForms.h"
#include "data/LotAdoDM.h"
#include "base/unt_ExtIniFile.h"
#include "data/unt_LotIssue.h"

using Kind = pd::ui::ScriptedMessenger::Kind;
using pd::test::Child;
using pd::test::U;

namespace {

// Writes the text as GBK into the temporary directory and ends the test run through qFatal if the
// write fails, so the tests below can rely on the file being there.
QString WriteFile(const QTemporaryDir& dir, const char* name, const char* text) {
  const QString file = dir.filePath(QString::fromLatin1(name));
  std::string message;
  if (!pd::base::WriteTextFileGbk(file.toStdString(), text, message)) qFatal("cannot write %s", name);
  return file;
}

}  // namespace

class PatternFilterFormsTest : public QObject {
  Q_OBJECT

 private slots:
  void coolLinesFromTheSelection() {
    pd::ui::ScriptedMessenger messenger;
    pd::ui::ScopedMessenger scope(messenger);
    TPatternFilterContext context;
    // The selection is fourteen symbols long and becomes the pattern of the line; the range opens
    // at 0~2.
    context.selection = QStringLiteral("3(31)############");
    TfrmCoolFltSet form(context);
    QCOMPARE(form.windowTitle(), U("冷门过滤"));
    QCOMPARE(Child<QComboBox>(form, "cbxMin")->currentText(), QStringLiteral("0"));
    QCOMPARE(Child<QComboBox>(form, "cbxMax")->currentText(), QStringLiteral("2"));
    // Without the settings file the batch assistant is off.
    QVERIFY(!Child<QPushButton>(form, "btnBatAssistant")->isEnabled());
    Child<QPushButton>(form, "btnAdd")->click();
    QCOMPARE(form.Lines(), QStringList{QStringLiteral("3(31)############:0~2")});
    // Bounds move within 0..14.
    auto* list = Child<QListWidget>(form, "lstCondition");
    // Changing a bound with no line selected only warns.
    Child<QPushButton>(form, "btnLowDown")->click();
    QCOMPARE(messenger.Texts(Kind::Warn).last(), U("对不起，请选择要修改的过滤条件！"));
    list->item(0)->setSelected(true);
    // Lowering the minimum is refused below 0, so only raising the maximum takes effect: 2 becomes
    // 3.
    Child<QPushButton>(form, "btnLowDown")->click();
    Child<QPushButton>(form, "btnHighUp")->click();
    QCOMPARE(list->item(0)->text(), QStringLiteral("3(31)############:0~3"));
    // Clear-all resets the pattern to fourteen '#' and leaves the list untouched, so the next add
    // is a second line.
    Child<QPushButton>(form, "btnClearAll")->click();
    Child<QComboBox>(form, "cbxMax")->setCurrentText(QStringLiteral("14"));
    Child<QPushButton>(form, "btnAdd")->click();
    QCOMPARE(form.Lines().last(), QStringLiteral("##############:0~14"));
    // A selected line comes back into the controls.
    list->setCurrentRow(0);
    // Row 0 reloads its range, so adding now appends a copy of it as the third line.
    QCOMPARE(Child<QComboBox>(form, "cbxMax")->currentText(), QStringLiteral("3"));
    Child<QPushButton>(form, "btnAdd")->click();
    QCOMPARE(form.Lines().last(), QStringLiteral("3(31)############:0~3"));
    // The position label shows the current row, counted from 1, over the three lines.
    QCOMPARE(Child<QLabel>(form, "lblPosition")->text(), U("当前序号/总数：1/3"));
    form.accept();
    QCOMPARE(form.result(), int(QDialog::Accepted));
  }

  void freePatternsAndImports() {
    pd::ui::ScriptedMessenger messenger;
    pd::ui::ScopedMessenger scope(messenger);
    QTemporaryDir dir;
    pd::TExtIniFile ini(dir.filePath(QStringLiteral("zc.ini")).toStdString());
    TPatternFilterContext context;
    context.ini = &ini;
    context.activeMatches[13] = false;
    TfrmFreeFltSet form(context);
    // This window starts on delete, and match 14's box is disabled because that match is off.
    QVERIFY(Child<QRadioButton>(form, "rbDelete")->isChecked());
    QVERIFY(!Child<QComboBox>(form, "cbxChip14")->isEnabled());
    // The list for every match sets the enabled ones only.
    auto* all = Child<QComboBox>(form, "cbxChipAll");
    all->setCurrentIndex(all->findText(QStringLiteral("3")));
    // activated is emitted by hand because setCurrentIndex does not emit it; the all-matches box
    // sets only enabled matches, so match 14 stays '*'.
    emit all->activated(all->currentIndex());
    Child<QPushButton>(form, "btnAdd")->click();
    QCOMPARE(form.Lines(), QStringList{QStringLiteral("D|3333333333333*")});
    Child<QRadioButton>(form, "rbKeep")->setChecked(true);
    Child<QComboBox>(form, "cbxChip1")->setCurrentText(QStringLiteral("0"));
    Child<QPushButton>(form, "btnAdd")->click();
    // Changing match 1 alone alters only the first symbol of the next line.
    QCOMPARE(form.Lines().last(), QStringLiteral("K|0333333333333*"));

    // Single bets become lines; the multiple is dropped and reported. Asked
    // whether to clear first: unanswered, the list is kept.
    const QString file = WriteFile(dir, "bets.txt", "31031031031031\r\n3(31)031031031031\r\n11111111111111\r\n");
    QVERIFY(form.ImportFile(file));
    QCOMPARE(messenger.Texts(Kind::Ask).last(), U("导入文件前需要先清空原有数据吗？"));
    // Two earlier lines plus the two singles; the multiple is dropped and reported through an
    // information notice.
    QCOMPARE(form.Lines().size(), 4);
    QCOMPARE(form.Lines().at(2), QStringLiteral("K|31031031031031"));
    QCOMPARE(messenger.Texts(Kind::Info).last(),
             U("导入文件只支持单式投注结果的导入！\r\n文件中包含的复式投注结果已经被自动滤除。"));
    // "ClearFlt4Load" 1 clears without asking.
    ini.WriteInteger("SYSTEM", "ClearFlt4Load", 1);
    // The number of questions is taken first, so the check below proves the second import asked
    // nothing and replaced the list outright.
    const int asked = messenger.Texts(Kind::Ask).size();
    QVERIFY(form.ImportFile(file));
    QCOMPARE(messenger.Texts(Kind::Ask).size(), asked);
    QCOMPARE(form.Lines(), (QStringList{QStringLiteral("K|31031031031031"), QStringLiteral("K|11111111111111")}));

    // Past results, padded with "*".
    pd::TdmLottery dm;
    // A database file in the temporary directory gets one issue with a thirteen-symbol result and
    // one with an empty result.
    QVERIFY(dm.Open(pd::BuildConnectionText(dir.filePath(QStringLiteral("zc.db")).toStdString(), "")));
    QVERIFY(dm.ExecSQL("INSERT INTO FL_Issue (LotIssue, Result) VALUES ('2024001', '3333333333333')"));
    QVERIFY(dm.ExecSQL("INSERT INTO FL_Issue (LotIssue, Result) VALUES ('2024002', '')"));
    pd::TLotIssue issues(dm);
    context.issues = &issues;
    TfrmFreeFltSet withResults(context);
    withResults.ImportResults();  // the question unanswered: nothing
    QCOMPARE(messenger.Texts(Kind::Ask).last(), U("确实要导入全部历史开奖结果吗？"));
    QVERIFY(withResults.Lines().isEmpty());
    messenger.Answer(true);
    withResults.ImportResults();
    // Only the issue with a result becomes a line: thirteen symbols padded with '*' to fourteen,
    // under the default delete action.
    QCOMPARE(withResults.Lines(), QStringList{QStringLiteral("D|3333333333333*")});
  }

  void intersectionList() {
    pd::ui::ScriptedMessenger messenger;
    pd::ui::ScopedMessenger scope(messenger);
    QTemporaryDir dir;
    TPatternFilterContext context;
    // The title passed in picks which note is shown, keep or delete.
    TfrmIntersectFltSet keep("交集保留", context);
    QCOMPARE(keep.windowTitle(), U("交集保留"));
    QCOMPARE(Child<QLabel>(keep, "lblNote")->text(), U("注：跟以上投注相同的注将被保留"));
    TfrmIntersectFltSet remove("交集滤除", context);
    QCOMPARE(Child<QLabel>(remove, "lblNote")->text(), U("注：跟以上投注相同的注将被滤除"));

    // Add with nothing chosen warns and leaves the list empty, and saving an empty list returns
    // false with its own warning.
    Child<QPushButton>(keep, "btnAdd")->click();  // nothing selected yet
    QCOMPARE(messenger.Texts(Kind::Warn).last(), U("对不起，请正确设置全部场次交集投注结果！"));
    QVERIFY(keep.Lines().isEmpty());
    QVERIFY(!keep.SaveFile(dir.filePath(QStringLiteral("none.txt"))));
    QCOMPARE(messenger.Texts(Kind::Warn).last(), U("对不起，投注集合为空！"));
    Child<QPushButton>(keep, "btnSelectAll")->click();
    Child<QPushButton>(keep, "btnAdd")->click();
    QCOMPARE(keep.Lines().size(), 1);
    // Select-all offers every symbol for each match, so the line starts with "(013)".
    QVERIFY(keep.Lines().first().startsWith(QStringLiteral("(013)")));

    const QString file = WriteFile(dir, "bets.txt", "31031031031031\r\n3(31)031031031031\r\n");
    QVERIFY(keep.ImportFile(file));
    // Imported bets are appended after the existing line, and the multiple's symbols come back in
    // ascending order.
    QCOMPARE(keep.Lines().mid(1),
             (QStringList{QStringLiteral("31031031031031"), QStringLiteral("3(13)031031031031")}));
    const QString saved = dir.filePath(QStringLiteral("saved.txt"));
    QVERIFY(keep.SaveFile(saved));
    std::string text, message;
    QVERIFY(pd::base::ReadTextFile(saved.toStdString(), text, message));
    // The saved file carries the lines separated by CRLF.
    QVERIFY(QString::fromStdString(text).contains(QStringLiteral("31031031031031\r\n3(13)031031031031")));
    keep.accept();
    QCOMPARE(keep.result(), int(QDialog::Accepted));
  }

  void codeFeatures() {
    pd::ui::ScriptedMessenger messenger;
    pd::ui::ScopedMessenger scope(messenger);
    TPatternFilterContext context;
    TfrmCodeEigenFltSet empty(context);
    Child<QPushButton>(empty, "btnPrevious")->click();
    // Without a previous-result callback, the previous-result button only warns.
    QCOMPARE(messenger.Texts(Kind::Warn).last(), U("上期开奖号码为空，请录入上期开奖号码后再试！"));

    context.previousResult = [] { return std::string("31031031031031"); };
    // Match 1 is switched off, so its place is '*' in every line below.
    context.activeMatches[0] = false;
    TfrmCodeEigenFltSet form(context);
    auto* first = Child<QComboBox>(form, "cbxEigen2");
    // The item texts of the match boxes follow the chosen feature, so switching features relabels
    // them.
    QCOMPARE(first->itemText(1), U("大号(3)"));
    Child<QComboBox>(form, "cbxFeature")->setCurrentText(U("数字奇偶特征"));
    QCOMPARE(first->itemText(2), U("偶号(0)"));
    first->setCurrentIndex(1);
    Child<QRadioButton>(form, "rbKeep")->setChecked(true);
    Child<QPushButton>(form, "btnAdd")->click();
    // Only match 2 was set, to item 1; each other match stays '*'.
    QCOMPARE(form.Lines(), QStringList{U("K|数字奇偶特征:*1************")});
    Child<QPushButton>(form, "btnPrevious")->click();
    // The previous result is used from match 2 on: in the first feature, 3 maps to 1 and 0 or 1 to
    // 0, giving "0010010010010"; in the second, 1 and 3 map to 1 and 0 to 0, giving
    // "1011011011011".
    QCOMPARE(form.Lines().mid(1), (QStringList{U("D|数字大小特征:*0010010010010"), U("D|数字奇偶特征:*1011011011011")}));
    // A selected line comes back into the controls.
    Child<QListWidget>(form, "lstCondition")->setCurrentRow(1);
    // Row 1 reloads its feature, its action, and the value of match 3.
    QCOMPARE(Child<QComboBox>(form, "cbxFeature")->currentText(), U("数字大小特征"));
    QVERIFY(Child<QRadioButton>(form, "rbDelete")->isChecked());
    QCOMPARE(Child<QComboBox>(form, "cbxEigen3")->currentText(), U("小号(0,1)"));
    form.accept();
    QCOMPARE(form.result(), int(QDialog::Accepted));
  }

  void codeStrings() {
    pd::ui::ScriptedMessenger messenger;
    pd::ui::ScopedMessenger scope(messenger);
    TfrmCharacterFltSet form(TPatternFilterContext{});
    QVERIFY(Child<QRadioButton>(form, "rbKeep")->isChecked());
    auto* code = Child<QComboBox>(form, "cbxCode");
    // The code box lists 36 strings; an empty edit text is refused on Add.
    QCOMPARE(code->count(), 36);
    code->setEditText(QString());
    Child<QPushButton>(form, "btnAdd")->click();
    QCOMPARE(messenger.Texts(Kind::Warn).last(), U("对不起，请正确设置特征串！"));
    code->setEditText(QStringLiteral("333"));
    Child<QComboBox>(form, "cbxMax")->setCurrentText(QStringLiteral("1"));
    Child<QPushButton>(form, "btnAdd")->click();
    // Each line is action, the code string, then min~max.
    QCOMPARE(form.Lines(), QStringList{QStringLiteral("K|333:0~1")});
    Child<QRadioButton>(form, "rbDelete")->setChecked(true);
    Child<QPushButton>(form, "btnAll2")->click();
    // The two-symbol button adds one line per pair of three symbols: 3 × 3 = 9, so the list goes
    // from 1 to 10 lines.
    QCOMPARE(form.Lines().size(), 10);
    QCOMPARE(form.Lines().at(1), QStringLiteral("D|00:0~1"));
    Child<QPushButton>(form, "btnAll3")->click();
    // The three-symbol button adds 3 × 3 × 3 = 27 more lines, for 37.
    QCOMPARE(form.Lines().size(), 37);
    Child<QPushButton>(form, "btnBatAssistant")->click();  // no settings file: nothing happens
    Child<QListWidget>(form, "lstCondition")->setCurrentRow(0);
    // Row 0 reloads the first line's code and keep action after the delete lines were added.
    QCOMPARE(code->currentText(), QStringLiteral("333"));
    QVERIFY(Child<QRadioButton>(form, "rbKeep")->isChecked());
    form.accept();
    QCOMPARE(form.result(), int(QDialog::Accepted));
  }

  void combinationBoxes() {
    TfrmChipCombFltSet form;
    QCOMPARE(form.windowTitle(), U("单注组合特征过滤"));
    // No box is ticked, so Text is empty; each ticked box adds "name:choice;" in a fixed order,
    // and C1C0 uses its default choice.
    QCOMPARE(form.Text(), QString());
    Child<QCheckBox>(form, "chkSum")->setChecked(true);
    Child<QComboBox>(form, "cbxSum")->setCurrentText(U("偶数"));
    Child<QCheckBox>(form, "chkC3C1")->setChecked(true);
    Child<QComboBox>(form, "cbxC3C1")->setCurrentText(U("等于"));
    Child<QCheckBox>(form, "chkC1C0")->setChecked(true);
    QCOMPARE(form.Text(), U("SUM:偶数;C3C1:等于;C1C0:大于;"));
    TfrmChipCombFltSet again;
    again.SetText(form.Text());
    QCOMPARE(again.Text(), form.Text());
    // SetText ticks only the boxes named in the text.
    QVERIFY(!Child<QCheckBox>(again, "chkC3C0")->isChecked());
  }

  void fltFilesAndUnknownKinds() {
    pd::ui::ScriptedMessenger messenger;
    pd::ui::ScopedMessenger scope(messenger);
    QTemporaryDir dir;
    TfrmFreeFltSet form(TPatternFilterContext{});
    form.SetText(QStringLiteral("E|0-1\r\nK|3*************\r\nD|*1************"));
    const QString file = dir.filePath(QStringLiteral("free.flt"));
    // SaveTo and LoadFrom carry the whole condition, with its tolerance line, through a file
    // unchanged.
    QVERIFY(form.SaveTo(file));
    TfrmFreeFltSet other(TPatternFilterContext{});
    QVERIFY(other.LoadFrom(file));
    QCOMPARE(other.Text(), form.Text());
    // A line the filter cannot read is refused at "确 定".
    other.SetText(QStringLiteral("K|3*****"));
    other.accept();
    QCOMPARE(other.result(), int(QDialog::Rejected));
    QCOMPARE(messenger.Texts(Kind::Warn).last(), U("对不起，过滤条件设置错误，请检查！"));
    QString condition = QStringLiteral("x");
    // AskPatternFilter returns false for a kind it does not handle and leaves the condition as it
    // was.
    QVERIFY(!AskPatternFilter(nullptr, "分组场次过滤", TPatternFilterContext{}, condition));
    QCOMPARE(condition, QStringLiteral("x"));
  }
};

QTEST_MAIN(PatternFilterFormsTest)
#include "PatternFilterForms_test.moc"
