/*
 * The dialog thins the result set in one of three ways, one per page. The standard page sets a
 * count range for each number of matching matches from 1 to 13. The grouped page holds a list of
 * "mask:min~max" conditions built from 14 match boxes. The fast page sets the range of one-miss
 * neighbours, from 0 to 28, and shows statistics. Run reads the current page and passes set_ to
 * pd::ValidateStandard, ValidateGrouped or ValidateFast through RunVariant, with the tolerance row
 * applied on the first two pages only. The controls are loaded from the "TfrmValidate26" ini
 * section in the constructor and written back in done. The save and load buttons use .flt files:
 * grouped lines for the grouped page, and standard and fast values for the others.
 */
#include "verify/ui/Validate26Form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QTabWidget>
#include <QTextBrowser>
#include <QVBoxLayout>

#include <memory>

#include "base/ui/DialogParts.h"
#include "filters/engine/unt_Filter_Base.h"
#include "filters/engine/ui/FltLinesFrame.h"
#include "base/ui/Help.h"
#include "base/ui/Messenger.h"
#include "base/ui/ProgressForm.h"
#include "base/unt_ExtIniFile.h"
#include "filters/engine/unt_Filter_Factory.h"
#include "results/unt_ChipStream.h"
#include "verify/unt_Validate26.h"

namespace {

// U and Q turn UTF-8 text into QString. kCaption is both the window title and the key checked in
// .flt files.
QString U(const char* text) { return QString::fromUtf8(text); }
QString Q(const std::string& text) { return QString::fromStdString(text); }
const char kSection[] = "TfrmValidate26";
const char kCaption[] = "28注校验选注";

using pd::ui::Button;

// Accepts up to seven digits with no sign. Empty text is allowed and converts to 0 through
// toLongLong.
QLineEdit* NumberEdit(QWidget* parent, const QString& name) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(name);
  edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,7}")), edit));
  edit->setMaximumWidth(80);
  return edit;
}

// Runs a variant behind the progress form; false when it was cancelled.
template <typename Work>
bool RunVariant(QWidget* parent, Work work) {
  // job.work always returns true. The variant's own result goes into the shared flag, which
  // RunVariant returns after RunModal. The flag starts false, so a job whose work never ran
  // reports false.
  auto finished = std::make_shared<bool>(false);
  TfrmProgress* progress = TfrmProgress::Get(parent);
  pd::base::Job job;
  job.prepare = [progress] { progress->SetAnimation(false); };
  job.work = [work, finished, progress] {
    *finished = work(progress);
    return true;
  };
  pd::ui::RunModal(parent, std::move(job), progress);
  TfrmProgress::Free();
  return *finished;
}

}  // namespace

