/*
 * Builds the settings windows of the two odds filters on a shared base. TfrmOddsFltSet owns the
 * odds panel (bet editor plus import, file and save buttons), the tool row, the help button and
 * the simulation page, while each subclass adds its own controls and implements Text and SetText.
 * Ask picks the subclass by kind name, loads the condition with SetText, runs the window and reads
 * Text back. accept rebuilds Text and has a factory filter of the same kind Prepare it, so only
 * text that filter accepts comes back. Text answers an empty string once a check fails and its
 * warning is shown, and accept, SaveTo and ToleranceAssistant stop on empty.
 */
#include "filters/kinds/ui/OddsFilterForms.h"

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
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include <algorithm>

#include "base/TextCodec.h"
#include "base/ui/DialogParts.h"
#include "base/ui/Help.h"
#include "filters/engine/ui/FltSimulateFrame.h"
#include "filters/engine/ui/TolAssistantForm.h"
#include "filters/engine/ui/FltLinesFrame.h"
#include "data/ui/LotteryDataForm.h"
#include "base/ui/Desktop.h"
#include "base/ui/Messenger.h"
#include "data/unt_OddsData.h"
#include "filters/engine/unt_Filter_Base.h"
#include "filters/engine/unt_Filter_Factory.h"
#include "filters/kinds/unt_OddsFilter.h"
#include "model/unt_EuroBet.h"

namespace {

// U reads this file's UTF-8 literals (captions, messages); Q converts the std::string results of
// the model.
QString U(const char* text) { return QString::fromUtf8(text); }
QString Q(const std::string& text) { return QString::fromStdString(text); }

// Warning texts of the checks below; a check that shows one makes its caller answer empty or
// false.
constexpr const char* kIncompleteOdds = "对不起，请输入完整的胜负赔率数据！";
constexpr const char* kBadRange = "对不起，请正确设置赔率和范围！";
constexpr const char* kMinAboveMax = "对不起，最小值不能大于最大值！";
constexpr const char* kNothingTicked = "对不起，请至少选择一个过滤条件！";
constexpr const char* kNoMatch = "对不起，请至少选择一个以上场次！";
// Written as "description|pattern" and turned into a Qt filter by QtFileFilter for both file
// dialogs.
constexpr const char* kOddsFileFilter = "赔率文件(*.pl)|*.pl";

using pd::ui::Button;

// A field that takes only a decimal number.
QLineEdit* NumberEdit(QWidget* parent, const char* name, const char* text) {
  auto* edit = new QLineEdit(U(text), parent);
  edit->setObjectName(QString::fromLatin1(name));
  // The pattern accepts digits with at most one dot, including an empty field or a lone ".", so
  // ParseOddsValue in ReadRange, not the validator, decides whether the text is a number.
  edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*\\.?\\d*")), edit));
  edit->setMaximumWidth(80);
  return edit;
}

// Both bounds as fixed-point; false with the message shown.
bool ReadRange(const QLineEdit* minEdit, const QLineEdit* maxEdit) {
  // Both fields are parsed before comparing, so an unreadable field shows the range message;
  // readable values in the wrong order, e.g. 35.0 and 25.0, show the order message instead. Only
  // yes or no comes back, and callers read the texts again themselves.
  int64_t min = 0, max = 0;
  if (!pd::ParseOddsValue(minEdit->text().toStdString(), min) ||
      !pd::ParseOddsValue(maxEdit->text().toStdString(), max)) {
    pd::ui::Messenger().Warn(U(kBadRange));
    return false;
  }
  if (min > max) {
    pd::ui::Messenger().Warn(U(kMinAboveMax));
    return false;
  }
  return true;
}

// The condition's tolerance lines ("E|", "S|") come first.
QStringList TakeToleranceLines(std::vector<std::string>& lines) {
  QStringList header;
  int32_t min = 0, max = 0;
  // Only the first line may be the level line ('e'), and only the line after it, or the first when
  // there is none, may be the super line ('s'); an S line placed before an E line leaves the E
  // line among the kind lines. min and max are scratch here.
  if (!lines.empty() && pd::ParseTolLine(lines.front(), 'e', min, max)) {
    header << Q(lines.front());
    lines.erase(lines.begin());
  }
  if (!lines.empty() && pd::ParseTolLine(lines.front(), 's', min, max)) {
    header << Q(lines.front());
    lines.erase(lines.begin());
  }
  return header;
}

}  // namespace

