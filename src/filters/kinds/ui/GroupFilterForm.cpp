/*
 * A dialog for the condition lines of the group-type filters. The controls on the left compose one
 * line: the match masks, the indicator, the bounds and keep or delete. The middle buttons add,
 * replace or remove lines, generate a line for every indicator or one from the previous result, or
 * shift bounds. The TfraFltLines on the right holds the list, and the dialog passes its text to
 * the tolerance, filter and batch assistants, the simulation page, and .flt save and load. Ask
 * runs the dialog modally and hands back the text only on accept.
 */
#include "filters/kinds/ui/GroupFilterForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

#include <QApplication>

#include "filters/engine/ui/BatFltSetForm.h"
#include "base/ui/DialogParts.h"
#include "base/ui/Help.h"
#include "filters/engine/ui/FltLinesFrame.h"
#include "filters/engine/ui/FltSimulateFrame.h"
#include "stats/ui/StatForms.h"
#include "filters/engine/ui/TolAssistantForm.h"
#include "filters/engine/unt_BatchFlt.h"
#include "filters/engine/unt_TolAssistant.h"

#include <QFileDialog>
#include <QFileInfo>
#include <memory>
#include "base/ui/Messenger.h"
#include "filters/engine/unt_Filter_Base.h"
#include "filters/engine/unt_Filter_Factory.h"
#include "model/unt_AChipFunc.h"
#include "filters/kinds/unt_GroupFilter.h"
#include "model/unt_LotFunc.h"

namespace {

QString U(const char* text) { return QString::fromUtf8(text); }
QString Q(const std::string& text) { return QString::fromStdString(text); }

// An unknown name falls back to kind 0. Only index 6, the difference kind, makes the form use two
// groups.
int KindOf(const std::string& name) {
  const char* const kinds[] = {"分组场次过滤", "号码和值过滤", "连续场次过滤", "断点过滤",
                               "号码间隔过滤", "胜平负场数差过滤", "分组场次差值过滤"};
  for (int k = 0; k < 7; ++k)
    if (name == kinds[k]) return k;
  return 0;
}

using pd::ui::Button;

// The range an indicator's lines may take.
void RangeOf(int indicator, bool difference, int& low, int& high) {
  low = 0;
  high = 14;
  // For a difference of two groups the range is mirrored around zero; for example, 0..14 becomes
  // -14..14.
  pd::TLotFunc::IndicatorRange(indicator, false, low, high);
  if (difference) low = -high;
}

}  // namespace

