#include "filters/engine/ui/FltLinesFrame.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QListWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <string>
#include <vector>

#include "base/ui/Desktop.h"
#include "base/ui/DialogParts.h"
#include "base/ui/Messenger.h"
#include "base/unt_ExtIniFile.h"
#include "filters/engine/unt_Filter_Base.h"
#include "filters/engine/ui/BatFltSetForm.h"
#include "filters/engine/unt_Filter_Factory.h"

namespace {
QString U(const char* text) { return QString::fromUtf8(text); }
}  // namespace

TfraLevelTol::TfraLevelTol(QWidget* parent) : QWidget(parent) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  chkLevelTol_ = new QCheckBox(this);
  chkLevelTol_->setObjectName(QStringLiteral("chkLevelTol"));
  cbxLevelTolMin_ = new QComboBox(this);
  cbxLevelTolMin_->setObjectName(QStringLiteral("cbxLevelTolMin"));
  cbxLevelTolMax_ = new QComboBox(this);
  cbxLevelTolMax_->setObjectName(QStringLiteral("cbxLevelTolMax"));
  pd::ui::FillCountList(cbxLevelTolMin_, 42);
  pd::ui::FillCountList(cbxLevelTolMax_, 42);
  row->addWidget(chkLevelTol_);
  row->addWidget(cbxLevelTolMin_);
  row->addWidget(new QLabel(U("≤本级容错≤"), this));
  row->addWidget(cbxLevelTolMax_);
  row->addStretch(1);
}

bool TfraLevelTol::On() const { return chkLevelTol_->isChecked(); }

void TfraLevelTol::Set(bool on, int min, int max) {
  chkLevelTol_->setChecked(on);
  cbxLevelTolMin_->setCurrentIndex(std::clamp(min, 0, 42));
  cbxLevelTolMax_->setCurrentIndex(std::clamp(max, 0, 42));
}

QString TfraLevelTol::Join(QStringList lines) const {
  if (chkLevelTol_->isChecked() && !lines.isEmpty())
    lines.prepend(QStringLiteral("E|%1-%2").arg(cbxLevelTolMin_->currentIndex()).arg(cbxLevelTolMax_->currentIndex()));
  return lines.join(QStringLiteral("\r\n"));
}

void TfraLevelTol::Take(std::vector<std::string>& lines) {
  chkLevelTol_->setChecked(false);
  int32_t min = 0, max = 0;
  if (!lines.empty() && pd::ParseTolLine(lines.front(), 'e', min, max)) {
    Set(true, min, max);
    lines.erase(lines.begin());
  }
}

TfraFltLines::TfraFltLines(TfraLevelTol* tolerance, QWidget* parent) : QWidget(parent), tolerance_(tolerance) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  lstCondition_ = new QListWidget(this);
  lstCondition_->setObjectName(QStringLiteral("lstCondition"));
  lstCondition_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  lstCondition_->setMinimumWidth(300);
  layout->addWidget(lstCondition_, 1);
  auto* below = new QHBoxLayout;
  lblPosition_ = new QLabel(this);
  lblPosition_->setObjectName(QStringLiteral("lblPosition"));
  below->addWidget(lblPosition_, 1);
  chkFltItemHint_ = new QCheckBox(U("显示提示"), this);
  chkFltItemHint_->setObjectName(QStringLiteral("chkFltItemHint"));
  chkFltItemHint_->setChecked(true);
  below->addWidget(chkFltItemHint_);
  layout->addLayout(below);
  connect(lstCondition_, &QListWidget::currentRowChanged, this, &TfraFltLines::ShowPosition);
  QAbstractItemModel* model = lstCondition_->model();
  connect(model, &QAbstractItemModel::rowsInserted, this, &TfraFltLines::ShowHints);
  connect(model, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex&, const QModelIndex&,
                                                                 const QList<int>& roles) {
    if (roles.isEmpty() || roles.contains(Qt::DisplayRole)) ShowHints();
  });
  connect(chkFltItemHint_, &QCheckBox::toggled, this, &TfraFltLines::ShowHints);
  ShowPosition();
}

