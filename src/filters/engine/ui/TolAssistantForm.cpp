/*
 * Builds the tolerance assistant window and the helpers it shows results with. The window offers
 * the drawn issues in two combo boxes. "统计" fetches the draws between the two chosen issues, hands
 * them to the caller's evaluate function, keeps the result in stats_ and redraws the table, the
 * trend chart and the distribution chart from it. Values travel in units of 1/10000; TolValueText
 * turns them into text, and the charts divide them into whole numbers. AskForFilter builds the
 * evaluate function from a separate filter and turns the accepted "min~max" text into two
 * integers.
 */
#include "filters/engine/ui/TolAssistantForm.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QPainter>
#include <QPushButton>
#include <QTabWidget>
#include <QTextBrowser>
#include <QValueAxis>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>
#include <cmath>
#include <utility>

#include "base/ui/DialogParts.h"
#include "stats/ui/StatForms.h"
#include "base/ui/Messenger.h"
#include "filters/engine/unt_Filter_Factory.h"
#include "data/unt_LotIssue.h"

namespace {

// Up to this many values the distribution is drawn as labelled bars, beyond
// it as a line.
constexpr int kMaxDistributionBars = 40;

// U is for UTF-8 literals written in this file; Q converts std::string text, also as UTF-8.
QString U(const char* text) { return QString::fromUtf8(text); }
QString Q(const std::string& text) { return QString::fromStdString(text); }

// Each chart holds at most one series, so the legend is hidden.
QChartView* NewChartView(const QString& name, const QString& title, QWidget* parent) {
  auto* chart = new QChart;
  chart->setTitle(title);
  chart->legend()->hide();
  auto* view = new QChartView(chart, parent);
  view->setObjectName(name);
  view->setRenderHint(QPainter::Antialiasing);
  return view;
}

}  // namespace

namespace pd::ui {

// Works on the magnitude as unsigned so that negating the most negative int64 cannot overflow, and
// puts the sign back at the end. Example: -25000 gives magnitude 25000, whole part 2 and fraction
// 5000, padded to "5000" and chopped to "5", so "-2.5"; 7 gives "0" with fraction "0007", so
// "0.0007".
QString TolValueText(std::int64_t value) {
  const bool negative = value < 0;
  const std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  QString text = QString::number(magnitude / 10000);
  if (const std::uint64_t fraction = magnitude % 10000; fraction != 0) {
    QString digits = QStringLiteral("%1").arg(fraction, 4, 10, QLatin1Char('0'));
    while (digits.endsWith(QLatin1Char('0'))) digits.chop(1);
    text += QLatin1Char('.') + digits;
  }
  return negative ? QLatin1Char('-') + text : text;
}

// Negatives are skipped before dividing because C++ division truncates toward zero, which would
// put -5000 into counts[0]. For example, 25000 and 29999 both land in counts[2].
std::vector<int> TolDistribution(const pd::TTolStats& stats) {
  std::vector<int> counts(kTolDistributionMax + 1, 0);
  for (const auto& row : stats.rows) {
    if (row.value < 0) continue;
    const std::int64_t whole = row.value / 10000;
    if (whole <= kTolDistributionMax) ++counts[static_cast<size_t>(whole)];
  }
  return counts;
}

// The title, issue and result texts are escaped because they go into HTML. Values go through
// TolValueText, so the table shows decimals, not raw 1/10000 units.
QString TolTableHtml(const QString& title, const pd::TTolStats& stats) {
  QString html = QStringLiteral(
      "<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\" width=\"100%\">"
      "<tr><th>%1</th><th>%2</th><th>%3</th></tr>")
                     .arg(U("期号"), U("开奖结果"), title.toHtmlEscaped());
  for (const auto& row : stats.rows)
    html += QStringLiteral("<tr><td align=\"center\">%1</td><td align=\"center\">%2</td><td align=\"right\">%3</td></tr>")
                .arg(Q(row.issue).toHtmlEscaped(), Q(row.result).toHtmlEscaped(), TolValueText(row.value));
  html += QStringLiteral("<tr><td align=\"center\">%1</td><td colspan=\"2\">%2%3%4%5%6%7</td></tr></table>")
              .arg(U("合计"), U("最小值："), TolValueText(stats.min), U(", 最大值："), TolValueText(stats.max),
                   U(", 平均值："), TolValueText(stats.average));
  return html;
}

}  // namespace pd::ui