TfrmGroupFltSet::TfrmGroupFltSet(const std::string& kindName, std::function<std::string()> previousResult,
                                 QWidget* parent)
    : QDialog(parent), kind_(kindName), groupKind_(KindOf(kindName)), twoGroups_(groupKind_ == 6),
      previous_(std::move(previousResult)) {
  setObjectName(QStringLiteral("frmGroupFltSet"));
  setWindowTitle(Q(kindName));
  auto* layout = new QHBoxLayout(this);
  auto* left = new QVBoxLayout;

  // Builds 14 boxes in two rows of 7, named prefix plus 1 to 14. Its button flips every enabled
  // box.
  const auto matchBox = [this](const char* title, const char* prefix, QCheckBox** boxes, const char* invert) {
    auto* group = new QGroupBox(U(title), this);
    auto* grid = new QGridLayout(group);
    for (int p = 0; p < 14; ++p) {
      boxes[p] = new QCheckBox(QStringLiteral("%1").arg(p + 1, 2, 10, QLatin1Char('0')), group);
      boxes[p]->setObjectName(QString::fromLatin1(prefix) + QString::number(p + 1));
      grid->addWidget(boxes[p], p / 7, p % 7);
    }
    // boxes is compared as a pointer, so only the group B box gets the "B组" caption; every other
    // box gets "全".
    QPushButton* all = Button(group, invert, boxes == matchB_ ? "B组" : "全");
    connect(all, &QPushButton::clicked, this, [boxes] {
      for (int p = 0; p < 14; ++p)
        if (boxes[p]->isEnabled()) boxes[p]->setChecked(!boxes[p]->isChecked());
    });
    grid->addWidget(all, 0, 7, 2, 1);
    return group;
  };
  left->addWidget(matchBox(twoGroups_ ? "A组场次" : "场次选择", "chkA", matchA_, "btnAllA"));
  if (twoGroups_) {
    left->addWidget(matchBox("B组场次", "chkB", matchB_, "btnAllB"));
    // A match of group A cannot be in group B.
    for (int p = 0; p < 14; ++p)
      connect(matchA_[p], &QCheckBox::toggled, this, [this, p](bool on) {
        matchB_[p]->setEnabled(!on);
        if (on) matchB_[p]->setChecked(false);
      });
  } else {
    // In one-group mode the B entries are null, and Mask(true) then gives all "n".
    std::fill(std::begin(matchB_), std::end(matchB_), nullptr);
  }

  auto* lineRow = new QHBoxLayout;
  cbxIndicator_ = new QComboBox(this);
  cbxIndicator_->setObjectName(QStringLiteral("cbxIndicator"));
  for (const std::string& name : pd::TCommGroupFilter::Indicators(groupKind_)) cbxIndicator_->addItem(Q(name));
  cbxMin_ = new QComboBox(this);
  cbxMin_->setObjectName(QStringLiteral("cbxMin"));
  cbxMax_ = new QComboBox(this);
  cbxMax_->setObjectName(QStringLiteral("cbxMax"));
  lineRow->addWidget(cbxIndicator_);
  lineRow->addWidget(cbxMin_);
  lineRow->addWidget(new QLabel(U("≤值≤"), this));
  lineRow->addWidget(cbxMax_);
  left->addLayout(lineRow);
  auto* senseRow = new QHBoxLayout;
  rbKeep_ = new QRadioButton(U("保留"), this);
  rbKeep_->setObjectName(QStringLiteral("rbKeep"));
  rbKeep_->setChecked(true);
  rbDelete_ = new QRadioButton(U("滤除"), this);
  rbDelete_->setObjectName(QStringLiteral("rbDelete"));
  senseRow->addWidget(rbKeep_);
  senseRow->addWidget(rbDelete_);
  senseRow->addWidget(new QLabel(twoGroups_ ? U("符合A组-B组差值范围的注") : U("符合条件的注"), this));
  senseRow->addStretch(1);
  left->addLayout(senseRow);
  tolerance_ = new TfraLevelTol(this);
  left->addWidget(tolerance_);
  left->addStretch(1);
  layout->addLayout(left);

  auto* middle = new QVBoxLayout;
  const struct {
    const char* name;
    const char* caption;
    std::function<void()> action;
  } kButtons[] = {
      {"btnAdd", "添加 =>", [this] { AddLine(); }},
      {"btnReplace", "替换 >= ", [this] { ReplaceLine(); }},
      {"btnDelete", "删除 <=", [this] { DeleteLines(); }},
      {"btnClear", "全删 <<", [this] { ClearLines(); }},
      {"btnAll", "全部 =>", [this] { AddAll(); }},
      {"btnPrevious", "上期 =>", [this] { AddPrevious(); }},
      {"btnLowUp", "下限加1", [this] { MoveBound(true, 1); }},
      {"btnLowDown", "下限减1", [this] { MoveBound(true, -1); }},
      {"btnHighUp", "上限加1", [this] { MoveBound(false, 1); }},
      {"btnHighDown", "上限减1", [this] { MoveBound(false, -1); }},
  };
  for (const auto& b : kButtons) {
    QPushButton* button = Button(this, b.name, b.caption);
    connect(button, &QPushButton::clicked, this, b.action);
    middle->addWidget(button);
  }
  middle->addStretch(1);
  layout->addLayout(middle);

  auto* right = new QVBoxLayout;
  lines_ = new TfraFltLines(tolerance_, this);
  // AddAll, AddPrevious, MoveBound and LoadLine work on this list directly, not through the frame.
  lstCondition_ = lines_->List();
  right->addWidget(lines_, 1);
  auto* tools = new QHBoxLayout;
  QPushButton* assistant = Button(this, "btnTolAssistant", "容错助手");
  QPushButton* saveFlt = Button(this, "btnSaveFlt", "保存");
  QPushButton* loadFlt = Button(this, "btnLoadFlt", "调出");
  btnBatAssistant_ = Button(this, "btnBatAssistant", "▲批量过滤助手");
  btnBatAssistant_->setEnabled(false);
  btnFltAssistant_ = Button(this, "btnFltAssistant", "过滤助手");
  btnFltAssistant_->setEnabled(false);
  tools->addWidget(btnFltAssistant_);
  tools->addWidget(assistant);
  tools->addWidget(btnBatAssistant_);
  tools->addWidget(saveFlt);
  tools->addWidget(loadFlt);
  tools->addStretch(1);
  right->addLayout(tools);
  connect(assistant, &QPushButton::clicked, this, &TfrmGroupFltSet::ToleranceAssistant);
  connect(btnBatAssistant_, &QPushButton::clicked, this, &TfrmGroupFltSet::BatchAssistant);
  connect(btnFltAssistant_, &QPushButton::clicked, this, &TfrmGroupFltSet::FilterAssistant);
  connect(saveFlt, &QPushButton::clicked, this, [this] {
    QString file = QFileDialog::getSaveFileName(this, U("保存"), QString(), U("过滤条件文件 (*.flt)"));
    if (file.isEmpty()) return;
    // A name typed without a suffix is given ".flt".
    if (QFileInfo(file).suffix().isEmpty()) file += QStringLiteral(".flt");
    SaveTo(file);
  });
  connect(loadFlt, &QPushButton::clicked, this, [this] {
    const QString file = QFileDialog::getOpenFileName(this, U("调出"), QString(), U("过滤条件文件 (*.flt)"));
    if (!file.isEmpty()) LoadFrom(file);
  });
  QDialogButtonBox* buttons = pd::ui::OkCancelButtons(this);
  buttons->button(QDialogButtonBox::Ok)->setText(U("确 定"));
  buttons->button(QDialogButtonBox::Cancel)->setText(U("关 闭"));
  buttons->addButton(pd::ui::HelpButton(this, pd::FilterHelpTopic(kind_)), QDialogButtonBox::HelpRole);
  right->addWidget(buttons);
  layout->addLayout(right, 1);

  connect(cbxIndicator_, &QComboBox::currentIndexChanged, this, &TfrmGroupFltSet::IndicatorChanged);
  connect(lstCondition_, &QListWidget::currentRowChanged, this, [this](int row) {
    LoadLine(row);
    ShowPosition();
  });
  connect(lstCondition_, &QListWidget::itemDoubleClicked, this, &TfrmGroupFltSet::DeleteLines);
  // Fills the bound lists for the first indicator before any line is loaded.
  IndicatorChanged();
  ShowPosition();
  // The simulation page calls Text() each time it runs, so it always sees the current list.
  simulate_ = pd::ui::AddSimulationPage(this, kind_, [this] { return Text(); }, lstCondition_);
}

