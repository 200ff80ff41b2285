/*
 * Tests drive the odds-filter windows: the win-draw-loss odds window (TfrmEuroBetFltSet), the
 * grouped odds window (TfrmOddFzFltSet), and the TfrmOddsFltSet::Ask entry point. A
 * ScriptedMessenger records each warning so a test can check which refusal fired. The shared
 * fixture odds let the tests predict the derived fields, the average of the lowest odds, and the
 * exact condition text. Each window's Text() must read back unchanged through SetText in a fresh
 * window, and an odds file saved by one window kind must import into the other.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "UiTestSupport.h"
#include "base/TextCodec.h"
#include "base/ui/Messenger.h"
#include "filters/kinds/ui/OddsFilterForms.h"

using Kind = pd::ui::ScriptedMessenger::Kind;
using pd::test::Child;
using pd::test::U;

namespace {

// Matches 1-7 home favourites, 8-14 away favourites.
QString FixtureOdds() {
  // Fourteen matches of three odds, each followed by '#': matches 1-7 have 1.5 as their lowest odd
  // and matches 8-14 have 1.8.
  QString text;
  for (int m = 0; m < 14; ++m) text += m < 7 ? QStringLiteral("1.5#3.5#6#") : QStringLiteral("4#3.2#1.8#");
  return text;
}

}  // namespace

class OddsFilterFormsTest : public QObject {
  Q_OBJECT

 private slots:
  void euroBetConditionFromTheControls() {
    pd::ui::ScriptedMessenger messenger;
    pd::ui::ScopedMessenger scope(messenger);
    // An empty context; the PLH range opens at 25.0~35.0.
    TfrmEuroBetFltSet form({});
    QCOMPARE(form.windowTitle(), U("胜负赔率过滤"));
    QCOMPARE(Child<QLineEdit>(form, "edtPLHMin")->text(), QStringLiteral("25.0"));
    QCOMPARE(Child<QLineEdit>(form, "edtPLHMax")->text(), QStringLiteral("35.0"));
    // The refusals, in the order the window checks.
    QVERIFY(form.Text().isEmpty());
    QCOMPARE(messenger.Texts(Kind::Warn).last(), U("对不起，请输入完整的胜负赔率数据！"));
    form.SetOddsText(FixtureOdds());
    // SetOddsText fills the two derived fields from the odds: here "3" marks matches 1-7 in the
    // first field and matches 8-14 in the third.
    QCOMPARE(Child<QLineEdit>(form, "edtFirst")->text(), QStringLiteral("33333330000000"));
    QCOMPARE(Child<QLineEdit>(form, "edtThird")->text(), QStringLiteral("00000003333333"));
    QVERIFY(form.Text().isEmpty());
    QCOMPARE(messenger.Texts(Kind::Warn).last(), U("对不起，请至少选择一个过滤条件！"));
    Child<QCheckBox>(form, "chkPLH")->setChecked(true);
    Child<QLineEdit>(form, "edtPLHMax")->clear();
    QVERIFY(form.Text().isEmpty());
    QCOMPARE(messenger.Texts(Kind::Warn).last(), U("对不起，请正确设置赔率和范围！"));
    Child<QLineEdit>(form, "edtPLHMax")->setText(QStringLiteral("20"));
    QVERIFY(form.Text().isEmpty());
    // The minimum 25.0 is now above the maximum 20, which is the last refusal.
    QCOMPARE(messenger.Texts(Kind::Warn).last(), U("对不起，最小值不能大于最大值！"));
    Child<QLineEdit>(form, "edtPLHMax")->setText(QStringLiteral("35.0"));
    // The hit counts are open only while their test is ticked.
    QVERIFY(!Child<QGroupBox>(form, "grpPL1")->isEnabled());
    Child<QCheckBox>(form, "chkPL1")->setChecked(true);
    QVERIFY(Child<QGroupBox>(form, "grpPL1")->isEnabled());
    // The PL1 flags run over the counts 0 to 14, so ticking 6 to 9 sets positions 6-9 of
    // "nnnnnnYYYYnnnnn".
    for (const char* name : {"chkPL1_6", "chkPL1_7", "chkPL1_8", "chkPL1_9"}) Child<QCheckBox>(form, name)->setChecked(true);
    const QString text = form.Text();
    // The text is the odds, then ",PLH:min~max" for the ticked range test, then ",PL1:" and its
    // fifteen flags.
    QCOMPARE(text, FixtureOdds() + QStringLiteral(",PLH:25.0~35.0,PL1:nnnnnnYYYYnnnnn"));
    form.accept();
    QCOMPARE(form.result(), int(QDialog::Accepted));
    // The text comes back into a new window unchanged.
    TfrmEuroBetFltSet again({});
    again.SetText(text);
    // SetText restores only the tests present in the text, so PL2 stays unticked.
    QVERIFY(Child<QCheckBox>(again, "chkPL1_9")->isChecked());
    QVERIFY(!Child<QCheckBox>(again, "chkPL2")->isChecked());
    QCOMPARE(again.Text(), text);
  }

  void incompleteOddsAreRefused() {
    pd::ui::ScriptedMessenger messenger;
    pd::ui::ScopedMessenger scope(messenger);
    TfrmEuroBetFltSet form({});
    QString odds = FixtureOdds();
    // Each away-favourite match loses its draw odd, so the odds are incomplete and accept rejects
    // the dialog.
    odds.replace(QStringLiteral("4#3.2#1.8#"), QStringLiteral("4##1.8#"));  // an empty cell
    form.SetText(odds + QStringLiteral(",PLH:25~35"));
    form.accept();
    QCOMPARE(form.result(), int(QDialog::Rejected));
    QCOMPARE(messenger.Texts(Kind::Warn).last(), U("对不起，请输入完整的胜负赔率数据！"));
  }

  void groupLinesAndTheLowestOddsAverage() {
    pd::ui::ScriptedMessenger messenger;
    pd::ui::ScopedMessenger scope(messenger);
    TOddsFilterContext context;
    // Match 14 is switched off, so its box chkA14 is disabled.
    context.activeMatches[13] = false;
    QString asked;
    // The assistant receives the current indicator and match flags as its key, and its "min~max"
    // answer fills both bounds.
    context.assistant = [&asked](const QString& key) {
      asked = key;
      return QStringLiteral("10.5~12");
    };
    TfrmOddFzFltSet form(context);
    QCOMPARE(form.windowTitle(), U("分组赔率过滤"));
    // The indicator list has ten entries and starts on the first indicator.
    QCOMPARE(Child<QComboBox>(form, "cbxIndicator")->count(), 10);
    QCOMPARE(Child<QComboBox>(form, "cbxIndicator")->currentText(), U("赔率和"));
    QVERIFY(!Child<QCheckBox>(form, "chkA14")->isEnabled());
    form.SetOddsText(FixtureOdds());
    Child<QPushButton>(form, "btnAdd")->click();
    // Add with no match ticked is refused.
    QCOMPARE(messenger.Texts(Kind::Warn).last(), U("对不起，请至少选择一个以上场次！"));
    // A click on a match box recomputes the average of the lowest odds: (1.5 + 1.8) / 2.
    Child<QCheckBox>(form, "chkA1")->click();
    Child<QCheckBox>(form, "chkA8")->click();
    // Only matches 1 and 8 are ticked: their lowest odds are 1.5 and 1.8, so (1.5 + 1.8) / 2 =
    // 1.65.
    QCOMPARE(Child<QLabel>(form, "lblLowAvg")->text(), QStringLiteral("1.65"));
    Child<QLineEdit>(form, "edtMin")->setText(QStringLiteral("5.00"));
    Child<QPushButton>(form, "btnAdd")->click();
    // 5.00 is above the current maximum, so Add refuses.
    QCOMPARE(messenger.Texts(Kind::Warn).last(), U("对不起，最小值不能大于最大值！"));
    Child<QLineEdit>(form, "edtMax")->clear();
    Child<QPushButton>(form, "btnAdd")->click();
    QCOMPARE(messenger.Texts(Kind::Warn).last(), U("对不起，请正确设置赔率和范围！"));
    // The assistant's answer fills both bounds.
    Child<QPushButton>(form, "btnAssistant")->click();
    // The key is the indicator name, ':', then one Y or n per match, with Y for matches 1 and 8.
    QCOMPARE(asked, U("赔率和:YnnnnnnYnnnnnn"));
    Child<QRadioButton>(form, "rbDelete")->setChecked(true);
    Child<QPushButton>(form, "btnAdd")->click();
    Child<QComboBox>(form, "cbxIndicator")->setCurrentText(U("概率积"));
    Child<QRadioButton>(form, "rbKeep")->setChecked(true);
    // Inverting clears 1 and 8 and ticks the other enabled boxes; the disabled 14 stays n, giving
    // "nYYYYYYnYYYYYn".
    Child<QPushButton>(form, "btnAllA")->click();  // inverts the open boxes; 14 stays out
    Child<QLineEdit>(form, "edtMin")->setText(QStringLiteral("1.00"));
    Child<QLineEdit>(form, "edtMax")->setText(QStringLiteral("5.00"));
    Child<QPushButton>(form, "btnAdd")->click();
    // Each line is action, indicator, match flags, then the range exactly as typed.
    QCOMPARE(form.Lines(), (QStringList{U("D|赔率和:YnnnnnnYnnnnnn:10.5~12"), U("K|概率积:nYYYYYYnYYYYYn:1.00~5.00")}));
    // Selecting a line loads it into the controls.
    Child<QListWidget>(form, "lstCondition")->setCurrentRow(0);
    QCOMPARE(Child<QComboBox>(form, "cbxIndicator")->currentText(), U("赔率和"));
    QVERIFY(Child<QRadioButton>(form, "rbDelete")->isChecked());
    QVERIFY(Child<QCheckBox>(form, "chkA8")->isChecked());
    // Row 0 brings back its maximum as the text "12" the assistant supplied.
    QCOMPARE(Child<QLineEdit>(form, "edtMax")->text(), QStringLiteral("12"));
    // The text: the tolerance line, the odds, then the lines; it reads back the same.
    Child<QCheckBox>(form, "chkLevelTol")->setChecked(true);
    Child<QComboBox>(form, "cbxLevelTolMax")->setCurrentIndex(1);
    const QString text = form.Text();
    // The tolerance box adds the leading "E|0-1" line; the odds and each list line follow, joined
    // by CRLF.
    QCOMPARE(text, QStringLiteral("E|0-1\r\n") + FixtureOdds() + QStringLiteral("\r\n") + form.Lines().join(QStringLiteral("\r\n")));
    form.accept();
    QCOMPARE(form.result(), int(QDialog::Accepted));
    // A window built from a default context reads the text back unchanged.
    TfrmOddFzFltSet again({});
    again.SetText(text);
    QCOMPARE(again.Text(), text);
  }

  void noLinesIsRefused() {
    pd::ui::ScriptedMessenger messenger;
    pd::ui::ScopedMessenger scope(messenger);
    TfrmOddFzFltSet form({});
    form.SetOddsText(FixtureOdds());
    // With odds but no lines, accept is refused.
    form.accept();
    QCOMPARE(form.result(), int(QDialog::Rejected));
    QCOMPARE(messenger.Texts(Kind::Warn).last(), U("对不起，请至少选择一个过滤条件！"));
  }

  void oddsFilesBothWays() {
    pd::ui::ScriptedMessenger messenger;
    pd::ui::ScopedMessenger scope(messenger);
    QTemporaryDir dir;
    TfrmEuroBetFltSet form({});
    form.SetOddsText(FixtureOdds());
    // SaveFile adds the ".pl" extension and writes the odds text alone.
    QVERIFY(form.SaveFile(dir.filePath(QStringLiteral("24001赔率"))));  // ".pl" is added
    std::string saved, message;
    QVERIFY(pd::base::ReadTextFile(dir.filePath(QStringLiteral("24001赔率.pl")).toStdString(), saved, message));
    QCOMPARE(QString::fromStdString(saved), FixtureOdds());
    TfrmOddFzFltSet other({});
    // The grouped window imports the file written by the other window kind, while a missing file
    // makes ImportFile return false.
    QVERIFY(other.ImportFile(dir.filePath(QStringLiteral("24001赔率.pl"))));
    QCOMPARE(other.OddsText(), FixtureOdds());
    QVERIFY(!other.ImportFile(dir.filePath(QStringLiteral("missing.pl"))));
  }

  void askOpensTheKindsWindow() {
    pd::ui::ScriptedMessenger messenger;
    pd::ui::ScopedMessenger scope(messenger);
    QString condition = FixtureOdds() + QStringLiteral(",PL2:YYYYYYYYYYYYYYY");
    // Confirm as soon as the window is up.
    QTimer::singleShot(0, [] {
      for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<TfrmEuroBetFltSet*>(w)) {
          Child<QCheckBox>(*d, "chkPL2_14")->setChecked(false);
          d->accept();
        }
    });
    QVERIFY(TfrmOddsFltSet::Ask(nullptr, "胜负赔率过滤", {}, condition));
    // Ask writes the accepted text back into condition, so the last PL2 flag is now n.
    QCOMPARE(condition, FixtureOdds() + QStringLiteral(",PL2:YYYYYYYYYYYYYYn"));
    // A kind not handled here makes Ask return false.
    QVERIFY(!TfrmOddsFltSet::Ask(nullptr, "分组场次过滤", {}, condition));
  }
};

QTEST_MAIN(OddsFilterFormsTest)
#include "OddsFilterForms_test.moc"