// ---- TfrmOddsFltSet ----

TfrmOddsFltSet::TfrmOddsFltSet(const std::string& kindName, const TOddsFilterContext& context, QWidget* parent)
    : QDialog(parent), kind_(kindName), context_(context) {
  // The base builds only the odds panel; each subclass puts OddsPanel() in its own layout and then
  // calls FinishLayout once its OK/Cancel box is in a column.
  setWindowTitle(Q(kindName));
  oddsPanel_ = new QWidget(this);
  auto* layout = new QVBoxLayout(oddsPanel_);
  layout->setContentsMargins(0, 0, 0, 0);
  fraOdds_ = new TfraBetEdit(oddsPanel_);
  fraOdds_->SetTeams(context_.teams);
  layout->addWidget(fraOdds_, 1);
  auto* row = new QHBoxLayout;
  QPushButton* importData = Button(oddsPanel_, "btnImportData", "导入数据");
  QPushButton* importFile = Button(oddsPanel_, "btnImportFile", "导入文件");
  QPushButton* saveFile = Button(oddsPanel_, "btnSaveFile", "保存文件");
  // Without media data the picker cannot open, so the button is disabled and the slot checks
  // again.
  importData->setEnabled(context_.dm != nullptr);
  for (QPushButton* b : {importData, importFile, saveFile}) row->addWidget(b);
  row->addStretch(1);
  layout->addLayout(row);
  connect(fraOdds_, &TfraBetEdit::changed, this, [this] { OddsChanged(); });
  connect(importData, &QPushButton::clicked, this, [this] {
    if (context_.dm == nullptr) return;
    TfrmLotteryData picker(*context_.dm, 2, TfrmLotteryData::OddsPicker, context_.issue, context_.userFolder, this);
    // Going through SetOddsText means OddsChanged runs for the picked odds too.
    if (picker.exec() == QDialog::Accepted) SetOddsText(picker.Picked());
  });
  connect(importFile, &QPushButton::clicked, this, [this] {
    const QString file = QFileDialog::getOpenFileName(this, U("导入文件"), context_.userFolder,
                                                      pd::ui::QtFileFilter(U(kOddsFileFilter)));
    if (!file.isEmpty()) ImportFile(file);
  });
  connect(saveFile, &QPushButton::clicked, this, [this] {
    const QString file = QFileDialog::getSaveFileName(
        this, U("保存文件"), QDir(context_.userFolder).filePath(context_.issue + U("赔率.pl")),
        pd::ui::QtFileFilter(U(kOddsFileFilter)));
    if (!file.isEmpty()) SaveFile(file);
  });
}

QString TfrmOddsFltSet::OddsText() const { return fraOdds_->OddsText(); }

void TfrmOddsFltSet::SetOddsText(const QString& text) {
  // OddsChanged follows every change made in code, so what a subclass derives from the odds
  // matches the new text; edits in the panel reach it through the changed signal.
  fraOdds_->SetOddsText(text);
  OddsChanged();
}

bool TfrmOddsFltSet::ImportFile(const QString& fileName) {
  // The panel takes the read text even when it is empty, so a failed read clears the odds and the
  // answer is false.
  const std::string text = pd::ReadOddsFile(fileName.toStdString());
  SetOddsText(Q(text));
  return !text.empty();
}

bool TfrmOddsFltSet::SaveFile(const QString& fileName) {
  QString file = fileName;
  // A missing suffix gets ".pl": "a" becomes "a.pl", while "a.txt" is kept as typed.
  if (QFileInfo(file).suffix().isEmpty()) file += QStringLiteral(".pl");
  std::string message;
  // On failure the helper's message is appended to the error shown, and false tells the caller
  // nothing was written.
  if (pd::base::WriteTextFileGbk(file.toStdString(), OddsText().toStdString(), message)) return true;
  pd::ui::Messenger().Error(U("对不起，文件保存失败！\r\n") + Q(message));
  return false;
}

QString TfrmOddsFltSet::CompleteOdds() const {
  // This trimmed copy is what goes into the condition; an empty answer means the warning was
  // already shown.
  const QString odds = OddsText().trimmed();
  if (!pd::OddsTextComplete(odds.toStdString())) {
    pd::ui::Messenger().Warn(U(kIncompleteOdds));
    return {};
  }
  return odds;
}

