#pragma once

// The settings windows of the pattern filters:
//   "冷门过滤"          TfrmCoolFltSet       selection, "≤冷门场次数≤" bounds
//   "定位过滤"          TfrmFreeFltSet       a "*"/"0"/"1"/"3" pattern per line
//   "交集滤除"/"交集保留" TfrmIntersectFltSet  a list of bets and selections
//   "数字特征过滤"      TfrmCodeEigenFltSet  size or parity pattern
//   "特征串过滤"        TfrmCharacterFltSet  a code string with "≤特征串个数≤"
//   "单注组合特征过滤"  TfrmChipCombFltSet   four tick boxes, no condition list
// The list windows share TfrmPatternFltSet: the condition list and its tools,
// the tolerance line, ".flt" files, "容错助手" and, for the kinds that fit
// ranges, "▲批量过滤助手".

#include <QDialog>
#include <QString>
#include <QStringList>

#include <functional>
#include <string>

#include "model/unt_LotteryDef.h"

class QCheckBox;
class TfraFltLines;
class TfraLevelTol;
class TfraFltSimulate;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class QVBoxLayout;
class TfraLotDsChip;
class TfraLotFsChip;

namespace pd {
class TExtIniFile;
class TLotIssue;
}  // namespace pd

// What the pattern windows take from the main window.
struct TPatternFilterContext {
  pd::TLotIssue* issues = nullptr;  // "容错助手", "▲批量过滤助手", "开奖结果" (none: no draws)
  pd::TExtIniFile* ini = nullptr;   // "ClearFlt4Load" and the batch assistant (none: it is off)
  QString currentIssue;             // the batch assistant's default issue
  QString selection;                // the main window's selection: prefills "冷门过滤"
  QStringList teams;                // "主队 VS 客队" per match, for the selection frames
  QString userFolder;               // where the file dialogs start
  pd::TMatchFlags activeMatches = AllMatches();  // matches that can be set
  // The previous issue's result, for "上期 =>" (empty: none).
  std::function<std::string()> previousResult;

  static pd::TMatchFlags AllMatches() {
    pd::TMatchFlags all;
    all.fill(true);
    return all;
  }
};

// Opens the window of `kindName` on `condition`; when the user confirms,
// `condition` takes the window's text and the answer is true. False at once
// for a kind that is not a pattern kind.
bool AskPatternFilter(QWidget* parent, const std::string& kindName, const TPatternFilterContext& context,
                      QString& condition);

// The list windows.
class TfrmPatternFltSet : public QDialog {
  Q_OBJECT

 public:
  static bool Ask(QWidget* parent, const std::string& kindName, const TPatternFilterContext& context,
                  QString& condition) {
    return AskPatternFilter(parent, kindName, context, condition);
  }

  // The tolerance line when ticked, then the lines, joined by CR LF.
  QString Text() const;
  void SetText(const QString& condition);
  QStringList Lines() const;
  // The line the controls describe; empty (with the message shown) when incomplete.
  virtual QString LineFromControls() = 0;
  TfraFltSimulate* Simulation() const { return simulate_; }  // the page "模拟过滤"
  // ".flt" files (the caption as the key).
  bool SaveTo(const QString& fileName);
  bool LoadFrom(const QString& fileName);

 public slots:
  void AddLine();      // "添加 =>"
  void ReplaceLine();  // "替换 >= "
  void DeleteLines();  // "删除 <="
  void ClearLines();   // "全删 <<"
  // "下限加1" … for the kinds with a "min~max" range, each bound within 0..14.
  void MoveBound(bool lower, int step);
  void ToleranceAssistant();  // "容错助手"
  void BatchAssistant();      // "▲批量过滤助手"
  void accept() override;

 protected:
  // `bounds`: the kind's lines end in "min~max"; `fits`: it fits ranges.
  TfrmPatternFltSet(const std::string& kindName, const TPatternFilterContext& context, bool bounds, bool fits,
                    QWidget* parent);
  // Lays out the kind's controls left of the list tools.
  void SetControls(QWidget* controls);
  // A button among the list tools, under "全删 <<".
  QPushButton* AddToolButton(const char* name, const char* caption);
  // Shows a selected line in the controls.
  virtual void LoadLine(const QString&) {}
  void AppendLines(const QStringList& lines);
  // Before an import into a non-empty list: "ClearFlt4Load" (section
  // "SYSTEM") 1 clears it, 2 keeps it, anything else asks.
  void ClearBeforeImport();
  void ShowPosition();

