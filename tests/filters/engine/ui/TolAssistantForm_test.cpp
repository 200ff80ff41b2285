/*
 * Exercises the tolerance-statistics assistant dialog against a temporary database of five issues,
 * four of them drawn. The dialog lists the drawn issues in two combos. Pressing "统计" passes the
 * chosen range of draws to the statistics function it was given, then fills an HTML table, two
 * charts, and a proposed "min~max" range that Result() and Ask() hand back. Values are
 * fixed-point, with 10000 standing for 1. The free helpers TolTableHtml, TolValueText and
 * TolDistribution are also checked on their own with hand-built stats.
 */
#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTimer>
#include <QtTest>

#include <memory>

#include "UiTestSupport.h"
#include "filters/engine/ui/TolAssistantForm.h"
#include "data/LotAdoDM.h"
#include "data/unt_LotIssue.h"
#include "filters/engine/unt_Filter_Factory.h"
#include "filters/kinds/unt_CommFilter.h"

using pd::test::Child;
using pd::test::U;

namespace {

// Selects both ends of the range by issue text and then presses "统计", which recomputes the table,
// charts and proposal.
void Choose(TfrmTolAssistant& form, const char* first, const char* last) {
  auto* one = Child<QComboBox>(form, "cbxIssue1");
  auto* two = Child<QComboBox>(form, "cbxIssue2");
  one->setCurrentIndex(one->findText(QString::fromLatin1(first)));
  two->setCurrentIndex(two->findText(QString::fromLatin1(last)));
  Child<QPushButton>(form, "btnStat")->click();
}

// The value of a draw is its number of wins ("3"): ten lines "胜场数:0~k",
// k = 0 .. 9, of which exactly min(wins, 10) fail.
pd::TTolStats CountWins(const std::vector<pd::TDraw>& draws) {
  // A fresh TCommFilter holds no tolerance list, so a failing line counts as one each. For
  // example, 5 wins fails the lines k = 0 .. 4 and yields 5.
  pd::TCommFilter filter;
  for (int k = 0; k < 10; ++k) filter.Condition += "胜场数:0~" + std::to_string(k) + "\r\n";
  pd::TTolStats stats;
  std::string message;
  // A condition that fails to prepare aborts the run, since every expected number below depends on
  // these ten lines.
  if (!pd::TolStatsForFilter(filter, draws, stats, message)) qFatal("condition not prepared");
  return stats;
}

// The issue texts of the table's rows, top to bottom.
QStringList TableIssues(TfrmTolAssistant& form) {
  QStringList issues;
  // Keeps only lines starting with "240", the shortened issue numbers, which drops the header and
  // the "合计" row.
  for (const QString& line : Child<QTextBrowser>(form, "txtTable")->toPlainText().split(QLatin1Char('\n')))
    if (line.startsWith(QStringLiteral("240"))) issues << line.trimmed();
  return issues;
}

}  // namespace

class TolAssistantFormTest : public QObject {
  Q_OBJECT

  QTemporaryDir dir_;
  // Shared by every test: the database is filled once in initTestCase and the issue list is built
  // from it afterwards.
  pd::TdmLottery dm_;
  std::unique_ptr<pd::TLotIssue> issues_;
  const QString title_ = U("常用过滤 历史容错统计");

 private slots:
  void initTestCase() {
    QVERIFY(dir_.isValid());
    // The database file sits in the temporary directory, so each run starts empty.
    QVERIFY(dm_.Open(pd::BuildConnectionText(dir_.filePath(QStringLiteral("zc.db")).toStdString(), "")));
    // Wins per issue: 3, 5, 1, undrawn, 10.
    const std::pair<const char*, const char*> rows[] = {{"2024001", "33311100000000"},
                                                        {"2024002", "33333111111000"},
                                                        {"2024003", "31010101010101"},
                                                        {"2024004", ""},
                                                        {"2024005", "33333333330000"}};
    for (const auto& [issue, result] : rows)
      QVERIFY(dm_.ExecSQL("INSERT INTO FL_Issue (LotIssue, EndTime, Result) VALUES (?1, '2024-01-05 20:00:00', ?2)",
                          {issue, result}));
    // The issue list is built only after the rows are inserted.
    issues_ = std::make_unique<pd::TLotIssue>(dm_);
  }

  void issueListsHoldTheDrawnIssuesWithTheNewestByDefault() {
    TfrmTolAssistant form(nullptr, title_, CountWins, issues_.get());
    QCOMPARE(form.windowTitle(), title_);
    auto* one = Child<QComboBox>(form, "cbxIssue1");
    // Four entries: the undrawn 2024004 is left out, and the newest issue comes first.
    QCOMPARE(one->count(), 4);
    QCOMPARE(one->itemText(0), QStringLiteral("2024005"));
    // Fewer drawn issues than the default range: all of them, older first.
    QCOMPARE(one->currentText(), QStringLiteral("2024001"));
    QCOMPARE(Child<QComboBox>(form, "cbxIssue2")->currentText(), QStringLiteral("2024005"));
    // Nothing is shown before "统计".
    QVERIFY(Child<QTextBrowser>(form, "txtTable")->toPlainText().isEmpty());
    QCOMPARE(Child<QChartView>(form, "chtTrend")->chart()->title(), title_ + U(" 容错走势"));
    QCOMPARE(Child<QChartView>(form, "chtDistribution")->chart()->title(), title_ + U(" 容错分布"));
  }

