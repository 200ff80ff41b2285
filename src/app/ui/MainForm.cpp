#include "app/ui/MainForm.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

#include <chrono>

#include "app/Progress.h"
#include "app/ui/CommPanelFrame.h"
#include "app/ui/InputForm.h"
#include "app/ui/Messenger.h"
#include "app/ui/ProgressForm.h"
#include "filters/kinds/unt_CommFilter.h"
#include "model/unt_AChipFunc.h"

namespace {

QString U(const char* text) { return QString::fromUtf8(text); }
QString Q(const std::string& text) { return QString::fromStdString(text); }

const char kSchemeFilter[] = "投注方案文件(*.zcp)|*.zcp";

// The construction modes in the order the construction object names them.
const char* const kModes[] = {
    pd::kModeDanTuo,  pd::kModeGroupDanTuo, pd::kModeSmartDanTuo, pd::kModeMultiDanTuo, pd::kModeImmit,
    pd::kModeColdImmit, pd::kModeFullPerm,  pd::kModeDanPerm,      pd::kModeGroupOverlay, pd::kModeOverlay,
    pd::kModeTailOverlay, pd::kModePermConvert, pd::kModeShrink,   pd::kModeDanShrink,    pd::kModeMultiShrink,
    pd::kModeProbZone, pd::kModePrizeZone,
};

}  // namespace

TfrmMain::TfrmMain(QWidget* parent) : TfrmMainBase(parent) {
  setObjectName(QStringLiteral("frmMain"));
  setWindowTitle(Title());
  BuildChipPanel();
  BuildFilterPanel();

  stpChip_ = new QLabel(this);
  stpChip_->setObjectName(QStringLiteral("stpChip"));
  statusBar()->addWidget(stpChip_, 1);

  QMenu* scheme = SchemeMenu();
  QAction* load = scheme->addAction(U("调出投注方案"), this, &TfrmMain::LoadScheme);
  load->setObjectName(QStringLiteral("actLoadScheme"));
  QAction* save = scheme->addAction(U("保存投注方案"), this, &TfrmMain::SaveScheme);
  save->setObjectName(QStringLiteral("actSaveScheme"));
  SelectionChanged();
}

TfrmMain::~TfrmMain() = default;

QString TfrmMain::Title() { return QString::fromUtf8("澜拓胜负彩 1.6"); }

void TfrmMain::BuildChipPanel() {
  QGroupBox* panel = ChipPanel();
  auto* grid = new QGridLayout(panel);
  grid->addWidget(new QLabel(U("投注复式："), panel), 0, 0);
  edtChip_ = new QLineEdit(panel);
  edtChip_->setObjectName(QStringLiteral("edtChip"));
  edtChip_->setPlaceholderText(U("(310)(310)(310)... 标准格式"));
  grid->addWidget(edtChip_, 0, 1, 1, 3);
  btnInput_ = new QPushButton(U("输入投注"), panel);
  btnInput_->setObjectName(QStringLiteral("btnInput"));
  grid->addWidget(btnInput_, 0, 4);
  lblChipInfo_ = new QLabel(panel);
  lblChipInfo_->setObjectName(QStringLiteral("lblChipInfo"));
  grid->addWidget(lblChipInfo_, 1, 1, 1, 4);

  grid->addWidget(new QLabel(U("投注方式："), panel), 2, 0);
  cbxChipMode_ = new QComboBox(panel);
  cbxChipMode_->setObjectName(QStringLiteral("cbxChipMode"));
  for (const char* mode : kModes) cbxChipMode_->addItem(U(mode));
  cbxChipMode_->setMaxVisibleItems(18);
  grid->addWidget(cbxChipMode_, 2, 1);
  grid->addWidget(new QLabel(U("投注设置："), panel), 2, 2);
  edtChipSet_ = new QLineEdit(panel);
  edtChipSet_->setObjectName(QStringLiteral("edtChipSet"));
  edtChipSet_->setText(QStringLiteral("6-10"));
  grid->addWidget(edtChipSet_, 2, 3);
  btnChip_ = new QPushButton(U("投注"), panel);
  btnChip_->setObjectName(QStringLiteral("btnChip"));
  btnChip_->setDefault(true);
  grid->addWidget(btnChip_, 2, 4);
  grid->setColumnStretch(1, 1);
  grid->setColumnStretch(3, 1);

  connect(btnInput_, &QPushButton::clicked, this, &TfrmMain::InputSelection);
  connect(btnChip_, &QPushButton::clicked, this, &TfrmMain::Construct);
  connect(edtChip_, &QLineEdit::textChanged, this, &TfrmMain::SelectionChanged);
}

