#pragma once

// The page "模拟过滤" every filter settings window has: one bet judged line by
// line against the conditions being edited (a fresh filter of the window's
// kind), with the window's level tolerance and the level result, and the
// menu to copy, save and clear what it shows.

#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <string>

#include "filters/engine/unt_FltSimulate.h"

class QDialog;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;

namespace pd {
class TExtIniFile;
class TLotIssue;
}  // namespace pd

class TfraFltSimulate : public QWidget {
  Q_OBJECT

 public:
  // `text` gives the window's condition (its tolerance line, then its lines);
  // `lines` is the window's condition list, whose rows "删除选定过滤条件"
  // deletes (null: the button stays off).
  TfraFltSimulate(std::string kindName, std::function<QString()> text, QListWidget* lines, QWidget* parent = nullptr);

  // The settings file that remembers the bet (section "frmFltValidate", key "edtAChip").
  void SetSettings(pd::TExtIniFile* ini);
  // The past draws "历史" offers (null: the button is off).
  void SetIssues(pd::TLotIssue* issues);

  // "模拟过滤": false with the message shown when the bet or the condition is wrong.
  bool Simulate();
  // "删除选定过滤条件".
  void DeleteSelected();
  void CopyResults();                          // "复制校验结果"
  bool SaveResults(const QString& fileName);   // "保存校验结果" to that file
  void ClearResults();                         // "清除校验结果"
  const pd::TSimulation& Last() const { return last_; }

 private:
  void PickHistory();
  void Show();
  void SaveResultsAs();
  QStringList ListedLines() const;
  bool RowsAreLines() const;
  void UpdateDeleteButton();

  std::string kind_;
  std::function<QString()> text_;
  QListWidget* conditionList_;
  pd::TExtIniFile* ini_ = nullptr;
  pd::TLotIssue* issues_ = nullptr;
  pd::TSimulation last_;
  QStringList judgedLines_;  // the condition list when the rows were filled

  QLineEdit* edtAChip_;
  QPushButton* btnHistory_;
  QListWidget* lstItemText_;
  QListWidget* lstItemValue_;
  QLabel* lblErrors_;
  QLabel* lblLevelTol_;
  QLabel* lblResult_;
  QPushButton* btnDeleteSelected_;
  QMenu* mnuResults_;
};

namespace pd::ui {
// Puts the window's controls on a page "过滤设置" and adds the page
// "模拟过滤" beside it; answers the page's frame.
TfraFltSimulate* AddSimulationPage(QDialog* window, const std::string& kindName, std::function<QString()> text,
                                   QListWidget* lines);
// A window of its own (caption: the kind's name + " 模拟过滤") holding just the
// page, for conditions set outside a settings window (the common panel).
QDialog* SimulationWindow(QWidget* parent, const std::string& kindName, std::function<QString()> text,
                          pd::TExtIniFile* ini, pd::TLotIssue* issues);
}  // namespace pd::ui
