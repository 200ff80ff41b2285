/*
 * Builds the settings windows of the pattern filters and opens the right one for a filter kind
 * name. TfrmPatternFltSet builds the shared frame: a slot for the kind's own controls, the level
 * tolerance, the condition list held by TfraFltLines, the add, replace, delete and clear buttons,
 * optional bound-step and batch buttons, "容错助手", ".flt" save and load, and a "模拟过滤" page. Each
 * derived window fills the slot through SetControls and supplies LineFromControls, which turns the
 * controls into one condition line, and LoadLine, which turns a line back into controls. Most
 * lines are an optional "K|" or "D|" prefix, the kind's text, then ":" and, for counted kinds,
 * "min~max". TfrmChipCombFltSet stands apart as a plain dialog whose text is "TYPE:value;" items,
 * and AskPatternFilter loads a condition into the chosen window and hands the text back only when
 * the user confirms.
 */
#include "filters/kinds/ui/PatternFilterForms.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

#include "base/TextCodec.h"
#include "filters/engine/ui/BatFltSetForm.h"
#include "construct/ui/ChipListFrames.h"
#include "base/ui/DialogParts.h"
#include "base/ui/Help.h"
#include "filters/engine/ui/FltSimulateFrame.h"
#include "filters/engine/ui/FltLinesFrame.h"
#include "construct/ui/LotFsChipFrame.h"
#include "base/ui/Desktop.h"
#include "base/ui/Messenger.h"
#include "filters/engine/ui/TolAssistantForm.h"
#include "base/unt_ExtIniFile.h"
#include "data/unt_LotIssue.h"
#include "filters/engine/unt_BatchFlt.h"
#include "filters/engine/unt_Filter_Base.h"
#include "filters/engine/unt_Filter_Factory.h"
#include "filters/engine/unt_TolAssistant.h"
#include "filters/kinds/unt_PatternFilter.h"
#include "model/unt_AChipFunc.h"
#include "results/unt_ChipStream.h"

namespace {

// Literal captions are UTF-8 source text, so every caption goes through this helper before it
// reaches a widget.
QString U(const char* text) { return QString::fromUtf8(text); }
QString Q(const std::string& text) { return QString::fromStdString(text); }

// Open-file filter with "|" between caption and pattern; pd::ui::QtFileFilter converts it before
// QFileDialog sees it.
constexpr const char* kResultFiles = "投注结果文件(*.txt)|*.txt|投注结果文件(*.zsf)|*.zsf|超级媒体文件(*.zsm)|*.zsm";

using pd::ui::Button;
using pd::ui::CountList;
using pd::ui::Radio;

// "K|" or "D|" and the rest of a line; no prefix gives the kind's default.
QString TakePrefix(QString line, bool& remove, bool removeByDefault) {
  // Without a recognised prefix the sense stays at the kind's default: the free and eigen windows
  // pass true (remove), the character window passes false (keep).
  remove = removeByDefault;
  // A prefix is only taken when the second character is "|", and the letter is matched
  // case-insensitively. For example "d|3*1" gives remove = true and returns "3*1". A line shorter
  // than two characters comes back whole.
  if (line.size() >= 2 && line[1] == QLatin1Char('|')) {
    const QChar c = line[0].toUpper();
    if (c == QLatin1Char('D')) remove = true;
    if (c == QLatin1Char('K')) remove = false;
    line = line.mid(2);
  }
  return line;
}

// Selects "min~max" after the line's last ":" in two lists; a bound missing
// from its list leaves it unselected.
void ShowBounds(const QString& line, QComboBox* min, QComboBox* max) {
  // For example "3*10:0~2" gives range "0~2". With no ":" at all, lastIndexOf gives -1 and the
  // whole line is read as the range.
  const QString range = line.mid(line.lastIndexOf(QLatin1Char(':')) + 1);
  const QStringList bounds = range.split(QLatin1Char('~'));
  // findText returns -1 for a bound that is not in the list, and index -1 clears the selection.
  // BoundsText then refuses the range until the user picks a bound again.
  min->setCurrentIndex(min->findText(bounds.value(0).trimmed()));
  max->setCurrentIndex(max->findText(bounds.value(1).trimmed()));
}

// "min~max" from two lists; empty with the message shown when one is unset.
QString BoundsText(const QComboBox* min, const QComboBox* max) {
  // An index below 0 means the list has no selection, for example after ShowBounds met a value
  // missing from the list.
  if (min->currentIndex() < 0 || max->currentIndex() < 0) {
    pd::ui::Messenger().Warn(U("对不起，过滤设置范围值错误，请检查！"));
    return {};
  }
  // For example bounds 0 and 2 give "0~2", which callers append after their ":".
  return min->currentText() + QLatin1Char('~') + max->currentText();
}

// The label of a row of radio buttons.
QHBoxLayout* SenseRow(QRadioButton* keep, QRadioButton* remove) {
  auto* row = new QHBoxLayout;
  row->addWidget(keep);
  row->addWidget(remove);
  row->addStretch(1);
  return row;
}

// The bets of a result file in standard notation; false with the message shown.
bool ReadResultFile(const QString& fileName, std::vector<std::string>& bets) {
  pd::TChipStream file;
  // A negative result from LoadFromResultFile is failure. In that case nothing is appended, and
  // the caller stops before clearing its list.
  if (file.LoadFromResultFile(fileName.toStdString()) < 0) {
    pd::ui::Messenger().Error(Q(file.LastError()));
    return false;
  }
  // Every record is turned from its binary form into the standard text notation and appended to
  // `bets`, which is never cleared first.
  for (int32_t k = 0; k < file.RecordCount(); ++k) bets.push_back(pd::TAChipFunc::BinChipFToStdStr(file.ReadRecord(k)));
  return true;
}

}  // namespace

