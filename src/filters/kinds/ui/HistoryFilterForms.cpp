/*
 * Builds the settings dialogs of four filter kinds that compare bets with the history of past
 * draws. TfrmHistoryFltSet collects the issues that come before the current one at construction.
 * It also builds the shared bottom row: tolerance, tolerance assistant, save/load and
 * OK/Close/Help. Its Text puts the tolerance frame together with each subclass's KindLines.
 * TfrmHistoryLinesFltSet adds a list panel whose buttons pass LineFromControls on to a
 * TfraFltLines. Each subclass constructor must call BottomPanel before AddSimulation, and
 * ListPanel too when it passes lstCondition_. Create picks the subclass by kind name, and Ask runs
 * it modally around a condition string.
 */
#include "filters/kinds/ui/HistoryFilterForms.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "construct/ui/ChipListFrames.h"
#include "base/ui/DialogParts.h"
#include "base/ui/Help.h"
#include "filters/engine/ui/FltSimulateFrame.h"
#include "filters/engine/ui/TolAssistantForm.h"
#include "filters/engine/unt_Filter_Factory.h"
#include "filters/engine/ui/FltLinesFrame.h"
#include "base/ui/Desktop.h"
#include "base/ui/Messenger.h"
#include "stats/ui/StatForms.h"
#include "data/unt_LotIssue.h"
#include "filters/engine/unt_Filter_Base.h"
#include "filters/engine/unt_Filter_Factory.h"
#include "filters/kinds/unt_HistoryFilter.h"
#include "model/unt_AChipFunc.h"
#include "model/unt_TextUtil.h"
#include "results/unt_ChipStream.h"

namespace {

// Short converters: U takes UTF-8 literals such as the Chinese captions, and Q takes std::string
// values coming from the model.
QString U(const char* text) { return QString::fromUtf8(text); }
QString Q(const std::string& text) { return QString::fromStdString(text); }

// Warning texts that the LineFromControls variants and the file loader show before they return an
// empty line or false.
constexpr const char* kBadRange = "对不起，过滤设置范围值错误，请检查！";
constexpr const char* kNeedSingleBet = "请按数字格式输入一个单式投注结果，例如：\r\n● 31031031031031";
constexpr const char* kNoItem = "对不起，请至少选择一个过滤项目！";
constexpr const char* kFltFilter = "过滤设置文件(*.flt)|*.flt";

using pd::ui::Button;

// A result for the fourteen code lists: a short one is filled up with "*".
QString FourteenCodes(const QString& result) {
  // Pads or cuts a result to exactly fourteen codes. A 13-match result such as "3103103103103"
  // gets one "*", giving "3103103103103*". A longer string keeps only its first 14 characters.
  QString codes = result.left(14);
  while (codes.size() < 14) codes += QLatin1Char('*');
  return codes;
}

}  // namespace

// ---- TfrmHistoryFltSet ----

TfrmHistoryFltSet::TfrmHistoryFltSet(const std::string& kindName, const QString& caption,
                                     const THistoryFilterContext& context, QWidget* parent)
    : QDialog(parent), kind_(kindName), caption_(caption), context_(context) {
  setWindowTitle(caption);
  // Without an issue history past_ stays empty, so the issue lists are empty and the inherit and
  // history forms select no row.
  if (context_.issues != nullptr) {
    const std::string current = context_.issue.trimmed().toStdString();
    for (const pd::TLotIssueInfo& info : context_.issues->ListIssues(true, std::nullopt)) {
      const std::string issue(pd::TrimBlanks(info.LotIssue));
      // Keeps only issues that sort before the current one as trimmed strings, so the current and
      // later issues never appear. An empty current issue keeps every listed issue.
      if (!current.empty() && issue >= current) continue;
      // past_ keeps the order ListIssues returns, and the issue lists below rely on that order.
      past_.push_back({Q(issue), Q(std::string(pd::TrimBlanks(info.Result)))});
    }
  }
}

// Lists each past_ issue in order, so a list row equals its index in past_. The currentRowChanged
// handlers use that index to look up the result.
QListWidget* TfrmHistoryFltSet::IssueList() {
  auto* list = new QListWidget(this);
  list->setObjectName(QStringLiteral("lstIssue"));
  for (const TPastIssue& p : past_) list->addItem(p.issue);
  list->setMaximumWidth(120);
  return list;
}

