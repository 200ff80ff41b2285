#pragma once

// Pieces the windows share: named controls (the name is the objectName that
// tests and stored layouts find them by), dialog buttons, count lists.

class QCheckBox;
class QComboBox;
class QDialog;
class QDialogButtonBox;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QString;
class QTableView;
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

// A push button that opens its menu (the menu is the button's child): sized
// like the other buttons of the row, its arrow included.
QPushButton* MenuButton(QWidget* parent, const char* name, const char* caption, QMenu** menu);

// Sizes a grid's columns to their header and cells, never below what the
// header needs; the last column takes the width left over. Call it after the
// rows are filled.
void FitColumns(QTableView* grid);

}  // namespace pd::ui