// ---- TfrmPatternFltSet -------------------------------------------------------

TfrmPatternFltSet::TfrmPatternFltSet(const std::string& kindName, const TPatternFilterContext& context, bool bounds,
                                     bool fits, QWidget* parent)
    : QDialog(parent), kind_(kindName), context_(context) {
  // The window title is the kind name itself, the same key used for help, for ".flt" files and for
  // the simulation page.
  setWindowTitle(Q(kindName));
  auto* layout = new QHBoxLayout(this);
  auto* left = new QVBoxLayout;
  // Derived constructors put their controls in this empty slot through SetControls. Margins are
  // zeroed so the added widget lines up with the tolerance below it.
  controlsSlot_ = new QWidget(this);
  auto* slotLayout = new QVBoxLayout(controlsSlot_);
  slotLayout->setContentsMargins(0, 0, 0, 0);
  left->addWidget(controlsSlot_);
  // The tolerance must exist before TfraFltLines, because the lines frame is built with it.
  tolerance_ = new TfraLevelTol(this);
  left->addWidget(tolerance_);
  lines_ = new TfraFltLines(tolerance_, this);
  lines_->SetHintSettings(context_.ini);
  // The list widget belongs to the lines frame. It is kept here because the slot connections,
  // MoveBound and the import helpers work on it directly.
  lstCondition_ = lines_->List();
  lstCondition_->setMinimumWidth(320);
  left->addStretch(1);
  layout->addLayout(left);

  // tools_ is kept as a member because AddToolButton later inserts kind-specific buttons into it
  // at index 4, just after these four.
  tools_ = new QVBoxLayout;
  const struct {
    const char* name;
    const char* caption;
    std::function<void()> action;
  } kButtons[] = {
      {"btnAdd", "添加 =>", [this] { AddLine(); }},
      {"btnReplace", "替换 >= ", [this] { ReplaceLine(); }},
      {"btnDelete", "删除 <=", [this] { DeleteLines(); }},
      {"btnClear", "全删 <<", [this] { ClearLines(); }},
  };
  // Each lambda captures `this`, so the buttons call the virtual-backed slots of the window that
  // actually exists.
  for (const auto& b : kButtons) {
    QPushButton* button = Button(this, b.name, b.caption);
    connect(button, &QPushButton::clicked, this, b.action);
    tools_->addWidget(button);
  }
  // The bound-step buttons are only offered by kinds whose lines end in a numeric "min~max",
  // namely the cool and character windows.
  if (bounds) {
    const struct {
      const char* name;
      const char* caption;
      bool lower;
      int step;
    } kBounds[] = {{"btnLowUp", "下限加1", true, 1},
                   {"btnLowDown", "下限减1", true, -1},
                   {"btnHighUp", "上限加1", false, 1},
                   {"btnHighDown", "上限减1", false, -1}};
    auto* boundTools = new QVBoxLayout;
    for (const auto& b : kBounds) {
      QPushButton* button = Button(this, b.name, b.caption);
      // `b` is captured by value because the array is local to the constructor and ends before any
      // click arrives.
      connect(button, &QPushButton::clicked, this, [this, b] { MoveBound(b.lower, b.step); });
      boundTools->addWidget(button);
    }
    tools_->addSpacing(12);
    tools_->addLayout(boundTools);
  }
  auto* middle = new QVBoxLayout;
  middle->addLayout(tools_);
  middle->addStretch(1);
  layout->addLayout(middle);

  auto* right = new QVBoxLayout;
  right->addWidget(lines_, 1);
  auto* toolRow = new QHBoxLayout;
  QPushButton* assistant = Button(this, "btnTolAssistant", "容错助手");
  toolRow->addWidget(assistant);
  connect(assistant, &QPushButton::clicked, this, &TfrmPatternFltSet::ToleranceAssistant);
  // Batch assistance needs saved settings, so the button is greyed out when the context has no
  // ini.
  if (fits) {
    btnBatAssistant_ = Button(this, "btnBatAssistant", "▲批量过滤助手");
    btnBatAssistant_->setEnabled(context_.ini != nullptr);
    toolRow->addWidget(btnBatAssistant_);
    connect(btnBatAssistant_, &QPushButton::clicked, this, &TfrmPatternFltSet::BatchAssistant);
  }
  QPushButton* saveFlt = Button(this, "btnSaveFlt", "保存");
  QPushButton* loadFlt = Button(this, "btnLoadFlt", "调出");
  toolRow->addWidget(saveFlt);
  toolRow->addWidget(loadFlt);
  toolRow->addStretch(1);
  right->addLayout(toolRow);
  // The save and load buttons go through the shared .flt helpers, keyed by the kind name, which
  // call back into SaveTo and LoadFrom.
  pd::ui::ConnectFltButtons(
      this, saveFlt, loadFlt, context_.userFolder, Q(kind_), [this](const QString& file) { return SaveTo(file); },
      [this](const QString& file) { return LoadFrom(file); });
  QDialogButtonBox* buttons = pd::ui::OkCancelButtons(this);
  buttons->button(QDialogButtonBox::Ok)->setText(U("确 定"));
  buttons->button(QDialogButtonBox::Cancel)->setText(U("关 闭"));
  buttons->addButton(pd::ui::HelpButton(this, pd::FilterHelpTopic(kind_)), QDialogButtonBox::HelpRole);
  right->addWidget(buttons);
  layout->addLayout(right, 1);

  // Selecting a row copies that line back into the controls through the kind's LoadLine. The
  // bounds check guards against the row value -1 that the list sends when it is emptied.
  connect(lstCondition_, &QListWidget::currentRowChanged, this, [this](int row) {
    if (row >= 0 && row < lstCondition_->count()) LoadLine(lstCondition_->item(row)->text());
  });
  // A double click removes the selected lines, the same as "删除 <=".
  connect(lstCondition_, &QListWidget::itemDoubleClicked, this, &TfrmPatternFltSet::DeleteLines);
  // The page receives a lambda rather than a text snapshot, so a simulation always runs the
  // condition as it stands at that moment.
  simulate_ = pd::ui::AddSimulationPage(this, kind_, [this] { return Text(); }, lstCondition_);
  simulate_->SetSettings(context_.ini);
  simulate_->SetIssues(context_.issues);
}