// Creates tolerance_, which Text, SetText and ToleranceAssistant all use, so every subclass
// constructor calls this before the dialog can be used. Saving and loading go through SaveTo and
// LoadFrom, with the dialog caption as the key inside the file.
QWidget* TfrmHistoryFltSet::BottomPanel() {
  auto* panel = new QWidget(this);
  auto* row = new QHBoxLayout(panel);
  row->setContentsMargins(0, 0, 0, 0);
  tolerance_ = new TfraLevelTol(panel);
  row->addWidget(tolerance_);
  row->addStretch(1);
  QPushButton* assistant = Button(panel, "btnTolAssistant", "容错助手");
  row->addWidget(assistant);
  connect(assistant, &QPushButton::clicked, this, &TfrmHistoryFltSet::ToleranceAssistant);
  QPushButton* save = Button(panel, "btnSaveFlt", "保存");
  QPushButton* load = Button(panel, "btnLoadFlt", "调出");
  row->addWidget(save);
  row->addWidget(load);
  pd::ui::ConnectFltButtons(
      this, save, load, context_.userFolder, caption_, [this](const QString& file) { return SaveTo(file); },
      [this](const QString& file) { return LoadFrom(file); });
  QDialogButtonBox* buttons = pd::ui::OkCancelButtons(this);
  buttons->button(QDialogButtonBox::Ok)->setText(U("确 定"));
  buttons->button(QDialogButtonBox::Cancel)->setText(U("关 闭"));
  // The help topic comes from the kind name, so each of the four dialogs opens its own page.
  buttons->addButton(pd::ui::HelpButton(this, pd::FilterHelpTopic(kind_)), QDialogButtonBox::HelpRole);
  row->addWidget(buttons);
  return panel;
}

void TfrmHistoryFltSet::AddSimulation(QListWidget* lines) {
  // Text is called through the lambda each time the simulation runs, so it always sees the current
  // controls. `lines` is null for a kind without a line list.
  simulate_ = pd::ui::AddSimulationPage(this, kind_, [this] { return Text(); }, lines);
  simulate_->SetSettings(context_.ini);
  simulate_->SetIssues(context_.issues);
}

void TfrmHistoryFltSet::ToleranceAssistant() {
  int min = 0, max = 0;
  // The assistant works on the kind's current lines. Only when it is accepted is tolerance
  // switched on with the min..max it returned; on cancel the tolerance is left as it was.
  if (TfrmTolAssistant::AskForFilter(this, kind_, KindLines(), context_.issues, min, max))
    tolerance_->Set(true, min, max);
}

// The tolerance frame joins its own line with the kind's lines; the header describes the order as
// the tolerance line when on, then the lines.
QString TfrmHistoryFltSet::Text() const { return tolerance_->Join(KindLines()); }

void TfrmHistoryFltSet::SetText(const QString& condition) {
  // Splits the stored condition into lines. The tolerance frame gets them first, and the same
  // vector then goes to the subclass controls.
  std::vector<std::string> lines = pd::ConditionLines(condition.toStdString());
  tolerance_->Take(lines);
  SetKindLines(lines);
}

bool TfrmHistoryFltSet::SaveTo(const QString& fileName) {
  return pd::ui::SaveFltText(fileName, caption_.toStdString(), Text());
}

bool TfrmHistoryFltSet::LoadFrom(const QString& fileName) {
  QString condition;
  // On a failed read the controls are left as they were and false is returned.
  if (!pd::ui::LoadFltText(fileName, caption_.toStdString(), condition)) return false;
  SetText(condition);
  return true;
}

std::unique_ptr<TfrmHistoryFltSet> TfrmHistoryFltSet::Create(const std::string& kindName,
                                                             const THistoryFilterContext& context, QWidget* parent) {
  // Each subclass passes its own kind name and caption to the base. Any other kind name gives
  // nullptr, and Ask then reports false.
  if (kindName == pd::kKjRecFilterName) return std::make_unique<TfrmKjRecFltSet>(context, parent);
  if (kindName == pd::kCodeInheritFilterName) return std::make_unique<TfrmCodeInheritFltSet>(context, parent);
  if (kindName == pd::kHisItemFilterName) return std::make_unique<TfrmHisItemFltSet>(context, parent);
  if (kindName == pd::kSameItemFilterName) return std::make_unique<TfrmSameItemFltSet>(context, parent);
  return nullptr;
}

