#pragma once

// "分组胆拖设置": groups of matches, each with how many of them take the first
// code; the text is "mask:min-max;..." (TMaskGroup rules in pdcore).

#include <QDialog>
#include <QString>

#include <vector>

#include "construct/unt_SelectionEntry.h"

class QCheckBox;
class QComboBox;
class QListWidget;

class TfrmFZDTSet : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmFZDTSet(QWidget* parent = nullptr);
  ~TfrmFZDTSet() override;

  // Loads a saved text; a text that does not parse leaves no groups.
  void SetText(const QString& text);
  QString Text() const;

  // Runs the dialog modally with `text`; on acceptance gives true and the new text.
  static bool Ask(QWidget* parent, QString& text);

 public slots:
  void AddGroup();     // "添加"
  void DeleteGroup();  // "删除"

 private:
  void MaskChanged();
  void ShowGroups();

  std::vector<pd::TMaskGroup> groups_;
  QCheckBox* checks_[pd::TSelectionEntry::kPositions];
  QComboBox* cbxMin_;
  QComboBox* cbxMax_;
  QListWidget* lstGroup_;
};