// The slot's layout is the QVBoxLayout made in the constructor. Derived constructors call this
// once, after building their controls.
void TfrmPatternFltSet::SetControls(QWidget* controls) { controlsSlot_->layout()->addWidget(controls); }

QPushButton* TfrmPatternFltSet::AddToolButton(const char* name, const char* caption) {
  QPushButton* button = Button(this, name, caption);
  // Index 4 sits right after the four line buttons. Each later insert lands before the earlier
  // ones, so the character window's "全部2码", inserted second, shows above "全部3码".
  tools_->insertWidget(4, button);
  return button;
}

void TfrmPatternFltSet::ShowPosition() { lines_->ShowPosition(); }

// Bulk imports add their lines straight to the list, then refresh the position display that the
// lines frame keeps.
void TfrmPatternFltSet::AppendLines(const QStringList& lines) {
  lstCondition_->addItems(lines);
  ShowPosition();
}

// An empty result from LineFromControls, which comes with its own warning, is passed on unchanged
// to the lines frame.
void TfrmPatternFltSet::AddLine() { lines_->AddLine(LineFromControls(), false); }
void TfrmPatternFltSet::ReplaceLine() { lines_->ReplaceLine(LineFromControls()); }
void TfrmPatternFltSet::DeleteLines() { lines_->DeleteLines(); }
void TfrmPatternFltSet::ClearLines() { lines_->ClearLines(); }

void TfrmPatternFltSet::MoveBound(bool lower, int step) {
  // Every selected line is stepped. Nothing happens, apart from the warning, when no line is
  // selected.
  const QList<QListWidgetItem*> items = lstCondition_->selectedItems();
  if (items.isEmpty()) {
    pd::ui::Messenger().Warn(U("对不起，请选择要修改的过滤条件！"));
    return;
  }
  for (QListWidgetItem* item : items) {
    const QString text = item->text();
    const qsizetype colon = text.lastIndexOf(QLatin1Char(':'));
    // The search for "~" starts at the last ":", so a "~" inside the kind's text before the colon
    // is ignored. Lines missing either mark are left as they are.
    const qsizetype tilde = text.indexOf(QLatin1Char('~'), colon);
    if (colon < 0 || tilde < 0) continue;
    int min = text.mid(colon + 1, tilde - colon - 1).toInt();
    int max = text.mid(tilde + 1).toInt();
    (lower ? min : max) += step;
    // Each bound is clamped on its own into 0..kMatchCount, so stepping past either end leaves the
    // value at that end.
    min = std::clamp(min, 0, pd::kMatchCount);
    max = std::clamp(max, 0, pd::kMatchCount);
    item->setText(text.left(colon + 1) + QString::number(min) + QLatin1Char('~') + QString::number(max));
  }
}

QStringList TfrmPatternFltSet::Lines() const { return lines_->Lines(); }
QString TfrmPatternFltSet::Text() const { return lines_->Text(); }
void TfrmPatternFltSet::SetText(const QString& condition) { lines_->SetText(condition); }

void TfrmPatternFltSet::accept() {
  // The lines must be readable by the filter before the window takes them.
  if (lines_->Readable(kind_)) QDialog::accept();
}

// Asks only when the list already has lines. The setting "ClearFlt4Load" decides: 1 clears without
// asking, 2 keeps the lines without asking, and any other value, including no ini, asks the user.
void TfrmPatternFltSet::ClearBeforeImport() {
  if (lstCondition_->count() == 0) return;
  const int setting = context_.ini != nullptr ? context_.ini->ReadInteger("SYSTEM", "ClearFlt4Load", 0) : 0;
  if (setting == 2) return;
  if (setting == 1 || pd::ui::Messenger().Ask(U("导入文件前需要先清空原有数据吗？"))) ClearLines();
}

void TfrmPatternFltSet::ToleranceAssistant() {
  int min = 0, max = 0;
  // The tolerance changes only when the assistant confirms a range. It is then switched on with
  // that range.
  if (TfrmTolAssistant::AskForFilter(this, kind_, Lines(), context_.issues, min, max)) tolerance_->Set(true, min, max);
}

void TfrmPatternFltSet::BatchAssistant() {
  if (context_.ini == nullptr) return;
  // The batch button is disabled without an ini; this check covers a direct call all the same.
  lines_->RunBatchAssistant(kind_, context_.issues, *context_.ini, context_.currentIssue);
}

bool TfrmPatternFltSet::SaveTo(const QString& fileName) { return pd::ui::SaveFltText(fileName, kind_, Text()); }

bool TfrmPatternFltSet::LoadFrom(const QString& fileName) {
  QString condition;
  // The window is left untouched when the file cannot be read or belongs to another kind.
  if (!pd::ui::LoadFltText(fileName, kind_, condition)) return false;
  SetText(condition);
  return true;
}