void TfrmOddsFltSet::accept() {
  // Text is virtual and shows its own warning, so an empty answer just keeps the window open.
  const QString text = Text();
  if (text.isEmpty()) return;  // the reason is shown
  // The text must be one the filter can read before the window takes it.
  pd::TFilterFactory factory;
  // A filter of this window's kind is given the text and Prepare must succeed; otherwise the
  // window stays open with a general error, so Ask never returns text that Prepare rejects.
  pd::TFilter* filter = factory.FindOrCreate(kind_);
  filter->Condition = text.toStdString();
  if (!pd::Prepare(*filter)) {
    pd::ui::Messenger().Warn(U("对不起，过滤条件设置错误，请检查！"));
    return;
  }
  QDialog::accept();
}

void TfrmOddsFltSet::FinishLayout(QBoxLayout* column, QDialogButtonBox* buttons, QListWidget* lines) {
  // Each subclass constructor calls this after its button box is in `column`: the tool row is
  // inserted just above that box, so indexOf must find the box there.
  auto* tools = new QHBoxLayout;
  QPushButton* assistant = Button(this, "btnTolAssistant", "容错助手");
  QPushButton* saveFlt = Button(this, "btnSaveFlt", "保存");
  QPushButton* loadFlt = Button(this, "btnLoadFlt", "调出");
  for (QPushButton* b : {assistant, saveFlt, loadFlt}) tools->addWidget(b);
  tools->addStretch(1);
  column->insertLayout(column->indexOf(buttons), tools);
  buttons->addButton(pd::ui::HelpButton(this, pd::FilterHelpTopic(kind_)), QDialogButtonBox::HelpRole);
  connect(assistant, &QPushButton::clicked, this, &TfrmOddsFltSet::ToleranceAssistant);
  // Save and load run through SaveTo and LoadFrom, which use Text and SetText, so a saved file
  // holds exactly what the window would return.
  pd::ui::ConnectFltButtons(
      this, saveFlt, loadFlt, context_.userFolder, Q(kind_), [this](const QString& file) { return SaveTo(file); },
      [this](const QString& file) { return LoadFrom(file); });
  // The simulation page rebuilds the condition on demand through Text; the euro bet window passes
  // no list here.
  simulate_ = pd::ui::AddSimulationPage(this, kind_, [this] { return Text(); }, lines);
  simulate_->SetSettings(context_.ini);
  simulate_->SetIssues(context_.issues);
}

bool TfrmOddsFltSet::SaveTo(const QString& fileName) {
  const QString text = Text();
  // An invalid window writes no file and answers false.
  if (text.isEmpty()) return false;  // the reason is shown
  return pd::ui::SaveFltText(fileName, kind_, text);
}

bool TfrmOddsFltSet::LoadFrom(const QString& fileName) {
  QString condition;
  // SetText runs only after LoadFltText succeeds, so a failed load leaves the controls as they
  // were.
  if (!pd::ui::LoadFltText(fileName, kind_, condition)) return false;
  SetText(condition);
  return true;
}

void TfrmOddsFltSet::ToleranceAssistant() {
  const QString text = Text();
  if (text.isEmpty()) return;  // the reason is shown
  // The assistant gets the odds line and the rule lines without the current tolerance lines; its
  // range then goes to the subclass through SetLevelTolerance.
  std::vector<std::string> lines = pd::ConditionLines(text.toStdString());
  TakeToleranceLines(lines);
  QStringList kindLines;
  for (const std::string& line : lines) kindLines << Q(line);
  int min = 0, max = 0;
  if (TfrmTolAssistant::AskForFilter(this, kind_, kindLines, context_.issues, min, max)) SetLevelTolerance(min, max);
}

bool TfrmOddsFltSet::Ask(QWidget* parent, const std::string& kindName, const TOddsFilterContext& context,
                         QString& condition) {
  std::unique_ptr<TfrmOddsFltSet> form;
  // Only the two odds kinds open a window; any other name answers false without showing anything
  // and leaves `condition` untouched.
  if (kindName == pd::kEuroBetFilterName)
    form = std::make_unique<TfrmEuroBetFltSet>(context, parent);
  else if (kindName == pd::kOddFzFilterName)
    form = std::make_unique<TfrmOddFzFltSet>(context, parent);
  else
    return false;
  // SetText runs before exec so the window opens on the given condition; on cancel `condition`
  // keeps its value, and after accept Text is read again from the already checked controls.
  form->SetText(condition);
  if (form->exec() != QDialog::Accepted) return false;
  condition = form->Text();
  return true;
}

// ---- TfrmEuroBetFltSet ----

