/*
 * Tests drive the media-filter windows through their named child controls while a
 * ScriptedMessenger, installed by ScopedMessenger, records every warning, question and notice
 * instead of showing it. Each test builds a window from a TMediaFilterContext or an ini file, sets
 * controls or calls SetText, ImportFile, ApplyAccuracy or TakeRange, and then checks Lines() or
 * Text(). For the shot-number and shot-average kinds, the window's text is also handed to
 * pd::Prepare, so the format the window writes is the one the engine parses. The last test shows
 * that Ask refuses a kind it does not own and leaves the condition untouched.
 */
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>

#include "UiTestSupport.h"
#include "base/TextCodec.h"
#include "filters/kinds/ui/MediaFilterForms.h"
#include "base/ui/Messenger.h"
#include "base/unt_ExtIniFile.h"
#include "filters/engine/unt_Filter_Base.h"
#include "filters/kinds/unt_MediaFilter.h"

using Kind = pd::ui::ScriptedMessenger::Kind;
using pd::test::Child;
using pd::test::U;

class MediaFilterFormsTest : public QObject {
  Q_OBJECT

 private slots:
  void shotNumLines() {
    pd::ui::ScriptedMessenger messenger;
    // The scope is opened before any window is built, so every message a window raises from its
    // constructor onward lands in the scripted messenger.
    pd::ui::ScopedMessenger scope(messenger);
    TMediaFilterContext context;
    // The selection has fourteen symbols, one per match; it becomes the pattern of each added
    // line, and the default range shows as 0~14.
    context.selection = QStringLiteral("33333333333333");
    TfrmShotNumFltSet form(context);
    QCOMPARE(form.windowTitle(), U("命中场次过滤"));
    QCOMPARE(Child<QComboBox>(form, "cbxMin")->currentText(), QStringLiteral("0"));
    QCOMPARE(Child<QComboBox>(form, "cbxMax")->currentText(), QStringLiteral("14"));
    QVERIFY(Child<QRadioButton>(form, "rbKeep")->isChecked());
    Child<QPushButton>(form, "btnAdd")->click();
    Child<QRadioButton>(form, "rbDelete")->setChecked(true);
    Child<QComboBox>(form, "cbxMin")->setCurrentText(QStringLiteral("5"));
    Child<QPushButton>(form, "btnAdd")->click();
    // Each line is "K|" for keep or "D|" for delete, then the selection, then min~max; the second
    // add changes only the action and the minimum, so it carries 5~14.
    QCOMPARE(form.Lines(), (QStringList{QStringLiteral("K|33333333333333:0~14"), QStringLiteral("D|33333333333333:5~14")}));
    // A selected line comes back into the controls.
    Child<QListWidget>(form, "lstCondition")->setCurrentRow(0);
    // Selecting row 0 reloads its action and its minimum of 0, replacing the delete and 5 left in
    // the controls by the second add.
    QVERIFY(Child<QRadioButton>(form, "rbKeep")->isChecked());
    QCOMPARE(Child<QComboBox>(form, "cbxMin")->currentText(), QStringLiteral("0"));
    // The window's text prepares as the kind.
    pd::TShotNumFilter filter;
    // Text joins the lines into the condition; Prepare parses both into ShotLines, and the second
    // has remove set because it was added as a delete line.
    filter.Condition = form.Text().toStdString();
    QVERIFY(pd::Prepare(filter));
    QCOMPARE(filter.ShotLines.size(), size_t(2));
    QVERIFY(filter.ShotLines[1].remove);
  }