TfrmValidate26::TfrmValidate26(pd::TChipStream& set, pd::TExtIniFile& ini, QWidget* parent)
    : QDialog(parent), set_(set), ini_(ini) {
  setObjectName(QString::fromLatin1(kSection));
  setWindowTitle(U(kCaption));
  resize(700, 560);
  auto* layout = new QVBoxLayout(this);
  pages_ = new QTabWidget(this);
  pages_->setObjectName(QStringLiteral("pageFlt"));

  // Standard: neighbour counts by matching matches.
  auto* standard = new QWidget(pages_);
  auto* grid = new QGridLayout(standard);
  // These defaults apply to each key not yet in the ini section.
  const pd::TStdShots defaults = pd::TStdShots::Defaults();
  for (int k = 1; k <= 13; ++k) {
    // arg(k, 2) pads k to width 2 with spaces, so the one- and two-digit labels line up.
    chkShot_[k] = new QCheckBox(U("匹配 %1 场的投注结果个数：").arg(k, 2), standard);
    chkShot_[k]->setObjectName(QStringLiteral("chkShot%1").arg(k));
    edtShotA_[k] = NumberEdit(standard, QStringLiteral("edtShot%1a").arg(k));
    edtShotB_[k] = NumberEdit(standard, QStringLiteral("edtShot%1b").arg(k));
    const std::string key = std::to_string(k);
    chkShot_[k]->setChecked(ini_.ReadBool(kSection, "chkShot" + key, defaults.on[k]));
    edtShotA_[k]->setText(Q(ini_.ReadString(kSection, "edtShot" + key + "a", std::to_string(defaults.min[k]))));
    edtShotB_[k]->setText(Q(ini_.ReadString(kSection, "edtShot" + key + "b", std::to_string(defaults.max[k]))));
    // Two blocks of seven rows, each four cells wide: k from 1 to 7 fill columns 0 to 3, and k
    // from 8 to 13 fill columns 4 to 7. For example, k = 9 gives row 1, column 4.
    const int row = (k - 1) % 7;
    const int column = (k - 1) / 7 * 4;
    grid->addWidget(chkShot_[k], row, column);
    grid->addWidget(edtShotA_[k], row, column + 1);
    grid->addWidget(new QLabel(QStringLiteral("~"), standard), row, column + 2);
    grid->addWidget(edtShotB_[k], row, column + 3);
  }
  // The stretch below the last row keeps the rows at the top of the page.
  grid->setRowStretch(7, 1);
  pages_->addTab(standard, U(" 标准28注校验选注 "));

  // Grouped: neighbours within chosen matches.
  auto* grouped = new QWidget(pages_);
  auto* groupedLayout = new QVBoxLayout(grouped);
  auto* boxes = new QGridLayout;
  // chkGroup_ counts from 0, but the labels and object names count from 1, with labels padded to
  // "01" through "14".
  for (int p = 0; p < 14; ++p) {
    chkGroup_[p] = new QCheckBox(QStringLiteral("%1").arg(p + 1, 2, 10, QLatin1Char('0')), grouped);
    chkGroup_[p]->setObjectName(QStringLiteral("chkGroup%1").arg(p + 1));
    // p / 7 and p % 7 lay the 14 boxes out in two rows of seven.
    boxes->addWidget(chkGroup_[p], p / 7, p % 7);
  }
  groupedLayout->addLayout(boxes);
  auto* rangeRow = new QHBoxLayout;
  cbxGroupMin_ = new QComboBox(grouped);
  cbxGroupMin_->setObjectName(QStringLiteral("cbxGroupMin"));
  cbxGroupMax_ = new QComboBox(grouped);
  cbxGroupMax_->setObjectName(QStringLiteral("cbxGroupMax"));
  pd::ui::FillCountList(cbxGroupMin_, 28);
  pd::ui::FillCountList(cbxGroupMax_, 28);
  // The defaults are set by index into the lists that FillCountList built.
  cbxGroupMin_->setCurrentIndex(9);
  cbxGroupMax_->setCurrentIndex(28);
  auto* rangeLabel = new QLabel(U("≤注数范围≤"), grouped);
  rangeLabel->setToolTip(U("二等奖注的个数范围"));
  QPushButton* add = Button(grouped, "btnAddGroup", "添加 =>");
  QPushButton* remove = Button(grouped, "btnDeleteGroup", "删除 <=");
  rangeRow->addWidget(cbxGroupMin_);
  rangeRow->addWidget(rangeLabel);
  rangeRow->addWidget(cbxGroupMax_);
  rangeRow->addWidget(add);
  rangeRow->addWidget(remove);
  rangeRow->addStretch(1);
  groupedLayout->addLayout(rangeRow);
  lstGroup_ = new QListWidget(grouped);
  lstGroup_->setObjectName(QStringLiteral("lstGroup"));
  groupedLayout->addWidget(lstGroup_, 1);
  pages_->addTab(grouped, U(" 分组28注校验选注 "));
  connect(add, &QPushButton::clicked, this, &TfrmValidate26::AddCondition);
  // Deleting a QListWidgetItem also removes it from the list, so this removes every selected
  // condition.
  connect(remove, &QPushButton::clicked, this, [this] { qDeleteAll(lstGroup_->selectedItems()); });

  // Fast: one-miss neighbours over all matches.
  auto* fast = new QWidget(pages_);
  auto* fastLayout = new QVBoxLayout(fast);
  auto* fastText = new QLabel(
      U("在全部投注结果中，如果存在一等奖注（猜中全部场次），则其对应的二等奖注（猜错一场）个数范围为："), fast);
  fastText->setWordWrap(true);
  fastLayout->addWidget(fastText);
  auto* fastRow = new QHBoxLayout;
  edtFastMin_ = new QSpinBox(fast);
  edtFastMin_->setObjectName(QStringLiteral("edtFastMin"));
  edtFastMax_ = new QSpinBox(fast);
  edtFastMax_->setObjectName(QStringLiteral("edtFastMax"));
  // Both spin boxes allow 0 to 28, the same span as the statistics array.
  for (QSpinBox* box : {edtFastMin_, edtFastMax_}) box->setRange(0, 28);
  edtFastMin_->setValue(ini_.ReadInteger(kSection, "edtFastMin", 0));
  edtFastMax_->setValue(ini_.ReadInteger(kSection, "edtFastMax", 28));
  QPushButton* stat = Button(fast, "btnStat", "结果统计");
  fastRow->addWidget(edtFastMin_);
  fastRow->addWidget(new QLabel(QStringLiteral("~"), fast));
  fastRow->addWidget(edtFastMax_);
  fastRow->addWidget(stat);
  fastRow->addStretch(1);
  fastLayout->addLayout(fastRow);
  txtStat_ = new QTextBrowser(fast);
  txtStat_->setObjectName(QStringLiteral("txtStat"));
  fastLayout->addWidget(txtStat_, 1);
  pages_->addTab(fast, U(" 快速28注校验选注"));
  connect(stat, &QPushButton::clicked, this, &TfrmValidate26::ShowStatistics);
  layout->addWidget(pages_, 1);

  auto* bottom = new QHBoxLayout;
  chkTolerance_ = new QCheckBox(this);
  chkTolerance_->setObjectName(QStringLiteral("chkTolerance"));
  cbxTolMin_ = new QComboBox(this);
  cbxTolMin_->setObjectName(QStringLiteral("cbxTolMin"));
  cbxTolMax_ = new QComboBox(this);
  cbxTolMax_->setObjectName(QStringLiteral("cbxTolMax"));
  pd::ui::FillCountList(cbxTolMin_, 14);
  pd::ui::FillCountList(cbxTolMax_, 14);
  bottom->addWidget(chkTolerance_);
  bottom->addWidget(cbxTolMin_);
  bottom->addWidget(new QLabel(U("≤容错≤"), this));
  bottom->addWidget(cbxTolMax_);
  bottom->addStretch(1);
  QPushButton* save = Button(this, "btnSave", "保存");
  QPushButton* load = Button(this, "btnLoad", "调出");
  QPushButton* run = Button(this, "btnRun", "开始校验选注");
  QPushButton* close = Button(this, "btnClose", "关闭(&C)");
  for (QPushButton* b : {save, load, run, close}) bottom->addWidget(b);
  bottom->addWidget(pd::ui::HelpButton(this, 1003, "帮助(&H)"));
  layout->addLayout(bottom);
  connect(run, &QPushButton::clicked, this, &TfrmValidate26::Run);
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
  connect(save, &QPushButton::clicked, this, [this] {
    QString file = QFileDialog::getSaveFileName(this, U("保存"), U(kCaption) + U("-New.flt"), U("过滤条件文件 (*.flt)"));
    if (file.isEmpty()) return;
    // ".flt" is added only when the chosen name has no suffix at all.
    if (QFileInfo(file).suffix().isEmpty()) file += QStringLiteral(".flt");
    if (SaveSettingsTo(file)) pd::ui::Messenger().Info(U("用户定义过滤条件保存成功!"));
  });
  connect(load, &QPushButton::clicked, this, [this] {
    const QString file = QFileDialog::getOpenFileName(this, U("调出"), QString(), U("过滤条件文件 (*.flt)"));
    if (!file.isEmpty()) LoadSettingsFrom(file);
  });
  // The tolerance does not apply to the fast page.
  connect(pages_, &QTabWidget::currentChanged, this, [this](int page) { chkTolerance_->setEnabled(page != 2); });
  // The ini stores the fast page as 3 (see done), so 3 maps back to page 2, and a missing key also
  // opens the fast page. Other values are clamped to 0..2. ShowPage sets the tolerance state
  // directly, because currentChanged does not fire when the index stays 0.
  ShowPage(std::clamp(ini_.ReadInteger(kSection, "pageFlt", 3) == 3 ? 2 : ini_.ReadInteger(kSection, "pageFlt", 3), 0, 2));
}