void TfrmGroupFltSet::IndicatorChanged() {
  const int id = pd::TLotFunc::IndicatorId(cbxIndicator_->currentText().toStdString());
  int low = 0, high = 14;
  RangeOf(id, twoGroups_, low, high);
  // Both lists are rebuilt for the new indicator and reset to its full range. For example, with
  // two groups the range -14..14 gives 29 items, with min -14 and max 14 selected.
  for (QComboBox* list : {cbxMin_, cbxMax_}) {
    list->clear();
    for (int v = low; v <= high; ++v) list->addItem(QString::number(v));
  }
  cbxMin_->setCurrentIndex(0);
  cbxMax_->setCurrentIndex(cbxMax_->count() - 1);
}

void TfrmGroupFltSet::ShowPosition() { lines_->ShowPosition(); }

QString TfrmGroupFltSet::Mask(bool groupB) const {
  QString mask;
  for (int p = 0; p < 14; ++p) {
    const QCheckBox* box = groupB ? matchB_[p] : matchA_[p];
    // A match counts as "Y" only if it is ticked and enabled, giving a 14-character mask such as
    // "YYnnnnnnnnnnnn".
    mask += box != nullptr && box->isChecked() && box->isEnabled() ? QLatin1Char('Y') : QLatin1Char('n');
  }
  return mask;
}