  void shotNumImportsAndAccuracy() {
    pd::ui::ScriptedMessenger messenger;
    pd::ui::ScopedMessenger scope(messenger);
    QTemporaryDir dir;
    pd::TExtIniFile ini(dir.filePath(QStringLiteral("zc.ini")).toStdString());
    // ClearFlt4Load is set to 1 before the window opens, so the import below runs against a
    // context whose ini carries that flag.
    ini.WriteInteger("SYSTEM", "ClearFlt4Load", 1);
    TMediaFilterContext context;
    context.ini = &ini;
    TfrmShotNumFltSet form(context);
    // The minimum is set before the import, so every imported bet takes the current range 8~14.
    Child<QComboBox>(form, "cbxMin")->setCurrentText(QStringLiteral("8"));
    const QString file = dir.filePath(QStringLiteral("bets.txt"));
    std::string message;
    QVERIFY(pd::base::WriteTextFileGbk(file.toStdString(), "31031031031031\r\n3(31)031031031031\r\n", message));
    QVERIFY(form.ImportFile(file));
    // The multiple "(31)" comes back as "(13)", so the symbols inside parentheses are put in
    // ascending order on import.
    QCOMPARE(form.Lines(), (QStringList{QStringLiteral("K|31031031031031:8~14"),
                                        QStringLiteral("K|3(13)031031031031:8~14")}));
    // A file without bets leaves the list as it was.
    QVERIFY(!form.ImportFile(dir.filePath(QStringLiteral("missing.txt"))));
    QCOMPARE(form.Lines().size(), 2);

    // Nine matches "(31)" and five "3" against a line of "3": E = 9.5, so
    // margins 2.5 and 2.0 give 7~12 (11.5 rounds to even).
    TfrmShotNumFltSet accuracy(context);
    // SetText splits the condition on CRLF into one list line per row.
    accuracy.SetText(QStringLiteral("K|33333333333333:0~14\r\nD|11111111111111:0~14"));
    const QString chosen = QStringLiteral("(31)(31)(31)(31)(31)(31)(31)(31)(31)33333");
    // Margins are passed scaled by 10000, so 25000 is 2.5 and 20000 is 2.0; the return value is
    // the number of lines rewritten.
    QCOMPARE(accuracy.ApplyAccuracy(chosen, 25000, 20000), 2);
    // For the line of "1", only the "(31)" matches count, each at one half: E = 4.5, so 4.5 - 2.5
    // = 2 and 4.5 + 2.0 = 6.5, which rounds to even 6, giving 2~6.
    QCOMPARE(accuracy.Lines(), (QStringList{QStringLiteral("K|33333333333333:7~12"),
                                            QStringLiteral("D|11111111111111:2~6")}));
  }

  void accuracyMargins() {
    pd::ui::ScriptedMessenger messenger;
    pd::ui::ScopedMessenger scope(messenger);
    QTemporaryDir dir;
    pd::TExtIniFile ini(dir.filePath(QStringLiteral("zc.ini")).toStdString());
    // With nothing stored in the ini, the fields open at 2.5 and 2.0.
    TfrmAccuracySet form(&ini, QStringLiteral("33333333333333"), {});
    QCOMPARE(Child<QLineEdit>(form, "edtMin")->text(), QStringLiteral("2.5"));
    QCOMPARE(Child<QLineEdit>(form, "edtMax")->text(), QStringLiteral("2.0"));
    const struct {
      const char* min;
      const char* max;
      const char* warning;
    } cases[] = {{"15", "2", "对不起，命中下限必须为 0～14 ！"},
                 {"-1", "2", "对不起，命中下限必须为 0～14 ！"},
                 {"x", "2", "对不起，命中下限必须为 0～14 ！"},
                 {"2", "14.5", "对不起，命中上限必须为 0～14 ！"}};
    // Each case breaks one bound (a minimum above 14, a negative one, a non-number, or a
    // fractional maximum above 14); accept warns and the dialog stays unaccepted.
    for (const auto& c : cases) {
      Child<QLineEdit>(form, "edtMin")->setText(QString::fromLatin1(c.min));
      Child<QLineEdit>(form, "edtMax")->setText(QString::fromLatin1(c.max));
      form.accept();
      QCOMPARE(messenger.Texts(Kind::Warn).last(), U(c.warning));
      QVERIFY(form.result() != QDialog::Accepted);
    }
    Child<QLineEdit>(form, "edtMin")->setText(QStringLiteral("3"));
    Child<QLineEdit>(form, "edtMax")->setText(QStringLiteral("1.5"));
    form.accept();
    QCOMPARE(form.result(), int(QDialog::Accepted));
    // Accepted margins come back scaled by 10000: 3 gives 30000 and 1.5 gives 15000.
    QCOMPARE(form.MarginMin(), int64_t(30000));
    QCOMPARE(form.MarginMax(), int64_t(15000));
    // The text is stored as typed under FltSet, and the next window reads it back as its default.
    QCOMPARE(ini.ReadString("FltSet", "zqd_min", ""), std::string("3"));
    QCOMPARE(ini.ReadString("FltSet", "zqd_max", ""), std::string("1.5"));
    TfrmAccuracySet again(&ini, QString(), {});
    QCOMPARE(Child<QLineEdit>(again, "edtMin")->text(), QStringLiteral("3"));
  }

