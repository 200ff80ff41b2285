#pragma once

// The settings windows of the odds filters: "胜负赔率过滤" (TfrmEuroBetFltSet)
// and "分组赔率过滤" (TfrmOddFzFltSet). Both carry the odds grid with the
// condition's own copy of the odds, which "导入数据" (the odds picker of the
// data maintenance window), "导入文件" and "保存文件" (".pl" files) fill and keep.

#include <QDialog>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "model/unt_LotteryDef.h"

class QCheckBox;
class TfraFltLines;
class TfraLevelTol;
class TfraFltSimulate;
class QBoxLayout;
class QDialogButtonBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QRadioButton;
class TfraBetEdit;

namespace pd {
class TdmLottery;
class TExtIniFile;
class TLotIssue;
}

// What the odds windows take from the main window.
struct TOddsFilterContext {
  pd::TdmLottery* dm = nullptr;  // for "导入数据"; none: the button is off
  pd::TLotIssue* issues = nullptr;  // past draws for "容错助手" and "模拟过滤"'s "历史"
  pd::TExtIniFile* ini = nullptr;   // remembers the bet of "模拟过滤"
  QString issue;                 // the current issue: the picker's issue, "保存文件"'s default name
  QStringList teams;             // "主队 VS 客队" per match, for the grid's rows
  QString userFolder;            // where "导入文件" and "保存文件" start
  pd::TMatchFlags activeMatches = AllMatches();  // the match boxes that can be ticked
  // "过滤助手" of "分组赔率过滤": asked with the indicator name, ":" and the
  // mask, it answers "lower~upper" (empty: cancelled). None: the button is off.
  std::function<QString(const QString& key)> assistant;

  static pd::TMatchFlags AllMatches() {
    pd::TMatchFlags all;
    all.fill(true);
    return all;
  }
};

// The odds part both windows share.
class TfrmOddsFltSet : public QDialog {
  Q_OBJECT

 public:
  // Opens the window of `kindName` ("胜负赔率过滤" or "分组赔率过滤") on
  // `condition`; when the user confirms, `condition` takes the window's text
  // (lines joined by CR LF) and the answer is true. False at once for any
  // other kind name.
  static bool Ask(QWidget* parent, const std::string& kindName, const TOddsFilterContext& context,
                  QString& condition);

  // The grid's odds text (every cell followed by "#").
  QString OddsText() const;
  void SetOddsText(const QString& text);
  // "导入文件" and "保存文件" once the file is chosen.
  bool ImportFile(const QString& fileName);
  bool SaveFile(const QString& fileName);
  // The window's condition; empty (with the message shown) when it is incomplete.
  virtual QString Text() const = 0;
  virtual void SetText(const QString& condition) = 0;
  void accept() override;
  // ".flt" files of one filter (the kind's name as the key).
  bool SaveTo(const QString& fileName);
  bool LoadFrom(const QString& fileName);
  // "容错助手": the window's lines over past draws; a chosen range becomes the level tolerance.
  void ToleranceAssistant();
  TfraFltSimulate* Simulation() const { return simulate_; }  // the page "模拟过滤"

 protected:
  TfrmOddsFltSet(const std::string& kindName, const TOddsFilterContext& context, QWidget* parent);
  // The grid with its three buttons, for the derived window's layout.
  QWidget* OddsPanel() const { return oddsPanel_; }
  // The grid's odds when complete; empty with "对不起，请输入完整的胜负赔率数据！" otherwise.
  QString CompleteOdds() const;
  virtual void OddsChanged() {}
  // The level tolerance line the window writes from now on.
  virtual void SetLevelTolerance(int min, int max) = 0;
  // "容错助手", "保存" and "调出" above `buttons` in `column`, "帮 助" among
  // the buttons, then the page "模拟过滤" (`lines`: the condition list, if
  // any). The derived window's constructor calls it last.
  void FinishLayout(QBoxLayout* column, QDialogButtonBox* buttons, QListWidget* lines);

  std::string kind_;
  TOddsFilterContext context_;
  TfraBetEdit* fraOdds_;

 private:
  QWidget* oddsPanel_;
  TfraFltSimulate* simulate_ = nullptr;
};

// "胜负赔率过滤": the sum of the bet's odds and the matches taken at the
// first, second and third choice.
class TfrmEuroBetFltSet : public TfrmOddsFltSet {
  Q_OBJECT

 public:
  explicit TfrmEuroBetFltSet(const TOddsFilterContext& context, QWidget* parent = nullptr);
  QString Text() const override;
  void SetText(const QString& condition) override;

 protected:
  void OddsChanged() override;
  void SetLevelTolerance(int min, int max) override;

 private:
  QCheckBox* chkSum_;
  QLineEdit* edtSumMin_;
  QLineEdit* edtSumMax_;
  std::array<QCheckBox*, 3> chkChoice_{};
  std::array<QGroupBox*, 3> grpChoice_{};
  std::array<std::array<QCheckBox*, 15>, 3> chkHits_{};
  std::array<QLineEdit*, 3> edtChoice_{};
  QStringList header_;  // tolerance lines of the condition, kept as they were
};

// "分组赔率过滤": lines of an odds indicator over a group of matches.
class TfrmOddFzFltSet : public TfrmOddsFltSet {
  Q_OBJECT

 public:
  explicit TfrmOddFzFltSet(const TOddsFilterContext& context, QWidget* parent = nullptr);
  QString Text() const override;
  void SetText(const QString& condition) override;
  QStringList Lines() const;
  // The line the controls describe; empty (with the message shown) when they are incomplete.
  QString LineFromControls() const;
  void SetMatches(const QString& mask);
  // "一赔均值：" for the ticked matches.
  void ShowLowestAverage();

 public slots:
  void AddLine();      // "添加 =>"
  void ReplaceLine();  // "替换 >= "
  void DeleteLines();  // "删除 <="
  void ClearLines();   // "全删 <<"
  void LoadLine(int row);
  void Assistant();  // "过滤助手"

 protected:
  void OddsChanged() override { ShowLowestAverage(); }
  void SetLevelTolerance(int min, int max) override;

 private:
  QString Mask() const;
  void ShowPosition();

  std::array<QCheckBox*, 14> chkMatch_{};
  QComboBox* cbxIndicator_;
  QLineEdit* edtMin_;
  QLineEdit* edtMax_;
  QRadioButton* rbKeep_;
  QRadioButton* rbDelete_;
  QLabel* lblLowAvg_;
  QListWidget* lstCondition_;
  TfraFltLines* lines_;
  TfraLevelTol* tolerance_;
};
