/*
 * Checks TfrmFZDJSet, which builds overlay groups. It has 42 boxes, three per match, and min and
 * max combos; each Add appends the checked boxes with the chosen limits as one group. The
 * constructor's 14-character mask disables the boxes of matches marked "n", and those boxes are
 * written "n". Text joins groups as mask:min-max with ";", the form ParseGroupOverlayText reads.
 * SetText drops text that is not 42 boxes.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

#include "construct/ui/FZDJSetForm.h"

namespace {

// Sets Y at match p, place l, both counted from 1, at index 3(p-1)+(l-1); match 5, place 3 lands
// at index 14.
QString Mask(std::initializer_list<std::pair<int, int>> yes) {
  QString mask(42, QLatin1Char('n'));
  for (const auto& [p, l] : yes) mask[3 * (p - 1) + (l - 1)] = QLatin1Char('Y');
  return mask;
}

}  // namespace

class FZDJSetFormTest : public QObject {
  Q_OBJECT

 private slots:
  void boxesAndLimitsMakeTheGroups() {
    // Match 2 is outside the match mask: its boxes are off and written "n".
    TfrmFZDJSet form("YnYYYYYYYYYYYY");
    form.findChild<QPushButton*>(QStringLiteral("btnPlace1"))->click();  // "首": every first code
    QVERIFY(!form.findChild<QCheckBox*>(QStringLiteral("chkTeam21"))->isEnabled());
    // Combo indexes read as the limit values: index 3 gives min 3 and index 9 gives max 9.
    form.findChild<QComboBox*>(QStringLiteral("cbxMin"))->setCurrentIndex(3);
    form.findChild<QComboBox*>(QStringLiteral("cbxMax"))->setCurrentIndex(9);
    form.findChild<QPushButton*>(QStringLiteral("btnAdd"))->click();
    QString firsts(42, QLatin1Char('n'));
    for (int p = 1; p <= 14; ++p)
      if (p != 2) firsts[3 * (p - 1)] = QLatin1Char('Y');
    QCOMPARE(form.Text(), firsts + QStringLiteral(":3-9"));

    // "首" again clears them; a single box makes a second group.
    form.findChild<QPushButton*>(QStringLiteral("btnPlace1"))->click();
    form.findChild<QCheckBox*>(QStringLiteral("chkTeam53"))->setChecked(true);
    form.findChild<QComboBox*>(QStringLiteral("cbxMin"))->setCurrentIndex(0);
    form.findChild<QComboBox*>(QStringLiteral("cbxMax"))->setCurrentIndex(1);
    form.findChild<QPushButton*>(QStringLiteral("btnAdd"))->click();
    QCOMPARE(form.Text(), firsts + QStringLiteral(":3-9;") + Mask({{5, 3}}) + QStringLiteral(":0-1"));

    // Deleting row 0 removes the first group and keeps the second.
    form.findChild<QListWidget*>(QStringLiteral("lstGroup"))->setCurrentRow(0);
    form.findChild<QPushButton*>(QStringLiteral("btnDelete"))->click();
    QCOMPARE(form.Text(), Mask({{5, 3}}) + QStringLiteral(":0-1"));
  }

  void savedTextsLoadBack() {
    TfrmFZDJSet form(std::string(14, 'Y'));
    const QString text = Mask({{1, 1}, {14, 3}}) + QStringLiteral(":2-14;") + Mask({{7, 2}}) + QStringLiteral(":0-0");
    form.SetText(text);
    QCOMPARE(form.Text(), text);
    form.SetText(QStringLiteral("YYn:1-2"));  // not 42 boxes: no groups
    QCOMPARE(form.Text(), QString());
  }
};

QTEST_MAIN(FZDJSetFormTest)
#include "FZDJSetForm_test.moc"