  void statShowsTheDrawsInTheChosenDirection_data() {
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("total");
    QTest::addColumn<QString>("proposal");
    // Ascending 2024001..2024005 skips the undrawn issue: wins 3, 5, 1, 10 give min 1, max 10 and
    // mean 19 / 4 = 4.75, and the proposal spans min~max.
    QTest::newRow("ascending") << QStringLiteral("2024001") << QStringLiteral("2024005")
                               << QStringList{QStringLiteral("24001"), QStringLiteral("24002"),
                                              QStringLiteral("24003"), QStringLiteral("24005")}
                               << U("最小值：1, 最大值：10, 平均值：4.75") << QStringLiteral("1~10");
    // Choosing the later issue first lists the draws newest first: wins 1, 5, 3 give mean 9 / 3 =
    // 3.
    QTest::newRow("descending") << QStringLiteral("2024003") << QStringLiteral("2024001")
                                << QStringList{QStringLiteral("24003"), QStringLiteral("24002"),
                                               QStringLiteral("24001")}
                                << U("最小值：1, 最大值：5, 平均值：3") << QStringLiteral("1~5");
    QTest::newRow("one issue") << QStringLiteral("2024002") << QStringLiteral("2024002")
                               << QStringList{QStringLiteral("24002")} << U("最小值：5, 最大值：5, 平均值：5")
                               << QStringLiteral("5~5");
  }
  void statShowsTheDrawsInTheChosenDirection() {
    QFETCH(QString, first);
    QFETCH(QString, last);
    QFETCH(QStringList, rows);
    QFETCH(QString, total);
    QFETCH(QString, proposal);
    TfrmTolAssistant form(nullptr, title_, CountWins, issues_.get());
    Choose(form, first.toLatin1().constData(), last.toLatin1().constData());
    // Rows follow the chosen direction, one per drawn issue in the range.
    QCOMPARE(TableIssues(form), rows);
    const QString table = Child<QTextBrowser>(form, "txtTable")->toPlainText();
    QVERIFY2(table.contains(U("合计")), qPrintable(table));
    QVERIFY2(table.contains(total), qPrintable(table));
    QCOMPARE(Child<QLineEdit>(form, "edtResult")->text(), proposal);
    QCOMPARE(form.Result(), proposal);
    // The stats kept by the form have one row per table row.
    QCOMPARE(static_cast<int>(form.Stats().rows.size()), static_cast<int>(rows.size()));
    QCOMPARE(Child<QChartView>(form, "chtTrend")->chart()->series().size(), 1);
  }

  void tableCellsHoldIssueResultAndValue() {
    pd::TTolStats stats;
    // Values are fixed-point: 30000 and 25000 show as 3 and 2.5, and their mean 27500 shows as
    // 2.75.
    stats.rows = {{"24001", "33311100000000", 30000}, {"24002", "33333111111000", 25000}};
    stats.min = 25000;
    stats.max = 30000;
    stats.average = 27500;
    const QString html = pd::ui::TolTableHtml(QStringLiteral("A<B"), stats);
    // The value column's header is the given title with '<' escaped as "&lt;", so titles cannot
    // inject markup.
    for (const char* cell : {"<th>期号</th>", "<th>开奖结果</th>", "<th>A&lt;B</th>", ">24001</td>",
                             ">33311100000000</td>", ">3</td>", ">2.5</td>", "最小值：2.5, 最大值：3, 平均值：2.75"})
      QVERIFY2(html.contains(U(cell)), cell);
    // Rows appear in the order given, and the total line comes after them.
    QVERIFY(html.indexOf(QStringLiteral("24001")) < html.indexOf(QStringLiteral("24002")));
    QVERIFY(html.indexOf(QStringLiteral("24002")) < html.indexOf(U("合计")));
  }

  void valuesShowUpToFourDecimals_data() {
    QTest::addColumn<qint64>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero") << qint64(0) << QStringLiteral("0");
    QTest::newRow("whole") << qint64(20000) << QStringLiteral("2");
    QTest::newRow("half") << qint64(25000) << QStringLiteral("2.5");
    QTest::newRow("smallest") << qint64(1) << QStringLiteral("0.0001");
    QTest::newRow("negative") << qint64(-12500) << QStringLiteral("-1.25");
    // -999990000 is -99999 in whole units, shown without a decimal part.
    QTest::newRow("start maximum") << qint64(-999990000) << QStringLiteral("-99999");
  }
  void valuesShowUpToFourDecimals() {
    QFETCH(qint64, value);
    QFETCH(QString, text);
    QCOMPARE(pd::ui::TolValueText(value), text);
  }

