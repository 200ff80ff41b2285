#include "construct/ui/FsKeepSetForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "base/ui/DialogParts.h"

namespace {

QString U(const char* text) { return QString::fromUtf8(text); }

}  // namespace

TfrmFsKeepSet::TfrmFsKeepSet(bool withMask, QWidget* parent) : QDialog(parent), withMask_(withMask) {
  setObjectName(QStringLiteral("frmFsKeepSet"));
  setWindowTitle(U("复式胆注选择"));
  auto* layout = new QVBoxLayout(this);

  auto* guarantee = new QHBoxLayout;
  guarantee->addWidget(new QLabel(U("缩水方式："), this));
  cbxGuarantee_ = new QComboBox(this);
  cbxGuarantee_->setObjectName(withMask ? QStringLiteral("cbxJDSS") : QStringLiteral("cbxBZSS"));
  cbxGuarantee_->addItems({U("中14保13"), U("中14保12"), U("中14保11")});
  guarantee->addWidget(cbxGuarantee_);
  guarantee->addStretch(1);
  layout->addLayout(guarantee);

  grpMask_ = new QGroupBox(U("保留复式的场次"), this);
  auto* grid = new QGridLayout(grpMask_);
  for (int p = 0; p < 14; ++p) {
    checks_[p] = new QCheckBox(QString::number(p + 1), grpMask_);
    checks_[p]->setObjectName(QStringLiteral("chkMatch%1").arg(p + 1));
    grid->addWidget(checks_[p], p / 7, p % 7);
  }
  auto* all = new QPushButton(U("全选"), grpMask_);
  all->setObjectName(QStringLiteral("btnSelectAll"));
  auto* none = new QPushButton(U("全清"), grpMask_);
  none->setObjectName(QStringLiteral("btnClearAll"));
  grid->addWidget(all, 2, 0, 1, 2);
  grid->addWidget(none, 2, 2, 1, 2);
  connect(all, &QPushButton::clicked, this, [this] {
    for (QCheckBox* box : checks_) box->setChecked(true);
  });
  connect(none, &QPushButton::clicked, this, [this] {
    for (QCheckBox* box : checks_) box->setChecked(false);
  });
  layout->addWidget(grpMask_);
  grpMask_->setVisible(withMask);

  layout->addWidget(pd::ui::OkCancelButtons(this));
}

void TfrmFsKeepSet::SetText(const QString& text) {
  const int colon = text.indexOf(QLatin1Char(':'));
  const QString guarantee = colon < 0 ? text : text.left(colon);
  const int at = cbxGuarantee_->findText(guarantee.trimmed());
  if (at >= 0) cbxGuarantee_->setCurrentIndex(at);
  const QString mask = colon < 0 ? QString() : text.mid(colon + 1).trimmed();
  if (mask.size() == 14)
    for (int p = 0; p < 14; ++p) checks_[p]->setChecked(mask[p] == QLatin1Char('Y') || mask[p] == QLatin1Char('y'));
}

QString TfrmFsKeepSet::Text() const {
  QString text = cbxGuarantee_->currentText();
  if (!withMask_) return text;
  QString mask;
  for (const QCheckBox* box : checks_) mask += box->isChecked() ? QLatin1Char('Y') : QLatin1Char('n');
  return text + QLatin1Char(':') + mask;
}

bool TfrmFsKeepSet::Ask(QWidget* parent, bool withMask, QString& text) {
  TfrmFsKeepSet form(withMask, parent);
  form.SetText(text);
  if (form.exec() != QDialog::Accepted) return false;
  text = form.Text();
  return true;
}