TfrmEuroBetFltSet::TfrmEuroBetFltSet(const TOddsFilterContext& context, QWidget* parent)
    : TfrmOddsFltSet(pd::kEuroBetFilterName, context, parent) {
  // Left is the odds panel; right holds the sum range, then for each of the three favourite
  // choices a tick box, a read-only field showing that choice, and a group of 15 hit boxes (0 to
  // 14) enabled only while its tick is on.
  setObjectName(QStringLiteral("frmEuroBetFltSet"));
  auto* layout = new QHBoxLayout(this);
  layout->addWidget(OddsPanel(), 1);
  auto* right = new QVBoxLayout;
  auto* settings = new QGroupBox(U("过滤设置(&F)"), this);
  settings->setObjectName(QStringLiteral("grpSettings"));
  auto* grid = new QGridLayout(settings);
  chkSum_ = new QCheckBox(U("赔率和："), settings);
  chkSum_->setObjectName(QStringLiteral("chkPLH"));
  edtSumMin_ = NumberEdit(settings, "edtPLHMin", "25.0");
  edtSumMax_ = NumberEdit(settings, "edtPLHMax", "35.0");
  auto* sumRow = new QHBoxLayout;
  sumRow->addWidget(chkSum_);
  sumRow->addWidget(edtSumMin_);
  sumRow->addWidget(new QLabel(QStringLiteral("~"), settings));
  sumRow->addWidget(edtSumMax_);
  sumRow->addStretch(1);
  grid->addLayout(sumRow, 0, 0, 1, 2);
  const char* const captions[3] = {"第一赔率注命中场数：", "第二赔率注命中场数：", "第三赔率注命中场数："};
  const char* const choiceNames[3] = {"edtFirst", "edtSecond", "edtThird"};
  for (size_t k = 0; k < 3; ++k) {
    const QString n = QString::number(k + 1);
    chkChoice_[k] = new QCheckBox(U(captions[k]), settings);
    chkChoice_[k]->setObjectName(QStringLiteral("chkPL") + n);
    edtChoice_[k] = new QLineEdit(settings);
    edtChoice_[k]->setObjectName(QString::fromLatin1(choiceNames[k]));
    edtChoice_[k]->setReadOnly(true);
    grpChoice_[k] = new QGroupBox(U("命中场数(&F)"), settings);
    grpChoice_[k]->setObjectName(QStringLiteral("grpPL") + n);
    grpChoice_[k]->setEnabled(false);
    auto* hits = new QGridLayout(grpChoice_[k]);
    for (int h = 0; h < 15; ++h) {
      chkHits_[k][static_cast<size_t>(h)] = new QCheckBox(QString::number(h), grpChoice_[k]);
      chkHits_[k][static_cast<size_t>(h)]->setObjectName(QStringLiteral("chkPL%1_%2").arg(k + 1).arg(h));
      // Boxes 0 to 7 fill the first row and 8 to 14 the second: h / 8 is the row and h % 8 the
      // column, so box 10 sits at row 1, column 2.
      hits->addWidget(chkHits_[k][static_cast<size_t>(h)], h / 8, h % 8);
    }
    connect(chkChoice_[k], &QCheckBox::toggled, grpChoice_[k], &QWidget::setEnabled);
    // Each choice takes two grid rows after the sum row: choice k uses rows 1+2k and 2+2k, e.g.
    // rows 5 and 6 for the third.
    const int top = 1 + static_cast<int>(k) * 2;
    grid->addWidget(chkChoice_[k], top, 0);
    grid->addWidget(edtChoice_[k], top, 1);
    grid->addWidget(grpChoice_[k], top + 1, 0, 1, 2);
  }
  right->addWidget(settings);
  right->addStretch(1);
  QDialogButtonBox* buttons = pd::ui::OkCancelButtons(this);
  buttons->button(QDialogButtonBox::Ok)->setText(U("确 定"));
  buttons->button(QDialogButtonBox::Cancel)->setText(U("关 闭"));
  right->addWidget(buttons);
  layout->addLayout(right);
  // Fills the three choice fields from whatever the panel holds, before the tool row and
  // simulation page are added.
  OddsChanged();
  FinishLayout(right, buttons, nullptr);
}

void TfrmEuroBetFltSet::SetLevelTolerance(int min, int max) {
  // The super tolerance line, if any, stays behind the new level line.
  QStringList header{QStringLiteral("E|%1-%2").arg(min).arg(max)};
  for (const QString& line : header_)
    if (!line.startsWith(QLatin1Char('E'), Qt::CaseInsensitive)) header << line;
  header_ = header;
}