  void shotAvgWindow() {
    pd::ui::ScriptedMessenger messenger;
    pd::ui::ScopedMessenger scope(messenger);
    TMediaFilterContext context;
    TfrmShotAvgFltSet form(context);
    QCOMPARE(form.windowTitle(), U("平均命中过滤"));
    // With an empty context, the range opens at 7.8~11.2.
    QCOMPARE(Child<QLineEdit>(form, "edtMin")->text(), QStringLiteral("7.8"));
    QCOMPARE(Child<QLineEdit>(form, "edtMax")->text(), QStringLiteral("11.2"));
    form.accept();
    // Accepting with no picks is refused with a warning.
    QCOMPARE(messenger.Texts(Kind::Warn).last(), U("对不起，媒体推荐投注不能为空！"));

    // The condition is an "E|0-1" line, a min~max range line, then one pick per line, so this one
    // holds two picks.
    const QString condition = QStringLiteral("E|0-1\r\n7~9.5\r\n33333333333333\r\n(31)1111111111111");
    form.SetText(condition);
    QCOMPARE(form.Picks().size(), 2);
    QCOMPARE(form.Text(), condition);
    pd::TShotAvgFilter filter;
    filter.Condition = form.Text().toStdString();
    QVERIFY(pd::Prepare(filter));
    // Prepare scales the range maximum by 10000, so 9.5 becomes 95000.
    QCOMPARE(filter.AvgMax, int64_t(95000));

    // TakeRange accepts only "min~max" and rewrites the range line; the bare "8.5" is refused, so
    // the line keeps 8.5~10.
    QVERIFY(form.TakeRange(QStringLiteral("8.5~10")));
    QVERIFY(!form.TakeRange(QStringLiteral("8.5")));
    QCOMPARE(form.Text().split(QStringLiteral("\r\n")).at(1), QStringLiteral("8.5~10"));
    // A non-numeric bound makes accept warn and leaves the dialog unaccepted.
    Child<QLineEdit>(form, "edtMax")->setText(QStringLiteral("ten"));
    form.accept();
    QCOMPARE(messenger.Texts(Kind::Warn).last(), U("对不起，请输入正确的平均命中范围值！"));
    QVERIFY(form.result() != QDialog::Accepted);

    // The list tools.
    form.ClearPicks();
    // Select-all followed by Add builds one pick from the controls; selecting that item and
    // pressing Delete empties the list again.
    Child<QPushButton>(form, "btnSelectAll")->click();
    Child<QPushButton>(form, "btnAdd")->click();
    QCOMPARE(form.Picks().size(), 1);
    Child<QListWidget>(form, "lstPicks")->item(0)->setSelected(true);
    Child<QPushButton>(form, "btnDelete")->click();
    QVERIFY(form.Picks().isEmpty());
  }

  void askRefusesOtherKinds() {
    QString condition = QStringLiteral("x");
    // The parent is null and the kind is not a media kind, so Ask returns false without writing
    // into condition.
    QVERIFY(!TfrmMediaFltSet::Ask(nullptr, "冷门过滤", TMediaFilterContext{}, condition));
    QCOMPARE(condition, QStringLiteral("x"));
  }
};

QTEST_MAIN(MediaFilterFormsTest)
#include "MediaFilterForms_test.moc"