// ---- TfrmCoolFltSet ----------------------------------------------------------

TfrmCoolFltSet::TfrmCoolFltSet(const TPatternFilterContext& context, QWidget* parent)
    : TfrmPatternFltSet(pd::kCoolFilterName, context, true, true, parent) {
  setObjectName(QStringLiteral("frmCoolFltSet"));
  auto* controls = new QWidget(this);
  auto* layout = new QVBoxLayout(controls);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* row = new QHBoxLayout;
  // The shared selection frame adds its chip selector and returns it. `row` is placed by this
  // window, so the count bounds can share the frame's row.
  fraChip_ = pd::ui::AddSelectionFrame(controls, layout, row, context_.teams, context_.selection);
  row->addSpacing(16);
  // The last argument of CountList selects the starting item, which gives the default bounds for a
  // new line.
  cbxMin_ = CountList(controls, "cbxMin", 0);
  cbxMax_ = CountList(controls, "cbxMax", 2);
  row->addWidget(cbxMin_);
  row->addWidget(new QLabel(U("≤冷门场次数≤"), controls));
  row->addWidget(cbxMax_);
  row->addStretch(1);
  layout->addLayout(row);
  SetControls(controls);
}

QString TfrmCoolFltSet::LineFromControls() {
  // The bounds are checked first, so an unset bound returns empty, with its warning, before the
  // selection is read.
  const QString range = BoundsText(cbxMin_, cbxMax_);
  if (range.isEmpty()) return {};
  // For example selection "3*10" and range "0~2" give "3*10:0~2".
  return fraChip_->GetSelection() + QLatin1Char(':') + range;
}

void TfrmCoolFltSet::LoadLine(const QString& line) {
  // The selection is everything before the last ":". A colon at position 0 means there is no
  // selection part, and the line is ignored.
  const qsizetype colon = line.lastIndexOf(QLatin1Char(':'));
  if (colon < 1) return;
  fraChip_->SetSelection(line.left(colon));
  ShowBounds(line, cbxMin_, cbxMax_);
}

// ---- TfrmFreeFltSet ----------------------------------------------------------

TfrmFreeFltSet::TfrmFreeFltSet(const TPatternFilterContext& context, QWidget* parent)
    : TfrmPatternFltSet(pd::kFreeFilterName, context, false, false, parent) {
  setObjectName(QStringLiteral("frmFreeFltSet"));
  auto* controls = new QWidget(this);
  auto* layout = new QVBoxLayout(controls);
  layout->setContentsMargins(0, 0, 0, 0);
  // The free window uses a raw pattern frame instead of the shared selection frame, because its
  // lines are plain patterns with a keep or remove prefix.
  fraChip_ = new TfraLotDsChip(controls);
  layout->addWidget(fraChip_);
  // Matches outside the active ones stay "*".
  for (int p = 0; p < pd::kMatchCount; ++p)
    if (auto* list = fraChip_->findChild<QComboBox*>(QStringLiteral("cbxChip%1").arg(p + 1)))
      list->setEnabled(context_.activeMatches[static_cast<size_t>(p)]);
  // When the whole-row list is used, it can change the disabled match lists too. This puts those
  // back to "*" so that inactive matches stay wildcards.
  if (auto* all = fraChip_->findChild<QComboBox*>(QStringLiteral("cbxChipAll")))
    connect(all, &QComboBox::activated, this, [this] {
      for (int p = 0; p < pd::kMatchCount; ++p)
        if (auto* list = fraChip_->findChild<QComboBox*>(QStringLiteral("cbxChip%1").arg(p + 1)); !list->isEnabled())
          list->setCurrentIndex(list->findText(QStringLiteral("*")));
    });
  auto* note = new QLabel(U("* 号为通配符，表示任何号码均可（匹配）。"), controls);
  note->setObjectName(QStringLiteral("lblNote"));
  layout->addWidget(note);
  rbKeep_ = Radio(controls, "rbKeep", "保留", false);
  rbDelete_ = Radio(controls, "rbDelete", "滤除", true);
  layout->addLayout(SenseRow(rbKeep_, rbDelete_));
  auto* row = new QHBoxLayout;
  QPushButton* importFile = Button(controls, "btnImportFile", "导入文件");
  QPushButton* importResults = Button(controls, "btnImportResults", "开奖结果");
  importResults->setEnabled(context_.issues != nullptr);
  row->addWidget(importFile);
  row->addWidget(importResults);
  row->addStretch(1);
  layout->addLayout(row);
  connect(importFile, &QPushButton::clicked, this, [this] {
    const QString file = QFileDialog::getOpenFileName(this, U("导入文件"), context_.userFolder,
                                                      pd::ui::QtFileFilter(U(kResultFiles)));
    if (!file.isEmpty()) ImportFile(file);
  });
  connect(importResults, &QPushButton::clicked, this, &TfrmFreeFltSet::ImportResults);
  SetControls(controls);
}

// The prefix follows the radio buttons at the time of the call, so imported lines take the sense
// chosen when importing.
QString TfrmFreeFltSet::Prefix() const { return rbKeep_->isChecked() ? QStringLiteral("K|") : QStringLiteral("D|"); }

QString TfrmFreeFltSet::LineFromControls() { return Prefix() + fraChip_->Text(); }

void TfrmFreeFltSet::LoadLine(const QString& line) {
  bool remove = true;
  // With no prefix the line counts as remove, which matches "滤除" being checked by default.
  const QString pattern = TakePrefix(line, remove, true);
  (remove ? rbDelete_ : rbKeep_)->setChecked(true);
  fraChip_->SetText(pattern);
}