void TfrmEuroBetFltSet::OddsChanged() {
  const pd::TOddsRecord odds = pd::TEuroBet::ParseOdds(OddsText().toStdString());
  // A record equal to the default one means nothing usable was parsed, so the three fields are
  // cleared instead of showing an old order.
  if (odds == pd::TOddsRecord{}) {
    for (QLineEdit* edit : edtChoice_) edit->clear();
    return;
  }
  const pd::TFavouriteOrder order = pd::TEuroBet::GetFavouriteOrder(odds);
  edtChoice_[0]->setText(Q(order.first));
  edtChoice_[1]->setText(Q(order.second));
  edtChoice_[2]->setText(Q(order.third));
}

QString TfrmEuroBetFltSet::Text() const {
  const QString odds = CompleteOdds();
  if (odds.isEmpty()) return {};
  // At least one of the sum or the three choices must be ticked; the sum bounds are checked only
  // when the sum is ticked, while both texts are passed with the flags in every case.
  const bool anyChoice = std::any_of(chkChoice_.begin(), chkChoice_.end(), [](QCheckBox* c) { return c->isChecked(); });
  if (!chkSum_->isChecked() && !anyChoice) {
    pd::ui::Messenger().Warn(U(kNothingTicked));
    return {};
  }
  if (chkSum_->isChecked() && !ReadRange(edtSumMin_, edtSumMax_)) return {};
  std::array<bool, 3> on{};
  // allowed[k][h] is true when hit count h is ticked for choice k; unticked choices still send
  // their boxes, with on[k] false.
  std::array<std::array<bool, 15>, 3> allowed{};
  for (size_t k = 0; k < 3; ++k) {
    on[k] = chkChoice_[k]->isChecked();
    for (size_t h = 0; h < 15; ++h) allowed[k][h] = chkHits_[k][h]->isChecked();
  }
  const std::string tests = pd::EuroBetTests(chkSum_->isChecked(), edtSumMin_->text().trimmed().toStdString(),
                                             edtSumMax_->text().trimmed().toStdString(), on, allowed);
  // Tolerance lines kept by SetText or set by the assistant come first, then one line: the trimmed
  // odds followed directly by the tests text, all joined with CR LF.
  QStringList lines = header_;
  lines << odds + Q(tests);
  return lines.join(QStringLiteral("\r\n"));
}

void TfrmEuroBetFltSet::SetText(const QString& condition) {
  // Every control is reset to its defaults first, so parts absent from the condition keep nothing
  // from an earlier load.
  std::vector<std::string> lines = pd::ConditionLines(condition.toStdString());
  header_ = TakeToleranceLines(lines);
  chkSum_->setChecked(false);
  edtSumMin_->setText(QStringLiteral("25.0"));
  edtSumMax_->setText(QStringLiteral("35.0"));
  for (size_t k = 0; k < 3; ++k) {
    chkChoice_[k]->setChecked(false);
    for (QCheckBox* box : chkHits_[k]) box->setChecked(false);
  }
  // Only the first line after the tolerance lines is read: text before the first comma is the
  // odds, the rest are "name:value" parts, and parts without a colon or with an unknown name are
  // skipped.
  const QString line = lines.empty() ? QString() : Q(lines.front());
  const qsizetype comma = line.indexOf(QLatin1Char(','));
  SetOddsText(comma < 0 ? line : line.left(comma));
  if (comma < 0) return;
  for (const QString& part : line.mid(comma + 1).split(QLatin1Char(','))) {
    const qsizetype colon = part.indexOf(QLatin1Char(':'));
    if (colon < 0) continue;
    const QString name = part.left(colon).trimmed();
    const QString value = part.mid(colon + 1);
    if (name == QLatin1String("PLH")) {
      // Without "~", left(-1) gives the whole value, so "30.0" fills the minimum and leaves the
      // maximum empty.
      const qsizetype tilde = value.indexOf(QLatin1Char('~'));
      chkSum_->setChecked(true);
      edtSumMin_->setText(value.left(tilde).trimmed());
      edtSumMax_->setText(tilde < 0 ? QString() : value.mid(tilde + 1).trimmed());
    } else if (name == QLatin1String("PL1") || name == QLatin1String("PL2") || name == QLatin1String("PL3")) {
      // The digit picks the choice: "PL2" gives k = 1. Character h of the value ticks hit count h
      // when it is 'Y'; a value shorter than 15 leaves the rest unticked, so "nnY" ticks only 2.
      const size_t k = static_cast<size_t>(name[2].unicode() - '1');
      chkChoice_[k]->setChecked(true);
      for (qsizetype h = 0; h < 15 && h < value.size(); ++h)
        chkHits_[k][static_cast<size_t>(h)]->setChecked(value[h] == QLatin1Char('Y'));
    }
  }
}

