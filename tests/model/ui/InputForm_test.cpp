/*
 * Qt Test suite for the TfrmInput dialog. It finds the edit box by object name, types keys with
 * QTest, and checks which characters pass, how separators turn into commas, and when the dialog
 * accepts on its own. Accepted counts a dialog as accepted only when result() says so and the
 * dialog is hidden. The last test calls the static AskSelection, which runs modally, so a
 * zero-delay timer inspects and clicks the active modal widget from inside that loop.
 */
#include "model/ui/InputForm.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include "model/unt_InputText.h"

namespace {

// Returns null when no child is named edtVal, which controls checks.
QLineEdit* Edit(const TfrmInput& form) { return form.findChild<QLineEdit*>(QStringLiteral("edtVal")); }

// The visibility check tells a real acceptance apart from a result left over from earlier.
bool Accepted(const TfrmInput& form) { return form.result() == QDialog::Accepted && !form.isVisible(); }

}  // namespace

class InputFormTest : public QObject {
  Q_OBJECT

 private slots:
  void controls() {
    TfrmInput form;
    QCOMPARE(form.windowTitle(), QString::fromUtf8("输入"));
    QCOMPARE(form.findChild<QPushButton*>(QStringLiteral("btnOK"))->text(), QString::fromUtf8("确定(&O)"));
    QCOMPARE(form.findChild<QPushButton*>(QStringLiteral("btnClose"))->text(), QString::fromUtf8("取消(&C)"));
    QVERIFY(Edit(form));
    QVERIFY(form.findChild<QLabel*>(QStringLiteral("lblInfo")));
  }

  // Every separator key becomes "," until there are 13; the next one accepts.
  void fourteenthSeparatorAccepts_data() {
    // '\0' stands for the Enter key in this column.
    QTest::addColumn<char>("separator");  // 0 for Enter
    QTest::newRow("comma") << ',';
    QTest::newRow("space") << ' ';
    QTest::newRow("minus") << '-';
    QTest::newRow("underscore") << '_';
    QTest::newRow("enter") << '\0';
  }

  // Fourteen items need 13 separators, each shown as ",". One more separator accepts the dialog.
  // Value then gives standard notation, with each multi-code item in parentheses and single codes
  // bare.
  void fourteenthSeparatorAccepts() {
    QFETCH(char, separator);
    TfrmInput form;
    form.show();
    QLineEdit* edit = Edit(form);
    const auto typeSeparator = [&] {
      if (separator == '\0')
        QTest::keyClick(edit, Qt::Key_Return);
      else
        QTest::keyClick(edit, separator);
    };
    const QStringList items = {"310", "30", "0", "31", "01", "13", "3", "1", "0", "3", "301", "3", "01", "3"};
    for (int i = 0; i < items.size(); ++i) {
      if (i > 0) typeSeparator();
      QTest::keyClicks(edit, items[i]);
    }
    QCOMPARE(edit->text(), QStringLiteral("310,30,0,31,01,13,3,1,0,3,301,3,01,3"));
    QVERIFY(!Accepted(form));
    typeSeparator();
    QVERIFY(Accepted(form));
    QCOMPARE(form.Value(), QStringLiteral("(310)(30)0(31)(01)(13)3103(301)3(01)3"));
  }

  void keysThatPassAndKeysThatAreDropped_data() {
    QTest::addColumn<QString>("initial");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");
    const auto row = [](const char* name, const char* initial, const char* typed, const char* expected) {
      QTest::newRow(name) << QString(initial) << QString(typed) << QString(expected);
    };
    // Code 2 and any other character are dropped; 0, 1, 3, the parentheses, "#" and "*" pass.
    row("two is no code of this game", "", "2", "");
    row("other characters", "", "a9.+", "");
    row("codes and group marks", "", "(013)#*", "(013)#*");
    row("mixed", "3", "1x2(0", "31(0");
  }

