#pragma once

// The settings window of the group filters (caption = the kind's name): lines
// of an indicator over a group of matches (two groups for "分组场次差值过滤")
// kept inside ("保留") or outside ("滤除") a range, with the list tools the
// table-driven kinds share and the tolerance of the filter.

#include <QDialog>
#include <QString>
#include <QStringList>

#include <functional>
#include <string>

class QCheckBox;
class TfraFltLines;
class TfraLevelTol;
class TfraFltSimulate;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace pd {
class TExtIniFile;
class TLotIssue;
}

class TfrmGroupFltSet : public QDialog {
  Q_OBJECT

 public:
  // `kindName` one of the group kinds; `previousResult` gives the previous
  // issue's result for "上期 =>" (may be empty).
  TfrmGroupFltSet(const std::string& kindName, std::function<std::string()> previousResult,
                  QWidget* parent = nullptr);
  // The issue history for the tolerance assistant (none: the assistant has no draws).
  void SetIssues(pd::TLotIssue* issues) { issues_ = issues; }  // before SetBatchContext
  TfraFltSimulate* Simulation() const { return simulate_; }  // the page "模拟过滤"
  // The settings file and current issue for "▲批量过滤助手" (none: the button is off).
  void SetBatchContext(pd::TExtIniFile* ini, const QString& currentIssue);

  // The condition: the tolerance line when on, then the lines, joined by CR LF.
  QString Text() const;
  void SetText(const QString& condition);
  QStringList Lines() const;
  // The line the controls describe; empty (with the message shown) when they are incomplete.
  QString LineFromControls() const;
  void SetMatches(const QString& maskA, const QString& maskB = {});

  static bool Ask(QWidget* parent, const std::string& kindName, std::function<std::string()> previousResult,
                  pd::TLotIssue* issues, QString& condition, pd::TExtIniFile* ini = nullptr,
                  const QString& currentIssue = {});
  // Files of one filter (".flt", the caption as the key).
  bool SaveTo(const QString& fileName);
  bool LoadFrom(const QString& fileName);

 public slots:
  void AddLine();        // "添加 =>"
  void ReplaceLine();    // "替换 >= "
  void DeleteLines();    // "删除 <="
  void ClearLines();     // "全删 <<"
  void AddAll();         // "全部 =>"
  void AddPrevious();    // "上期 =>"
  void MoveBound(bool lower, int step);  // "下限加1" …
  void LoadLine(int row);
  void ToleranceAssistant();  // "容错助手"
  void BatchAssistant();      // "▲批量过滤助手"
  void FilterAssistant();     // "过滤助手": the line's values over past draws
  void accept() override;

 private:
  void IndicatorChanged();
  void ShowPosition();
  QString Mask(bool groupB) const;
  bool Bounds(int& low, int& high) const;

  std::string kind_;
  int groupKind_ = 0;
  bool twoGroups_ = false;
  std::function<std::string()> previous_;
  pd::TLotIssue* issues_ = nullptr;
  pd::TExtIniFile* ini_ = nullptr;
  QString currentIssue_;
  QPushButton* btnBatAssistant_ = nullptr;
  QPushButton* btnFltAssistant_ = nullptr;
  QCheckBox* matchA_[14];
  QCheckBox* matchB_[14];
  QComboBox* cbxIndicator_;
  QComboBox* cbxMin_;
  QComboBox* cbxMax_;
  QRadioButton* rbKeep_;
  QRadioButton* rbDelete_;
  QListWidget* lstCondition_;
  TfraLevelTol* tolerance_;
  TfraFltSimulate* simulate_ = nullptr;
  TfraFltLines* lines_;
};