// ---- TfrmOddFzFltSet ----

TfrmOddFzFltSet::TfrmOddFzFltSet(const TOddsFilterContext& context, QWidget* parent)
    : TfrmOddsFltSet(pd::kOddFzFilterName, context, parent) {
  // Three columns: odds panel, match boxes and the editor of one rule line on the left; add,
  // replace, delete and clear in the middle; the rule list and OK/Cancel on the right.
  setObjectName(QStringLiteral("frmOddFzFltSet"));
  auto* layout = new QHBoxLayout(this);
  auto* left = new QVBoxLayout;
  left->addWidget(OddsPanel(), 1);

  auto* matches = new QGroupBox(U("场次选择"), this);
  auto* matchGrid = new QGridLayout(matches);
  for (int p = 0; p < 14; ++p) {
    // Boxes are captioned 01 to 14 in two rows of seven and disabled for matches the context marks
    // inactive; each click recomputes the lowest-odds average.
    QCheckBox* box = new QCheckBox(QStringLiteral("%1").arg(p + 1, 2, 10, QLatin1Char('0')), matches);
    box->setObjectName(QStringLiteral("chkA") + QString::number(p + 1));
    box->setEnabled(context_.activeMatches[static_cast<size_t>(p)]);
    connect(box, &QCheckBox::clicked, this, &TfrmOddFzFltSet::ShowLowestAverage);
    matchGrid->addWidget(box, p / 7, p % 7);
    chkMatch_[static_cast<size_t>(p)] = box;
  }
  QPushButton* invert = Button(matches, "btnAllA", "全");
  // This button inverts every enabled box rather than ticking all of them; disabled boxes keep
  // their state.
  connect(invert, &QPushButton::clicked, this, [this] {
    for (QCheckBox* box : chkMatch_)
      if (box->isEnabled()) box->setChecked(!box->isChecked());
    ShowLowestAverage();
  });
  matchGrid->addWidget(invert, 0, 7, 2, 1);
  left->addWidget(matches);

  auto* lineRow = new QHBoxLayout;
  cbxIndicator_ = new QComboBox(this);
  cbxIndicator_->setObjectName(QStringLiteral("cbxIndicator"));
  for (const std::string& name : pd::TOddFzFilter::Indicators()) cbxIndicator_->addItem(Q(name));
  cbxIndicator_->setCurrentIndex(0);
  edtMin_ = NumberEdit(this, "edtMin", "0.00");
  edtMax_ = NumberEdit(this, "edtMax", "0.00");
  lineRow->addWidget(cbxIndicator_);
  lineRow->addWidget(edtMin_);
  lineRow->addWidget(new QLabel(U("≤值≤"), this));
  lineRow->addWidget(edtMax_);
  QPushButton* assistant = Button(this, "btnAssistant", "过滤助手");
  // Enabled only when the context supplies an assistant callback; Assistant checks again.
  assistant->setEnabled(static_cast<bool>(context_.assistant));
  connect(assistant, &QPushButton::clicked, this, &TfrmOddFzFltSet::Assistant);
  lineRow->addWidget(assistant);
  lineRow->addStretch(1);
  left->addLayout(lineRow);

  auto* senseRow = new QHBoxLayout;
  rbKeep_ = new QRadioButton(U("保留"), this);
  rbKeep_->setObjectName(QStringLiteral("rbKeep"));
  rbKeep_->setChecked(true);
  rbDelete_ = new QRadioButton(U("滤除"), this);
  rbDelete_->setObjectName(QStringLiteral("rbDelete"));
  senseRow->addWidget(rbKeep_);
  senseRow->addWidget(rbDelete_);
  senseRow->addWidget(new QLabel(U("符合条件的注"), this));
  senseRow->addStretch(1);
  QPushButton* lowAvg = Button(this, "btnLowAvg", "一赔均值：");
  lowAvg->setFlat(true);
  connect(lowAvg, &QPushButton::clicked, this, &TfrmOddFzFltSet::ShowLowestAverage);
  lblLowAvg_ = new QLabel(this);
  lblLowAvg_->setObjectName(QStringLiteral("lblLowAvg"));
  senseRow->addWidget(lowAvg);
  senseRow->addWidget(lblLowAvg_);
  left->addLayout(senseRow);

  tolerance_ = new TfraLevelTol(this);
  left->addWidget(tolerance_);
  layout->addLayout(left, 1);

  auto* middle = new QVBoxLayout;
  // Each row ties an object name and caption to the member the button's click calls.
  const struct {
    const char* name;
    const char* caption;
    void (TfrmOddFzFltSet::*action)();
  } kButtons[] = {
      {"btnAdd", "添加 =>", &TfrmOddFzFltSet::AddLine},
      {"btnReplace", "替换 >= ", &TfrmOddFzFltSet::ReplaceLine},
      {"btnDelete", "删除 <=", &TfrmOddFzFltSet::DeleteLines},
      {"btnClear", "全删 <<", &TfrmOddFzFltSet::ClearLines},
  };
  for (const auto& b : kButtons) {
    QPushButton* button = Button(this, b.name, b.caption);
    connect(button, &QPushButton::clicked, this, b.action);
    middle->addWidget(button);
  }
  middle->addStretch(1);
  layout->addLayout(middle);

  auto* right = new QVBoxLayout;
  // TfraFltLines holds the rule lines; lstCondition_ is its list, used below for loading rows and
  // deleting on double click.
  lines_ = new TfraFltLines(nullptr, this);
  lines_->SetHintSettings(context_.ini);
  lstCondition_ = lines_->List();
  lstCondition_->setMinimumWidth(320);
  right->addWidget(lines_, 1);
  QDialogButtonBox* buttons = pd::ui::OkCancelButtons(this);
  buttons->button(QDialogButtonBox::Ok)->setText(U("确 定"));
  buttons->button(QDialogButtonBox::Cancel)->setText(U("关 闭"));
  right->addWidget(buttons);
  layout->addLayout(right, 1);
  FinishLayout(right, buttons, lstCondition_);

  // Selecting a row copies that line back into the editor controls, where Replace can write the
  // edited line back.
  connect(lstCondition_, &QListWidget::currentRowChanged, this, [this](int row) {
    LoadLine(row);
    ShowPosition();
  });
  connect(lstCondition_, &QListWidget::itemDoubleClicked, this, &TfrmOddFzFltSet::DeleteLines);
  ShowPosition();
  ShowLowestAverage();
}

