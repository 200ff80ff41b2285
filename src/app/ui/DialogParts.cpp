/*
 * Helpers for the small dialogs: a standard OK/Cancel box wired to the dialog, a 0..max count
 * list, and a group list kept in step with a TMaskGroup vector by index, where removal erases from
 * the vector and then redraws the list.
 */
#include "app/ui/DialogParts.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QListWidget>
#include <QPushButton>

namespace pd::ui {

QDialogButtonBox* OkCancelButtons(QDialog* dialog) {
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
  buttons->button(QDialogButtonBox::Ok)->setText(QString::fromUtf8("确定"));
  buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("btnOK"));
  buttons->button(QDialogButtonBox::Cancel)->setText(QString::fromUtf8("取消"));
  buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("btnCancel"));
  QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
  return buttons;
}

void FillCountList(QComboBox* list, int max) {
  list->clear();
  // Adds max + 1 items, so each item's index equals its count. A max of 0 gives only "0", and a
  // negative max leaves the list empty.
  for (int v = 0; v <= max; ++v) list->addItem(QString::number(v));
}

void ShowMaskGroups(QListWidget* list, const std::vector<TMaskGroup>& groups) {
  list->clear();
  // Each group is passed alone to GroupDanTuoText, so list row i always shows groups[i].
  for (const auto& g : groups) list->addItem(QString::fromStdString(GroupDanTuoText({g})));
}

bool RemoveCurrentGroup(QListWidget* list, std::vector<TMaskGroup>& groups) {
  const int row = list->currentRow();
  // currentRow is -1 when no row is current. The upper bound also refuses a row the vector no
  // longer has.
  if (row < 0 || row >= static_cast<int>(groups.size())) return false;
  groups.erase(groups.begin() + row);
  // Redrawing after the erase keeps the list rows matched to the shifted vector indices.
  ShowMaskGroups(list, groups);
  return true;
}

}  // namespace pd::ui
