#pragma once

// The settings windows of the media filters:
//   "命中场次过滤" TfrmShotNumFltSet  selection, hit bounds, keep/delete per line
//   "平均命中过滤" TfrmShotAvgFltSet  an average range over a list of picks
// and the margin window "正确度批量命中范围设置" (TfrmAccuracySet) that
// "批量设置" opens.

#include <QDialog>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <string>

#include "filters/kinds/ui/PatternFilterForms.h"
#include "model/unt_LotteryDef.h"

class QComboBox;
class QLineEdit;
class QListWidget;
class QRadioButton;
class TfraLevelTol;
class TfraFltSimulate;
class TfraLotFsChip;

namespace pd {
class TdmLottery;
class TExtIniFile;
class TLotIssue;
}  // namespace pd

// What the media windows take from the main window.
struct TMediaFilterContext {
  pd::TLotIssue* issues = nullptr;  // "开奖结果", "容错助手", "历史统计" (none: no draws)
  pd::TExtIniFile* ini = nullptr;   // "ClearFlt4Load", margins of "批量设置", assistants (none: off)
  pd::TdmLottery* dm = nullptr;     // media data for "历史统计"
  QString currentIssue;
  QString selection;   // the main window's selection: prefills the selection entry
  QStringList teams;   // "主队 VS 客队" per match
  QString userFolder;  // where the file dialogs start
  pd::TMatchFlags activeMatches = TPatternFilterContext::AllMatches();

  TPatternFilterContext AsPatternContext() const;
};

class TfrmMediaFltSet {
 public:
  // Opens the window of `kindName` ("命中场次过滤" or "平均命中过滤") on
  // `condition`; when the user confirms, `condition` takes the window's text
  // (lines joined by CR LF) and the answer is true. False at once for any
  // other kind.
  static bool Ask(QWidget* parent, const std::string& kindName, const TMediaFilterContext& context,
                  QString& condition);
};

// "正确度批量命中范围设置": a selection and two margins (section "FltSet",
// keys "zqd_min" and "zqd_max", defaults "2.5" and "2.0").
class TfrmAccuracySet : public QDialog {
  Q_OBJECT

 public:
  TfrmAccuracySet(pd::TExtIniFile* ini, const QString& selection, const QStringList& teams, QWidget* parent = nullptr);
  QString Selection() const;
  // The margins in units of 1/10000 once accepted.
  int64_t MarginMin() const { return marginMin_; }
  int64_t MarginMax() const { return marginMax_; }
  // Checks both margins (0 to 14) and writes them back.
  void accept() override;

  static bool Ask(QWidget* parent, pd::TExtIniFile* ini, const QStringList& teams, QString& selection,
                  int64_t& marginMin, int64_t& marginMax);

 private:
  pd::TExtIniFile* ini_;
  TfraLotFsChip* fraChip_;
  QLineEdit* edtMin_;
  QLineEdit* edtMax_;
  int64_t marginMin_ = 0;
  int64_t marginMax_ = 0;
};

class TfrmShotNumFltSet : public TfrmPatternFltSet {
  Q_OBJECT

 public:
  explicit TfrmShotNumFltSet(const TMediaFilterContext& context, QWidget* parent = nullptr);
  QString LineFromControls() override;
  // "导入文件" once the file is chosen: every bet becomes a line.
  bool ImportFile(const QString& fileName);
  // "开奖结果": every drawn result becomes a line (after the question).
  void ImportResults();
  // "批量设置": asks for the selection and the margins, then applies them.
  void BatchSet();
  // Rewrites the range of every line from the expected hits of a bet drawn
  // from `chosen`; answers the number of lines changed.
  int ApplyAccuracy(const QString& chosen, int64_t marginMin, int64_t marginMax);

 protected:
  void LoadLine(const QString& line) override;

 private:
  QString Prefix() const;
  QString Range() const;

  TMediaFilterContext media_;
  TfraLotFsChip* fraChip_;
  QComboBox* cbxMin_;
  QComboBox* cbxMax_;
  QRadioButton* rbKeep_;
  QRadioButton* rbDelete_;
};

class TfrmShotAvgFltSet : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmShotAvgFltSet(const TMediaFilterContext& context, QWidget* parent = nullptr);

  // Minimum "~" maximum, CR LF, then the picks (after the tolerance line when ticked).
  QString Text() const;
  void SetText(const QString& condition);
  QStringList Picks() const;
  // "导入文件" once the file is chosen: every bet is added to the picks.
  bool ImportFile(const QString& fileName);
  // "历史统计": an answer "lower~upper" fills the two fields.
  void HistoryStatistics();
  // Takes an assistant's answer; false when it has no "~".
  bool TakeRange(const QString& answer);
  void accept() override;
  TfraFltSimulate* Simulation() const { return simulate_; }  // the page "模拟过滤"

 public slots:
  void AddPick();     // "添加 =>"
  void DeletePicks(); // "删除 <="
  void ClearPicks();  // "全删 <<"

 private:
  TMediaFilterContext context_;
  TfraLotFsChip* fraChip_;
  TfraLevelTol* tolerance_;
  QListWidget* lstPicks_;
  TfraFltSimulate* simulate_ = nullptr;
  QLineEdit* edtMin_;
  QLineEdit* edtMax_;
};