void TfrmGroupFltSet::SetMatches(const QString& maskA, const QString& maskB) {
  // Positions beyond a short mask, and any character other than "Y", leave the box unticked.
  for (int p = 0; p < 14; ++p) matchA_[p]->setChecked(p < maskA.size() && maskA[p] == QLatin1Char('Y'));
  if (twoGroups_)
    for (int p = 0; p < 14; ++p) matchB_[p]->setChecked(p < maskB.size() && maskB[p] == QLatin1Char('Y'));
}

bool TfrmGroupFltSet::Bounds(int& low, int& high) const {
  // Either list without a selection means the bounds are missing.
  if (cbxMin_->currentIndex() < 0 || cbxMax_->currentIndex() < 0) return false;
  low = cbxMin_->currentText().toInt();
  high = cbxMax_->currentText().toInt();
  return true;
}

QString TfrmGroupFltSet::LineFromControls() const {
  const QString maskA = Mask(false);
  const QString maskB = twoGroups_ ? Mask(true) : QString();
  // Every group needs at least one match. On failure a warning is shown and an empty line is
  // returned.
  if (!maskA.contains(QLatin1Char('Y')) || (twoGroups_ && !maskB.contains(QLatin1Char('Y')))) {
    pd::ui::Messenger().Warn(twoGroups_ ? U("对不起，每个分组至少选择一场以上比赛！")
                                        : U("对不起，请至少选择一场以上比赛！"));
    return {};
  }
  int low = 0, high = 0;
  if (!Bounds(low, high)) {
    pd::ui::Messenger().Warn(U("对不起，过滤设置范围值错误，请检查！"));
    return {};
  }
  // The first argument is the delete sense, taken from the 滤除 button.
  return Q(pd::GroupLineText(rbDelete_->isChecked(), cbxIndicator_->currentText().toStdString(),
                             maskA.toStdString(), maskB.toStdString(), low, high));
}

void TfrmGroupFltSet::AddLine() { lines_->AddLine(LineFromControls()); }
void TfrmGroupFltSet::ReplaceLine() { lines_->ReplaceLine(LineFromControls()); }
void TfrmGroupFltSet::DeleteLines() { lines_->DeleteLines(); }
void TfrmGroupFltSet::ClearLines() { lines_->ClearLines(); }

void TfrmGroupFltSet::AddAll() {
  const QString maskA = Mask(false);
  const QString maskB = twoGroups_ ? Mask(true) : QString();
  if (!maskA.contains(QLatin1Char('Y')) || (twoGroups_ && !maskB.contains(QLatin1Char('Y')))) {
    pd::ui::Messenger().Warn(twoGroups_ ? U("对不起，每个分组至少选择一场以上比赛！")
                                        : U("对不起，请至少选择一场以上比赛！"));
    return;
  }
  // One line per indicator, each covering that indicator's full range, all sharing the current
  // masks and sense.
  for (int i = 0; i < cbxIndicator_->count(); ++i) {
    const std::string name = cbxIndicator_->itemText(i).toStdString();
    int low = 0, high = 14;
    RangeOf(pd::TLotFunc::IndicatorId(name), twoGroups_, low, high);
    lstCondition_->addItem(Q(pd::GroupLineText(rbDelete_->isChecked(), name, maskA.toStdString(),
                                               maskB.toStdString(), low, high)));
  }
  ShowPosition();
}

