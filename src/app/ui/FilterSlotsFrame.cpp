#include "app/ui/FilterSlotsFrame.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <string>

namespace {
QString U(const char* text) { return QString::fromUtf8(text); }
}  // namespace

TfrmFilterSlots::TfrmFilterSlots(int page, QWidget* parent) : QFrame(parent) {
  setObjectName(QStringLiteral("frmSupFlt%1").arg(page + 1));
  QGridLayout* grid = Heads(page);
  for (const pd::app::TFilterSlotDef& def : pd::app::FilterSlots())
    if (def.page == page) AddRow(grid, def.number, U(def.caption), U(def.kindName));
  Finish(grid);
}

TfrmFilterSlots::TfrmFilterSlots(const std::vector<std::string>& plugins, QWidget* parent) : QFrame(parent) {
  setObjectName(QStringLiteral("frmSupFltPlugin"));
  QGridLayout* grid = Heads(2);
  int number = pd::app::kFilterSlotCount;
  for (const std::string& name : plugins) AddRow(grid, ++number, QString::fromStdString(name), U("过滤插件"));
  if (plugins.empty()) {
    auto* note = new QLabel(U("尚未注册过滤插件。请在“过滤”菜单的“过滤插件管理”中添加，重新启动软件后生效。"), this);
    note->setObjectName(QStringLiteral("lblNoPlugin"));
    note->setWordWrap(true);
    grid->addWidget(note, 1, 0, 1, 4);
    rowLines_ = 1;
  }
  Finish(grid);
}

QGridLayout* TfrmFilterSlots::Heads(int page) {
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(4, 4, 4, 4);
  grid->setVerticalSpacing(2);
  auto* select = new QPushButton(U("选择"), this);
  select->setObjectName(QStringLiteral("btnSupSelect%1").arg(page + 1));
  auto* tolerance = new QPushButton(U("容错"), this);
  tolerance->setObjectName(QStringLiteral("btnSupErr%1").arg(page + 1));
  for (QPushButton* head : {select, tolerance}) head->setFlat(true);
  grid->addWidget(select, 0, 0);
  grid->addWidget(new QLabel(U("过滤条件"), this), 0, 1);
  grid->addWidget(tolerance, 0, 2);
  connect(select, &QPushButton::clicked, this, &TfrmFilterSlots::ToggleSelect);
  connect(tolerance, &QPushButton::clicked, this, &TfrmFilterSlots::ToggleTolerance);
  return grid;
}

void TfrmFilterSlots::AddRow(QGridLayout* grid, int number, const QString& caption, const QString& hint) {
  const QString n = QString::number(number);
  Row row{number, new QCheckBox(caption, this), new QLineEdit(this), new QCheckBox(this),
          new QPushButton(U("设置"), this)};
  row.tick->setObjectName("chkSupFlt" + n);
  row.tick->setToolTip(hint);
  row.edit->setObjectName("edtSupFlt" + n);
  row.tol->setObjectName("chkSupFltErr" + n);
  row.tol->setToolTip(U("容错"));
  row.button->setObjectName("btnSupFlt" + n);
  row.button->setToolTip(hint);
  const int line = ++rowLines_;
  grid->addWidget(row.tick, line, 0);
  grid->addWidget(row.edit, line, 1);
  grid->addWidget(row.tol, line, 2, Qt::AlignCenter);
  grid->addWidget(row.button, line, 3);
  connect(row.tick, &QCheckBox::toggled, this, [this] {
    UpdateEnabled();
    emit changed();
  });
  connect(row.edit, &QLineEdit::textEdited, this, &TfrmFilterSlots::changed);
  connect(row.tol, &QCheckBox::toggled, this, &TfrmFilterSlots::changed);
  connect(row.button, &QPushButton::clicked, this, [this, number] { emit settingsRequested(number); });
  rows_.push_back(row);
}

void TfrmFilterSlots::Finish(QGridLayout* grid) {
  grid->setColumnStretch(1, 1);
  grid->setRowStretch(rowLines_ + 1, 1);
  UpdateEnabled();
}

TfrmFilterSlots::~TfrmFilterSlots() = default;

void TfrmFilterSlots::GetStates(std::vector<pd::app::TFilterSlotState>& rows) const {
  for (const Row& row : rows_) {
    if (row.number > static_cast<int>(rows.size())) continue;
    rows[row.number - 1] = {row.tick->isChecked(), row.edit->text().trimmed().toStdString(),
                             row.tol->isChecked()};
  }
}

void TfrmFilterSlots::SetStates(const std::vector<pd::app::TFilterSlotState>& rows) {
  for (const Row& row : rows_) {
    const pd::app::TFilterSlotState state =
        row.number <= static_cast<int>(rows.size()) ? rows[row.number - 1] : pd::app::TFilterSlotState{};
    row.tick->setChecked(state.on);
    if (state.keepFields) continue;
    row.edit->setText(QString::fromStdString(state.text));
    row.tol->setChecked(state.tolerance);
  }
  UpdateEnabled();
}

void TfrmFilterSlots::SetTotalTolerance(bool on) {
  totalOn_ = on;
  UpdateEnabled();
}

void TfrmFilterSlots::ToggleSelect() {
  if (rows_.empty()) return;
  const bool on = !rows_.front().tick->isChecked();
  for (const Row& row : rows_) row.tick->setChecked(on);
}

void TfrmFilterSlots::ToggleTolerance() {
  if (rows_.empty()) return;
  const bool on = !rows_.front().tol->isChecked();
  for (const Row& row : rows_) row.tol->setChecked(on);
}

void TfrmFilterSlots::UpdateEnabled() {
  for (const Row& row : rows_) row.tol->setEnabled(totalOn_ && row.tick->isChecked());
}
