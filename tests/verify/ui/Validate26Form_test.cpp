#include <QCheckBox>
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
      Child<QSpinBox>(form, "edtFastMin")->setValue(20);
      Child<QPushButton>(form, "btnRun")->click();
      QCOMPARE(messenger.Texts(Kind::Info).last(), U("处理后总投注数为：1注"));
      QVERIFY(form.Changed());
      // The grouped page needs conditions.
      form.ShowPage(1);
      Child<QPushButton>(form, "btnRun")->click();
      QCOMPARE(messenger.Texts(Kind::Info).last(), U("校验条件为空，请先设置校验条件！"));
      // Settings through a one-filter file.
      const QString file = dir_.filePath(QStringLiteral("v.flt"));
      Child<QCheckBox>(form, "chkShot5")->setChecked(true);
      QVERIFY(form.SaveSettingsTo(file));
      Child<QCheckBox>(form, "chkShot5")->setChecked(false);
      QVERIFY(form.LoadSettingsFrom(file));
      QVERIFY(Child<QCheckBox>(form, "chkShot5")->isChecked());
      form.reject();
    }
    QCOMPARE(ini.ReadInteger("TfrmValidate26", "edtFastMin", -1), 20);
    // The standard page with its defaults (13 matching, 20..28) agrees with the fast run.
    pd::TChipStream again = CentreAndNeighbours();
    TfrmValidate26 form(again, ini);
    Child<QCheckBox>(form, "chkShot5")->setChecked(false);
    form.ShowPage(0);
    Child<QPushButton>(form, "btnRun")->click();
    QCOMPARE(again.RecordCount(), 1);
  }
};

QTEST_MAIN(Validate26FormTest)
#include "Validate26Form_test.moc"