void TfrmGroupFltSet::AddPrevious() {
  const std::string result = previous_ ? previous_() : std::string();
  // A result shorter than 13 characters is treated as no previous draw.
  if (result.size() < 13) {
    pd::ui::Messenger().Warn(U("上期开奖号码为空，请录入上期开奖号码后再试！"));
    return;
  }
  const QString maskA = Mask(false);
  const QString maskB = twoGroups_ ? Mask(true) : QString();
  pd::TMatchFlags a{}, b{};
  pd::MaskToFlags(maskA.toStdString(), a);
  pd::MaskToFlags(maskB.toStdString(), b);
  pd::TBinChipF record{};
  pd::TAChipFunc::StrToBinChipF(result, record);
  pd::TCurBet bet;
  bet.Set(record);
  for (int i = 0; i < cbxIndicator_->count(); ++i) {
    const std::string name = cbxIndicator_->itemText(i).toStdString();
    const int id = pd::TLotFunc::IndicatorId(name);
    // The value is taken over group A's matches, minus group B's in two-group mode. For example, 5
    // minus 3 gives the bounds 2~2. These lines always use the delete sense.
    int value = pd::TLotFunc::IndicatorValueMasked(id, bet.chipD, a);
    if (twoGroups_) value -= pd::TLotFunc::IndicatorValueMasked(id, bet.chipD, b);
    lstCondition_->addItem(
        Q(pd::GroupLineText(true, name, maskA.toStdString(), maskB.toStdString(), value, value)));
  }
  ShowPosition();
}

void TfrmGroupFltSet::MoveBound(bool lower, int step) {
  const QList<QListWidgetItem*> items = lstCondition_->selectedItems();
  if (items.isEmpty()) {
    pd::ui::Messenger().Warn(U("对不起，请选择要修改的过滤条件！"));
    return;
  }
  for (QListWidgetItem* item : items) {
    const QString text = item->text();
    // The bounds follow the last ":" and are split at the first "~" after it. Lines without both
    // are skipped.
    const qsizetype colon = text.lastIndexOf(QLatin1Char(':'));
    const qsizetype tilde = text.indexOf(QLatin1Char('~'), colon);
    if (colon < 0 || tilde < 0) continue;
    // The bounds stay inside the range the line's indicator can take.
    QString name = text.left(text.indexOf(QLatin1Char(':')));
    // A leading "X|" sense prefix is removed before the indicator name is looked up.
    if (name.size() >= 2 && name[1] == QLatin1Char('|')) name = name.mid(2);
    int low = 0, high = 14;
    RangeOf(pd::TLotFunc::IndicatorId(name.toStdString()), twoGroups_, low, high);
    int min = text.mid(colon + 1, tilde - colon - 1).toInt();
    int max = text.mid(tilde + 1).toInt();
    (lower ? min : max) += step;
    min = std::clamp(min, low, high);
    max = std::clamp(max, low, high);
    item->setText(text.left(colon + 1) + QString::number(min) + QLatin1Char('~') + QString::number(max));
  }
}

void TfrmGroupFltSet::LoadLine(int row) {
  if (row < 0 || row >= lstCondition_->count()) return;
  QString text = lstCondition_->item(row)->text();
  bool remove = false;
  if (text.size() >= 2 && text[1] == QLatin1Char('|')) {
    // A "D" or "d" prefix means delete. Any other prefix, or none, means keep.
    remove = text[0] == QLatin1Char('D') || text[0] == QLatin1Char('d');
    text = text.mid(2);
  }
  (remove ? rbDelete_ : rbKeep_)->setChecked(true);
  const QStringList parts = text.split(QLatin1Char(':'));
  // A line needs the indicator, the masks and the bounds.
  if (parts.size() < 3) return;
  // The indicator is set first because IndicatorChanged refills the bound lists; setting it after
  // the bounds would wipe them.
  cbxIndicator_->setCurrentIndex(cbxIndicator_->findText(parts[0]));
  // In two-group lines the A and B masks are joined by "-".
  const QStringList masks = parts[1].split(QLatin1Char('-'));
  SetMatches(masks.value(0), masks.value(1));
  const QStringList bounds = parts[2].split(QLatin1Char('~'));
  cbxMin_->setCurrentIndex(cbxMin_->findText(bounds.value(0).trimmed()));
  cbxMax_->setCurrentIndex(cbxMax_->findText(bounds.value(1).trimmed()));
}