bool TfrmFreeFltSet::ImportFile(const QString& fileName) {
  std::vector<std::string> bets;
  // The file is read before the list is offered for clearing, so a failed read never empties the
  // existing lines.
  if (!ReadResultFile(fileName, bets)) return false;
  ClearBeforeImport();
  QStringList lines;
  bool multiples = false;
  for (const std::string& bet : bets) {
    QString text = Q(bet);
    // A "(" marks a compound bet; these are skipped and counted for the notice below. For example
    // "31#0(31)" is dropped, while "31#0" becomes "K|31*0" or "D|31*0".
    if (text.contains(QLatin1Char('('))) {
      multiples = true;
      continue;
    }
    text.replace(QLatin1Char('#'), QLatin1Char('*'));
    lines << Prefix() + text;
  }
  AppendLines(lines);
  if (multiples)
    pd::ui::Messenger().Info(U("导入文件只支持单式投注结果的导入！\r\n文件中包含的复式投注结果已经被自动滤除。"));
  return true;
}

void TfrmFreeFltSet::ImportResults() {
  if (context_.issues == nullptr) return;
  if (!pd::ui::Messenger().Ask(U("确实要导入全部历史开奖结果吗？"))) return;
  ClearBeforeImport();
  QStringList lines;
  // Past results come as one CRLF-separated text. Blank entries are skipped, and "#" becomes the
  // "*" wildcard, as in the file import.
  for (const QString& raw : Q(context_.issues->GetResults("", false)).split(QStringLiteral("\r\n"))) {
    QString result = raw.trimmed();
    if (result.isEmpty()) continue;
    result.replace(QLatin1Char('#'), QLatin1Char('*'));
    // Shorter results are padded with "*" up to kMatchCount characters, so the missing matches
    // match anything.
    if (result.size() < pd::kMatchCount) result = result.leftJustified(pd::kMatchCount, QLatin1Char('*'));
    lines << Prefix() + result;
  }
  AppendLines(lines);
}

// ---- TfrmIntersectFltSet -----------------------------------------------------

TfrmIntersectFltSet::TfrmIntersectFltSet(const std::string& kindName, const TPatternFilterContext& context,
                                         QWidget* parent)
    : TfrmPatternFltSet(kindName, context, false, false, parent) {
  setObjectName(QStringLiteral("frmIntersectFltSet"));
  auto* controls = new QWidget(this);
  auto* layout = new QVBoxLayout(controls);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* row = new QHBoxLayout;
  // An empty string is passed as the starting selection, so a new intersect window starts with
  // nothing chosen.
  fraChip_ = pd::ui::AddSelectionFrame(controls, layout, row, context_.teams, QString());
  QPushButton* importFile = Button(controls, "btnImportFile", "导入文件");
  QPushButton* saveFile = Button(controls, "btnSaveFile", "保存文件");
  row->addWidget(importFile);
  row->addWidget(saveFile);
  row->addStretch(1);
  layout->addLayout(row);
  // The note depends on the kind name: the keep kind keeps matching bets, and the delete kind
  // removes them.
  auto* note = new QLabel(kindName == pd::kIntersectKeepName ? U("注：跟以上投注相同的注将被保留")
                                                             : U("注：跟以上投注相同的注将被滤除"),
                          controls);
  note->setObjectName(QStringLiteral("lblNote"));
  layout->addWidget(note);
  connect(importFile, &QPushButton::clicked, this, [this] {
    const QString file = QFileDialog::getOpenFileName(this, U("导入文件"), context_.userFolder,
                                                      pd::ui::QtFileFilter(U(kResultFiles)));
    if (!file.isEmpty()) ImportFile(file);
  });
  connect(saveFile, &QPushButton::clicked, this, [this] {
    // An empty list is refused before the file dialog opens; SaveFile checks again for direct
    // calls.
    if (lstCondition_->count() == 0) {
      pd::ui::Messenger().Warn(U("对不起，投注集合为空！"));
      return;
    }
    QString file = QFileDialog::getSaveFileName(this, U("保存文件"),
                                                QDir(context_.userFolder).filePath(U("交集投注结果.txt")),
                                                pd::ui::QtFileFilter(U("投注结果文件(*.txt)|*.txt")));
    if (file.isEmpty()) return;
    // Only a name with no suffix gets ".txt" added. A name that already has another suffix is kept
    // as typed.
    if (QFileInfo(file).suffix().isEmpty()) file += QStringLiteral(".txt");
    SaveFile(file);
  });
  SetControls(controls);
}

QString TfrmIntersectFltSet::LineFromControls() {
  const QString text = fraChip_->GetSelection();
  // A "#" left in the selection means some match is still unset, and the line is refused.
  if (text.contains(QLatin1Char('#'))) {
    pd::ui::Messenger().Warn(U("对不起，请正确设置全部场次交集投注结果！"));
    return {};
  }
  return text;
}

void TfrmIntersectFltSet::LoadLine(const QString& line) { fraChip_->SetSelection(line); }

bool TfrmIntersectFltSet::ImportFile(const QString& fileName) {
  std::vector<std::string> bets;
  if (!ReadResultFile(fileName, bets)) return false;
  ClearBeforeImport();
  QStringList lines;
  // Bets are added exactly as read, with no prefix and no wildcard change, since intersect lines
  // are full bets.
  for (const std::string& bet : bets) lines << Q(bet);
  AppendLines(lines);
  return true;
}

