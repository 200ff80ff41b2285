#pragma once

// "分组叠加设置": groups of codes, three boxes per match (its first, second
// and third code), each group with how many matches of a bet may take one of
// its codes; the text is "mask42:min-max;...". Matches outside the match mask
// are disabled and written as "n".

#include <QDialog>
#include <QString>

#include <string>
#include <vector>

#include "construct/unt_SelectionEntry.h"

class QCheckBox;
class QComboBox;
class QListWidget;

class TfrmFZDJSet : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmFZDJSet(const std::string& matchMask, QWidget* parent = nullptr);

  // Loads a saved text; a text that does not parse leaves no groups.
  void SetText(const QString& text);
  QString Text() const;
  static bool Ask(QWidget* parent, const std::string& matchMask, QString& text);

 public slots:
  void AddGroup();     // "添加"
  void DeleteGroup();  // "删除"
  // "首", "次", "末": every enabled box of the place to the opposite of the
  // first enabled one's state.
  void TogglePlace(int place);
  void SetAll(bool checked);  // "全选" / "全清"

 private:
  void ShowGroups();

  std::vector<pd::TMaskGroup> groups_;
  QCheckBox* checks_[14][3];
  QComboBox* cbxMin_;
  QComboBox* cbxMax_;
  QListWidget* lstGroup_;
};