QString TfrmOddFzFltSet::Mask() const {
  QString mask;
  // 14 characters, 'Y' for a ticked and enabled match and 'n' otherwise, so ticking 01 and 03
  // gives "YnYnnnnnnnnnnn"; a ticked but disabled box counts as 'n'.
  for (const QCheckBox* box : chkMatch_)
    mask += box->isChecked() && box->isEnabled() ? QLatin1Char('Y') : QLatin1Char('n');
  return mask;
}

void TfrmOddFzFltSet::SetMatches(const QString& mask) {
  // A mask shorter than 14 unticks the remaining matches; ticks apply even to disabled boxes,
  // which Mask and ShowLowestAverage then ignore.
  for (int p = 0; p < 14; ++p) chkMatch_[static_cast<size_t>(p)]->setChecked(p < mask.size() && mask[p] == QLatin1Char('Y'));
  ShowLowestAverage();
}

void TfrmOddFzFltSet::ShowLowestAverage() {
  pd::TOddsMask mask{};
  // Same match rule as Mask; the average comes back fixed-point, and dividing by kOddsOne with two
  // decimals gives the label text.
  for (size_t p = 0; p < mask.size(); ++p) mask[p] = chkMatch_[p]->isChecked() && chkMatch_[p]->isEnabled();
  const int64_t average = pd::TEuroBet::LowestOddsAvg(OddsText().toStdString(), mask);
  lblLowAvg_->setText(QString::number(static_cast<double>(average) / pd::kOddsOne, 'f', 2));
}

void TfrmOddFzFltSet::ShowPosition() { lines_->ShowPosition(); }