TfraFltLines::~TfraFltLines() {
  if (hintSettings_ != nullptr) hintSettings_->WriteBool("SYSTEM", "FltItemHint", chkFltItemHint_->isChecked());
}

void TfraFltLines::SetHintSettings(pd::TExtIniFile* ini) {
  hintSettings_ = ini;
  if (ini != nullptr) chkFltItemHint_->setChecked(ini->ReadBool("SYSTEM", "FltItemHint", true));
}

bool TfraFltLines::HintsOn() const { return chkFltItemHint_->isChecked(); }

void TfraFltLines::ShowHints() {
  const bool on = chkFltItemHint_->isChecked();
  const QSignalBlocker block(lstCondition_->model());
  for (int i = 0; i < lstCondition_->count(); ++i) {
    QListWidgetItem* item = lstCondition_->item(i);
    item->setToolTip(on ? pd::ui::LineHint(item->text()) : QString());
  }
}

QString pd::ui::LineHint(const QString& line) {
  QStringList parts;
  for (const QString& part : line.split(QLatin1Char(':'))) {
    QString reading = part;
    if (part.startsWith(QStringLiteral("K|"), Qt::CaseInsensitive)) {
      reading = U("保留 ") + part.mid(2);
    } else if (part.startsWith(QStringLiteral("D|"), Qt::CaseInsensitive)) {
      reading = U("滤除 ") + part.mid(2);
    } else {
      // A mask, or two masks joined by "-" (group A, group B).
      QStringList groups;
      for (const QString& mask : part.split(QLatin1Char('-'))) {
        if (mask.size() != 14 || mask.count(QLatin1Char('Y')) + mask.count(QLatin1Char('n')) != 14) {
          groups.clear();
          break;
        }
        QStringList matches;
        for (int m = 0; m < 14; ++m)
          if (mask[m] == QLatin1Char('Y')) matches << QString::number(m + 1);
        groups << U("场次 ") + matches.join(QLatin1Char(','));
      }
      if (!groups.isEmpty()) reading = groups.join(U(" 减 "));
    }
    parts << reading;
  }
  return parts.join(U("；"));
}

QStringList TfraFltLines::Lines() const {
  QStringList lines;
  for (int i = 0; i < lstCondition_->count(); ++i) lines << lstCondition_->item(i)->text();
  return lines;
}

void TfraFltLines::SetLines(const QStringList& lines) {
  lstCondition_->clear();
  lstCondition_->addItems(lines);
  ShowPosition();
}

QString TfraFltLines::Text() const {
  return tolerance_ != nullptr ? tolerance_->Join(Lines()) : Lines().join(QStringLiteral("\r\n"));
}

void TfraFltLines::SetText(const QString& condition) {
  std::vector<std::string> lines = pd::ConditionLines(condition.toStdString());
  if (tolerance_ != nullptr) tolerance_->Take(lines);
  lstCondition_->clear();
  for (const std::string& line : lines) lstCondition_->addItem(QString::fromStdString(line));
  ShowPosition();
}

void TfraFltLines::AddLine(const QString& line, bool askRepeat) {
  if (line.isEmpty()) return;
  if (askRepeat && !lstCondition_->findItems(line, Qt::MatchExactly).isEmpty() &&
      !pd::ui::Messenger().Ask(U("当前过滤条件已经存在，确实需要再次添加吗？")))
    return;
  lstCondition_->addItem(line);
  ShowPosition();
}

void TfraFltLines::ReplaceLine(const QString& line) {
  if (line.isEmpty()) return;
  if (QListWidgetItem* item = lstCondition_->currentItem())
    item->setText(line);
  else
    lstCondition_->addItem(line);
  ShowPosition();
}

void TfraFltLines::DeleteLines() {
  qDeleteAll(lstCondition_->selectedItems());
  ShowPosition();
}

