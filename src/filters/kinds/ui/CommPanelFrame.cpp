/*
 * A panel of filter rows built from pd::CommPanelRows. Each row has a tick box, min and max lists,
 * a clickable label and a tolerance box. States reads the widgets into TCommPanelState values and
 * SetStates writes them back; Condition, TolList and LoadCondition reach pdcore only through those
 * states. UpdateEnabled ties the bound lists to the tick and the tolerance box to both the tick
 * and the total tolerance. User edits emit changed, and the label and buttons emit request signals
 * for the owner to handle.
 */
#include "filters/kinds/ui/CommPanelFrame.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "filters/engine/unt_BatchFlt.h"
#include "filters/engine/unt_Filter_Factory.h"

namespace {

// Row i goes to grid row i % 8 and to a block of columns starting at i / 8 * 6. For example, row
// index 9 lands on grid row 1, columns 6 to 10.
constexpr int kRowsPerColumn = 8;

int IndexOfValue(const QComboBox* box, int value) {
  // Negative values and values missing from the list give -1, and setting index -1 leaves the list
  // with no selection.
  return value < 0 ? -1 : box->findText(QString::number(value));
}

int ValueOf(const QComboBox* box) {
  bool ok = false;
  const int v = box->currentText().toInt(&ok);
  // A list with no selection, or with text that is not a number, reads as -1.
  return ok && box->currentIndex() >= 0 ? v : -1;
}

}  // namespace

