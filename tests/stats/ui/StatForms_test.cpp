#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QLineSeries>
#include <QBarSeries>
#include <QBarSet>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

#include "UiTestSupport.h"
#include "base/ProgramHome.h"
#include "filters/kinds/ui/GroupFilterForm.h"
#include "base/ui/Messenger.h"
#include "stats/ui/StatForms.h"
#include "data/LotAdoDM.h"
#include "base/unt_ExtIniFile.h"
#include "data/unt_LotIssue.h"

using Kind = pd::ui::ScriptedMessenger::Kind;
using pd::test::Child;
using pd::test::U;

class StatFormsTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    QVERIFY(home_.isValid());
    savedHome_ = pd::base::ProgramHome();
    pd::base::SetProgramHome(home_.path().toStdString());
    QDir(home_.path()).mkpath(QStringLiteral("Soft"));
    QFile templ(home_.filePath(QStringLiteral("Soft/StatMod.htm")));
    QVERIFY(templ.open(QIODevice::WriteOnly));
    templ.write("<h1>#caption#</h1>#content#");
    templ.close();
    QVERIFY(dm_.Open(pd::BuildConnectionText(home_.filePath(QStringLiteral("zc.db")).toStdString(), "")));
    // Five drawn issues (wins 1 .. 5 in the first five matches) and one to come.
    const char* results[] = {"31000000000000", "33100000000000", "33310000000000", "33331000000000",
                             "33333000000000"};
    for (int i = 0; i < 5; ++i)
      QVERIFY(dm_.ExecSQL("INSERT INTO FL_Issue (LotIssue, Result) VALUES (?1, ?2)",
                          {"202400" + std::to_string(i + 1), std::string(results[i])}));
    QVERIFY(dm_.ExecSQL("INSERT INTO FL_Issue (LotIssue, Result) VALUES ('2024006', '')"));
  }
  void cleanupTestCase() { pd::base::SetProgramHome(savedHome_); }

  void rangeDefaultsAndMoves() {
    pd::ui::ScriptedMessenger messenger;
    pd::ui::ScopedMessenger scope(messenger);
    pd::TLotIssue issues(dm_);
    pd::TExtIniFile ini(home_.filePath(QStringLiteral("zc.ini")).toStdString());
    TfrmHisStat form(&issues, ini, QStringLiteral("2024005"));
    // Thirty issues asked for, six there: from the oldest to the current one.
    QCOMPARE(form.StartIssue(), QStringLiteral("2024001"));
    QCOMPARE(form.EndIssue(), QStringLiteral("2024005"));
    Child<QPushButton>(form, "btnRefresh")->click();
    QCOMPARE(messenger.Texts(Kind::Warn).last(), U("对不起，请在左边栏目中选择要统计的项目！"));

    form.SetItem(2005);
    Child<QPushButton>(form, "btnZoomIn")->click();  // the start is already the oldest; the end goes to the newest
    QCOMPARE(form.StartIssue(), QStringLiteral("2024001"));
    QCOMPARE(form.EndIssue(), QStringLiteral("2024006"));
    QVERIFY(form.PageHtml().contains(U("<h1>号码个数统计</h1>")));
    QVERIFY(form.PageHtml().contains(U("合计")));
    Child<QPushButton>(form, "btnBack")->click();  // the start is the oldest: nothing moves
    QCOMPARE(form.StartIssue(), QStringLiteral("2024001"));
    form.SetRange(3, 1);  // 2024003 .. 2024005
    Child<QPushButton>(form, "btnBack")->click();
    QCOMPARE(form.StartIssue(), QStringLiteral("2024002"));
    QCOMPARE(form.EndIssue(), QStringLiteral("2024004"));
    Child<QPushButton>(form, "btnForward")->click();
    Child<QPushButton>(form, "btnForward")->click();
    Child<QPushButton>(form, "btnForward")->click();  // the end is the newest: stays
    QCOMPARE(form.EndIssue(), QStringLiteral("2024006"));
    QCOMPARE(form.StartIssue(), QStringLiteral("2024004"));
    Child<QPushButton>(form, "btnZoomOut")->click();  // never past the start
    QCOMPARE(form.StartIssue(), QStringLiteral("2024006"));
    QCOMPARE(form.EndIssue(), QStringLiteral("2024006"));
    QVERIFY(QFile::exists(home_.filePath(QStringLiteral("Soft/~temp.htm"))));
  }

  void trendAndHistogramOfAnIndicator() {
    pd::ui::ScriptedMessenger messenger;
    pd::ui::ScopedMessenger scope(messenger);
    pd::TLotIssue issues(dm_);
    pd::TExtIniFile ini(home_.filePath(QStringLiteral("zc.ini")).toStdString());
    TfrmHisStat form(&issues, ini, QStringLiteral("2024005"));
    auto* tree = Child<QTreeWidget>(form, "tvItems");
    const QList<QTreeWidgetItem*> found = tree->findItems(U("胜场数走势图"), Qt::MatchExactly | Qt::MatchRecursive);
    QCOMPARE(found.size(), qsizetype{1});
    emit tree->itemClicked(found.first(), 0);
    QCOMPARE(form.CurrentView(), TfrmStatBase::View::Trend);
    QChart* chart = Child<QChartView>(form, "chtStat")->chart();
    QCOMPARE(chart->title(), U("胜场数走势图"));
    auto* line = qobject_cast<QLineSeries*>(chart->series().value(0));
    QVERIFY(line != nullptr);
    QCOMPARE(line->count(), 5);  // the issue to come has no value
    QCOMPARE(line->at(4).y(), 5.0);
    QCOMPARE(form.LastMin(), 1);
    QCOMPARE(form.LastMax(), 5);
    Child<QPushButton>(form, "btnHistogram")->click();
    auto* bars = qobject_cast<QBarSeries*>(chart->series().value(0));
    QVERIFY(bars != nullptr);
    QCOMPARE(bars->barSets().first()->count(), 5);
    QCOMPARE(chart->title(), U("胜场数直方图"));  // not the trend's title
    Child<QPushButton>(form, "btnTrend")->click();
    QCOMPARE(chart->title(), U("胜场数走势图"));
  }

  void filterAssistantAnswersTheRange() {
    pd::ui::ScriptedMessenger messenger;
    pd::ui::ScopedMessenger scope(messenger);
    pd::TLotIssue issues(dm_);
    pd::TExtIniFile ini(home_.filePath(QStringLiteral("zc.ini")).toStdString());
    {
      TfrmFltAssistant form(&issues, ini, QStringLiteral("2024005"), U("分组场次过滤"),
                            U("K|胜场数:YYYnnnnnnnnnnn"));
      form.Refresh();
      QCOMPARE(form.Result(), QStringLiteral("1~3"));
    }
    {
      // No issue has a value: the untouched bounds are offered.
      TfrmFltAssistant form(&issues, ini, QStringLiteral("2024005"), U("号码遗传过滤"), QStringLiteral("YC40"));
      form.Refresh();
      QCOMPARE(form.Result(), QStringLiteral("99999~-99999"));
    }
    // From the group window: the answer lands in the two lists.
    TfrmGroupFltSet group("分组场次过滤", {});
    group.SetIssues(&issues);
    group.SetBatchContext(&ini, QStringLiteral("2024005"));
    for (int m = 1; m <= 3; ++m) Child<QCheckBox>(group, ("chkA" + std::to_string(m)).c_str())->setChecked(true);
    Child<QComboBox>(group, "cbxIndicator")->setCurrentText(U("胜场数"));
    QTimer::singleShot(0, [] {
      auto* assistant = qobject_cast<TfrmFltAssistant*>(QApplication::activeModalWidget());
      QVERIFY(assistant != nullptr);
      QCOMPARE(assistant->Result(), QStringLiteral("1~3"));
      Child<QPushButton>(*assistant, "btnReturn")->click();
    });
    Child<QPushButton>(group, "btnFltAssistant")->click();
    QCOMPARE(Child<QComboBox>(group, "cbxMin")->currentText(), QStringLiteral("1"));
    QCOMPARE(Child<QComboBox>(group, "cbxMax")->currentText(), QStringLiteral("3"));
  }

  void settingsAreSavedAndApplied() {
    pd::ui::ScriptedMessenger messenger;
    pd::ui::ScopedMessenger scope(messenger);
    pd::TLotIssue issues(dm_);
    pd::TExtIniFile ini(home_.filePath(QStringLiteral("zc.ini")).toStdString());
    TfrmHisStat form(&issues, ini, QStringLiteral("2024005"));
    QTimer::singleShot(0, [] {
      auto* config = qobject_cast<TfrmStatConfig*>(QApplication::activeModalWidget());
      QVERIFY(config != nullptr);
      Child<QSpinBox>(*config, "spnDefaultIssues")->setValue(2);
      Child<QSpinBox>(*config, "spnLineWide")->setValue(3);
      config->accept();
    });
    Child<QPushButton>(form, "btnConfig")->click();
    QCOMPARE(ini.ReadInteger("LotStat", "DefaultIssues", 0), 2);
    QCOMPARE(ini.ReadString("LotStat", "GraphBgColor", ""), std::string("$FFFFFF"));
    QCOMPARE(form.StartIssue(), QStringLiteral("2024004"));  // two issues up to the end
    QCOMPARE(TStatSettings::Load(ini).lineWide, 3);
    ini.WriteString("LotStat", "LineColor1", "$00FF00");
    QCOMPARE(TStatSettings::Load(ini).lineColor1, 0x00FF00u);
    ini.WriteString("LotStat", "LineColor1", "255");
    QCOMPARE(TStatSettings::Load(ini).lineColor1, 255u);
  }

 private:
  QTemporaryDir home_;
  std::string savedHome_;
  pd::TdmLottery dm_;
};

QTEST_MAIN(StatFormsTest)
#include "StatForms_test.moc"
