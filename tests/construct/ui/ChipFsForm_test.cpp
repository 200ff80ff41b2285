/*
 * Drives the modal TfrmChipFs through its static Ask. A zero-delay timer queued before Ask fires
 * once the dialog's event loop runs; it finds the active modal widget, checks and edits it, then
 * accepts or rejects it. Accepting writes the frame's selection back into the caller's string,
 * while rejecting returns false and leaves the string as it was.
 */
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include "construct/ui/ChipFsForm.h"
#include "construct/ui/LotFsChipFrame.h"

class ChipFsFormTest : public QObject {
  Q_OBJECT

 private slots:
  void opensWithTheSelectionAndGivesTheFramesSelectionBack() {
    QString selection = QStringLiteral("(310)3333333333333");
    // Accept after changing position 2 through its edit.
    QTimer::singleShot(0, [] {
      auto* form = qobject_cast<TfrmChipFs*>(QApplication::activeModalWidget());
      QVERIFY(form != nullptr);
      QCOMPARE(form->windowTitle(), QString::fromUtf8("投注复式"));
      QCOMPARE(form->findChild<QLabel*>(QStringLiteral("lblTeam2"))->toolTip(), QString::fromUtf8("米兰 VS 国米"));
      form->findChild<QLineEdit*>(QStringLiteral("edtChip2"))->setText(QStringLiteral("10"));
      // Position 1 holds three codes and position 2 now two, so the summary counts 3 × 2 = 6 bets.
      QVERIFY(form->findChild<QLabel*>(QStringLiteral("lblSummary"))->text().contains(QStringLiteral("6")));
      QVERIFY(!form->findChild<QPushButton*>(QStringLiteral("btnOddsFill"))->isEnabled());
      form->accept();
    });
    // The second name in the list becomes the tooltip of team label 2.
    QVERIFY(TfrmChipFs::Ask(nullptr, selection, {QString(), QString::fromUtf8("米兰 VS 国米")}));
    QCOMPARE(selection, QStringLiteral("(310)(10)333333333333"));

    // Cancel leaves the caller's selection alone; an empty selection opens an empty frame.
    QString none;
    QTimer::singleShot(0, [] {
      auto* form = qobject_cast<TfrmChipFs*>(QApplication::activeModalWidget());
      QVERIFY(form != nullptr);
      QCOMPARE(form->Selection(), QStringLiteral("##############"));
      QCOMPARE(form->findChild<QLabel*>(QStringLiteral("lblSummary"))->text(),
               QString::fromUtf8("您选择了 0 个号码，共 0 注"));
      form->reject();
    });
    QVERIFY(!TfrmChipFs::Ask(nullptr, none));
    QVERIFY(none.isEmpty());
  }
};

QTEST_MAIN(ChipFsFormTest)
#include "ChipFsForm_test.moc"
