#include "filters/kinds/ui/MediaFilterForms.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <memory>
#include <vector>

#include "base/ui/DialogParts.h"
#include "base/ui/Help.h"
#include "filters/engine/ui/FltSimulateFrame.h"
#include "filters/engine/unt_Filter_Factory.h"
#include "filters/engine/ui/FltLinesFrame.h"
#include "construct/ui/LotFsChipFrame.h"
#include "base/ui/Desktop.h"
#include "base/ui/Messenger.h"
#include "stats/ui/StatForms.h"
#include "base/unt_ExtIniFile.h"
#include "data/unt_LotIssue.h"
#include "filters/engine/unt_Filter_Base.h"
#include "filters/kinds/unt_MediaFilter.h"
#include "model/unt_AChipFunc.h"
#include "results/unt_ChipStream.h"

namespace {

QString U(const char* text) { return QString::fromUtf8(text); }
QString Q(const std::string& text) { return QString::fromStdString(text); }

constexpr const char* kResultFiles = "投注结果文件(*.txt)|*.txt|投注结果文件(*.zsf)|*.zsf|超级媒体文件(*.zsm)|*.zsm";
constexpr const char* kMarginSection = "FltSet";

using pd::ui::Button;
using pd::ui::CountList;
using pd::ui::Radio;
using pd::ui::Edit;

// The bets of a result file in standard notation; false with the message shown.
bool ReadResultFile(const QString& fileName, std::vector<std::string>& bets) {
  pd::TChipStream file;
  if (file.LoadFromResultFile(fileName.toStdString()) < 0) {
    pd::ui::Messenger().Error(Q(file.LastError()));
    return false;
  }
  for (int32_t k = 0; k < file.RecordCount(); ++k) bets.push_back(pd::TAChipFunc::BinChipFToStdStr(file.ReadRecord(k)));
  return true;
}

pd::TBinChipF Record(const QString& text) {
  pd::TBinChipF chip{};
  pd::TAChipFunc::StrToBinChipF(text.trimmed().toStdString(), chip);
  return chip;
}

}  // namespace

TPatternFilterContext TMediaFilterContext::AsPatternContext() const {
  TPatternFilterContext c;
  c.issues = issues;
  c.ini = ini;
  c.currentIssue = currentIssue;
  c.selection = selection;
  c.teams = teams;
  c.userFolder = userFolder;
  c.activeMatches = activeMatches;
  return c;
}

// ---- TfrmAccuracySet ---------------------------------------------------------

TfrmAccuracySet::TfrmAccuracySet(pd::TExtIniFile* ini, const QString& selection, const QStringList& teams,
                                 QWidget* parent)
    : QDialog(parent), ini_(ini) {
  setObjectName(QStringLiteral("frmAccuracySet"));
  setWindowTitle(U("正确度批量命中范围设置"));
  auto* layout = new QVBoxLayout(this);
  fraChip_ = new TfraLotFsChip(this);
  fraChip_->SetTeams(teams);
  if (!selection.isEmpty()) fraChip_->SetSelection(selection);
  layout->addWidget(fraChip_);
  const auto read = [ini](const char* key, const char* def) {
    return ini != nullptr ? Q(ini->ReadString(kMarginSection, key, def)) : U(def);
  };
  auto* row = new QHBoxLayout;
  edtMin_ = Edit(this, "edtMin", read("zqd_min", "2.5"));
  edtMax_ = Edit(this, "edtMax", read("zqd_max", "2.0"));
  row->addWidget(new QLabel(U("命中下限："), this));
  row->addWidget(edtMin_);
  row->addWidget(new QLabel(U("命中上限："), this));
  row->addWidget(edtMax_);
  row->addStretch(1);
  layout->addLayout(row);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &TfrmAccuracySet::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
}

QString TfrmAccuracySet::Selection() const { return fraChip_->GetSelection(); }

