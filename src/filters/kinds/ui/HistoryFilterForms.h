#pragma once

// The settings windows of the filters that compare bets with past draws or a
// reference bet: "开奖记录过滤" (for "开奖历史过滤"), "号码遗传过滤",
// "历史指标排除过滤" and "相同指标过滤". Each carries the filter's tolerance
// ("本级容错") and its single-filter files (".flt", the caption as the key).

#include <QDialog>
#include <QString>
#include <QStringList>

#include <array>
#include <memory>
#include <string>
#include <vector>

class QCheckBox;
class TfraFltLines;
class TfraLevelTol;
class TfraFltSimulate;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QRadioButton;
class QTableWidget;
class TfraLotDsChip;

namespace pd {
class TExtIniFile;
class TLotIssue;
}  // namespace pd

// What the history windows take from the main window.
struct THistoryFilterContext {
  pd::TLotIssue* issues = nullptr;  // the issue history; none: no past issues are listed
  QString issue;                    // the current issue: the past issues are those before it
  pd::TExtIniFile* ini = nullptr;   // for "历史走势" (with issues); none: the button is off
  QString userFolder;               // where the file dialogs start
};

// A past issue as the windows list it.
struct TPastIssue {
  QString issue;
  QString result;  // trimmed; empty when not drawn
};

class TfrmHistoryFltSet : public QDialog {
  Q_OBJECT

 public:
  // Opens the window of `kindName` ("开奖历史过滤", "号码遗传过滤",
  // "历史指标排除过滤" or "相同指标过滤") on `condition`; when the user
  // confirms, `condition` takes the window's text (lines joined by CR LF) and
  // the answer is true. False at once for any other kind name.
  static bool Ask(QWidget* parent, const std::string& kindName, const THistoryFilterContext& context,
                  QString& condition);
  // The window of a kind, or null for another name.
  static std::unique_ptr<TfrmHistoryFltSet> Create(const std::string& kindName, const THistoryFilterContext& context,
                                                   QWidget* parent = nullptr);

  // The condition: the tolerance line when on, then the kind's lines.
  QString Text() const;
  void SetText(const QString& condition);
  // Single-filter files once the file is chosen.
  bool SaveTo(const QString& fileName);
  bool LoadFrom(const QString& fileName);
  // The issues before the current one, newest first, all of them with or without a result.
  const std::vector<TPastIssue>& PastIssues() const { return past_; }
  TfraFltSimulate* Simulation() const { return simulate_; }  // the page "模拟过滤"
  // "容错助手": the kind's lines over past draws; a chosen range ticks the tolerance row.
  void ToleranceAssistant();

 protected:
  TfrmHistoryFltSet(const std::string& kindName, const QString& caption, const THistoryFilterContext& context,
                    QWidget* parent);
  // The kind's lines and their loading (tolerance lines already taken off).
  virtual QStringList KindLines() const = 0;
  virtual void SetKindLines(const std::vector<std::string>& lines) = 0;
  // The tolerance row, the file buttons and "确 定"/"关 闭" for the layout.
  QWidget* BottomPanel();
  // A list of the past issues (lstIssue), first preselected.
  QListWidget* IssueList();
  // The page "模拟过滤" beside the controls; the derived window's constructor calls it last.
  void AddSimulation(QListWidget* lines);

  std::string kind_;
  QString caption_;
  THistoryFilterContext context_;
  std::vector<TPastIssue> past_;

 private:
  TfraLevelTol* tolerance_ = nullptr;
  TfraFltSimulate* simulate_ = nullptr;
};

// The condition list with its tools, shared by the windows that build lines.
class TfrmHistoryLinesFltSet : public TfrmHistoryFltSet {
  Q_OBJECT

 public:
  QStringList Lines() const;
  // The line the controls describe; empty (with the message shown) when incomplete.
  virtual QString LineFromControls() const = 0;

 public slots:
  void AddLine();      // "添加 =>"
  void ReplaceLine();  // "替换 >= "
  void DeleteLines();  // "删除 <="
  void ClearLines();   // "全删 <<"

 protected:
  using TfrmHistoryFltSet::TfrmHistoryFltSet;
  QStringList KindLines() const override { return Lines(); }
  void SetKindLines(const std::vector<std::string>& lines) override;
  // The list (lstCondition) with its position label and the four tools.
  QWidget* ListPanel(bool askRepeats);
  // Appends the lines not already present.
  void AddNew(const QStringList& lines);
  void ShowPosition();

  QListWidget* lstCondition_ = nullptr;

 private:
  TfraFltLines* lines_ = nullptr;
  bool askRepeats_ = false;
};

// "开奖历史过滤": the ten distance boxes and the grid of past results.
class TfrmKjRecFltSet : public TfrmHistoryFltSet {
  Q_OBJECT

 public:
  explicit TfrmKjRecFltSet(const THistoryFilterContext& context, QWidget* parent = nullptr);

 protected:
  QStringList KindLines() const override;
  void SetKindLines(const std::vector<std::string>& lines) override;

 private:
  std::array<QCheckBox*, 10> chkDistance_{};
  QTableWidget* grdResult_;
};

// "号码遗传过滤": a past result's codes, changed at will, and a hit range.
class TfrmCodeInheritFltSet : public TfrmHistoryLinesFltSet {
  Q_OBJECT

 public:
  explicit TfrmCodeInheritFltSet(const THistoryFilterContext& context, QWidget* parent = nullptr);
  QString LineFromControls() const override;

 private:
  QComboBox* cbxType_;
  QListWidget* lstIssue_;
  TfraLotDsChip* fraChip_;
  QComboBox* cbxMin_;
  QComboBox* cbxMax_;
};

// "历史指标排除过滤": indicator values of past results.
class TfrmHisItemFltSet : public TfrmHistoryLinesFltSet {
  Q_OBJECT

 public:
  explicit TfrmHisItemFltSet(const THistoryFilterContext& context, QWidget* parent = nullptr);
  QString LineFromControls() const override;
  // One line per indicator for `count` issues from the chosen one on.
  void AddIndicators(int count);

 private:
  QListWidget* lstIssue_;
  TfraLotDsChip* fraChip_;
  QComboBox* cbxIndicator_;
};

// "相同指标过滤": bets whose ticked indicators equal those of a reference bet.
class TfrmSameItemFltSet : public TfrmHistoryLinesFltSet {
  Q_OBJECT

 public:
  explicit TfrmSameItemFltSet(const THistoryFilterContext& context, QWidget* parent = nullptr);
  QString LineFromControls() const override;
  void AddEachItem();  // "全部单项"
  // "批量单注" once the file is chosen: one line per single bet in it.
  bool AddBetsOfFile(const QString& fileName);

 private:
  // The reference when it is a single bet; empty with the message shown otherwise.
  QString Reference() const;
  QStringList Ticked() const;

  QLineEdit* edtChip_;
  QListWidget* lstItem_;
  QRadioButton* rbKeep_;
  QRadioButton* rbDelete_;
};