// Builds the range row, the three view tabs and the proposal row, then fills the issue lists;
// FillIssues runs last because it needs both combo boxes to exist.
TfrmTolAssistant::TfrmTolAssistant(QWidget* parent, QString title, pd::ui::TTolEvaluate evaluate,
                                   pd::TLotIssue* issues)
    : QDialog(parent), title_(std::move(title)), evaluate_(std::move(evaluate)), issues_(issues) {
  setObjectName(QStringLiteral("frmTolAssistant"));
  setWindowTitle(title_);
  resize(760, 560);
  auto* layout = new QVBoxLayout(this);

  auto* range = new QHBoxLayout;
  cbxIssue1_ = new QComboBox(this);
  cbxIssue1_->setObjectName(QStringLiteral("cbxIssue1"));
  cbxIssue2_ = new QComboBox(this);
  cbxIssue2_->setObjectName(QStringLiteral("cbxIssue2"));
  auto* stat = new QPushButton(U("统计"), this);
  stat->setObjectName(QStringLiteral("btnStat"));
  // Not auto-default, so the button never becomes the default when it gets focus, and Enter keeps
  // going to the dialog's default button instead of running the statistics.
  stat->setAutoDefault(false);
  range->addWidget(new QLabel(U("起始期号："), this));
  range->addWidget(cbxIssue1_);
  range->addWidget(new QLabel(U("截止期号："), this));
  range->addWidget(cbxIssue2_);
  range->addWidget(stat);
  range->addStretch(1);
  layout->addLayout(range);

  auto* views = new QTabWidget(this);
  views->setObjectName(QStringLiteral("tabViews"));
  txtTable_ = new QTextBrowser(views);
  txtTable_->setObjectName(QStringLiteral("txtTable"));
  chtTrend_ = NewChartView(QStringLiteral("chtTrend"), title_ + U(" 容错走势"), views);
  chtDistribution_ = NewChartView(QStringLiteral("chtDistribution"), title_ + U(" 容错分布"), views);
  views->addTab(txtTable_, U("统计表"));
  views->addTab(chtTrend_, U("走势图"));
  views->addTab(chtDistribution_, U("分布图"));
  layout->addWidget(views, 1);

  auto* bottom = new QHBoxLayout;
  edtResult_ = new QLineEdit(this);
  edtResult_->setObjectName(QStringLiteral("edtResult"));
  bottom->addWidget(new QLabel(U("建议容错范围："), this));
  bottom->addWidget(edtResult_);
  bottom->addStretch(1);
  bottom->addWidget(pd::ui::OkCancelButtons(this));
  layout->addLayout(bottom);

  connect(stat, &QPushButton::clicked, this, &TfrmTolAssistant::Stat);
  FillIssues();
}

// Offers only issues whose result is not blank, in the order ListIssues gives them, and both lists
// get the same entries. With 100 drawn issues the start list is set to index 29 and the end list
// to index 0; with 5 drawn issues, to 4 and 0.
void TfrmTolAssistant::FillIssues() {
  if (issues_ == nullptr) return;
  QStringList drawn;
  for (const auto& info : issues_->ListIssues(true, std::nullopt))
    if (!QString::fromStdString(info.Result).trimmed().isEmpty()) drawn << Q(info.LotIssue);
  cbxIssue1_->addItems(drawn);
  cbxIssue2_->addItems(drawn);
  if (drawn.isEmpty()) return;
  // The newest issues, from the older end to the newest.
  cbxIssue1_->setCurrentIndex(std::min<int>(kDefaultRange, static_cast<int>(drawn.size())) - 1);
  cbxIssue2_->setCurrentIndex(0);
}

void TfrmTolAssistant::Stat() {
  // Does nothing without an issue source or evaluate function, or when either list has no
  // selection, as happens when no issue has been drawn.
  if (issues_ == nullptr || !evaluate_ || cbxIssue1_->currentIndex() < 0 || cbxIssue2_->currentIndex() < 0) return;
  const std::vector<pd::TDraw> draws =
      issues_->DrawsBetween(cbxIssue1_->currentText().toStdString(), cbxIssue2_->currentText().toStdString());
  // The previous statistics are replaced as a whole; ShowStats redraws every view from stats_.
  stats_ = evaluate_(draws);
  ShowStats();
}