void TfrmAccuracySet::accept() {
  const auto margin = [](const QLineEdit* edit, int64_t& value) {
    return pd::ParseFixed4(edit->text().toStdString(), value) && value >= 0 && value <= pd::kMatchCount * 10000LL;
  };
  if (!margin(edtMin_, marginMin_)) {
    pd::ui::Messenger().Warn(U("对不起，命中下限必须为 0～") + QString::number(pd::kMatchCount) + U(" ！"));
    return;
  }
  if (!margin(edtMax_, marginMax_)) {
    pd::ui::Messenger().Warn(U("对不起，命中上限必须为 0～") + QString::number(pd::kMatchCount) + U(" ！"));
    return;
  }
  if (ini_ != nullptr) {
    ini_->WriteString(kMarginSection, "zqd_min", edtMin_->text().trimmed().toStdString());
    ini_->WriteString(kMarginSection, "zqd_max", edtMax_->text().trimmed().toStdString());
  }
  QDialog::accept();
}

bool TfrmAccuracySet::Ask(QWidget* parent, pd::TExtIniFile* ini, const QStringList& teams, QString& selection,
                          int64_t& marginMin, int64_t& marginMax) {
  TfrmAccuracySet form(ini, selection, teams, parent);
  if (form.exec() != QDialog::Accepted) return false;
  selection = form.Selection();
  marginMin = form.MarginMin();
  marginMax = form.MarginMax();
  return true;
}

// ---- TfrmShotNumFltSet -------------------------------------------------------

TfrmShotNumFltSet::TfrmShotNumFltSet(const TMediaFilterContext& context, QWidget* parent)
    : TfrmPatternFltSet(pd::kShotNumFilterName, context.AsPatternContext(), true, true, parent), media_(context) {
  setObjectName(QStringLiteral("frmShotNumFltSet"));
  auto* controls = new QWidget(this);
  auto* layout = new QVBoxLayout(controls);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* row = new QHBoxLayout;
  fraChip_ = pd::ui::AddSelectionFrame(controls, layout, row, context_.teams, context_.selection);
  row->addSpacing(16);
  cbxMin_ = CountList(controls, "cbxMin", 0);
  cbxMax_ = CountList(controls, "cbxMax", pd::kMatchCount);
  row->addWidget(cbxMin_);
  row->addWidget(new QLabel(U("≤命中场数≤"), controls));
  row->addWidget(cbxMax_);
  row->addStretch(1);
  layout->addLayout(row);
  auto* sense = new QHBoxLayout;
  rbKeep_ = Radio(controls, "rbKeep", "保留", true);
  rbDelete_ = Radio(controls, "rbDelete", "滤除", false);
  sense->addWidget(rbKeep_);
  sense->addWidget(rbDelete_);
  sense->addStretch(1);
  layout->addLayout(sense);
  auto* tools = new QHBoxLayout;
  QPushButton* importFile = Button(controls, "btnImportFile", "导入文件");
  QPushButton* importResults = Button(controls, "btnImportResults", "开奖结果");
  QPushButton* batchSet = Button(controls, "btnBatchSet", "批量设置");
  importResults->setEnabled(context_.issues != nullptr);
  tools->addWidget(importFile);
  tools->addWidget(importResults);
  tools->addWidget(batchSet);
  tools->addStretch(1);
  layout->addLayout(tools);
  connect(importFile, &QPushButton::clicked, this, [this] {
    const QString file = QFileDialog::getOpenFileName(this, U("导入文件"), context_.userFolder,
                                                      pd::ui::QtFileFilter(U(kResultFiles)));
    if (!file.isEmpty()) ImportFile(file);
  });
  connect(importResults, &QPushButton::clicked, this, &TfrmShotNumFltSet::ImportResults);
  connect(batchSet, &QPushButton::clicked, this, &TfrmShotNumFltSet::BatchSet);
  SetControls(controls);
}

