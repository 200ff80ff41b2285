#pragma once

// Pieces the small settings dialogs share.

class QComboBox;
class QDialog;
class QDialogButtonBox;

namespace pd::ui {

// "确定" (btnOK) and "取消" (btnCancel), wired to the dialog's accept and reject.
QDialogButtonBox* OkCancelButtons(QDialog* dialog);

// The counts 0 .. max as the items of a limit list.
void FillCountList(QComboBox* list, int max);

}  // namespace pd::ui
