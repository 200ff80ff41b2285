#pragma once

// Pieces the small settings dialogs share.

#include <vector>

#include "construct/unt_SelectionEntry.h"

class QComboBox;
class QDialog;
class QDialogButtonBox;
class QListWidget;

namespace pd::ui {

// "确定" (btnOK) and "取消" (btnCancel), wired to the dialog's accept and reject.
QDialogButtonBox* OkCancelButtons(QDialog* dialog);

// The counts 0 .. max as the items of a limit list.
void FillCountList(QComboBox* list, int max);

// The group list of the group dialogs: one "mask:min-max" line per group.
void ShowMaskGroups(QListWidget* list, const std::vector<TMaskGroup>& groups);
// Removes the group of the list's current row; false when no row is current.
bool RemoveCurrentGroup(QListWidget* list, std::vector<TMaskGroup>& groups);

}  // namespace pd::ui