QString TfrmShotNumFltSet::Prefix() const { return rbDelete_->isChecked() ? QStringLiteral("D|") : QStringLiteral("K|"); }

QString TfrmShotNumFltSet::Range() const {
  if (cbxMin_->currentIndex() < 0 || cbxMax_->currentIndex() < 0) {
    pd::ui::Messenger().Warn(U("对不起，过滤设置范围值错误，请检查！"));
    return {};
  }
  return cbxMin_->currentText() + QLatin1Char('~') + cbxMax_->currentText();
}

QString TfrmShotNumFltSet::LineFromControls() {
  const QString range = Range();
  if (range.isEmpty()) return {};
  return Prefix() + fraChip_->GetSelection() + QLatin1Char(':') + range;
}

void TfrmShotNumFltSet::LoadLine(const QString& line) {
  const qsizetype colon = line.lastIndexOf(QLatin1Char(':'));
  if (line.size() < 2 || colon < 2) return;
  (line[0] == QLatin1Char('D') ? rbDelete_ : rbKeep_)->setChecked(true);
  fraChip_->SetSelection(line.mid(2, colon - 2));
  const QStringList bounds = line.mid(colon + 1).split(QLatin1Char('~'));
  cbxMin_->setCurrentIndex(cbxMin_->findText(bounds.value(0).trimmed()));
  cbxMax_->setCurrentIndex(cbxMax_->findText(bounds.value(1).trimmed()));
}

bool TfrmShotNumFltSet::ImportFile(const QString& fileName) {
  const QString range = Range();
  if (range.isEmpty()) return false;
  std::vector<std::string> bets;
  if (!ReadResultFile(fileName, bets) || bets.empty()) return false;
  ClearBeforeImport();
  QStringList lines;
  for (const std::string& bet : bets) lines << Prefix() + Q(bet) + QLatin1Char(':') + range;
  AppendLines(lines);
  return true;
}

void TfrmShotNumFltSet::ImportResults() {
  if (context_.issues == nullptr) return;
  const QString range = Range();
  if (range.isEmpty()) return;
  if (!pd::ui::Messenger().Ask(U("确实要导入全部历史开奖结果吗？"))) return;
  ClearBeforeImport();
  QStringList lines;
  for (const QString& raw : Q(context_.issues->GetResults("", false)).split(QStringLiteral("\r\n"))) {
    QString result = raw.trimmed();
    if (result.isEmpty()) continue;
    if (result.size() < pd::kMatchCount) result = result.leftJustified(pd::kMatchCount, QLatin1Char('#'));
    lines << Prefix() + result + QLatin1Char(':') + range;
  }
  AppendLines(lines);
}

void TfrmShotNumFltSet::BatchSet() {
  QString chosen = fraChip_->GetSelection();
  int64_t marginMin = 0, marginMax = 0;
  if (!TfrmAccuracySet::Ask(this, media_.ini, context_.teams, chosen, marginMin, marginMax)) return;
  const int changed = ApplyAccuracy(chosen, marginMin, marginMax);
  pd::ui::Messenger().Info(U("批量设置完成，本次成功更新 ") + QString::number(changed) + U(" 条过滤条件的参数值！"));
}

int TfrmShotNumFltSet::ApplyAccuracy(const QString& chosen, int64_t marginMin, int64_t marginMax) {
  const pd::TBinChipF base = Record(chosen);
  int changed = 0;
  for (int i = 0; i < lstCondition_->count(); ++i) {
    QListWidgetItem* item = lstCondition_->item(i);
    const QString line = item->text();
    const qsizetype colon = line.lastIndexOf(QLatin1Char(':'));
    if (line.size() < 2 || colon < 2) continue;
    int32_t lower = 0, upper = 0;
    pd::AccuracyRange(pd::ExpectedHits(base, Record(line.mid(2, colon - 2))), marginMin, marginMax, lower, upper);
    item->setText(line.left(colon + 1) + QString::number(lower) + QLatin1Char('~') + QString::number(upper));
    ++changed;
  }
  return changed;
}

