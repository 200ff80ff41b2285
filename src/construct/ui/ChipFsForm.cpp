#include "construct/ui/ChipFsForm.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "base/ui/DialogParts.h"
#include "construct/ui/LotFsChipFrame.h"

namespace {
QString U(const char* text) { return QString::fromUtf8(text); }
}  // namespace

TfrmChipFs::TfrmChipFs(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmChipFs"));
  setWindowTitle(U("投注复式"));
  auto* layout = new QVBoxLayout(this);
  fraChip_ = new TfraLotFsChip(this);
  layout->addWidget(fraChip_);
  lblSummary_ = new QLabel(U("您选择了 0 个号码，共 0 注"), this);
  lblSummary_->setObjectName(QStringLiteral("lblSummary"));
  layout->addWidget(lblSummary_);
  fraChip_->SetInfoLabel(lblSummary_);
  if (lblSummary_->text().isEmpty()) lblSummary_->setText(U("您选择了 0 个号码，共 0 注"));
  connect(fraChip_, &TfraLotFsChip::changed, this, [this] {
    if (lblSummary_->text().isEmpty()) lblSummary_->setText(U("您选择了 0 个号码，共 0 注"));
  });

  // The back-fill windows come with the odds and media data maintenance.
  auto* row = new QHBoxLayout;
  for (const auto& [name, caption] : {std::pair{"btnOddsFill", "赔率回填"}, std::pair{"btnMediaFill", "媒体回填"}}) {
    auto* button = new QPushButton(U(caption), this);
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoDefault(false);
    button->setEnabled(false);
    button->setToolTip(U("该功能尚未提供"));
    row->addWidget(button);
  }
  row->addStretch(1);
  row->addWidget(pd::ui::OkCancelButtons(this));
  layout->addLayout(row);
}

void TfrmChipFs::SetTeams(const QStringList& teams) { fraChip_->SetTeams(teams); }

void TfrmChipFs::SetSelection(const QString& text) { fraChip_->SetSelection(text); }

QString TfrmChipFs::Selection() const { return fraChip_->GetSelection(); }

bool TfrmChipFs::Ask(QWidget* parent, QString& selection, const QStringList& teams) {
  TfrmChipFs form(parent);
  form.SetTeams(teams);
  form.SetSelection(selection);
  if (form.exec() != QDialog::Accepted) return false;
  selection = form.Selection();
  return true;
}