void TfraFltLines::ClearLines() {
  lstCondition_->clear();
  ShowPosition();
}

void TfraFltLines::AddNew(const QStringList& lines) {
  for (const QString& line : lines)
    if (lstCondition_->findItems(line, Qt::MatchExactly).isEmpty()) lstCondition_->addItem(line);
  ShowPosition();
}

void TfraFltLines::ShowPosition() {
  lblPosition_->setText(U("当前序号/总数：%1/%2").arg(lstCondition_->currentRow() + 1).arg(lstCondition_->count()));
}

bool TfraFltLines::Readable(const std::string& kindName) const {
  if (lstCondition_->count() == 0) return true;
  pd::TFilterFactory factory;
  pd::TFilter* filter = factory.FindOrCreate(kindName);
  filter->Condition = Text().toStdString();
  if (pd::Prepare(*filter)) return true;
  pd::ui::Messenger().Warn(U("对不起，过滤条件设置错误，请检查！"));
  return false;
}

void TfraFltLines::RunBatchAssistant(const std::string& kindName, pd::TLotIssue* issues, pd::TExtIniFile& ini,
                                     const QString& currentIssue) {
  const QStringList current = Lines();
  if (current.isEmpty()) {
    pd::ui::Messenger().Warn(U("对不起，当前过滤条件为空！"));
    return;
  }
  pd::TBatFltSet settings;
  if (!TfrmBatFltSet::AskBatchSettings(this, issues, ini, currentIssue, settings)) return;
  std::vector<std::string> lines;
  for (const QString& line : current) lines.push_back(line.toStdString());
  pd::TFilterFactory factory;
  pd::TFilter* filter = factory.FindOrCreate(kindName);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const int changed = pd::FitLines(*filter, lines, settings);
  QApplication::restoreOverrideCursor();
  if (changed <= 0) return;
  const int row = lstCondition_->currentRow();
  lstCondition_->clear();
  for (const std::string& line : lines) lstCondition_->addItem(QString::fromStdString(line));
  if (row >= 0 && row < lstCondition_->count()) lstCondition_->setCurrentRow(row);
  ShowPosition();
  pd::ui::Messenger().Info(U("批量过滤助手完成，本次成功更新 ") + QString::number(changed) + U(" 条过滤条件的参数值！"));
}

namespace pd::ui {

bool SaveFltText(const QString& fileName, const std::string& kindName, const QString& text) {
  std::string message;
  if (pd::SaveFltFile(fileName.toStdString(), kindName, text.toStdString(), message)) return true;
  Messenger().Error(QString::fromStdString(message));
  return false;
}

void ConnectFltButtons(QWidget* owner, QPushButton* save, QPushButton* load, const QString& folder,
                       const QString& name, std::function<bool(const QString&)> saveTo,
                       std::function<bool(const QString&)> loadFrom) {
  const QString filter = QtFileFilter(U("过滤设置文件(*.flt)|*.flt"));
  QObject::connect(save, &QPushButton::clicked, owner, [owner, folder, name, filter, saveTo] {
    QString file = QFileDialog::getSaveFileName(owner, U("保存"), QDir(folder).filePath(name), filter);
    if (file.isEmpty()) return;
    if (QFileInfo(file).suffix().isEmpty()) file += QStringLiteral(".flt");
    if (saveTo(file)) Messenger().Info(U("用户定义过滤条件保存成功!"));
  });
  QObject::connect(load, &QPushButton::clicked, owner, [owner, folder, filter, loadFrom] {
    const QString file = QFileDialog::getOpenFileName(owner, U("调出"), folder, filter);
    if (!file.isEmpty()) loadFrom(file);
  });
}

bool LoadFltText(const QString& fileName, const std::string& kindName, QString& condition) {
  std::string text;
  std::string message;
  if (!pd::LoadFltFile(fileName.toStdString(), kindName, text, message)) {
    Messenger().Error(QString::fromStdString(message));
    return false;
  }
  condition = QString::fromStdString(text);
  return true;
}

}  // namespace pd::ui
