#include "base/ui/DialogParts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QRadioButton>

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
  for (int v = 0; v <= max; ++v) list->addItem(QString::number(v));
}

QPushButton* Button(QWidget* parent, const char* name, const char* caption) {
  auto* button = new QPushButton(QString::fromUtf8(caption), parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setAutoDefault(false);
  return button;
}

QPushButton* MenuButton(QWidget* parent, const char* name, const char* caption, QMenu** menu) {
  QPushButton* button = Button(parent, name, caption);
  *menu = new QMenu(button);
  button->setMenu(*menu);
  return button;
}

void FitColumns(QTableView* grid) {
  QHeaderView* header = grid->horizontalHeader();
  header->setMinimumSectionSize(24);
  grid->resizeColumnsToContents();
  header->setStretchLastSection(true);
}

QComboBox* CountList(QWidget* parent, const char* name, int current) {
  auto* list = new QComboBox(parent);
  list->setObjectName(QString::fromLatin1(name));
  FillCountList(list, 14);
  list->setCurrentIndex(current);
  return list;
}

QRadioButton* Radio(QWidget* parent, const char* name, const char* caption, bool on) {
  auto* radio = new QRadioButton(QString::fromUtf8(caption), parent);
  radio->setObjectName(QString::fromLatin1(name));
  radio->setChecked(on);
  return radio;
}

QLineEdit* Edit(QWidget* parent, const char* name) { return Edit(parent, name, QString()); }

QLineEdit* Edit(QWidget* parent, const char* name, const QString& text) {
  auto* edit = new QLineEdit(text, parent);
  edit->setObjectName(QString::fromLatin1(name));
  return edit;
}

QCheckBox* Check(QWidget* parent, const char* name, const char* caption, bool on) {
  auto* box = new QCheckBox(QString::fromUtf8(caption), parent);
  box->setObjectName(QString::fromLatin1(name));
  box->setChecked(on);
  return box;
}

}  // namespace pd::ui
