#pragma once

// Parts the table-driven filter windows share: the level tolerance row
// ("≤本级容错≤") and the condition list with its position label and list tools.

#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

class QPushButton;

namespace pd {
class TExtIniFile;
class TLotIssue;
}  // namespace pd

namespace pd::ui {
// A one-filter file (".flt") of the kind: written from `text`, or read into
// `condition`; false with the message shown.
bool SaveFltText(const QString& fileName, const std::string& kindName, const QString& text);
bool LoadFltText(const QString& fileName, const std::string& kindName, QString& condition);
// "保存" and "调出" of a one-filter file: the file dialogs (".flt" files in
// `folder`, `name` proposed for saving), then `saveTo` (a saved file is
// confirmed with "用户定义过滤条件保存成功!") or `loadFrom`.
void ConnectFltButtons(QWidget* owner, QPushButton* save, QPushButton* load, const QString& folder,
                       const QString& name, std::function<bool(const QString&)> saveTo,
                       std::function<bool(const QString&)> loadFrom);
// A condition line as a reader would say it: "K|"/"D|" as 保留/滤除 and a
// match mask ("Y"/"n" for the 14 matches) as the numbers of its matches.
QString LineHint(const QString& line);
}  // namespace pd::ui

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;

class TfraLevelTol : public QWidget {
  Q_OBJECT

 public:
  explicit TfraLevelTol(QWidget* parent = nullptr);

  bool On() const;
  void Set(bool on, int min, int max);
  // "E|min-max" in front of the lines when ticked and there are lines; joined by CR LF.
  QString Join(QStringList lines) const;
  // Takes a first tolerance line off the lines (ticking the row), else unticks it.
  void Take(std::vector<std::string>& lines);

 private:
  QCheckBox* chkLevelTol_;
  QComboBox* cbxLevelTolMin_;
  QComboBox* cbxLevelTolMax_;
};

class TfraFltLines : public QWidget {
  Q_OBJECT

 public:
  // `tolerance`: the row whose line leads the text (may be null).
  explicit TfraFltLines(TfraLevelTol* tolerance, QWidget* parent = nullptr);

  QListWidget* List() const { return lstCondition_; }

  QStringList Lines() const;
  void SetLines(const QStringList& lines);
  // The tolerance line when on, then the lines, joined by CR LF.
  QString Text() const;
  // Reads a condition (";" or line breaks between lines; a first "E|min-max" line is the tolerance).
  void SetText(const QString& condition);

  // "添加 =>": a line already listed asks "当前过滤条件已经存在，确实需要再次添加吗？" first when `askRepeat`.
  void AddLine(const QString& line, bool askRepeat = true);
  // "替换 >= ": the current line, or appended when none is current.
  void ReplaceLine(const QString& line);
  void DeleteLines();  // "删除 <="
  void ClearLines();   // "全删 <<"
  // Appends the lines not listed yet.
  void AddNew(const QStringList& lines);
  void ShowPosition();
  // Whether a filter of the kind can read the text; otherwise shows
  // "对不起，过滤条件设置错误，请检查！". An empty list is always accepted.
  bool Readable(const std::string& kindName) const;
  // Item hints ("显示提示"): each line's reading as its tool tip, on while the
  // setting "FltItemHint" (section "SYSTEM", default on) says so; the box is
  // written back to it when the list is closed.
  void SetHintSettings(pd::TExtIniFile* ini);
  bool HintsOn() const;
  ~TfraFltLines() override;
  // "▲批量过滤助手": fits the lines of `kindName` to the ranges the settings
  // window asks for, keeps the current row and tells how many lines changed.
  void RunBatchAssistant(const std::string& kindName, pd::TLotIssue* issues, pd::TExtIniFile& ini,
                         const QString& currentIssue);

 private:
  void ShowHints();

  TfraLevelTol* tolerance_;
  QListWidget* lstCondition_;
  QLabel* lblPosition_;
  QCheckBox* chkFltItemHint_;
  pd::TExtIniFile* hintSettings_ = nullptr;
};
