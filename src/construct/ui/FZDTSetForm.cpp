#include "construct/ui/FZDTSetForm.h"

#include <algorithm>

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
constexpr int kPositions = pd::TSelectionEntry::kPositions;

}  // namespace

TfrmFZDTSet::TfrmFZDTSet(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmFZDTSet"));
  setWindowTitle(U("分组胆拖设置"));
  auto* layout = new QVBoxLayout(this);

  auto* matches = new QGroupBox(U("场次选择"), this);
  auto* matchGrid = new QGridLayout(matches);
  for (int p = 0; p < kPositions; ++p) {
    checks_[p] = new QCheckBox(QString::number(p + 1), matches);
    checks_[p]->setObjectName(QStringLiteral("chkMatch%1").arg(p + 1));
    matchGrid->addWidget(checks_[p], p / 7, p % 7);
    connect(checks_[p], &QCheckBox::toggled, this, &TfrmFZDTSet::MaskChanged);
  }
  layout->addWidget(matches);

  auto* limits = new QHBoxLayout;
  cbxMin_ = new QComboBox(this);
  cbxMin_->setObjectName(QStringLiteral("cbxMin"));
  cbxMax_ = new QComboBox(this);
  cbxMax_->setObjectName(QStringLiteral("cbxMax"));
  auto* add = new QPushButton(U("添加"), this);
  add->setObjectName(QStringLiteral("btnAdd"));
  auto* remove = new QPushButton(U("删除"), this);
  remove->setObjectName(QStringLiteral("btnDelete"));
  limits->addWidget(cbxMin_);
  limits->addWidget(new QLabel(U("≤胆码个数≤"), this));
  limits->addWidget(cbxMax_);
  limits->addStretch(1);
  limits->addWidget(add);
  limits->addWidget(remove);
  layout->addLayout(limits);

  lstGroup_ = new QListWidget(this);
  lstGroup_->setObjectName(QStringLiteral("lstGroup"));
  lstGroup_->setMinimumHeight(140);
  layout->addWidget(lstGroup_, 1);

  layout->addWidget(pd::ui::OkCancelButtons(this));

  connect(add, &QPushButton::clicked, this, &TfrmFZDTSet::AddGroup);
  connect(remove, &QPushButton::clicked, this, &TfrmFZDTSet::DeleteGroup);
  MaskChanged();
}

TfrmFZDTSet::~TfrmFZDTSet() = default;

void TfrmFZDTSet::MaskChanged() {
  int count = 0;
  for (QCheckBox* check : checks_) count += check->isChecked();
  const int min = cbxMin_->currentIndex();
  pd::ui::FillCountList(cbxMin_, count);
  pd::ui::FillCountList(cbxMax_, count);
  cbxMin_->setCurrentIndex(std::clamp(min, 0, count));
  cbxMax_->setCurrentIndex(count);  // a changed group starts with its full range
}

void TfrmFZDTSet::AddGroup() {
  pd::TMaskGroup group;
  for (QCheckBox* check : checks_) group.mask += check->isChecked() ? 'Y' : 'n';
  group.min = cbxMin_->currentIndex();
  group.max = cbxMax_->currentIndex();
  if (pd::MaskCount(group.mask) == 0 || group.min > group.max) return;
  groups_.push_back(group);
  ShowGroups();
}

void TfrmFZDTSet::DeleteGroup() { pd::ui::RemoveCurrentGroup(lstGroup_, groups_); }

void TfrmFZDTSet::ShowGroups() { pd::ui::ShowMaskGroups(lstGroup_, groups_); }

void TfrmFZDTSet::SetText(const QString& text) {
  pd::ParseGroupDanTuoText(text.toStdString(), groups_);
  ShowGroups();
}

QString TfrmFZDTSet::Text() const { return QString::fromStdString(pd::GroupDanTuoText(groups_)); }

bool TfrmFZDTSet::Ask(QWidget* parent, QString& text) {
  TfrmFZDTSet form(parent);
  form.SetText(text);
  if (form.exec() != QDialog::Accepted) return false;
  text = form.Text();
  return true;
}