void TfrmValidate26::ShowPage(int page) {
  pages_->setCurrentIndex(page);
  chkTolerance_->setEnabled(page != 2);
}

void TfrmValidate26::AddCondition() {
  QString mask;
  // The mask has one 'Y' or 'n' for each box from 1 to 14. The line adds the two range lists'
  // texts after it as ":min~max".
  for (QCheckBox* box : chkGroup_) mask += box->isChecked() ? QLatin1Char('Y') : QLatin1Char('n');
  if (!mask.contains(QLatin1Char('Y'))) {
    pd::ui::Messenger().Warn(U("对不起，请至少选择一场以上比赛！"));
    return;
  }
  lstGroup_->addItem(mask + QLatin1Char(':') + cbxGroupMin_->currentText() + QLatin1Char('~') +
                     cbxGroupMax_->currentText());
}

void TfrmValidate26::Run() {
  const int page = pages_->currentIndex();
  // On the fast page the tolerance is always off, whatever the box shows. Its bounds are the two
  // lists' indices.
  const pd::TValidateTolerance tolerance{chkTolerance_->isChecked() && page != 2, cbxTolMin_->currentIndex(),
                                         cbxTolMax_->currentIndex()};
  bool finished = false;
  if (page == 0) {
    pd::TStdShots shots;
    for (int k = 1; k <= 13; ++k) {
      shots.on[k] = chkShot_[k]->isChecked();
      // Empty edits count as 0.
      shots.min[k] = edtShotA_[k]->text().toLongLong();
      shots.max[k] = edtShotB_[k]->text().toLongLong();
    }
    finished = RunVariant(this, [this, shots, tolerance](pd::base::IProgressSink* progress) {
      return pd::ValidateStandard(set_, shots, tolerance, progress);
    });
  } else if (page == 1) {
    std::vector<std::string> lines;
    for (int i = 0; i < lstGroup_->count(); ++i) lines.push_back(lstGroup_->item(i)->text().toStdString());
    std::vector<pd::TGroupedCondition> conditions;
    // An empty list and lines that fail to parse both get the same "conditions empty" message, and
    // nothing runs.
    if (lines.empty() || !pd::ParseGroupedConditions(lines, conditions)) {
      pd::ui::Messenger().Info(U("校验条件为空，请先设置校验条件！"));
      return;
    }
    finished = RunVariant(this, [this, conditions, tolerance](pd::base::IProgressSink* progress) {
      return pd::ValidateGrouped(set_, conditions, tolerance, progress);
    });
  } else {
    const int min = edtFastMin_->value();
    const int max = edtFastMax_->value();
    finished = RunVariant(this, [this, min, max](pd::base::IProgressSink* progress) {
      return pd::ValidateFast(set_, min, max, progress);
    });
  }
  // When a variant was cancelled or failed, there is no message and changed_ is not set.
  if (!finished) return;
  changed_ = true;
  pd::ui::Messenger().Info(U("处理后总投注数为：%1注").arg(set_.BetTotal()));
}