bool TfrmHistoryFltSet::Ask(QWidget* parent, const std::string& kindName, const THistoryFilterContext& context,
                            QString& condition) {
  // The form is owned here and destroyed when Ask returns, accepted or not.
  std::unique_ptr<TfrmHistoryFltSet> form = Create(kindName, context, parent);
  if (!form) return false;
  form->SetText(condition);
  // On cancel, `condition` keeps the value the caller passed in.
  if (form->exec() != QDialog::Accepted) return false;
  condition = form->Text();
  return true;
}

// ---- TfrmHistoryLinesFltSet ----

QWidget* TfrmHistoryLinesFltSet::ListPanel(bool askRepeats) {
  // Remembered for AddLine, which passes it to lines_ as the repeat flag. All three line-based
  // subclasses pass true.
  askRepeats_ = askRepeats;
  auto* panel = new QWidget(this);
  auto* layout = new QHBoxLayout(panel);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* tools = new QVBoxLayout;
  const struct {
    const char* name;
    const char* caption;
    void (TfrmHistoryLinesFltSet::*action)();
  } kButtons[] = {
      {"btnAdd", "添加 =>", &TfrmHistoryLinesFltSet::AddLine},
      {"btnReplace", "替换 >= ", &TfrmHistoryLinesFltSet::ReplaceLine},
      {"btnDelete", "删除 <=", &TfrmHistoryLinesFltSet::DeleteLines},
      {"btnClear", "全删 <<", &TfrmHistoryLinesFltSet::ClearLines},
  };
  // Each table entry becomes a button wired to its member slot, so adding a row here is enough to
  // add a tool.
  for (const auto& b : kButtons) {
    QPushButton* button = Button(panel, b.name, b.caption);
    connect(button, &QPushButton::clicked, this, b.action);
    tools->addWidget(button);
  }
  tools->addStretch(1);
  layout->addLayout(tools);
  // lines_ owns the list, and lstCondition_ is only a pointer into it. It is set here, so
  // AddSimulation(lstCondition_) must come after this call.
  lines_ = new TfraFltLines(nullptr, panel);
  lines_->SetHintSettings(context_.ini);
  lstCondition_ = lines_->List();
  layout->addWidget(lines_, 1);
  // A double-click on a line deletes the current selection, the same as "删除 <=".
  connect(lstCondition_, &QListWidget::itemDoubleClicked, this, &TfrmHistoryLinesFltSet::DeleteLines);
  return panel;
}

void TfrmHistoryLinesFltSet::ShowPosition() { lines_->ShowPosition(); }

QStringList TfrmHistoryLinesFltSet::Lines() const { return lines_->Lines(); }

void TfrmHistoryLinesFltSet::SetKindLines(const std::vector<std::string>& lines) {
  QStringList list;
  for (const std::string& line : lines) list << Q(line);
  lines_->SetLines(list);
}

// LineFromControls returns empty after showing its own warning when the controls are incomplete.
void TfrmHistoryLinesFltSet::AddLine() { lines_->AddLine(LineFromControls(), askRepeats_); }
void TfrmHistoryLinesFltSet::ReplaceLine() { lines_->ReplaceLine(LineFromControls()); }
void TfrmHistoryLinesFltSet::DeleteLines() { lines_->DeleteLines(); }
void TfrmHistoryLinesFltSet::ClearLines() { lines_->ClearLines(); }
// Used by the bulk buttons to hand lines_ a whole batch at once.
void TfrmHistoryLinesFltSet::AddNew(const QStringList& lines) { lines_->AddNew(lines); }

// ---- TfrmKjRecFltSet ----

