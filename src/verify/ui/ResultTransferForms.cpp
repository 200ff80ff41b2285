#include "verify/ui/ResultTransferForms.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "base/ui/DialogParts.h"
#include "base/ui/Help.h"
#include "base/ui/TeamLabel.h"
#include "base/ui/Desktop.h"
#include "base/ui/Messenger.h"
#include "results/unt_ResultImport.h"
#include "verify/unt_ResultTools.h"

#include <chrono>
#include <random>

namespace {

QString U(const char* text) { return QString::fromUtf8(text); }
const char kCodes[3] = {'3', '1', '0'};

}  // namespace

// ---- TfraLotCodeCheck ----

TfraLotCodeCheck::TfraLotCodeCheck(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("fraCodeCheck"));
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(0, 0, 0, 0);
  for (int p = 0; p < 14; ++p) {
    checks_[p] = new QCheckBox(this);
    checks_[p]->setObjectName(QStringLiteral("chkMatch%1").arg(p + 1));
    grid->addWidget(checks_[p], p % 7, p / 7);
  }
  SetTeams({});
}

void TfraLotCodeCheck::SetTeams(const QStringList& teams) {
  const QStringList texts = pd::ui::CompleteTeams(teams);
  for (int p = 0; p < 14; ++p) checks_[p]->setText(QStringLiteral("[%1] ").arg(p + 1, 2, 10, QLatin1Char('0')) + texts[p]);
}

QString TfraLotCodeCheck::Mask() const {
  QString mask;
  for (QCheckBox* box : checks_)
    mask += box->isChecked() && box->isEnabled() && !box->isHidden() ? QLatin1Char('Y') : QLatin1Char('n');
  return mask;
}

void TfraLotCodeCheck::SetMask(const QString& mask) {
  for (int p = 0; p < 14; ++p) checks_[p]->setChecked(p < mask.size() && mask[p] == QLatin1Char('Y'));
}

void TfraLotCodeCheck::SetAll(bool checked) {
  for (QCheckBox* box : checks_)
    if (box->isEnabled()) box->setChecked(checked);
}

// ---- TfrmFieldSelect ----