void TfrmValidate26::ShowStatistics() {
  // An empty set leaves the previous statistics in place.
  if (set_.RecordCount() == 0) return;
  // There is one count for each number of one-miss neighbours from 0 to 28.
  const std::array<int64_t, 29> counts = pd::FastStatistics(set_);
  txtStat_->setHtml(Q(pd::FastStatisticsHtml(counts, edtFastMin_->value(), edtFastMax_->value())));
}

QString TfrmValidate26::StatisticsHtml() const { return txtStat_->toHtml(); }

bool TfrmValidate26::SaveSettingsTo(const QString& fileName) {
  // The grouped page saves only its list. The other two pages both save the standard values
  // together with the fast range.
  if (pages_->currentIndex() == 1) return SaveGroupsTo(fileName);
  pd::TStdShots shots;
  for (int k = 1; k <= 13; ++k) {
    shots.on[k] = chkShot_[k]->isChecked();
    shots.min[k] = edtShotA_[k]->text().toLongLong();
    shots.max[k] = edtShotB_[k]->text().toLongLong();
  }
  std::string message;
  if (pd::SaveFltFile(fileName.toStdString(), std::string(kCaption) + "-New",
                      pd::Validate26SettingsJson(shots, edtFastMin_->value(), edtFastMax_->value()), message))
    return true;
  pd::ui::Messenger().Error(Q(message));
  return false;
}