TfrmKjRecFltSet::TfrmKjRecFltSet(const THistoryFilterContext& context, QWidget* parent)
    : TfrmHistoryFltSet(pd::kKjRecFilterName, U("开奖记录过滤"), context, parent) {
  setObjectName(QStringLiteral("frmKjRecFltSet"));
  auto* layout = new QVBoxLayout(this);
  auto* body = new QHBoxLayout;
  auto* boxes = new QVBoxLayout;
  // Captions for the checkboxes 1 to 9; box 0 has its own caption.
  const char* const numerals[] = {"一", "二", "三", "四", "五", "六", "七", "八", "九"};
  // Ten boxes: k=0 removes bets equal to a past result, and k=1..9 removes bets differing in k
  // codes. For k=3 the caption uses numerals[2], "三".
  for (int k = 0; k < 10; ++k) {
    const QString caption = k == 0 ? U("滤除与历史开奖结果完全一致的投注结果(一等奖注)")
                                   : U("滤除与历史开奖结果仅相差") + U(numerals[k - 1]) + U("个号码的投注结果");
    chkDistance_[static_cast<size_t>(k)] = new QCheckBox(caption, this);
    // The names run chkD0 to chkD9, matching the D<k> tokens read back by SetKindLines.
    chkDistance_[static_cast<size_t>(k)]->setObjectName(QStringLiteral("chkD%1").arg(k));
    boxes->addWidget(chkDistance_[static_cast<size_t>(k)]);
  }
  auto* note = new QLabel(U("注意：开奖历史过滤与您系统的历史开奖记录数据相关，请及时更新该数据，以保证过滤结果的准确性！") +
                              QStringLiteral("\n\n") +
                              U("备注：13场开奖结果最后一位以*号补齐14场，*号为通配符，表示该位为任意结果均可匹配（相等）。"),
                          this);
  note->setObjectName(QStringLiteral("lblNote"));
  note->setWordWrap(true);
  boxes->addWidget(note);
  boxes->addStretch(1);
  body->addLayout(boxes, 1);

  auto* records = new QGroupBox(U("开奖记录"), this);
  auto* recordLayout = new QVBoxLayout(records);
  grdResult_ = new QTableWidget(records);
  grdResult_->setObjectName(QStringLiteral("grdKjResult"));
  grdResult_->setColumnCount(2);
  grdResult_->setHorizontalHeaderLabels({U("期号"), U("开奖结果")});
  grdResult_->verticalHeader()->setVisible(false);
  grdResult_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Every drawn issue, newest first.
  std::vector<pd::TLotIssueInfo> drawn;
  // Only results with at least 13 codes count as drawn, so issues without a result are left out of
  // the table and of the range labels.
  if (context_.issues != nullptr)
    for (const pd::TLotIssueInfo& info : context_.issues->ListIssues(true, std::nullopt))
      if (pd::TrimBlanks(info.Result).size() >= 13) drawn.push_back(info);
  grdResult_->setRowCount(static_cast<int>(drawn.size()));
  for (size_t i = 0; i < drawn.size(); ++i) {
    grdResult_->setItem(static_cast<int>(i), 0, new QTableWidgetItem(Q(std::string(pd::TrimBlanks(drawn[i].LotIssue)))));
    grdResult_->setItem(static_cast<int>(i), 1, new QTableWidgetItem(Q(std::string(pd::TrimBlanks(drawn[i].Result)))));
  }
  pd::ui::FitColumns(grdResult_);
  recordLayout->addWidget(grdResult_, 1);
  auto* range = new QHBoxLayout;
  // The first label shows drawn.back() and the last shows drawn.front(), following the
  // newest-first order of `drawn`. Both are blank when nothing is drawn.
  auto* first = new QLabel(drawn.empty() ? QString() : Q(drawn.back().LotIssue), records);
  first->setObjectName(QStringLiteral("lblFirstIssue"));
  auto* last = new QLabel(drawn.empty() ? QString() : Q(drawn.front().LotIssue), records);
  last->setObjectName(QStringLiteral("lblLastIssue"));
  range->addWidget(new QLabel(U("起止期号："), records));
  range->addWidget(first);
  range->addWidget(new QLabel(U("至"), records));
  range->addWidget(last);
  range->addStretch(1);
  recordLayout->addLayout(range);
  body->addWidget(records, 1);
  layout->addLayout(body, 1);
  layout->addWidget(BottomPanel());
  // This kind has no line list, so the simulation gets null.
  AddSimulation(nullptr);
}