  std::string kind_;
  TPatternFilterContext context_;
  QListWidget* lstCondition_;

 private:
  QVBoxLayout* tools_;
  TfraLevelTol* tolerance_;
  TfraFltLines* lines_;
  QPushButton* btnBatAssistant_ = nullptr;
  QWidget* controlsSlot_;
  TfraFltSimulate* simulate_ = nullptr;
};

class TfrmCoolFltSet : public TfrmPatternFltSet {
  Q_OBJECT

 public:
  explicit TfrmCoolFltSet(const TPatternFilterContext& context, QWidget* parent = nullptr);
  QString LineFromControls() override;

 protected:
  void LoadLine(const QString& line) override;

 private:
  TfraLotFsChip* fraChip_;
  QComboBox* cbxMin_;
  QComboBox* cbxMax_;
};

class TfrmFreeFltSet : public TfrmPatternFltSet {
  Q_OBJECT

 public:
  explicit TfrmFreeFltSet(const TPatternFilterContext& context, QWidget* parent = nullptr);
  QString LineFromControls() override;
  // "导入文件" once the file is chosen: every single bet becomes a line.
  bool ImportFile(const QString& fileName);
  // "开奖结果": every drawn result becomes a line (after the question).
  void ImportResults();

 protected:
  void LoadLine(const QString& line) override;

 private:
  QString Prefix() const;

  TfraLotDsChip* fraChip_;
  QRadioButton* rbKeep_;
  QRadioButton* rbDelete_;
};

class TfrmIntersectFltSet : public TfrmPatternFltSet {
  Q_OBJECT

 public:
  TfrmIntersectFltSet(const std::string& kindName, const TPatternFilterContext& context, QWidget* parent = nullptr);
  QString LineFromControls() override;
  bool ImportFile(const QString& fileName);  // "导入文件" once the file is chosen
  bool SaveFile(const QString& fileName);    // "保存文件" once the file is chosen

 protected:
  void LoadLine(const QString& line) override;

 private:
  TfraLotFsChip* fraChip_;
};

class TfrmCodeEigenFltSet : public TfrmPatternFltSet {
  Q_OBJECT

 public:
  explicit TfrmCodeEigenFltSet(const TPatternFilterContext& context, QWidget* parent = nullptr);
  QString LineFromControls() override;
  void AddPrevious();  // "上期 =>"

 protected:
  void LoadLine(const QString& line) override;

 private:
  void FeatureChanged();

  QComboBox* cbxFeature_;
  QComboBox* lists_[14];
  QRadioButton* rbKeep_;
  QRadioButton* rbDelete_;
};

class TfrmCharacterFltSet : public TfrmPatternFltSet {
  Q_OBJECT

 public:
  explicit TfrmCharacterFltSet(const TPatternFilterContext& context, QWidget* parent = nullptr);
  QString LineFromControls() override;
  // "全部2码" (2) and "全部3码" (3): a line for every listed string of that length.
  void AddAllOfLength(int length);

 protected:
  void LoadLine(const QString& line) override;

 private:
  QComboBox* cbxCode_;
  QComboBox* cbxMin_;
  QComboBox* cbxMax_;
  QRadioButton* rbKeep_;
  QRadioButton* rbDelete_;
};

// "单注组合特征过滤": no list; one line per ticked box, each ended by ";".
class TfrmChipCombFltSet : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmChipCombFltSet(QWidget* parent = nullptr);
  QString Text() const;
  void SetText(const QString& condition);
  TfraFltSimulate* Simulation() const { return simulate_; }

 private:
  QCheckBox* chkSum_;
  QComboBox* cbxSum_;
  QCheckBox* chkCount_[3];
  QComboBox* cbxCount_[3];
  TfraFltSimulate* simulate_ = nullptr;
};