TfrmFieldSelect::TfrmFieldSelect(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmFieldSelect"));
  setWindowTitle(U("场次选择"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(U("选择要输出的场次："), this));
  fraCheck_ = new TfraLotCodeCheck(this);
  layout->addWidget(fraCheck_);
  auto* row = new QHBoxLayout;
  auto* nine = new QPushButton(U("江西9场"), this);
  nine->setObjectName(QStringLiteral("btnNine"));
  nine->setAutoDefault(false);
  connect(nine, &QPushButton::clicked, this, [this] { fraCheck_->SetMask(QStringLiteral("YYYYYYYYYnnnnn")); });
  row->addWidget(nine);
  auto* randomNine = new QPushButton(U("机选9场"), this);
  randomNine->setObjectName(QStringLiteral("btnRandomNine"));
  randomNine->setAutoDefault(false);
  connect(randomNine, &QPushButton::clicked, this, [this] {
    std::mt19937 rng(static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    fraCheck_->SetMask(QString::fromStdString(pd::RandomNineMask(rng)));
  });
  row->addWidget(randomNine);
  for (const auto& [name, caption, checked] :
       {std::tuple{"btnSelectAll", "全选", true}, std::tuple{"btnClearAll", "全清", false}}) {
    auto* button = new QPushButton(U(caption), this);
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoDefault(false);
    connect(button, &QPushButton::clicked, this, [this, checked = checked] { fraCheck_->SetAll(checked); });
    row->addWidget(button);
  }
  row->addStretch(1);
  layout->addLayout(row);
  chkAutoFill_ = new QCheckBox(U("未选择场次以 # 号补齐"), this);
  chkAutoFill_->setObjectName(QStringLiteral("chkAutoFill"));
  chkAutoFill_->setChecked(true);
  layout->addWidget(chkAutoFill_);
  QDialogButtonBox* buttons = pd::ui::OkCancelButtons(this);
  buttons->button(QDialogButtonBox::Ok)->setText(U("确 定"));
  buttons->button(QDialogButtonBox::Cancel)->setText(U("取 消"));
  buttons->addButton(pd::ui::HelpButton(this, 3095), QDialogButtonBox::HelpRole);
  layout->addWidget(buttons);
}

void TfrmFieldSelect::SetTeams(const QStringList& teams) { fraCheck_->SetTeams(teams); }
QString TfrmFieldSelect::Mask() const { return fraCheck_->Mask(); }
bool TfrmFieldSelect::AutoFill() const { return chkAutoFill_->isChecked(); }

bool TfrmFieldSelect::Ask(QWidget* parent, const QStringList& teams, QString& mask, bool& autoFill) {
  TfrmFieldSelect form(parent);
  form.SetTeams(teams);
  if (form.exec() != QDialog::Accepted) return false;
  mask = form.Mask();
  autoFill = form.AutoFill();
  return true;
}

// ---- TfrmImport13 ----

TfrmImport13::TfrmImport13(const QString& folder, QWidget* parent) : QDialog(parent), folder_(folder) {
  setObjectName(QStringLiteral("frmImport13"));
  setWindowTitle(U("13场足彩投注结果文件导入"));
  auto* layout = new QGridLayout(this);
  layout->addWidget(new QLabel(U("投注结果文件："), this), 0, 0);
  edtFile_ = new QLineEdit(this);
  edtFile_->setObjectName(QStringLiteral("edtFile"));
  edtFile_->setMinimumWidth(320);
  layout->addWidget(edtFile_, 0, 1);
  auto* browse = new QPushButton(U("浏览..."), this);
  browse->setObjectName(QStringLiteral("btnBrowse"));
  browse->setAutoDefault(false);
  connect(browse, &QPushButton::clicked, this, &TfrmImport13::Browse);
  layout->addWidget(browse, 0, 2);

  layout->addWidget(new QLabel(U("插入位置："), this), 1, 0);
  cbxPosition_ = new QComboBox(this);
  cbxPosition_->setObjectName(QStringLiteral("cbxPosition"));
  for (int p = 1; p <= 14; ++p) cbxPosition_->addItem(U("第%1场").arg(p));
  cbxPosition_->setCurrentIndex(13);
  auto* codeRow = new QHBoxLayout;
  codeRow->addWidget(cbxPosition_);
  codeRow->addSpacing(12);
  codeRow->addWidget(new QLabel(U("插入结果："), this));
  for (int k = 0; k < 3; ++k) {
    chkCodes_[k] = new QCheckBox(QString(QLatin1Char(kCodes[k])), this);
    chkCodes_[k]->setObjectName(QStringLiteral("chkCode") + QLatin1Char(kCodes[k]));
    codeRow->addWidget(chkCodes_[k]);
  }
  codeRow->addStretch(1);
  layout->addLayout(codeRow, 1, 1, 1, 2);
  layout->addWidget(pd::ui::OkCancelButtons(this), 2, 0, 1, 3);
}

QString TfrmImport13::FileName() const { return edtFile_->text().trimmed(); }
int TfrmImport13::Position() const { return cbxPosition_->currentIndex() + 1; }

QString TfrmImport13::Codes() const {
  QString codes;
  for (int k = 2; k >= 0; --k)
    if (chkCodes_[k]->isChecked()) codes += QLatin1Char(kCodes[k]);
  return codes;
}

void TfrmImport13::accept() {
  if (FileName().isEmpty() || !QFileInfo(FileName()).isFile()) {
    pd::ui::Messenger().Warn(U(pd::kImportFileMissingMessage));
    return;
  }
  if (Codes().isEmpty()) {
    pd::ui::Messenger().Warn(U(pd::kImportNoCodeMessage));
    return;
  }
  QDialog::accept();
}

void TfrmImport13::Browse() {
  const QString file = QFileDialog::getOpenFileName(this, windowTitle(), folder_,
                                                    pd::ui::QtFileFilter(U("投注结果文件(*.zc)|*.zc")));
  if (!file.isEmpty()) edtFile_->setText(file);
}