// The ten ticks go to ConditionText in box order 0..9. An empty text gives no line, and Text then
// holds only the tolerance part.
QStringList TfrmKjRecFltSet::KindLines() const {
  std::vector<bool> ticked;
  for (const QCheckBox* box : chkDistance_) ticked.push_back(box->isChecked());
  const std::string text = pd::TKjRecFilter::ConditionText(ticked);
  return text.empty() ? QStringList() : QStringList{Q(text)};
}

void TfrmKjRecFltSet::SetKindLines(const std::vector<std::string>& lines) {
  std::string all;
  // All lines are joined with ';' so each token can be searched once across the whole condition.
  for (const std::string& line : lines) all += line + ";";
  for (size_t k = 0; k < chkDistance_.size(); ++k) {
    const char token[] = {'D', static_cast<char>('0' + k), '\0'};
    // A box is ticked when "D<k>" occurs anywhere in the text. For example, the lines {"D0;D3"}
    // become "D0;D3;", which ticks boxes 0 and 3 and clears the rest.
    chkDistance_[k]->setChecked(all.find(token) != std::string::npos);
  }
}

// ---- TfrmCodeInheritFltSet ----

TfrmCodeInheritFltSet::TfrmCodeInheritFltSet(const THistoryFilterContext& context, QWidget* parent)
    : TfrmHistoryLinesFltSet(pd::kCodeInheritFilterName, U(pd::kCodeInheritFilterName), context, parent) {
  setObjectName(QStringLiteral("frmCodeInheritFltSet"));
  auto* layout = new QVBoxLayout(this);
  auto* body = new QHBoxLayout;
  auto* left = new QVBoxLayout;
  cbxType_ = new QComboBox(this);
  cbxType_->setObjectName(QStringLiteral("cbxType"));
  // The order of these items matches the codes "YC", "JO", "DX" that LineFromControls picks by
  // index.
  cbxType_->addItems({U("往期留号个数"), U("同位奇偶遗传"), U("同位大小遗传")});
  left->addWidget(cbxType_);
  auto* pick = new QHBoxLayout;
  auto* issueColumn = new QVBoxLayout;
  issueColumn->addWidget(new QLabel(U("选择历史彩票期号："), this));
  lstIssue_ = IssueList();
  issueColumn->addWidget(lstIssue_, 1);
  pick->addLayout(issueColumn);
  auto* codes = new QVBoxLayout;
  fraChip_ = new TfraLotDsChip(this);
  codes->addWidget(fraChip_);
  auto* bounds = new QHBoxLayout;
  cbxMin_ = new QComboBox(this);
  cbxMin_->setObjectName(QStringLiteral("cbxMin"));
  cbxMax_ = new QComboBox(this);
  cbxMax_->setObjectName(QStringLiteral("cbxMax"));
  pd::ui::FillCountList(cbxMin_, 14);
  pd::ui::FillCountList(cbxMax_, 14);
  // Indices 3 and 6 are the default lower and upper choices, and both lists are filled alike.
  cbxMin_->setCurrentIndex(3);
  cbxMax_->setCurrentIndex(6);
  bounds->addWidget(cbxMin_);
  bounds->addWidget(new QLabel(U("≤值≤"), this));
  bounds->addWidget(cbxMax_);
  bounds->addStretch(1);
  codes->addLayout(bounds);
  codes->addStretch(1);
  pick->addLayout(codes, 1);
  left->addLayout(pick, 1);
  body->addLayout(left, 1);
  body->addWidget(ListPanel(true), 1);
  layout->addLayout(body, 1);
  layout->addWidget(BottomPanel());
  // Choosing an issue shows its result, padded to 14 codes, in the chip frame. Rows outside past_
  // are ignored.
  connect(lstIssue_, &QListWidget::currentRowChanged, this, [this](int row) {
    if (row >= 0 && static_cast<size_t>(row) < past_.size()) fraChip_->SetText(FourteenCodes(past_[static_cast<size_t>(row)].result));
  });
  // Selecting row 0 fires the handler above, so the chip frame starts with that issue's result.
  if (!past_.empty()) lstIssue_->setCurrentRow(0);
  AddSimulation(lstCondition_);
}

