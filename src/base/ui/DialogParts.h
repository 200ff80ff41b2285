#pragma once

// Pieces the windows share: named controls (the name is the objectName that
// tests and stored layouts find them by), dialog buttons, count lists.

class QCheckBox;
class QComboBox;
class QDialog;
class QDialogButtonBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QString;
class QWidget;

namespace pd::ui {

// "确定" (btnOK) and "取消" (btnCancel), wired to the dialog's accept and reject.
QDialogButtonBox* OkCancelButtons(QDialog* dialog);

// The counts 0 .. max as the items of a limit list.
void FillCountList(QComboBox* list, int max);

// A push button that is never the dialog's default.
QPushButton* Button(QWidget* parent, const char* name, const char* caption);
// A list of the counts 0 .. 14 with `current` chosen.
QComboBox* CountList(QWidget* parent, const char* name, int current);
QRadioButton* Radio(QWidget* parent, const char* name, const char* caption, bool on = false);
QLineEdit* Edit(QWidget* parent, const char* name);
QLineEdit* Edit(QWidget* parent, const char* name, const QString& text);
QCheckBox* Check(QWidget* parent, const char* name, const char* caption, bool on = false);

}  // namespace pd::ui