bool TfrmValidate26::LoadSettingsFrom(const QString& fileName) {
  if (pages_->currentIndex() == 1) return LoadGroupsFrom(fileName);
  std::string text;
  std::string message;
  if (!pd::LoadFltFile(fileName.toStdString(), std::string(kCaption) + "-New", text, message)) {
    pd::ui::Messenger().Error(Q(message));
    return false;
  }
  // The standard and fast values are filled from the current controls before reading. A read
  // failure returns before any control is changed.
  pd::TStdShots shots;
  for (int k = 1; k <= 13; ++k) {
    shots.on[k] = chkShot_[k]->isChecked();
    shots.min[k] = edtShotA_[k]->text().toLongLong();
    shots.max[k] = edtShotB_[k]->text().toLongLong();
  }
  int fastMin = edtFastMin_->value();
  int fastMax = edtFastMax_->value();
  if (!pd::ReadValidate26Settings(text, shots, fastMin, fastMax)) {
    pd::ui::Messenger().Error(U(pd::kBadFileMessage));
    return false;
  }
  for (int k = 1; k <= 13; ++k) {
    chkShot_[k]->setChecked(shots.on[k]);
    edtShotA_[k]->setText(QString::number(shots.min[k]));
    edtShotB_[k]->setText(QString::number(shots.max[k]));
  }
  edtFastMin_->setValue(fastMin);
  edtFastMax_->setValue(fastMax);
  return true;
}

bool TfrmValidate26::SaveGroupsTo(const QString& fileName) {
  // As the grouped-filter windows keep theirs: the caption as the key, the
  // tolerance line when ticked, then the lines.
  QStringList lines;
  for (int i = 0; i < lstGroup_->count(); ++i) lines << lstGroup_->item(i)->text();
  // The tolerance line goes first, and only when tolerance is ticked and there are lines to save.
  // It holds the two indices, so indices 2 and 3 give "E|2-3".
  if (chkTolerance_->isChecked() && !lines.isEmpty())
    lines.prepend(QStringLiteral("E|%1-%2").arg(cbxTolMin_->currentIndex()).arg(cbxTolMax_->currentIndex()));
  return pd::ui::SaveFltText(fileName, kCaption, lines.join(QStringLiteral("\r\n")));
}

bool TfrmValidate26::LoadGroupsFrom(const QString& fileName) {
  QString condition;
  if (!pd::ui::LoadFltText(fileName, kCaption, condition)) return false;
  std::vector<std::string> lines = pd::ConditionLines(condition.toStdString());
  int32_t min = 0, max = 0;
  // When the first line parses as a tolerance line, it is taken off before the remaining lines are
  // parsed as conditions.
  const bool tolerance = !lines.empty() && pd::ParseTolLine(lines.front(), 'e', min, max);
  if (tolerance) lines.erase(lines.begin());
  std::vector<pd::TGroupedCondition> conditions;
  // A file with no condition lines is accepted and clears the list. Lines that fail to parse leave
  // every control unchanged.
  if (!lines.empty() && !pd::ParseGroupedConditions(lines, conditions)) {
    pd::ui::Messenger().Error(U(pd::kBadFileMessage));
    return false;
  }
  chkTolerance_->setChecked(tolerance);
  if (tolerance) {
    // Indices read from the file are clamped to the lists' ranges.
    cbxTolMin_->setCurrentIndex(std::clamp(static_cast<int>(min), 0, cbxTolMin_->count() - 1));
    cbxTolMax_->setCurrentIndex(std::clamp(static_cast<int>(max), 0, cbxTolMax_->count() - 1));
  }
  lstGroup_->clear();
  for (const std::string& line : lines) lstGroup_->addItem(Q(line));
  return true;
}

void TfrmValidate26::done(int result) {
  // The fast page is stored as 3, which the constructor maps back to page 2.
  ini_.WriteInteger(kSection, "pageFlt", pages_->currentIndex() == 2 ? 3 : pages_->currentIndex());
  ini_.WriteInteger(kSection, "edtFastMin", edtFastMin_->value());
  ini_.WriteInteger(kSection, "edtFastMax", edtFastMax_->value());
  for (int k = 1; k <= 13; ++k) {
    const std::string key = std::to_string(k);
    ini_.WriteBool(kSection, "chkShot" + key, chkShot_[k]->isChecked());
    ini_.WriteString(kSection, "edtShot" + key + "a", edtShotA_[k]->text().toStdString());
    ini_.WriteString(kSection, "edtShot" + key + "b", edtShotB_[k]->text().toStdString());
  }
  QDialog::done(result);
}