QString TfrmCodeInheritFltSet::LineFromControls() const {
  // The bounds are compared by list index. For example, min index 7 with max index 5 warns and
  // yields no line.
  if (cbxMin_->currentIndex() > cbxMax_->currentIndex()) {
    pd::ui::Messenger().Warn(U(kBadRange));
    return {};
  }
  const char* const types[] = {"YC", "JO", "DX"};
  // The clamps turn "no selection" (-1) into 0, so the type falls back to "YC" and the issue to
  // row 0.
  return Q(pd::TCodeInheritFilter::LineText(types[std::max(0, cbxType_->currentIndex())],
                                            std::max(0, lstIssue_->currentRow()), fraChip_->Text().toStdString(),
                                            cbxMin_->currentIndex(), cbxMax_->currentIndex()));
}

// ---- TfrmHisItemFltSet ----

TfrmHisItemFltSet::TfrmHisItemFltSet(const THistoryFilterContext& context, QWidget* parent)
    : TfrmHistoryLinesFltSet(pd::kHisItemFilterName, U(pd::kHisItemFilterName), context, parent) {
  setObjectName(QStringLiteral("frmHisItemFltSet"));
  auto* layout = new QVBoxLayout(this);
  auto* body = new QHBoxLayout;
  auto* left = new QVBoxLayout;
  auto* pick = new QHBoxLayout;
  auto* issueColumn = new QVBoxLayout;
  issueColumn->addWidget(new QLabel(U("选择历史彩票期号："), this));
  lstIssue_ = IssueList();
  issueColumn->addWidget(lstIssue_, 1);
  pick->addLayout(issueColumn);
  auto* right = new QVBoxLayout;
  fraChip_ = new TfraLotDsChip(this);
  // The chip frame only displays the selected issue's result and cannot be edited.
  fraChip_->setEnabled(false);  // the result is shown, not chosen
  right->addWidget(fraChip_);
  auto* sentence = new QHBoxLayout;
  cbxIndicator_ = new QComboBox(this);
  cbxIndicator_->setObjectName(QStringLiteral("cbxIndicator"));
  for (const std::string& name : pd::HistoryIndicators()) cbxIndicator_->addItem(Q(name));
  sentence->addWidget(new QLabel(U("滤除与              期开奖结果："), this));
  sentence->addWidget(cbxIndicator_);
  sentence->addWidget(new QLabel(U("相同的投注结果"), this));
  sentence->addStretch(1);
  right->addLayout(sentence);
  right->addWidget(new QLabel(U("注：符合以上条件的投注将被滤除"), this));
  auto* more = new QHBoxLayout;
  QPushButton* all = Button(this, "btnAll", "全部 =>");
  QPushButton* ten = Button(this, "btnTen", "前10期 =>");
  QPushButton* twenty = Button(this, "btnTwenty", "前20期 =>");
  QPushButton* trend = Button(this, "btnTrend", "历史走势");
  // The trend button is enabled only when both history and settings are present; the click handler
  // checks again.
  trend->setEnabled(context_.issues != nullptr && context_.ini != nullptr);
  for (QPushButton* b : {all, ten, twenty, trend}) more->addWidget(b);
  more->addStretch(1);
  right->addLayout(more);
  right->addStretch(1);
  pick->addLayout(right, 1);
  left->addLayout(pick, 1);
  body->addLayout(left, 1);
  body->addWidget(ListPanel(true), 1);
  layout->addLayout(body, 1);
  layout->addWidget(BottomPanel());
  // "全部" adds every indicator for the selected issue only, while the other two buttons cover 10 or
  // 20 consecutive issue offsets.
  connect(all, &QPushButton::clicked, this, [this] { AddIndicators(1); });
  connect(ten, &QPushButton::clicked, this, [this] { AddIndicators(10); });
  connect(twenty, &QPushButton::clicked, this, [this] { AddIndicators(20); });
  connect(trend, &QPushButton::clicked, this, [this] {
    if (context_.issues == nullptr || context_.ini == nullptr) return;
    TfrmFltAssistant::Ask(this, context_.issues, *context_.ini, context_.issue, Q(kind_),
                          cbxIndicator_->currentText());
  });
  connect(lstIssue_, &QListWidget::currentRowChanged, this, [this](int row) {
    if (row >= 0 && static_cast<size_t>(row) < past_.size()) fraChip_->SetText(FourteenCodes(past_[static_cast<size_t>(row)].result));
  });
  if (!past_.empty()) lstIssue_->setCurrentRow(0);
  AddSimulation(lstCondition_);
}