  void distributionCountsWholeValuesUpTo500() {
    pd::TTolStats stats;
    // In whole units these are 0, 2, 2, 500, 501, 999999 and -1.
    for (const int64_t value : {0LL, 20000LL, 20000LL, 5000000LL, 5010000LL, 9999990000LL, -10000LL})
      stats.rows.push_back({"24001", "", value});
    const std::vector<int> counts = pd::ui::TolDistribution(stats);
    // One slot per whole value from 0 through 500.
    QCOMPARE(static_cast<int>(counts.size()), 501);
    QCOMPARE(counts[0], 1);
    QCOMPARE(counts[2], 2);
    QCOMPARE(counts[500], 1);
    int all = 0;
    for (const int c : counts) all += c;
    QCOMPARE(all, 4);  // 501, 999999 and the negative value are left out
  }

  void totalModeCountsAnUntoleratedFailureAsOne() {
    // A line not admitted to the total tolerance fails with 999999; the
    // total counts it as one.
    pd::TFilterFactory factory;
    factory.FindOrCreate(pd::kCommFilterName)->Condition = "胜场数:0~4";
    // The condition admits no line to the total tolerance, so every failure goes through the
    // untolerated path.
    QVERIFY(factory.PrepareAll(nullptr));
    const auto total = [&factory](const std::vector<pd::TDraw>& draws) { return pd::TolStatsForList(factory, draws); };
    TfrmTolAssistant form(nullptr, U("总容错 历史总容错统计"), total, issues_.get());
    Choose(form, "2024001", "2024005");
    // Wins 3, 5, 1, 10 against 0~4 fail only for 5 and 10, so the values are 0, 1, 0, 1, with mean
    // 0.5.
    QVERIFY(Child<QTextBrowser>(form, "txtTable")->toPlainText().contains(U("最小值：0, 最大值：1, 平均值：0.5")));
    QCOMPARE(form.Result(), QStringLiteral("0~1"));
  }

  void withoutDrawnIssuesNothingHappens() {
    QTemporaryDir empty;
    pd::TdmLottery dm;
    QVERIFY(dm.Open(pd::BuildConnectionText(empty.filePath(QStringLiteral("zc.db")).toStdString(), "")));
    // The only issue has no result, so no combo entries exist and there is nothing to compute.
    QVERIFY(dm.ExecSQL("INSERT INTO FL_Issue (LotIssue, EndTime) VALUES ('2024009', '2024-01-05 20:00:00')"));
    pd::TLotIssue undrawn(dm);
    int calls = 0;
    const auto counting = [&calls](const std::vector<pd::TDraw>& draws) {
      ++calls;
      return CountWins(draws);
    };
    // Also checks that a null issue list is accepted and leaves the form empty.
    for (pd::TLotIssue* issues : {&undrawn, static_cast<pd::TLotIssue*>(nullptr)}) {
      TfrmTolAssistant form(nullptr, title_, counting, issues);
      QCOMPARE(Child<QComboBox>(form, "cbxIssue1")->count(), 0);
      Child<QPushButton>(form, "btnStat")->click();
      // With no issues chosen, the statistics function is never called.
      QCOMPARE(calls, 0);
      QVERIFY(Child<QTextBrowser>(form, "txtTable")->toPlainText().isEmpty());
      QCOMPARE(form.Result(), QString());
    }
  }

  void askHandsBackTheEditedProposal() {
    // Schedules the answers before Ask opens its modal loop: the timer then finds the dialog, runs
    // the statistics, optionally overwrites the proposal, and closes with OK or Cancel.
    const auto answer = [](bool ok, const char* edited) {
      QTimer::singleShot(0, [ok, edited] {
        auto* form = qobject_cast<TfrmTolAssistant*>(QApplication::activeModalWidget());
        if (form == nullptr) qFatal("the assistant is not open");
        Child<QPushButton>(*form, "btnStat")->click();
        if (edited != nullptr) Child<QLineEdit>(*form, "edtResult")->setText(QString::fromLatin1(edited));
        Child<QPushButton>(*form, ok ? "btnOK" : "btnCancel")->click();
      });
    };
    QString result = QStringLiteral("old");
    answer(true, nullptr);
    QVERIFY(TfrmTolAssistant::Ask(nullptr, title_, CountWins, issues_.get(), result));
    // OK without edits returns the computed proposal, replacing "old".
    QCOMPARE(result, QStringLiteral("1~10"));
    answer(true, "2~4");
    QVERIFY(TfrmTolAssistant::Ask(nullptr, title_, CountWins, issues_.get(), result));
    QCOMPARE(result, QStringLiteral("2~4"));
    answer(false, "7~8");
    QVERIFY(!TfrmTolAssistant::Ask(nullptr, title_, CountWins, issues_.get(), result));
    // Cancel returns false and leaves result as it was, ignoring the edited text.
    QCOMPARE(result, QStringLiteral("2~4"));
  }
};

QTEST_MAIN(TolAssistantFormTest)
#include "TolAssistantForm_test.moc"
