#include "construct/ui/FZDJSetForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "base/ui/DialogParts.h"
#include "construct/ui/MaskGroupList.h"

namespace {

QString U(const char* text) { return QString::fromUtf8(text); }

}  // namespace

TfrmFZDJSet::TfrmFZDJSet(const std::string& matchMask, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmFZDJSet"));
  setWindowTitle(U("分组叠加设置"));
  auto* layout = new QVBoxLayout(this);

  auto* codes = new QGroupBox(U("号码选择"), this);
  auto* grid = new QGridLayout(codes);
  const char* places[3] = {"首", "次", "末"};
  for (int l = 0; l < 3; ++l) {
    auto* toggle = new QPushButton(U(places[l]), codes);
    toggle->setObjectName(QStringLiteral("btnPlace%1").arg(l + 1));
    toggle->setAutoDefault(false);
    grid->addWidget(toggle, l + 1, 0);
    connect(toggle, &QPushButton::clicked, this, [this, l] { TogglePlace(l); });
  }
  for (int p = 0; p < 14; ++p) {
    grid->addWidget(new QLabel(QString::number(p + 1), codes), 0, p + 1, Qt::AlignCenter);
    const bool inMask = p >= static_cast<int>(matchMask.size()) || matchMask[static_cast<size_t>(p)] == 'Y' ||
                        matchMask[static_cast<size_t>(p)] == 'y';
    for (int l = 0; l < 3; ++l) {
      checks_[p][l] = new QCheckBox(codes);
      checks_[p][l]->setObjectName(QStringLiteral("chkTeam%1%2").arg(p + 1).arg(l + 1));
      checks_[p][l]->setEnabled(inMask);
      grid->addWidget(checks_[p][l], l + 1, p + 1, Qt::AlignCenter);
    }
  }
  layout->addWidget(codes);

  auto* limits = new QHBoxLayout;
  auto* all = new QPushButton(U("全选"), this);
  all->setObjectName(QStringLiteral("btnSelectAll"));
  auto* none = new QPushButton(U("全清"), this);
  none->setObjectName(QStringLiteral("btnClearAll"));
  connect(all, &QPushButton::clicked, this, [this] { SetAll(true); });
  connect(none, &QPushButton::clicked, this, [this] { SetAll(false); });
  cbxMin_ = new QComboBox(this);
  cbxMin_->setObjectName(QStringLiteral("cbxMin"));
  cbxMax_ = new QComboBox(this);
  cbxMax_->setObjectName(QStringLiteral("cbxMax"));
  pd::ui::FillCountList(cbxMin_, 14);
  pd::ui::FillCountList(cbxMax_, 14);
  cbxMax_->setCurrentIndex(14);
  auto* add = new QPushButton(U("添加"), this);
  add->setObjectName(QStringLiteral("btnAdd"));
  auto* remove = new QPushButton(U("删除"), this);
  remove->setObjectName(QStringLiteral("btnDelete"));
  limits->addWidget(all);
  limits->addWidget(none);
  limits->addStretch(1);
  limits->addWidget(cbxMin_);
  limits->addWidget(new QLabel(U("≤出现个数≤"), this));
  limits->addWidget(cbxMax_);
  limits->addWidget(add);
  limits->addWidget(remove);
  layout->addLayout(limits);

  lstGroup_ = new QListWidget(this);
  lstGroup_->setObjectName(QStringLiteral("lstGroup"));
  lstGroup_->setMinimumHeight(120);
  layout->addWidget(lstGroup_, 1);

  layout->addWidget(pd::ui::OkCancelButtons(this));
  connect(add, &QPushButton::clicked, this, &TfrmFZDJSet::AddGroup);
  connect(remove, &QPushButton::clicked, this, &TfrmFZDJSet::DeleteGroup);
}

void TfrmFZDJSet::TogglePlace(int place) {
  QCheckBox* first = nullptr;
  for (auto& position : checks_)
    if (position[place]->isEnabled()) {
      first = position[place];
      break;
    }
  if (first == nullptr) return;
  const bool checked = !first->isChecked();
  for (auto& position : checks_)
    if (position[place]->isEnabled()) position[place]->setChecked(checked);
}

void TfrmFZDJSet::SetAll(bool checked) {
  for (auto& position : checks_)
    for (QCheckBox* box : position)
      if (box->isEnabled()) box->setChecked(checked);
}

void TfrmFZDJSet::AddGroup() {
  pd::TMaskGroup group;
  for (auto& position : checks_)
    for (QCheckBox* box : position) group.mask += box->isEnabled() && box->isChecked() ? 'Y' : 'n';
  group.min = cbxMin_->currentIndex();
  group.max = cbxMax_->currentIndex();
  if (group.mask.find('Y') == std::string::npos || group.min > group.max) return;
  groups_.push_back(group);
  ShowGroups();
}

void TfrmFZDJSet::DeleteGroup() { pd::ui::RemoveCurrentGroup(lstGroup_, groups_); }

void TfrmFZDJSet::ShowGroups() { pd::ui::ShowMaskGroups(lstGroup_, groups_); }

void TfrmFZDJSet::SetText(const QString& text) {
  pd::ParseGroupOverlayText(text.toStdString(), groups_);
  ShowGroups();
}

QString TfrmFZDJSet::Text() const { return QString::fromStdString(pd::GroupDanTuoText(groups_)); }

bool TfrmFZDJSet::Ask(QWidget* parent, const std::string& matchMask, QString& text) {
  TfrmFZDJSet form(matchMask, parent);
  form.SetText(text);
  if (form.exec() != QDialog::Accepted) return false;
  text = form.Text();
  return true;
}