QString TfrmHisItemFltSet::LineFromControls() const {
  // The line needs only the issue offset and the indicator name, so this variant never returns
  // empty.
  return Q(pd::THisItemFilter::LineText(std::max(0, lstIssue_->currentRow()), cbxIndicator_->currentText().toStdString()));
}

// Builds one line per (offset, indicator) pair for offsets first..first+count-1. For example, row
// 2 with count 10 gives offsets 2 to 11, each paired with every indicator name.
void TfrmHisItemFltSet::AddIndicators(int count) {
  const int first = std::max(0, lstIssue_->currentRow());
  QStringList lines;
  for (int g = first; g < first + count; ++g)
    for (const std::string& name : pd::HistoryIndicators()) lines << Q(pd::THisItemFilter::LineText(g, name));
  AddNew(lines);
}

// ---- TfrmSameItemFltSet ----

TfrmSameItemFltSet::TfrmSameItemFltSet(const THistoryFilterContext& context, QWidget* parent)
    : TfrmHistoryLinesFltSet(pd::kSameItemFilterName, U(pd::kSameItemFilterName), context, parent) {
  setObjectName(QStringLiteral("frmSameItemFltSet"));
  auto* layout = new QVBoxLayout(this);
  auto* body = new QHBoxLayout;
  auto* left = new QVBoxLayout;
  auto* chipRow = new QHBoxLayout;
  // A sample single bet is preset, and input is capped at fourteen characters, one code per match.
  edtChip_ = new QLineEdit(QStringLiteral("31031031031031"), this);
  edtChip_->setObjectName(QStringLiteral("edtChip"));
  edtChip_->setMaxLength(14);
  chipRow->addWidget(new QLabel(U("参照投注："), this));
  chipRow->addWidget(edtChip_);
  left->addLayout(chipRow);
  lstItem_ = new QListWidget(this);
  lstItem_->setObjectName(QStringLiteral("lstItem"));
  // Each history indicator becomes a checkable row. All rows start unticked, so a line cannot be
  // made until at least one is ticked.
  for (const std::string& name : pd::HistoryIndicators()) {
    auto* item = new QListWidgetItem(Q(name), lstItem_);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
  }
  left->addWidget(lstItem_, 1);
  auto* tick = new QHBoxLayout;
  QPushButton* selectAll = Button(this, "btnSelectAll", "全选");
  QPushButton* clearAll = Button(this, "btnClearAll", "全清");
  tick->addWidget(selectAll);
  tick->addWidget(clearAll);
  tick->addStretch(1);
  left->addLayout(tick);
  auto* sense = new QHBoxLayout;
  rbKeep_ = new QRadioButton(U("保留"), this);
  rbKeep_->setObjectName(QStringLiteral("rbKeep"));
  rbDelete_ = new QRadioButton(U("滤除"), this);
  rbDelete_->setObjectName(QStringLiteral("rbDelete"));
  // Delete is the default sense, matching the other history kinds, which remove bets.
  rbDelete_->setChecked(true);
  sense->addWidget(rbKeep_);
  sense->addWidget(rbDelete_);
  sense->addWidget(new QLabel(U("以上所选项目相同的投注结果"), this));
  sense->addStretch(1);
  left->addLayout(sense);
  auto* more = new QHBoxLayout;
  QPushButton* each = Button(this, "btnEachItem", "全部单项");
  QPushButton* batch = Button(this, "btnBatchBets", "批量单注");
  more->addWidget(each);
  more->addWidget(batch);
  more->addStretch(1);
  left->addLayout(more);
  body->addLayout(left, 1);
  body->addWidget(ListPanel(true), 1);
  layout->addLayout(body, 1);
  layout->addWidget(BottomPanel());
  // Shared by "全选" and "全清"; each lambda captures a copy of it.
  const auto setAll = [this](Qt::CheckState state) {
    for (int i = 0; i < lstItem_->count(); ++i) lstItem_->item(i)->setCheckState(state);
  };
  connect(selectAll, &QPushButton::clicked, this, [setAll] { setAll(Qt::Checked); });
  connect(clearAll, &QPushButton::clicked, this, [setAll] { setAll(Qt::Unchecked); });
  connect(each, &QPushButton::clicked, this, &TfrmSameItemFltSet::AddEachItem);
  connect(batch, &QPushButton::clicked, this, [this] {
    const QString file = QFileDialog::getOpenFileName(this, U("批量单注"), context_.userFolder,
                                                      pd::ui::QtFileFilter(U("投注结果文件(*.txt)|*.txt")));
    // A cancelled file dialog returns an empty name, and nothing happens.
    if (!file.isEmpty()) AddBetsOfFile(file);
  });
  AddSimulation(lstCondition_);
}

