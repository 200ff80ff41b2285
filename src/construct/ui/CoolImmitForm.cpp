#include "construct/ui/CoolImmitForm.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "base/ui/DialogParts.h"
#include "construct/ui/LotFsChipFrame.h"
#include "construct/unt_SelectionEntry.h"

namespace {

QString U(const char* text) { return QString::fromUtf8(text); }

}  // namespace

TfrmCoolImmit::TfrmCoolImmit(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmCoolImmit"));
  setWindowTitle(U("冷号注水"));
  auto* layout = new QVBoxLayout(this);
  fraCool_ = new TfraLotFsChip(this);
  fraCool_->setObjectName(QStringLiteral("fraCool"));
  layout->addWidget(fraCool_);

  auto* limits = new QHBoxLayout;
  cbxMin_ = new QComboBox(this);
  cbxMin_->setObjectName(QStringLiteral("cbxMin"));
  cbxMax_ = new QComboBox(this);
  cbxMax_->setObjectName(QStringLiteral("cbxMax"));
  pd::ui::FillCountList(cbxMin_, 12);
  pd::ui::FillCountList(cbxMax_, 12);
  cbxMin_->setCurrentIndex(0);
  cbxMax_->setCurrentIndex(2);
  limits->addWidget(cbxMin_);
  limits->addWidget(new QLabel(U("≤冷号个数≤"), this));
  limits->addWidget(cbxMax_);
  limits->addStretch(1);
  layout->addLayout(limits);

  layout->addWidget(pd::ui::OkCancelButtons(this));
}

TfrmCoolImmit::~TfrmCoolImmit() = default;

void TfrmCoolImmit::Setup(const QString& selection, const QString& saved) {
  fraCool_->SetSelection(QString::fromStdString(pd::ColdImmitStartSelection(selection.toStdString())));
  std::string cold;
  int min = 0, max = 0;
  if (!pd::ParseColdImmitText(saved.toStdString(), cold, min, max)) return;
  fraCool_->Clear();
  fraCool_->SetSelection(QString::fromStdString(cold));
  cbxMin_->setCurrentIndex(min);
  cbxMax_->setCurrentIndex(max);
}

QString TfrmCoolImmit::Text() const {
  return QString::fromStdString(
      pd::ColdImmitText(fraCool_->GetSelection().toStdString(), cbxMin_->currentIndex(), cbxMax_->currentIndex()));
}

bool TfrmCoolImmit::Ask(QWidget* parent, const QString& selection, QString& text) {
  TfrmCoolImmit form(parent);
  form.Setup(selection, text);
  if (form.exec() != QDialog::Accepted) return false;
  text = form.Text();
  return true;
}
