/*
 * Tests the 28-bet validation dialog on a set made of one centre bet and all 28 bets that differ
 * from it in exactly one position. The first test runs the fast, grouped and standard pages,
 * round-trips settings through a filter file, and checks that closing the window stores a field in
 * zc.ini. The second test saves and reloads the grouped page's condition list and tolerance,
 * inspects the one-line value written to the file, and confirms that a malformed line is rejected
 * without changes. Every window gets a ScriptedMessenger, so results arrive as recorded message
 * texts.
 */
#include <QCheckBox>
#include <QListWidget>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>

#include "UiTestSupport.h"
#include "base/ui/Messenger.h"
#include "verify/ui/Validate26Form.h"
#include "base/unt_ExtIniFile.h"
#include "results/unt_ChipStream.h"

using Kind = pd::ui::ScriptedMessenger::Kind;
using pd::test::Child;
using pd::test::U;

namespace {

pd::TChipStream CentreAndNeighbours() {
  const std::string centre = "31031031031031";
  pd::TChipStream set;
  set.AddChip(centre);
  // For each of the 14 positions, both codes that differ from the centre give one bet. That makes
  // 14 × 2 = 28 neighbours, plus the centre, 29 bets in all.
  for (int m = 0; m < 14; ++m)
    for (char code : {'3', '1', '0'})
      if (code != centre[static_cast<size_t>(m)]) {
        std::string bet = centre;
        bet[static_cast<size_t>(m)] = code;
        set.AddChip(bet);
      }
  return set;
}

}  // namespace

class Validate26FormTest : public QObject {
  Q_OBJECT

  QTemporaryDir dir_;

 private slots:
  void pagesRunTheirVariants() {
    pd::ui::ScriptedMessenger messenger;
    pd::ui::ScopedMessenger scope(messenger);
    pd::TExtIniFile ini(dir_.filePath(QStringLiteral("zc.ini")).toStdString());
    pd::TChipStream set = CentreAndNeighbours();
    {
      TfrmValidate26 form(set, ini);
      QCOMPARE(form.windowTitle(), U("28注校验选注"));
      // The fast page opens first; its statistics and its run.
      Child<QPushButton>(form, "btnStat")->click();
      QVERIFY(form.StatisticsHtml().contains(U("符合条件注")));
      // The centre is one position off each of its 28 neighbours. Each neighbour is one position
      // off only the centre and the other neighbour at its position, which is 2. With a lower
      // bound of 20, only the centre survives.
      Child<QSpinBox>(form, "edtFastMin")->setValue(20);
      Child<QPushButton>(form, "btnRun")->click();
      QCOMPARE(messenger.Texts(Kind::Info).last(), U("处理后总投注数为：1注"));
      // Changed reports that the run removed bets from the set.
      QVERIFY(form.Changed());
      // The grouped page needs conditions.
      form.ShowPage(1);
      // The grouped page's condition list starts empty, so its run stops with this message.
      Child<QPushButton>(form, "btnRun")->click();
      QCOMPARE(messenger.Texts(Kind::Info).last(), U("校验条件为空，请先设置校验条件！"));
      // Settings of the standard and fast pages through a one-filter file.
      form.ShowPage(0);
      const QString file = dir_.filePath(QStringLiteral("v.flt"));
      Child<QCheckBox>(form, "chkShot5")->setChecked(true);
      // Checking the box before saving and clearing it before loading shows that the value came
      // back from the file.
      QVERIFY(form.SaveSettingsTo(file));
      Child<QCheckBox>(form, "chkShot5")->setChecked(false);
      QVERIFY(form.LoadSettingsFrom(file));
      QVERIFY(Child<QCheckBox>(form, "chkShot5")->isChecked());
      form.reject();
    }
    // Closing the window wrote the fast page's lower bound under the form's section. The default
    // of -1 would show that it was missing.
    QCOMPARE(ini.ReadInteger("TfrmValidate26", "edtFastMin", -1), 20);
    // The standard page with its defaults (13 matching, 20..28) agrees with the fast run.
    pd::TChipStream again = CentreAndNeighbours();
    TfrmValidate26 form(again, ini);
    // The first window closed with this box checked, so it is cleared here before the standard
    // run.
    Child<QCheckBox>(form, "chkShot5")->setChecked(false);
    form.ShowPage(0);
    Child<QPushButton>(form, "btnRun")->click();
    QCOMPARE(again.RecordCount(), 1);
  }

  void groupedPageKeepsItsOwnList() {
    pd::ui::ScriptedMessenger messenger;
    pd::ui::ScopedMessenger scope(messenger);
    pd::TExtIniFile ini(dir_.filePath(QStringLiteral("zc.ini")).toStdString());
    pd::TChipStream set = CentreAndNeighbours();
    TfrmValidate26 form(set, ini);
    form.ShowPage(1);
    auto* list = Child<QListWidget>(form, "lstGroup");
    // Each line holds a pattern, a colon and a range.
    list->addItems({QStringLiteral("YYYYYYYnnnnnnn:9~28"), QStringLiteral("nnnnnnnYYYYYYY:0~14")});
    Child<QCheckBox>(form, "chkTolerance")->setChecked(true);
    Child<QComboBox>(form, "cbxTolMax")->setCurrentIndex(1);
    const QString file = dir_.filePath(QStringLiteral("groups.flt"));
    QVERIFY(form.SaveSettingsTo(file));
    list->clear();
    Child<QCheckBox>(form, "chkTolerance")->setChecked(false);
    QVERIFY(form.LoadSettingsFrom(file));
    QCOMPARE(list->count(), 2);
    QCOMPARE(list->item(1)->text(), QStringLiteral("nnnnnnnYYYYYYY:0~14"));
    QVERIFY(Child<QCheckBox>(form, "chkTolerance")->isChecked());
    QCOMPARE(Child<QComboBox>(form, "cbxTolMax")->currentIndex(), 1);
    // The file is the grouped windows' one-line form under the caption.
    pd::TExtIniFile saved(file.toStdString());
    // The value holds the tolerance part before the first semicolon, then the list lines in list
    // order.
    QCOMPARE(QString::fromStdString(saved.ReadString("过滤", "28注校验选注", "")),
             QStringLiteral("E|0-1;YYYYYYYnnnnnnn:9~28;nnnnnnnYYYYYYY:0~14"));

    // Lines that are no grouped conditions change nothing.
    saved.WriteString("过滤", "28注校验选注", "YYYYYYYnnnnnnn:a~2");
    QVERIFY(!form.LoadSettingsFrom(file));
    QCOMPARE(list->count(), 2);
    QVERIFY(!messenger.Texts(Kind::Error).isEmpty());
  }
};

QTEST_MAIN(Validate26FormTest)
#include "Validate26Form_test.moc"