QStringList TfrmGroupFltSet::Lines() const { return lines_->Lines(); }
QString TfrmGroupFltSet::Text() const { return lines_->Text(); }
void TfrmGroupFltSet::SetText(const QString& condition) { lines_->SetText(condition); }

void TfrmGroupFltSet::accept() {
  // The lines must be readable by the filter before the window takes them.
  if (lines_->Readable(kind_)) QDialog::accept();
}

bool TfrmGroupFltSet::Ask(QWidget* parent, const std::string& kindName, std::function<std::string()> previousResult,
                          pd::TLotIssue* issues, QString& condition, pd::TExtIniFile* ini,
                          const QString& currentIssue) {
  TfrmGroupFltSet form(kindName, std::move(previousResult), parent);
  // Issues are set before SetBatchContext, which passes them to the simulation page and uses them
  // to enable the filter assistant.
  form.SetIssues(issues);
  form.SetBatchContext(ini, currentIssue);
  form.SetText(condition);
  if (form.exec() != QDialog::Accepted) return false;
  condition = form.Text();
  return true;
}

void TfrmGroupFltSet::ToleranceAssistant() {
  int min = 0, max = 0;
  // The level tolerance is switched on only when the assistant returns a range.
  if (TfrmTolAssistant::AskForFilter(this, kind_, Lines(), issues_, min, max)) tolerance_->Set(true, min, max);
}

void TfrmGroupFltSet::SetBatchContext(pd::TExtIniFile* ini, const QString& currentIssue) {
  ini_ = ini;
  currentIssue_ = currentIssue;
  simulate_->SetSettings(ini);
  simulate_->SetIssues(issues_);
  lines_->SetHintSettings(ini);
  btnBatAssistant_->setEnabled(ini_ != nullptr);
  btnFltAssistant_->setEnabled(ini_ != nullptr && issues_ != nullptr);
}

void TfrmGroupFltSet::FilterAssistant() {
  if (ini_ == nullptr || issues_ == nullptr) return;
  const QString line = LineFromControls();
  if (line.isEmpty()) return;
  // The line without its range: "K|indicator:mask" (or "…:maskA-maskB").
  const QString withoutRange = line.left(line.lastIndexOf(QLatin1Char(':')));
  const QString answer =
      TfrmFltAssistant::Ask(this, issues_, *ini_, currentIssue_, Q(kind_), withoutRange);
  const qsizetype tilde = answer.indexOf(QLatin1Char('~'));
  // The answer must read "min~max" with something before the "~"; anything else is ignored.
  if (tilde < 1) return;
  bool okMin = false, okMax = false;
  const int min = answer.left(tilde).trimmed().toInt(&okMin);
  const int max = answer.mid(tilde + 1).trimmed().toInt(&okMax);
  if (!okMin || !okMax) return;
  // A value missing from its list leaves that list's selection unchanged.
  if (const int at = cbxMin_->findText(QString::number(min)); at >= 0) cbxMin_->setCurrentIndex(at);
  if (const int at = cbxMax_->findText(QString::number(max)); at >= 0) cbxMax_->setCurrentIndex(at);
}

void TfrmGroupFltSet::BatchAssistant() {
  if (ini_ == nullptr) return;
  // The batch assistant needs the settings file; the issues may be null.
  lines_->RunBatchAssistant(kind_, issues_, *ini_, currentIssue_);
}

bool TfrmGroupFltSet::SaveTo(const QString& fileName) { return pd::ui::SaveFltText(fileName, kind_, Text()); }

bool TfrmGroupFltSet::LoadFrom(const QString& fileName) {
  QString condition;
  // The current lines are replaced only when the file loads.
  if (!pd::ui::LoadFltText(fileName, kind_, condition)) return false;
  SetText(condition);
  return true;
}