QString TfrmOddFzFltSet::LineFromControls() const {
  const QString mask = Mask();
  // A line needs at least one usable match and a valid range. Layout is "K|" or "D|", then
  // indicator, mask and "min~max" split by colons, e.g. "D|" + indicator +
  // ":YYnnnnnnnnnnnn:1.50~2.00".
  if (!mask.contains(QLatin1Char('Y'))) {
    pd::ui::Messenger().Warn(U(kNoMatch));
    return {};
  }
  if (!ReadRange(edtMin_, edtMax_)) return {};
  return (rbDelete_->isChecked() ? QStringLiteral("D|") : QStringLiteral("K|")) + cbxIndicator_->currentText() +
         QLatin1Char(':') + mask + QLatin1Char(':') + edtMin_->text().trimmed() + QLatin1Char('~') +
         edtMax_->text().trimmed();
}

// LineFromControls shows any warning itself and gives empty text in that case.
void TfrmOddFzFltSet::AddLine() { lines_->AddLine(LineFromControls()); }
void TfrmOddFzFltSet::ReplaceLine() { lines_->ReplaceLine(LineFromControls()); }
void TfrmOddFzFltSet::DeleteLines() { lines_->DeleteLines(); }
void TfrmOddFzFltSet::ClearLines() { lines_->ClearLines(); }

void TfrmOddFzFltSet::LoadLine(int row) {
  // Rows outside the list, such as -1 when the list empties, are ignored.
  if (row < 0 || row >= lstCondition_->count()) return;
  QString text = lstCondition_->item(row)->text();
  bool remove = false;
  // An optional "K|" or "D|" prefix sets the sense, lower-case 'd' counting as delete too; without
  // a prefix the line loads as keep.
  if (text.size() >= 2 && text[1] == QLatin1Char('|')) {
    remove = text[0] == QLatin1Char('D') || text[0] == QLatin1Char('d');
    text = text.mid(2);
  }
  (remove ? rbDelete_ : rbKeep_)->setChecked(true);
  const QStringList parts = text.split(QLatin1Char(':'));
  // Lines with fewer than three colon parts stop after the sense; an unknown indicator leaves the
  // combo as it is, and a missing "~" leaves the maximum empty.
  if (parts.size() < 3) return;
  const int index = cbxIndicator_->findText(parts[0].trimmed());
  if (index >= 0) cbxIndicator_->setCurrentIndex(index);
  SetMatches(parts[1]);
  const QStringList bounds = parts[2].split(QLatin1Char('~'));
  edtMin_->setText(bounds.value(0).trimmed());
  edtMax_->setText(bounds.value(1).trimmed());
}

void TfrmOddFzFltSet::Assistant() {
  if (!context_.assistant) return;
  const QString mask = Mask();
  if (!mask.contains(QLatin1Char('Y'))) {
    pd::ui::Messenger().Warn(U(kNoMatch));
    return;
  }
  // The assistant gets "indicator:mask"; its answer needs "~" after at least one character, so a
  // missing or leading "~" leaves both fields unchanged.
  const QString answer = context_.assistant(cbxIndicator_->currentText() + QLatin1Char(':') + mask);
  const qsizetype tilde = answer.indexOf(QLatin1Char('~'));
  if (tilde < 1) return;
  edtMin_->setText(answer.left(tilde).trimmed());
  edtMax_->setText(answer.mid(tilde + 1).trimmed());
}

QStringList TfrmOddFzFltSet::Lines() const { return lines_->Lines(); }

QString TfrmOddFzFltSet::Text() const {
  // The odds come first, then the rule lines, wrapped with any tolerance lines by the tolerance
  // frame; an empty rule list shows the nothing-ticked message.
  const QString odds = CompleteOdds();
  if (odds.isEmpty()) return {};
  const QStringList lines = Lines();
  if (lines.isEmpty()) {
    pd::ui::Messenger().Warn(U(kNothingTicked));
    return {};
  }
  return tolerance_->Join(QStringList{odds} + lines);
}

// The assistant's range turns the level tolerance on with the new bounds.
void TfrmOddFzFltSet::SetLevelTolerance(int min, int max) { tolerance_->Set(true, min, max); }

void TfrmOddFzFltSet::SetText(const QString& condition) {
  std::vector<std::string> lines = pd::ConditionLines(condition.toStdString());
  // The tolerance frame takes its lines off the front; the next line is the odds and each later
  // line a rule, so a condition with only odds gives an empty rule list.
  tolerance_->Take(lines);
  SetOddsText(lines.empty() ? QString() : Q(lines.front()));
  QStringList rest;
  for (size_t i = 1; i < lines.size(); ++i) rest << Q(lines[i]);
  lines_->SetLines(rest);
}