  void keysThatPassAndKeysThatAreDropped() {
    QFETCH(QString, initial);
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    TfrmInput form;
    form.show();
    QLineEdit* edit = Edit(form);
    edit->setText(initial);
    QTest::keyClicks(edit, typed);
    QCOMPARE(edit->text(), expected);
    QVERIFY(!Accepted(form));
  }

  // Backspace removes the last "0". Home followed by Delete removes the "3" and leaves the cursor
  // at the start. The paste then inserts there, unfiltered, ahead of the "1".
  void editingKeysStillWork() {
    TfrmInput form;
    form.show();
    QLineEdit* edit = Edit(form);
    edit->setText(QStringLiteral("310"));
    QTest::keyClick(edit, Qt::Key_Backspace);
    QCOMPARE(edit->text(), QStringLiteral("31"));
    QTest::keyClick(edit, Qt::Key_Home);
    QTest::keyClick(edit, Qt::Key_Delete);
    QCOMPARE(edit->text(), QStringLiteral("1"));
    // Pasted text is taken as it is; acceptance normalises it.
    QGuiApplication::clipboard()->setText(QStringLiteral("3 01-2"));
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(edit->text(), QStringLiteral("3 01-21"));
  }

  void askSelectionGivesTheNormalisedText_data() {
    QTest::addColumn<bool>("pressOk");
    QTest::addColumn<QString>("initial");
    QTest::addColumn<bool>("expectedResult");
    QTest::addColumn<QString>("expectedText");
    const auto row = [](const char* name, bool pressOk, const char* initial, bool result, const char* text) {
      QTest::newRow(name) << pressOk << QString(initial) << result << QString(text);
    };
    // Surrounding spaces are trimmed. In number notation, an empty item becomes "#" and a
    // multi-code item goes in parentheses.
    row("standard notation passes through", true, "  0(103)3(01)31(03)10(013)1(03)33 ", true,
        "0(103)3(01)31(03)10(013)1(03)33");
    row("number notation becomes standard", true, "3,,10", true, "3#(10)");
    row("cancel leaves the text", false, " 3,,10", false, " 3,,10");
  }

  void askSelectionGivesTheNormalisedText() {
    QFETCH(bool, pressOk);
    QFETCH(QString, initial);
    QFETCH(bool, expectedResult);
    QFETCH(QString, expectedText);
    QString seenTitle, seenInfo, seenSelection;
    // Fires once AskSelection's modal loop is running. It records the title, the hint and the
    // selected text, then presses OK or Cancel.
    QTimer::singleShot(0, this, [&] {
      auto* form = qobject_cast<TfrmInput*>(QApplication::activeModalWidget());
      if (form == nullptr) return;
      seenTitle = form->windowTitle();
      seenInfo = form->findChild<QLabel*>(QStringLiteral("lblInfo"))->text();
      seenSelection = Edit(*form)->selectedText();
      const char* button = pressOk ? "btnOK" : "btnClose";
      QTest::mouseClick(form->findChild<QPushButton*>(QString::fromLatin1(button)), Qt::LeftButton);
    });
    QString text = initial;
    const bool result = TfrmInput::AskSelection(nullptr, QString::fromUtf8("输入投注"),
                                                QString::fromUtf8(pd::kInputSelectionHint), text);
    QCOMPARE(seenTitle, QString::fromUtf8("输入投注"));
    // The hint's CRLF line ends show as plain LF in the label.
    QCOMPARE(seenInfo, QString::fromUtf8(pd::kInputSelectionHint).replace("\r\n", "\n"));
    // The dialog opens with the trimmed initial text fully selected.
    QCOMPARE(seenSelection, initial.trimmed());
    QCOMPARE(result, expectedResult);
    QCOMPARE(text, expectedText);
  }
};

// Builds the application object that the widgets need. The moc include supplies Q_OBJECT code for
// a class defined in a .cpp file.
QTEST_MAIN(InputFormTest)
#include "InputForm_test.moc"