// ---- TfrmShotAvgFltSet -------------------------------------------------------

TfrmShotAvgFltSet::TfrmShotAvgFltSet(const TMediaFilterContext& context, QWidget* parent)
    : QDialog(parent), context_(context) {
  setObjectName(QStringLiteral("frmShotAvgFltSet"));
  setWindowTitle(U(pd::kShotAvgFilterName));
  auto* layout = new QVBoxLayout(this);
  auto* chipRow = new QHBoxLayout;
  fraChip_ = pd::ui::AddSelectionFrame(this, layout, chipRow, context_.teams, context_.selection);
  chipRow->addStretch(1);
  layout->addLayout(chipRow);

  auto* middle = new QHBoxLayout;
  auto* tools = new QVBoxLayout;
  QPushButton* add = Button(this, "btnAdd", "添加 =>");
  QPushButton* del = Button(this, "btnDelete", "删除 <=");
  QPushButton* clear = Button(this, "btnClear", "全删 <<");
  QPushButton* importFile = Button(this, "btnImportFile", "导入文件");
  QPushButton* history = Button(this, "btnHistory", "历史统计");
  history->setEnabled(context_.issues != nullptr && context_.ini != nullptr);
  for (QPushButton* b : {add, del, clear, importFile, history}) tools->addWidget(b);
  tools->addStretch(1);
  middle->addLayout(tools);
  auto* group = new QGroupBox(U("媒体推荐投注"), this);
  auto* groupLayout = new QVBoxLayout(group);
  lstPicks_ = new QListWidget(group);
  lstPicks_->setObjectName(QStringLiteral("lstPicks"));
  lstPicks_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  groupLayout->addWidget(lstPicks_);
  middle->addWidget(group, 1);
  layout->addLayout(middle, 1);

  auto* rangeRow = new QHBoxLayout;
  edtMin_ = Edit(this, "edtMin", QStringLiteral("7.8"));
  edtMax_ = Edit(this, "edtMax", QStringLiteral("11.2"));
  rangeRow->addWidget(edtMin_);
  rangeRow->addWidget(new QLabel(U("≤平均命中≤"), this));
  rangeRow->addWidget(edtMax_);
  rangeRow->addSpacing(16);
  tolerance_ = new TfraLevelTol(this);
  rangeRow->addWidget(tolerance_);
  rangeRow->addStretch(1);
  layout->addLayout(rangeRow);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &TfrmShotAvgFltSet::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  buttons->addButton(pd::ui::HelpButton(this, pd::FilterHelpTopic(pd::kShotAvgFilterName)),
                     QDialogButtonBox::HelpRole);
  layout->addWidget(buttons);

  connect(add, &QPushButton::clicked, this, &TfrmShotAvgFltSet::AddPick);
  connect(del, &QPushButton::clicked, this, &TfrmShotAvgFltSet::DeletePicks);
  connect(clear, &QPushButton::clicked, this, &TfrmShotAvgFltSet::ClearPicks);
  connect(importFile, &QPushButton::clicked, this, [this] {
    const QString file = QFileDialog::getOpenFileName(this, U("导入文件"), context_.userFolder,
                                                      pd::ui::QtFileFilter(U(kResultFiles)));
    if (!file.isEmpty()) ImportFile(file);
  });
  connect(history, &QPushButton::clicked, this, &TfrmShotAvgFltSet::HistoryStatistics);
  connect(lstPicks_, &QListWidget::currentTextChanged, this, [this](const QString& pick) {
    if (!pick.isEmpty()) fraChip_->SetSelection(pick);
  });
  simulate_ = pd::ui::AddSimulationPage(this, pd::kShotAvgFilterName, [this] { return Text(); }, nullptr);
  simulate_->SetSettings(context_.ini);
  simulate_->SetIssues(context_.issues);
}