bool TfrmIntersectFltSet::SaveFile(const QString& fileName) {
  const QStringList lines = Lines();
  if (lines.isEmpty()) {
    pd::ui::Messenger().Warn(U("对不起，投注集合为空！"));
    return false;
  }
  std::string message;
  // Lines are written with CRLF between them and after the last one, in GBK. On failure the
  // writer's message is added to the error shown.
  if (pd::base::WriteTextFileGbk(fileName.toStdString(), (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toStdString(),
                                message))
    return true;
  pd::ui::Messenger().Error(U("对不起，文件保存失败！\r\n") + Q(message));
  return false;
}

// ---- TfrmCodeEigenFltSet -----------------------------------------------------

TfrmCodeEigenFltSet::TfrmCodeEigenFltSet(const TPatternFilterContext& context, QWidget* parent)
    : TfrmPatternFltSet(pd::kCodeEigenFilterName, context, false, false, parent) {
  setObjectName(QStringLiteral("frmCodeEigenFltSet"));
  auto* controls = new QWidget(this);
  auto* layout = new QVBoxLayout(controls);
  layout->setContentsMargins(0, 0, 0, 0);
  cbxFeature_ = new QComboBox(controls);
  cbxFeature_->setObjectName(QStringLiteral("cbxFeature"));
  // The feature names come from the filter class, so each list item matches a name the filter can
  // read back.
  for (const std::string& name : pd::TCodeEigenFilter::Features()) cbxFeature_->addItem(Q(name));
  layout->addWidget(cbxFeature_);
  auto* grid = new QGridLayout;
  for (int p = 0; p < pd::kMatchCount; ++p) {
    // Seven matches go in each row pair: labels on even grid rows and lists on the odd row below.
    // For example match 9 (p = 8) gets its label at row 2, column 1 and its list at row 3, column
    // 1.
    grid->addWidget(new QLabel(QStringLiteral("%1").arg(p + 1, 2, 10, QLatin1Char('0')), controls), p / 7 * 2, p % 7);
    lists_[p] = new QComboBox(controls);
    lists_[p]->setObjectName(QStringLiteral("cbxEigen%1").arg(p + 1));
    // Lists of inactive matches stay disabled, and LineFromControls writes "*" for them.
    lists_[p]->setEnabled(context_.activeMatches[static_cast<size_t>(p)]);
    grid->addWidget(lists_[p], p / 7 * 2 + 1, p % 7);
  }
  layout->addLayout(grid);
  rbKeep_ = Radio(controls, "rbKeep", "保留", false);
  rbDelete_ = Radio(controls, "rbDelete", "滤除", true);
  layout->addLayout(SenseRow(rbKeep_, rbDelete_));
  QPushButton* previous = AddToolButton("btnPrevious", "上期 =>");
  connect(previous, &QPushButton::clicked, this, &TfrmCodeEigenFltSet::AddPrevious);
  connect(cbxFeature_, &QComboBox::currentIndexChanged, this, &TfrmCodeEigenFltSet::FeatureChanged);
  // The first call fills every list while currentIndex is still -1, which max(0, …) turns into the
  // first item.
  FeatureChanged();
  SetControls(controls);
}

void TfrmCodeEigenFltSet::FeatureChanged() {
  // The size feature labels its options big and small; any other feature labels them odd and even.
  // Both use the same item data '*', '1' and '0', so a saved pattern reads back under either
  // labelling.
  const bool size = cbxFeature_->currentText() == U(pd::kSizeFeature);
  const QStringList texts = size ? QStringList{U("任意"), U("大号(3)"), U("小号(0,1)")}
                                 : QStringList{U("任意"), U("奇号(1,3)"), U("偶号(0)")};
  const char codes[3] = {'*', '1', '0'};
  for (QComboBox* list : lists_) {
    // The chosen index survives the refill, so switching features keeps each match's choice.
    // Disabled lists are reset to index 0, the '*' item.
    const int at = std::max(0, list->currentIndex());
    list->clear();
    for (int k = 0; k < 3; ++k) list->addItem(texts[k], QChar(QLatin1Char(codes[k])));
    list->setCurrentIndex(list->isEnabled() ? at : 0);
  }
}

QString TfrmCodeEigenFltSet::LineFromControls() {
  QString pattern;
  // Each character is the chosen item's data, or "*" for a disabled match. For example, choosing
  // items 1, 0 and 2 on three active matches gives "1*0".
  for (const QComboBox* list : lists_) pattern += list->isEnabled() ? list->currentData().toChar() : QLatin1Char('*');
  return (rbKeep_->isChecked() ? QStringLiteral("K|") : QStringLiteral("D|")) + cbxFeature_->currentText() +
         QLatin1Char(':') + pattern;
}

void TfrmCodeEigenFltSet::LoadLine(const QString& line) {
  bool remove = true;
  const QString rest = TakePrefix(line, remove, true);
  (remove ? rbDelete_ : rbKeep_)->setChecked(true);
  // The first ":" separates the feature name from the pattern. The pattern itself contains no ":".
  const qsizetype colon = rest.indexOf(QLatin1Char(':'));
  if (colon < 0) return;
  // The feature is set before the pattern because changing it refills every list. The pattern is
  // then applied to the refilled items. An unknown feature name leaves the current feature as it
  // is.
  const int feature = cbxFeature_->findText(rest.left(colon).trimmed());
  if (feature >= 0) cbxFeature_->setCurrentIndex(feature);
  const QString pattern = rest.mid(colon + 1);
  for (int p = 0; p < pd::kMatchCount && p < pattern.size(); ++p) {
    // Characters that match no item data leave that list as it is. Characters beyond kMatchCount
    // are ignored.
    const int at = lists_[p]->findData(pattern[p]);
    if (at >= 0) lists_[p]->setCurrentIndex(at);
  }
}

void TfrmCodeEigenFltSet::AddPrevious() {
  const std::string result = context_.previousResult ? context_.previousResult() : std::string();
  // Without a previous result callback, or when it returns fewer than 13 characters, nothing is
  // added apart from the warning.
  if (result.size() < 13) {
    pd::ui::Messenger().Warn(U("上期开奖号码为空，请录入上期开奖号码后再试！"));
    return;
  }
  std::string mask;
  // The mask has one character per match: "Y" where the match is active, "n" where it is not.
  // EigenPattern receives it with each feature.
  for (bool on : context_.activeMatches) mask += on ? 'Y' : 'n';
  QStringList lines;
  for (const std::string& feature : pd::TCodeEigenFilter::Features())
    lines << QStringLiteral("D|") + Q(feature) + QLatin1Char(':') + Q(pd::EigenPattern(feature, result, mask));
  AppendLines(lines);
}

// ---- TfrmCharacterFltSet -----------------------------------------------------

TfrmCharacterFltSet::TfrmCharacterFltSet(const TPatternFilterContext& context, QWidget* parent)
    : TfrmPatternFltSet(pd::kCharacterFilterName, context, true, true, parent) {
  setObjectName(QStringLiteral("frmCharacterFltSet"));
  auto* controls = new QWidget(this);
  auto* layout = new QVBoxLayout(controls);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* codeRow = new QHBoxLayout;
  codeRow->addWidget(new QLabel(U("特征号码串："), controls));
  cbxCode_ = new QComboBox(controls);
  cbxCode_->setObjectName(QStringLiteral("cbxCode"));
  cbxCode_->setEditable(true);
  for (const std::string& code : pd::TCharacterFilter::CodeStrings()) cbxCode_->addItem(Q(code));
  codeRow->addWidget(cbxCode_);
  codeRow->addStretch(1);
  layout->addLayout(codeRow);
  auto* boundsRow = new QHBoxLayout;
  cbxMin_ = CountList(controls, "cbxMin", 0);
  cbxMax_ = CountList(controls, "cbxMax", 2);
  boundsRow->addWidget(cbxMin_);
  boundsRow->addWidget(new QLabel(U("≤特征串个数≤"), controls));
  boundsRow->addWidget(cbxMax_);
  boundsRow->addStretch(1);
  layout->addLayout(boundsRow);
  // Unlike the free and eigen windows, this kind defaults to keep.
  rbKeep_ = Radio(controls, "rbKeep", "保留", true);
  rbDelete_ = Radio(controls, "rbDelete", "滤除", false);
  layout->addLayout(SenseRow(rbKeep_, rbDelete_));
  QPushButton* all3 = AddToolButton("btnAll3", "全部3码");
  QPushButton* all2 = AddToolButton("btnAll2", "全部2码");
  connect(all2, &QPushButton::clicked, this, [this] { AddAllOfLength(2); });
  connect(all3, &QPushButton::clicked, this, [this] { AddAllOfLength(3); });
  SetControls(controls);
}

QString TfrmCharacterFltSet::LineFromControls() {
  const QString code = cbxCode_->currentText().trimmed();
  // ":" and ";" would break the line apart.
  if (code.isEmpty() || code.contains(QLatin1Char(':')) || code.contains(QLatin1Char(';'))) {
    pd::ui::Messenger().Warn(U("对不起，请正确设置特征串！"));
    return {};
  }
  const QString range = BoundsText(cbxMin_, cbxMax_);
  if (range.isEmpty()) return {};
  // For example code "31", delete checked and bounds "0~2" give "D|31:0~2".
  return (rbDelete_->isChecked() ? QStringLiteral("D|") : QStringLiteral("K|")) + code + QLatin1Char(':') + range;
}

void TfrmCharacterFltSet::AddAllOfLength(int length) {
  // The bounds are checked once, so a missing bound adds no lines at all rather than lines with an
  // empty range.
  const QString range = BoundsText(cbxMin_, cbxMax_);
  if (range.isEmpty()) return;
  const QString prefix = rbDelete_->isChecked() ? QStringLiteral("D|") : QStringLiteral("K|");
  QStringList lines;
  for (int i = 0; i < cbxCode_->count(); ++i)
    if (cbxCode_->itemText(i).size() == length) lines << prefix + cbxCode_->itemText(i) + QLatin1Char(':') + range;
  AppendLines(lines);
}

void TfrmCharacterFltSet::LoadLine(const QString& line) {
  bool remove = false;
  // No prefix means keep, matching this window's default.
  const QString rest = TakePrefix(line, remove, false);
  (remove ? rbDelete_ : rbKeep_)->setChecked(true);
  const qsizetype colon = rest.indexOf(QLatin1Char(':'));
  if (colon < 0) return;
  // setEditText is used because the editable list may hold a code that is not among its items.
  cbxCode_->setEditText(rest.left(colon));
  // ShowBounds reads after the last ":", so the prefix already removed here makes no difference to
  // it.
  ShowBounds(rest, cbxMin_, cbxMax_);
}

// ---- TfrmChipCombFltSet ------------------------------------------------------

namespace {

// The order matches the captions and the chkCount_/cbxCount_ indexes, so index k names row k in
// the saved text.
const char* const kCountTypes[3] = {"C3C0", "C3C1", "C1C0"};

}  // namespace

TfrmChipCombFltSet::TfrmChipCombFltSet(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmChipCombFltSet"));
  setWindowTitle(U(pd::kChipCombFilterName));
  auto* layout = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  chkSum_ = new QCheckBox(U("删除积分和为             的投注结果"), this);
  chkSum_->setObjectName(QStringLiteral("chkSum"));
  cbxSum_ = new QComboBox(this);
  cbxSum_->setObjectName(QStringLiteral("cbxSum"));
  cbxSum_->addItems({U("奇数"), U("偶数")});
  grid->addWidget(chkSum_, 0, 0);
  grid->addWidget(cbxSum_, 0, 1);
  const char* const captions[3] = {"删除胜（3）场数                负（0）场数的投注结果",
                                   "删除胜（3）场数                平（1）场数的投注结果",
                                   "删除平（1）场数                负（0）场数的投注结果"};
  for (int k = 0; k < 3; ++k) {
    chkCount_[k] = new QCheckBox(U(captions[k]), this);
    chkCount_[k]->setObjectName(QStringLiteral("chk") + QString::fromLatin1(kCountTypes[k]));
    cbxCount_[k] = new QComboBox(this);
    cbxCount_[k]->setObjectName(QStringLiteral("cbx") + QString::fromLatin1(kCountTypes[k]));
    for (const std::string& op : pd::TChipCombFilter::Operators()) cbxCount_[k]->addItem(Q(op));
    grid->addWidget(chkCount_[k], k + 1, 0);
    grid->addWidget(cbxCount_[k], k + 1, 1);
  }
  layout->addLayout(grid);
  QDialogButtonBox* buttons = pd::ui::OkCancelButtons(this);
  buttons->button(QDialogButtonBox::Ok)->setText(U("确 定"));
  buttons->button(QDialogButtonBox::Cancel)->setText(U("关 闭"));
  buttons->addButton(pd::ui::HelpButton(this, pd::FilterHelpTopic(pd::kChipCombFilterName)),
                     QDialogButtonBox::HelpRole);
  layout->addWidget(buttons);
  // No condition list is passed, because this window has none; the page works from Text() alone.
  simulate_ = pd::ui::AddSimulationPage(this, pd::kChipCombFilterName, [this] { return Text(); }, nullptr);
}

QString TfrmChipCombFltSet::Text() const {
  QString text;
  // Each checked row becomes "TYPE:value;". For example, sum on with the first item and the first
  // count row on give "SUM:奇数;C3C0:" followed by the chosen operator and ";".
  if (chkSum_->isChecked()) text += QStringLiteral("SUM:") + cbxSum_->currentText() + QLatin1Char(';');
  for (int k = 0; k < 3; ++k)
    if (chkCount_[k]->isChecked())
      text += QString::fromLatin1(kCountTypes[k]) + QLatin1Char(':') + cbxCount_[k]->currentText() + QLatin1Char(';');
  return text;
}

void TfrmChipCombFltSet::SetText(const QString& condition) {
  // Every box is cleared first, so a type that is absent from the condition stays off.
  chkSum_->setChecked(false);
  for (QCheckBox* box : chkCount_) box->setChecked(false);
  // ConditionLines splits the stored condition. Items without ":" are skipped, and any unknown
  // type name is ignored.
  for (const std::string& raw : pd::ConditionLines(condition.toStdString())) {
    const QString line = Q(raw).trimmed();
    const qsizetype colon = line.indexOf(QLatin1Char(':'));
    if (colon < 0) continue;
    const QString type = line.left(colon).trimmed();
    const QString value = line.mid(colon + 1).trimmed();
    if (type == QStringLiteral("SUM")) {
      chkSum_->setChecked(true);
      // A value not found in the list falls back to the first item instead of leaving the list
      // without a selection.
      cbxSum_->setCurrentIndex(std::max(0, cbxSum_->findText(value)));
      continue;
    }
    for (int k = 0; k < 3; ++k)
      if (type == QString::fromLatin1(kCountTypes[k])) {
        chkCount_[k]->setChecked(true);
        cbxCount_[k]->setCurrentIndex(std::max(0, cbxCount_[k]->findText(value)));
      }
  }
}

// ---- AskPatternFilter --------------------------------------------------------

bool AskPatternFilter(QWidget* parent, const std::string& kindName, const TPatternFilterContext& context,
                      QString& condition) {
  // The chip-combination window is not a TfrmPatternFltSet, so it is handled apart, on the stack.
  if (kindName == pd::kChipCombFilterName) {
    TfrmChipCombFltSet form(parent);
    form.SetText(condition);
    if (form.exec() != QDialog::Accepted) return false;
    condition = form.Text();
    return true;
  }
  // For an unknown kind name, false is returned without building or showing any window, and
  // `condition` is left unchanged.
  std::unique_ptr<TfrmPatternFltSet> form;
  if (kindName == pd::kCoolFilterName)
    form = std::make_unique<TfrmCoolFltSet>(context, parent);
  else if (kindName == pd::kFreeFilterName)
    form = std::make_unique<TfrmFreeFltSet>(context, parent);
  else if (kindName == pd::kIntersectDeleteName || kindName == pd::kIntersectKeepName)
    form = std::make_unique<TfrmIntersectFltSet>(kindName, context, parent);
  else if (kindName == pd::kCodeEigenFilterName)
    form = std::make_unique<TfrmCodeEigenFltSet>(context, parent);
  else if (kindName == pd::kCharacterFilterName)
    form = std::make_unique<TfrmCharacterFltSet>(context, parent);
  else
    return false;
  // The stored condition is loaded before exec, so the window opens showing it. `condition` is
  // only overwritten once the user confirms, and accept has already checked that the lines are
  // readable.
  form->SetText(condition);
  if (form->exec() != QDialog::Accepted) return false;
  condition = form->Text();
  return true;
}