TfrmCommPanel::TfrmCommPanel(QWidget* parent) : QFrame(parent) {
  setObjectName(QStringLiteral("frmCommFlt"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(4);
  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(6);
  grid->setVerticalSpacing(2);
  const auto& panelRows = pd::CommPanelRows();
  for (size_t i = 0; i < panelRows.size(); ++i) {
    const auto& pr = panelRows[i];
    const QString n = QString::number(i + 1);
    const QString name = QString::fromUtf8(pr.name);
    Row row{};
    row.tick = new QCheckBox(this);
    row.tick->setObjectName("chkCommFlt" + n);
    row.tick->setToolTip(name);
    row.min = new QComboBox(this);
    row.min->setObjectName("cbxCommFltMin" + n);
    row.max = new QComboBox(this);
    row.max->setObjectName("cbxCommFltMax" + n);
    // Both lists hold every integer from listMin to listMax inclusive.
    for (int v = pr.listMin; v <= pr.listMax; ++v) {
      row.min->addItem(QString::number(v));
      row.max->addItem(QString::number(v));
    }
    // A default that is negative or outside the list leaves that list unselected.
    row.min->setCurrentIndex(IndexOfValue(row.min, pr.defaultMin));
    row.max->setCurrentIndex(IndexOfValue(row.max, pr.defaultMax));
    row.min->setMaxVisibleItems(16);
    row.max->setMaxVisibleItems(16);
    row.label = new QLabel(QString::fromUtf8("≤") + name + QString::fromUtf8("≤"), this);
    row.label->setObjectName("lblCommFlt" + n);
    row.label->setAlignment(Qt::AlignCenter);
    row.label->setCursor(Qt::PointingHandCursor);
    row.label->setToolTip(QString::fromUtf8("过滤助手"));
    // Clicks on the label are picked up by eventFilter and turned into assistantRequested.
    row.label->installEventFilter(this);
    row.tol = new QCheckBox(QString::fromUtf8("容错"), this);
    row.tol->setObjectName("chkCommFltErr" + n);
    // Two columns of rows: the panel is wide and the screen may be short.
    const int r = static_cast<int>(i) % kRowsPerColumn;
    const int c = static_cast<int>(i) / kRowsPerColumn * 6;
    grid->addWidget(row.tick, r, c);
    grid->addWidget(row.min, r, c + 1);
    grid->addWidget(row.label, r, c + 2);
    grid->addWidget(row.max, r, c + 3);
    grid->addWidget(row.tol, r, c + 4);
    // The enabled states are refreshed before changed goes out, so listeners see the current
    // state.
    connect(row.tick, &QCheckBox::toggled, this, [this] {
      UpdateEnabled();
      emit changed();
    });
    connect(row.tol, &QCheckBox::toggled, this, &TfrmCommPanel::changed);
    connect(row.min, &QComboBox::currentIndexChanged, this, &TfrmCommPanel::changed);
    connect(row.max, &QComboBox::currentIndexChanged, this, &TfrmCommPanel::changed);
    rows_.push_back(row);
  }
  // Column 5 stays empty as a gap between the two blocks, and the stretch on column 11 keeps the
  // blocks to the left.
  grid->setColumnMinimumWidth(5, 16);
  grid->setColumnStretch(11, 1);
  outer->addLayout(grid);

  auto* buttons = new QHBoxLayout;
  btnSelect_ = new QPushButton(QString::fromUtf8("选择"), this);
  btnSelect_->setObjectName(QStringLiteral("btnCommSelect"));
  btnTolerance_ = new QPushButton(QString::fromUtf8("容错"), this);
  btnTolerance_->setObjectName(QStringLiteral("btnCommErr"));
  buttons->addWidget(btnSelect_);
  buttons->addWidget(btnTolerance_);
  btnBatAssistant_ = new QPushButton(QString::fromUtf8("↓批量过滤助手"), this);
  btnBatAssistant_->setObjectName(QStringLiteral("btnCommBatAssistant"));
  buttons->addWidget(btnBatAssistant_);
  connect(btnBatAssistant_, &QPushButton::clicked, this, &TfrmCommPanel::batchAssistantRequested);
  auto* simulate = new QPushButton(QString::fromUtf8("模拟过滤"), this);
  simulate->setObjectName(QStringLiteral("btnCommSimulate"));
  buttons->addWidget(simulate);
  connect(simulate, &QPushButton::clicked, this, &TfrmCommPanel::simulateRequested);
  buttons->addStretch(1);
  outer->addLayout(buttons);
  connect(btnSelect_, &QPushButton::clicked, this, &TfrmCommPanel::ToggleSelect);
  connect(btnTolerance_, &QPushButton::clicked, this, &TfrmCommPanel::ToggleTolerance);
  UpdateEnabled();
}

TfrmCommPanel::~TfrmCommPanel() = default;

std::vector<pd::TCommPanelState> TfrmCommPanel::States() const {
  std::vector<pd::TCommPanelState> states;
  for (const Row& row : rows_) {
    pd::TCommPanelState s;
    s.ticked = row.tick->isChecked();
    s.min = ValueOf(row.min);
    s.max = ValueOf(row.max);
    // Enabled here means the row is ticked and total tolerance is on.
    s.tolEnabled = row.tol->isEnabled();
    s.tolTicked = row.tol->isChecked();
    states.push_back(s);
  }
  return states;
}

void TfrmCommPanel::SetStates(const std::vector<pd::TCommPanelState>& states) {
  // Only as many rows are set as both sides have; extra states or extra rows are ignored.
  for (size_t i = 0; i < rows_.size() && i < states.size(); ++i) {
    const Row& row = rows_[i];
    row.tick->setChecked(states[i].ticked);
    // Each widget whose value actually changes emits changed through the connections made in the
    // constructor.
    row.min->setCurrentIndex(IndexOfValue(row.min, states[i].min));
    row.max->setCurrentIndex(IndexOfValue(row.max, states[i].max));
    row.tol->setChecked(states[i].tolTicked);
  }
  // The enabled states are recomputed once, after every tick has been set.
  UpdateEnabled();
}

std::string TfrmCommPanel::Condition() const { return pd::CommPanelCondition(States()); }
std::string TfrmCommPanel::TolList() const { return pd::CommPanelTolList(States()); }

void TfrmCommPanel::LoadCondition(const std::string& condition, const std::string& tolList) {
  SetStates(pd::CommPanelFromCondition(condition, tolList));
}

void TfrmCommPanel::Clear() { SetStates(pd::DefaultCommPanel()); }

bool TfrmCommPanel::eventFilter(QObject* watched, QEvent* event) {
  // Only the mouse release on a row label is consumed; all other events go on to the base class.
  if (event->type() == QEvent::MouseButtonRelease) {
    for (size_t i = 0; i < rows_.size(); ++i)
      if (rows_[i].label == watched) {
        emit assistantRequested(static_cast<int>(i));
        return true;
      }
  }
  return QFrame::eventFilter(watched, event);
}

void TfrmCommPanel::SetRowRange(int row, int min, int max) {
  // A row number outside the panel is ignored.
  if (row < 0 || static_cast<size_t>(row) >= rows_.size()) return;
  const Row& r = rows_[static_cast<size_t>(row)];
  if (const int at = IndexOfValue(r.min, min); at >= 0) r.min->setCurrentIndex(at);
  if (const int at = IndexOfValue(r.max, max); at >= 0) r.max->setCurrentIndex(at);
}

bool TfrmCommPanel::AnyTicked() const {
  for (const Row& row : rows_)
    if (row.tick->isChecked()) return true;
  return false;
}

int TfrmCommPanel::FitTicked(const pd::TBatFltSet& settings) {
  std::vector<std::string> lines;
  // The ticked rows' condition is split at ";" into one line per row, and empty pieces are
  // dropped.
  for (const QString& line : QString::fromStdString(Condition()).split(QLatin1Char(';'), Qt::SkipEmptyParts))
    lines.push_back(line.toStdString());
  if (lines.empty()) return 0;
  pd::TFilterFactory factory;
  // A fresh "常用过滤" filter is made from a local factory; if none can be made, nothing changes.
  pd::TFilter* filter = factory.FindOrCreate("常用过滤");
  if (filter == nullptr) return 0;
  const int changed = pd::FitLines(*filter, lines, settings);
  // Zero or a negative answer returns without touching the panel.
  if (changed <= 0) return changed;
  std::string condition;
  // The fitted lines are joined with ";" again and reloaded. TolList is read before the reload, so
  // the current tolerance choices are kept.
  for (const std::string& line : lines) condition += line + ";";
  LoadCondition(condition, TolList());
  // this-> is needed because the local variable named changed hides the signal.
  emit this->changed();
  return changed;
}

void TfrmCommPanel::SetTotalTolerance(bool on) {
  totalOn_ = on;
  UpdateEnabled();
}

void TfrmCommPanel::ToggleSelect() {
  // Row 1 decides the new value: if it is ticked, every row is unticked, otherwise every row is
  // ticked.
  const bool on = !rows_.front().tick->isChecked();
  for (const Row& row : rows_) row.tick->setChecked(on);
}

void TfrmCommPanel::ToggleTolerance() {
  const bool on = !rows_.front().tol->isChecked();
  for (const Row& row : rows_) row.tol->setChecked(on);
}

void TfrmCommPanel::UpdateEnabled() {
  for (const Row& row : rows_) {
    const bool ticked = row.tick->isChecked();
    row.min->setEnabled(ticked);
    row.max->setEnabled(ticked);
    // A tolerance box is usable only when its row is ticked and total tolerance is on.
    row.tol->setEnabled(ticked && totalOn_);
  }
}