void TfrmTolAssistant::ShowStats() {
  txtTable_->setHtml(pd::ui::TolTableHtml(title_, stats_));
  edtResult_->setText(Q(stats_.proposal));

  QChart* trend = chtTrend_->chart();
  // Cleared first so each run starts from an empty chart; with no rows the trend stays empty.
  pd::ui::ClearChart(trend);
  if (!stats_.rows.empty()) {
    auto* line = new QLineSeries;
    // Starting at 0 and 1 keeps 0 and 1 in view even when all values lie above or below them.
    // Example: values 0.5 to 3.2 give low 0 and high 3.2, so the y axis runs from 0 to 5.
    double low = 0;
    double high = 1;
    for (size_t i = 0; i < stats_.rows.size(); ++i) {
      const double y = static_cast<double>(stats_.rows[i].value) / 10000.0;
      line->append(static_cast<double>(i + 1), y);
      low = std::min(low, y);
      high = std::max(high, y);
    }
    trend->addSeries(line);
    // The x axis spans at least 1..2, so a single row still gets an axis with width.
    auto* x = pd::ui::WholeAxis(1, std::max<double>(2, static_cast<double>(stats_.rows.size())));
    auto* y = pd::ui::WholeAxis(std::floor(low), std::ceil(high) + 1);
    trend->addAxis(x, Qt::AlignBottom);
    trend->addAxis(y, Qt::AlignLeft);
    line->attachAxis(x);
    line->attachAxis(y);
  }

  QChart* distribution = chtDistribution_->chart();
  pd::ui::ClearChart(distribution);
  const std::vector<int> counts = pd::ui::TolDistribution(stats_);
  // last is the highest value with a non-zero count and the chart stops there; when nothing was
  // counted the chart stays empty.
  int last = -1;
  for (int v = 0; v < static_cast<int>(counts.size()); ++v)
    if (counts[static_cast<size_t>(v)] > 0) last = v;
  if (last < 0) return;
  // most starts at 1 so the y axis never collapses to 0..0.
  int most = 1;
  for (int v = 0; v <= last; ++v) most = std::max(most, counts[static_cast<size_t>(v)]);
  QAbstractSeries* series = nullptr;
  QAbstractAxis* x = nullptr;
  // With last = 40 there are 41 bars, one each for 0 to 40; from last = 41 on, the counts are
  // drawn as a line over 0..last.
  if (last <= kMaxDistributionBars) {
    // Few values: one labelled bar per value.
    auto* set = new QBarSet(U("期数"));
    QStringList categories;
    for (int v = 0; v <= last; ++v) {
      *set << counts[static_cast<size_t>(v)];
      categories << QString::number(v);
    }
    auto* bars = new QBarSeries;
    bars->append(set);
    auto* axis = new QBarCategoryAxis;
    axis->append(categories);
    series = bars;
    x = axis;
  } else {
    auto* line = new QLineSeries;
    for (int v = 0; v <= last; ++v) line->append(v, counts[static_cast<size_t>(v)]);
    series = line;
    x = pd::ui::WholeAxis(0, last);
  }
  distribution->addSeries(series);
  auto* y = pd::ui::WholeAxis(0, most);
  distribution->addAxis(x, Qt::AlignBottom);
  distribution->addAxis(y, Qt::AlignLeft);
  series->attachAxis(x);
  series->attachAxis(y);
}

QString TfrmTolAssistant::Result() const { return edtResult_->text(); }

bool TfrmTolAssistant::AskForFilter(QWidget* parent, const std::string& kind, const QStringList& lines,
                                    pd::TLotIssue* issues, int& min, int& max) {
  // A fresh filter of the kind, so that the window's own is left as it is.
  auto factory = std::make_shared<pd::TFilterFactory>();
  pd::TFilter* filter = factory->FindOrCreate(kind);
  filter->Condition = lines.join(QStringLiteral("\r\n")).toStdString();
  // The condition is the lines joined with CRLF. Empty lines, or a condition that Prepare refuses,
  // end with the warning before any window opens.
  if (lines.isEmpty() || !pd::Prepare(*filter)) {
    pd::ui::Messenger().Warn(QString::fromUtf8("过滤条件为空或设置错误，请检查后重试！"));
    return false;
  }
  // The lambda holds a copy of the shared pointer, so the factory lives as long as the window
  // keeps the evaluate function; the message from TolStatsForFilter is dropped.
  const auto evaluate = [factory, filter](const std::vector<pd::TDraw>& draws) {
    pd::TTolStats stats;
    std::string message;
    pd::TolStatsForFilter(*filter, draws, stats, message);
    return stats;
  };
  QString result;
  if (!Ask(parent, QString::fromStdString(kind) + QString::fromUtf8(" 历史容错统计"), evaluate, issues, result))
    return false;
  // Needs a "~" after at least one character. "3~8" gives 3 and 8; "~8", "3-8" or a non-number on
  // either side gives false and leaves min and max as they were.
  const qsizetype tilde = result.indexOf(QLatin1Char('~'));
  if (tilde < 1) return false;
  bool okMin = false, okMax = false;
  const int low = result.left(tilde).toInt(&okMin);
  const int high = result.mid(tilde + 1).toInt(&okMax);
  if (!okMin || !okMax) return false;
  min = low;
  max = high;
  return true;
}

bool TfrmTolAssistant::Ask(QWidget* parent, const QString& title, pd::ui::TTolEvaluate evaluate,
                           pd::TLotIssue* issues, QString& result) {
  // The result is read only when the window is accepted; on cancel, result is left unchanged.
  TfrmTolAssistant form(parent, title, std::move(evaluate), issues);
  if (form.exec() != QDialog::Accepted) return false;
  result = form.Result();
  return true;
}