void TfrmMain::BuildFilterPanel() {
  QGroupBox* panel = FilterPanel();
  auto* layout = new QVBoxLayout(panel);
  auto* caption = new QLabel(U("常用过滤"), panel);
  caption->setStyleSheet(QStringLiteral("font-weight: bold"));
  layout->addWidget(caption);
  commPanel_ = new TfrmCommPanel(panel);
  layout->addWidget(commPanel_);
  layout->addStretch(1);

  auto* total = new QHBoxLayout;
  chkTotalErr_ = new QCheckBox(panel);
  chkTotalErr_->setObjectName(QStringLiteral("chkTotalErr"));
  cbxTotalErr1_ = new QComboBox(panel);
  cbxTotalErr1_->setObjectName(QStringLiteral("cbxTotalErr1"));
  cbxTotalErr2_ = new QComboBox(panel);
  cbxTotalErr2_->setObjectName(QStringLiteral("cbxTotalErr2"));
  for (int v = 0; v <= 10; ++v) {
    cbxTotalErr1_->addItem(QString::number(v));
    cbxTotalErr2_->addItem(QString::number(v));
  }
  cbxTotalErr1_->setCurrentIndex(0);
  cbxTotalErr2_->setCurrentIndex(4);
  auto* lblTotal = new QLabel(U("≤总容错≤"), panel);
  lblTotal->setObjectName(QStringLiteral("lblTotalErr"));
  total->addWidget(chkTotalErr_);
  total->addWidget(cbxTotalErr1_);
  total->addWidget(lblTotal);
  total->addWidget(cbxTotalErr2_);
  total->addStretch(1);
  btnFilter_ = new QPushButton(U("过滤"), panel);
  btnFilter_->setObjectName(QStringLiteral("btnFilter"));
  btnFilter_->setMinimumWidth(100);
  total->addWidget(btnFilter_);
  layout->addLayout(total);

  const auto totalChanged = [this](bool on) {
    cbxTotalErr1_->setEnabled(on);
    cbxTotalErr2_->setEnabled(on);
    commPanel_->SetTotalTolerance(on);
  };
  connect(chkTotalErr_, &QCheckBox::toggled, this, totalChanged);
  totalChanged(false);
  connect(btnFilter_, &QPushButton::clicked, this, &TfrmMain::Filter);
}

void TfrmMain::SelectionChanged() {
  const std::string text = edtChip_->text().trimmed().toStdString();
  const QString summary = text.empty() ? QString() : Q(pd::TAChipFunc::ChipSummaryStr(text));
  lblChipInfo_->setText(summary);
  stpChip_->setText(U("原式：") + summary);
}

void TfrmMain::InputSelection() {
  QString text = edtChip_->text();
  if (TfrmInput::AskSelection(this, U("输入投注"), QString(), text)) edtChip_->setText(text);
}

void TfrmMain::FillChip() {
  const std::string text = edtChip_->text().trimmed().toStdString();
  chip_.selection = text.empty() ? std::string() : pd::TAChipFunc::StdToNumStr(text);
  chip_.modeName = cbxChipMode_->currentText().toStdString();
  chip_.modeSettings = edtChipSet_->text().trimmed().toStdString();
  chip_.matchMask = pd::kFullMask;
  chip_.SetTarget(&current_);
}

void TfrmMain::Construct() {
  struct State {
    bool checked = false;
    int64_t total = -1;
    std::string message;
  };
  auto state = std::make_shared<State>();
  pd::app::Job job;
  job.prepare = [this, state] {
    Progress()->SetAnimation(true);
    FillChip();
    const std::string text = edtChip_->text().trimmed().toStdString();
    const std::string invalid = text.empty() ? pd::kChipBadSelectionMessage : pd::TAChipFunc::CheckChipStr(text, 0);
    if (!invalid.empty()) {
      state->message = invalid;
      return;
    }
    state->checked = chip_.CheckSettings();
    if (!state->checked)
      state->message = chip_.GetError().empty() ? pd::kChipCheckFailedMessage : chip_.GetError();
  };
  job.work = [this, state] {
    if (!state->checked) return false;
    pd::app::IProgressSink* progress = Progress();
    undo_->Snapshot(progress);
    const auto start = std::chrono::steady_clock::now();
    state->total = chip_.Execute(progress);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (state->total > 0)
      state->message = pd::ConstructionReport(chip_.selection, state->total, seconds);
    else
      state->message = chip_.GetError();
    return state->total > 0;
  };
  job.finish = [this] {
    ShowPage(1);
    SelectionChanged();
  };
  RunJob(std::move(job));
  if (state->message.empty()) return;
  if (state->total > 0) {
    if (config_.showChipInfo) pd::ui::Messenger().Info(Q(state->message));
  } else {
    pd::ui::Messenger().Warn(Q(state->message));
  }
}