QStringList TfrmShotAvgFltSet::Picks() const {
  QStringList picks;
  for (int i = 0; i < lstPicks_->count(); ++i) picks << lstPicks_->item(i)->text();
  return picks;
}

QString TfrmShotAvgFltSet::Text() const {
  QStringList lines;
  lines << edtMin_->text().trimmed() + QLatin1Char('~') + edtMax_->text().trimmed();
  lines << Picks();
  return tolerance_->Join(lines);
}

void TfrmShotAvgFltSet::SetText(const QString& condition) {
  std::vector<std::string> lines = pd::ConditionLines(condition.toStdString());
  tolerance_->Take(lines);
  size_t first = 0;
  if (!lines.empty() && lines.front().find('~') != std::string::npos) {
    const QString range = Q(lines.front());
    const qsizetype tilde = range.indexOf(QLatin1Char('~'));
    edtMin_->setText(range.left(tilde).trimmed());
    edtMax_->setText(range.mid(tilde + 1).trimmed());
    first = 1;
  }
  lstPicks_->clear();
  for (size_t i = first; i < lines.size(); ++i) lstPicks_->addItem(Q(lines[i]).trimmed());
}

void TfrmShotAvgFltSet::AddPick() {
  if (fraChip_->IsEmpty()) return;
  lstPicks_->addItem(fraChip_->GetSelection());
  lstPicks_->setCurrentRow(lstPicks_->count() - 1);
}

void TfrmShotAvgFltSet::DeletePicks() { qDeleteAll(lstPicks_->selectedItems()); }

void TfrmShotAvgFltSet::ClearPicks() { lstPicks_->clear(); }

bool TfrmShotAvgFltSet::ImportFile(const QString& fileName) {
  std::vector<std::string> bets;
  if (!ReadResultFile(fileName, bets)) return false;
  for (const std::string& bet : bets) lstPicks_->addItem(Q(bet));
  return true;
}

bool TfrmShotAvgFltSet::TakeRange(const QString& answer) {
  const qsizetype tilde = answer.indexOf(QLatin1Char('~'));
  if (tilde < 1) return false;
  edtMin_->setText(answer.left(tilde).trimmed());
  edtMax_->setText(answer.mid(tilde + 1).trimmed());
  return true;
}

void TfrmShotAvgFltSet::HistoryStatistics() {
  if (context_.issues == nullptr || context_.ini == nullptr) return;
  const QString answer = TfrmFltAssistant::Ask(this, context_.issues, *context_.ini, context_.currentIssue,
                                               U("历史媒体平均命中统计"), U("历史开奖-历史媒体"), context_.dm);
  TakeRange(answer);
}

void TfrmShotAvgFltSet::accept() {
  if (lstPicks_->count() == 0) {
    pd::ui::Messenger().Warn(U("对不起，媒体推荐投注不能为空！"));
    return;
  }
  int64_t min = 0, max = 0;
  if (!pd::ParseFixed4(edtMin_->text().toStdString(), min) || !pd::ParseFixed4(edtMax_->text().toStdString(), max)) {
    pd::ui::Messenger().Warn(U("对不起，请输入正确的平均命中范围值！"));
    return;
  }
  QDialog::accept();
}

// ---- TfrmMediaFltSet ---------------------------------------------------------

bool TfrmMediaFltSet::Ask(QWidget* parent, const std::string& kindName, const TMediaFilterContext& context,
                          QString& condition) {
  if (kindName == pd::kShotAvgFilterName) {
    TfrmShotAvgFltSet form(context, parent);
    form.SetText(condition);
    if (form.exec() != QDialog::Accepted) return false;
    condition = form.Text();
    return true;
  }
  if (kindName != pd::kShotNumFilterName) return false;
  TfrmShotNumFltSet form(context, parent);
  form.SetText(condition);
  if (form.exec() != QDialog::Accepted) return false;
  condition = form.Text();
  return true;
}