QString TfrmSameItemFltSet::Reference() const {
  // The reference must pass IsSingleBetStr after trimming. Otherwise the format example is shown
  // and an empty string tells callers to stop.
  const QString text = edtChip_->text().trimmed();
  if (!pd::TAChipFunc::IsSingleBetStr(text.toStdString())) {
    pd::ui::Messenger().Warn(U(kNeedSingleBet));
    return {};
  }
  return text;
}

QStringList TfrmSameItemFltSet::Ticked() const {
  QStringList names;
  for (int i = 0; i < lstItem_->count(); ++i)
    if (lstItem_->item(i)->checkState() == Qt::Checked) names << lstItem_->item(i)->text();
  return names;
}

QString TfrmSameItemFltSet::LineFromControls() const {
  // The reference is checked before the ticks, so at most one warning is shown per attempt.
  const QString reference = Reference();
  if (reference.isEmpty()) return {};
  const QStringList names = Ticked();
  if (names.isEmpty()) {
    pd::ui::Messenger().Warn(U(kNoItem));
    return {};
  }
  std::vector<std::string> items;
  for (const QString& n : names) items.push_back(n.toStdString());
  return Q(pd::TSameItemFilter::LineText(rbDelete_->isChecked(), reference.toStdString(), items));
}

// Ignores the ticked items and adds one line per indicator for the reference, each with the
// keep/delete sense currently chosen.
void TfrmSameItemFltSet::AddEachItem() {
  const QString reference = Reference();
  if (reference.isEmpty()) return;
  QStringList lines;
  for (const std::string& name : pd::HistoryIndicators())
    lines << Q(pd::TSameItemFilter::LineText(rbDelete_->isChecked(), reference.toStdString(), {name}));
  AddNew(lines);
}

// Turns every bet in a result file into a line against the ticked items. Without ticks it warns
// and returns before the file is read.
bool TfrmSameItemFltSet::AddBetsOfFile(const QString& fileName) {
  const QStringList names = Ticked();
  if (names.isEmpty()) {
    pd::ui::Messenger().Warn(U(kNoItem));
    return false;
  }
  pd::TChipStream set;
  // A file that loads no records, or whose multiples cannot be split, counts as failed. The
  // stream's own error is shown when it has one, otherwise a generic format message.
  if (set.LoadFromResultFile(fileName.toStdString()) <= 0 || !set.SplitMultiples()) {
    const std::string error = set.LastError();
    pd::ui::Messenger().Warn(error.empty() ? U("对不起，打开文件失败！\r\n文件格式错误或文件已损坏！") : Q(error));
    return false;
  }
  std::vector<std::string> items;
  for (const QString& n : names) items.push_back(n.toStdString());
  QStringList lines;
  const pd::TBinChipF* records = set.Records();
  // Each record becomes a single-bet string that serves as the reference of one line, with the
  // same ticked items and sense for all lines.
  for (int32_t i = 0; i < set.RecordCount(); ++i)
    lines << Q(pd::TSameItemFilter::LineText(rbDelete_->isChecked(), pd::TAChipFunc::BinChipFToStdStr(records[i]),
                                             items));
  // The lines go straight into the list instead of through AddNew, and ShowPosition is then called
  // on lines_.
  for (const QString& line : lines) lstCondition_->addItem(line);
  ShowPosition();
  return true;
}