void TfrmMain::FillFactory() {
  factory_.Clear();
  const std::string condition = commPanel_->Condition();
  if (!condition.empty()) {
    auto* common = static_cast<pd::TCommFilterBase*>(factory_.FindOrCreate(pd::kCommFilterName));
    common->Condition = condition;
    common->TolList = commPanel_->TolList();
  }
  const bool on = chkTotalErr_->isChecked();
  factory_.SetTotal(on, on ? cbxTotalErr1_->currentText().toInt() : 0, on ? cbxTotalErr2_->currentText().toInt() : 0);
}

void TfrmMain::Filter() {
  auto result = std::make_shared<pd::TFilterRunResult>();
  pd::app::Job job;
  job.prepare = [this] {
    Progress()->SetAnimation(false);
    FillFactory();
  };
  job.work = [this, result] {
    pd::TFilterRunOptions options;
    const pd::app::SyncToUi sync = pd::ui::GuiThreadSync();
    options.ask = [sync](const std::string& question) {
      bool yes = false;
      sync([&] { yes = pd::ui::Messenger().Ask(Q(question)); });
      return yes;
    };
    options.progress = Progress();
    options.undo = undo_.get();
    options.threads = 2;
    *result = pd::RunFilter(current_, second_, factory_, options);
    return result->ran;
  };
  job.finish = [this] { ShowPage(1); };
  RunJob(std::move(job));
  if (result->refused)
    pd::ui::Messenger().Warn(Q(result->summary));
  else if (result->cancelled)
    pd::ui::Messenger().Info(Q(result->summary));
  else if (result->ran && config_.showFltInfo)
    pd::ui::Messenger().Info(Q(result->summary));
}

void TfrmMain::SaveScheme() {
  const QString file = QFileDialog::getSaveFileName(this, U("保存投注方案"), UserFolder() + U("/投注方案.zcp"),
                                                    pd::ui::QtFileFilter(U(kSchemeFilter)));
  if (file.isEmpty()) return;
  SaveSchemeTo(QFileInfo(file).suffix().isEmpty() ? file + ".zcp" : file);
}

bool TfrmMain::SaveSchemeTo(const QString& fileName) {
  QFile::remove(fileName);
  FillChip();
  FillFactory();
  std::string message;
  const std::string name = fileName.toStdString();
  const bool ok = chip_.SaveSettings(name, message) && factory_.SaveToFile(name, message);
  if (ok)
    pd::ui::Messenger().Info(U("保存投注方案成功！"));
  else
    pd::ui::Messenger().Error(U("保存投注方案失败，请检查设置条件是否正确！"));
  return ok;
}

void TfrmMain::LoadScheme() {
  const QString file =
      QFileDialog::getOpenFileName(this, U("调出投注方案"), UserFolder(), pd::ui::QtFileFilter(U(kSchemeFilter)));
  if (!file.isEmpty()) LoadSchemeFrom(file);
}

bool TfrmMain::LoadSchemeFrom(const QString& fileName) {
  const std::string name = fileName.toStdString();
  std::string message;
  pd::TFilterFactory loaded;
  if (!QFileInfo(fileName).isFile() || !chip_.LoadSettings(name) || !loaded.LoadFromFile(name, message)) {
    pd::ui::Messenger().Error(U("投注方案调出失败，请检查文件是否正确！"));
    return false;
  }
  edtChip_->setText(chip_.selection.empty() ? QString() : Q(pd::TAChipFunc::NumToStdStr(chip_.selection)));
  const int mode = cbxChipMode_->findText(Q(chip_.modeName));
  if (mode >= 0) cbxChipMode_->setCurrentIndex(mode);
  edtChipSet_->setText(Q(chip_.modeSettings));

  bool on = false;
  int32_t min = 0, max = 0;
  loaded.GetTotal(on, min, max);
  chkTotalErr_->setChecked(on);
  if (on) {
    cbxTotalErr1_->setCurrentIndex(cbxTotalErr1_->findText(QString::number(min)));
    cbxTotalErr2_->setCurrentIndex(cbxTotalErr2_->findText(QString::number(max)));
  }
  const int index = loaded.FindFilterIndex(pd::kCommFilterName);
  if (index >= 0) {
    const auto* common = dynamic_cast<const pd::TCommFilterBase*>(loaded.FilterAt(index));
    commPanel_->LoadCondition(loaded.FilterAt(index)->Condition, common ? common->TolList : std::string());
  } else {
    commPanel_->Clear();
  }
  return true;
}
