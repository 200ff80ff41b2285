#pragma once

// "容错助手": evaluates a condition (one filter, or the whole condition list)
// against the draws of a chosen range of past issues and proposes a tolerance
// range "min~max". The window does not know what is evaluated: the caller
// hands it a function from the draws to their statistics.

#include <QDialog>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "filters/engine/unt_TolAssistant.h"

class QChartView;
class QComboBox;
class QLineEdit;
class QTextBrowser;

namespace pd {
class TLotIssue;
}

namespace pd::ui {

// How the window turns the draws of the chosen range into statistics.
using TTolEvaluate = std::function<pd::TTolStats(const std::vector<pd::TDraw>&)>;

// The highest value the distribution counts.
inline constexpr int kTolDistributionMax = 500;

// A value in units of 1/10000 as a number with at most four decimals and no
// trailing zeros: 20000 -> "2", 25000 -> "2.5", -1 -> "-0.0001".
QString TolValueText(std::int64_t value);

// How many rows have each whole value 0 .. kTolDistributionMax (the value
// divided by 10000, rounded down); values below 0 or above the maximum are
// not counted. Always kTolDistributionMax + 1 entries.
std::vector<int> TolDistribution(const pd::TTolStats& stats);

// The table view: header "期号", "开奖结果" and the title, one row per draw,
// and the "合计" row with minimum, maximum and average.
QString TolTableHtml(const QString& title, const pd::TTolStats& stats);

}  // namespace pd::ui

class TfrmTolAssistant : public QDialog {
  Q_OBJECT

 public:
  // `issues` may be null: the window then has no range to choose and "统计"
  // does nothing.
  TfrmTolAssistant(QWidget* parent, QString title, pd::ui::TTolEvaluate evaluate, pd::TLotIssue* issues);

  // The proposal edit's text.
  QString Result() const;
  // The statistics of the last "统计" (empty before it).
  const pd::TTolStats& Stats() const { return stats_; }

  // Runs the window modally; on "确定" gives true and the proposal edit's text.
  static bool Ask(QWidget* parent, const QString& title, pd::ui::TTolEvaluate evaluate, pd::TLotIssue* issues,
                  QString& result);

  // The assistant for one filter of `kind` made from the window's `lines`
  // (without the tolerance line): warns and gives false when they do not
  // prepare; on "确定" with a proposal "min~max" gives true and the bounds.
  static bool AskForFilter(QWidget* parent, const std::string& kind, const QStringList& lines,
                           pd::TLotIssue* issues, int& min, int& max);

  // How many of the newest drawn issues the default range spans.
  static constexpr int kDefaultRange = 30;

 public slots:
  // "统计": evaluates the draws between the two chosen issues and shows them.
  void Stat();

 private:
  void FillIssues();
  void ShowStats();

  QString title_;
  pd::ui::TTolEvaluate evaluate_;
  pd::TLotIssue* issues_;
  pd::TTolStats stats_;
  QComboBox* cbxIssue1_;
  QComboBox* cbxIssue2_;
  QTextBrowser* txtTable_;
  QChartView* chtTrend_;
  QChartView* chtDistribution_;
  QLineEdit* edtResult_;
};
