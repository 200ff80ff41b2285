#include "filters/engine/ui/FltSimulateFrame.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

#include "base/TextCodec.h"
#include "base/ui/Desktop.h"
#include "base/ui/DialogParts.h"
#include "base/ui/Messenger.h"
#include "base/unt_ExtIniFile.h"
#include "data/unt_LotIssue.h"
#include "filters/engine/unt_Filter_Base.h"

namespace {
QString U(const char* text) { return QString::fromUtf8(text); }
QString Q(const std::string& text) { return QString::fromStdString(text); }
constexpr char kSection[] = "frmFltValidate";
constexpr char kBetKey[] = "edtAChip";
constexpr char kDefaultBet[] = "31031031031031";

QLabel* Figure(QWidget* parent, const char* name) {
  auto* label = new QLabel(parent);
  label->setObjectName(QString::fromLatin1(name));
  label->setMinimumWidth(80);
  return label;
}
}  // namespace

TfraFltSimulate::TfraFltSimulate(std::string kindName, std::function<QString()> text, QListWidget* lines,
                                 QWidget* parent)
    : QWidget(parent), kind_(std::move(kindName)), text_(std::move(text)), conditionList_(lines) {
  setObjectName(QStringLiteral("fraFltSimulate"));
  auto* layout = new QVBoxLayout(this);

  auto* betRow = new QHBoxLayout;
  betRow->addWidget(new QLabel(U("投注结果："), this));
  edtAChip_ = pd::ui::Edit(this, "edtAChip", U(kDefaultBet));
  edtAChip_->setMaxLength(14);
  edtAChip_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[310]{0,14}")), this));
  edtAChip_->setMinimumWidth(edtAChip_->fontMetrics().horizontalAdvance(QStringLiteral("3")) * 18);
  betRow->addWidget(edtAChip_);
  btnHistory_ = pd::ui::Button(this, "btnHistory", "历史");
  btnHistory_->setEnabled(false);
  betRow->addWidget(btnHistory_);
  QPushButton* simulate = pd::ui::Button(this, "btnSimulate", "模拟过滤");
  betRow->addWidget(simulate);
  betRow->addStretch(1);
  layout->addLayout(betRow);

  // The items' texts and values side by side; a row chosen in one is chosen in the other.
  auto* lists = new QHBoxLayout;
  lstItemText_ = new QListWidget(this);
  lstItemText_->setObjectName(QStringLiteral("lstItemText"));
  lstItemValue_ = new QListWidget(this);
  lstItemValue_->setObjectName(QStringLiteral("lstItemValue"));
  for (QListWidget* list : {lstItemText_, lstItemValue_}) {
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->setContextMenuPolicy(Qt::CustomContextMenu);
  }
  lstItemValue_->setMaximumWidth(160);
  lists->addWidget(lstItemText_, 3);
  lists->addWidget(lstItemValue_, 1);
  layout->addLayout(lists, 1);
  const auto mirror = [](QListWidget* from, QListWidget* to) {
    connect(from, &QListWidget::itemSelectionChanged, to, [from, to] {
      const QSignalBlocker block(to);
      for (int row = 0; row < from->count() && row < to->count(); ++row)
        to->item(row)->setSelected(from->item(row)->isSelected());
      if (from->currentRow() >= 0 && from->currentRow() < to->count())
        to->scrollToItem(to->item(from->currentRow()));
    });
  };
  mirror(lstItemText_, lstItemValue_);
  mirror(lstItemValue_, lstItemText_);
  connect(lstItemText_->verticalScrollBar(), &QScrollBar::valueChanged, lstItemValue_->verticalScrollBar(),
          &QScrollBar::setValue);

  auto* figures = new QHBoxLayout;
  figures->addWidget(new QLabel(U("被滤除次数："), this));
  lblErrors_ = Figure(this, "lblErrors");
  figures->addWidget(lblErrors_);
  figures->addWidget(new QLabel(U("本级容错："), this));
  lblLevelTol_ = Figure(this, "lblLevelTol");
  figures->addWidget(lblLevelTol_);
  figures->addWidget(new QLabel(U("本级过滤结果："), this));
  lblResult_ = Figure(this, "lblResult");
  figures->addWidget(lblResult_);
  figures->addStretch(1);
  btnDeleteSelected_ = pd::ui::Button(this, "btnDeleteSelected", "删除选定过滤条件");
  btnDeleteSelected_->setEnabled(false);
  figures->addWidget(btnDeleteSelected_);
  layout->addLayout(figures);

  mnuResults_ = new QMenu(this);
  mnuResults_->setObjectName(QStringLiteral("mnuResults"));
  mnuResults_->addAction(U("复制校验结果"), this, &TfraFltSimulate::CopyResults)
      ->setObjectName(QStringLiteral("actCopyResults"));
  mnuResults_->addAction(U("保存校验结果"), this, &TfraFltSimulate::SaveResultsAs)
      ->setObjectName(QStringLiteral("actSaveResults"));
  mnuResults_->addAction(U("清除校验结果"), this, &TfraFltSimulate::ClearResults)
      ->setObjectName(QStringLiteral("actClearResults"));
  for (QListWidget* list : {lstItemText_, lstItemValue_})
    connect(list, &QListWidget::customContextMenuRequested, this,
            [this, list](const QPoint& at) { mnuResults_->popup(list->viewport()->mapToGlobal(at)); });

  connect(simulate, &QPushButton::clicked, this, &TfraFltSimulate::Simulate);
  connect(edtAChip_, &QLineEdit::returnPressed, this, &TfraFltSimulate::Simulate);
  connect(btnHistory_, &QPushButton::clicked, this, &TfraFltSimulate::PickHistory);
  connect(btnDeleteSelected_, &QPushButton::clicked, this, &TfraFltSimulate::DeleteSelected);
  if (conditionList_ != nullptr) {
    QAbstractItemModel* model = conditionList_->model();
    for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
      connect(model, signal, this, &TfraFltSimulate::UpdateDeleteButton);
    connect(model, &QAbstractItemModel::dataChanged, this, &TfraFltSimulate::UpdateDeleteButton);
    connect(model, &QAbstractItemModel::modelReset, this, &TfraFltSimulate::UpdateDeleteButton);
  }
  Show();
}

void TfraFltSimulate::SetSettings(pd::TExtIniFile* ini) {
  ini_ = ini;
  if (ini_ != nullptr) edtAChip_->setText(Q(ini_->ReadString(kSection, kBetKey, kDefaultBet)).left(14));
}

void TfraFltSimulate::SetIssues(pd::TLotIssue* issues) {
  issues_ = issues;
  btnHistory_->setEnabled(issues_ != nullptr);
}

bool TfraFltSimulate::Simulate() {
  const std::string bet = edtAChip_->text().trimmed().toStdString();
  const std::string condition = text_ ? text_().toStdString() : std::string();
  pd::TSimulation simulation;
  switch (pd::SimulateFilter(kind_, condition, bet, simulation)) {
    case pd::TSimulateStatus::BadBet:
      pd::ui::Messenger().Warn(U(pd::kSimulateBetMessage));
      edtAChip_->setFocus();
      return false;
    case pd::TSimulateStatus::BadCondition:
      pd::ui::Messenger().Warn(U(pd::kSimulateConditionMessage));
      return false;
    case pd::TSimulateStatus::Ok:
      break;
  }
  if (ini_ != nullptr) ini_->WriteString(kSection, kBetKey, bet);
  last_ = std::move(simulation);
  judgedLines_ = ListedLines();
  Show();
  return true;
}

void TfraFltSimulate::Show() {
  lstItemText_->clear();
  lstItemValue_->clear();
  for (const pd::TOneDebugResult& item : last_.items) {
    lstItemText_->addItem(Q(item.Text));
    lstItemValue_->addItem(Q(item.Value));
    if (item.State != 0)
      for (QListWidget* list : {lstItemText_, lstItemValue_})
        list->item(list->count() - 1)->setForeground(QColor(Qt::red));
  }
  const bool shown = !last_.bet.empty();
  lblErrors_->setText(shown ? QString::number(last_.errors) : QString());
  lblLevelTol_->setText(shown ? Q(last_.ToleranceText()) : QString());
  lblResult_->setText(shown ? Q(last_.ResultText()) : QString());
  UpdateDeleteButton();
}

QStringList TfraFltSimulate::ListedLines() const {
  QStringList lines;
  if (conditionList_ != nullptr)
    for (int row = 0; row < conditionList_->count(); ++row) lines << conditionList_->item(row)->text();
  return lines;
}

bool TfraFltSimulate::RowsAreLines() const {
  // Rows stand for lines only while the list holds just the lines judged, one row each.
  return conditionList_ != nullptr && !last_.bet.empty() &&
         static_cast<qsizetype>(last_.items.size()) == judgedLines_.size() && ListedLines() == judgedLines_;
}

void TfraFltSimulate::UpdateDeleteButton() { btnDeleteSelected_->setEnabled(RowsAreLines()); }

void TfraFltSimulate::DeleteSelected() {
  if (!RowsAreLines()) {
    UpdateDeleteButton();
    return;
  }
  std::vector<int> rows;
  for (int row = 0; row < lstItemText_->count(); ++row)
    if (lstItemText_->item(row)->isSelected()) rows.push_back(row);
  if (rows.empty()) return;
  for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
    delete conditionList_->takeItem(*row);
    last_.items.erase(last_.items.begin() + *row);
  }
  judgedLines_ = ListedLines();
  Show();
}

void TfraFltSimulate::CopyResults() {
  if (last_.bet.empty()) return;
  QApplication::clipboard()->setText(Q(last_.Report()));
}

bool TfraFltSimulate::SaveResults(const QString& fileName) {
  std::string message;
  if (pd::base::WriteTextFileGbk(fileName.toStdString(), last_.Report(), message)) return true;
  pd::ui::Messenger().Warn(U("对不起，执行保存操作时出现未知错误！"));
  return false;
}

void TfraFltSimulate::SaveResultsAs() {
  if (last_.bet.empty()) return;
  const QString name = window()->windowTitle() + U("校验结果.txt");
  QString file = QFileDialog::getSaveFileName(this, U("保存校验结果"), name,
                                              pd::ui::QtFileFilter(U("文本文件(*.txt)|*.txt")));
  if (file.isEmpty()) return;
  if (!file.endsWith(QStringLiteral(".txt"), Qt::CaseInsensitive)) file += QStringLiteral(".txt");
  SaveResults(file);
}

void TfraFltSimulate::ClearResults() {
  last_ = pd::TSimulation{};
  judgedLines_.clear();
  Show();
}

void TfraFltSimulate::PickHistory() {
  if (issues_ == nullptr) return;
  QStringList items;
  for (const pd::TLotIssueInfo& info : issues_->ListIssues(true, std::nullopt)) {
    const QString result = Q(info.Result).trimmed();
    if (!result.isEmpty()) items << Q(info.LotIssue) + QStringLiteral("  ") + result;
  }
  if (items.isEmpty()) return;
  bool ok = false;
  const QString item = QInputDialog::getItem(this, U("历史开奖结果"), U("开奖结果："), items, 0, false, &ok);
  if (ok) edtAChip_->setText(item.section(QStringLiteral("  "), 1).left(edtAChip_->maxLength()));
}

namespace pd::ui {

TfraFltSimulate* AddSimulationPage(QDialog* window, const std::string& kindName, std::function<QString()> text,
                                   QListWidget* lines) {
  auto* pages = new QTabWidget(window);
  pages->setObjectName(QStringLiteral("pgcFilter"));
  auto* settings = new QWidget(pages);
  settings->setObjectName(QStringLiteral("tabSettings"));
  if (QLayout* own = window->layout()) settings->setLayout(own);  // takes the controls along
  pages->addTab(settings, U("过滤设置"));
  auto* simulation = new TfraFltSimulate(kindName, std::move(text), lines, pages);
  pages->addTab(simulation, U("模拟过滤"));
  auto* layout = new QVBoxLayout(window);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addWidget(pages);
  return simulation;
}

QDialog* SimulationWindow(QWidget* parent, const std::string& kindName, std::function<QString()> text,
                          pd::TExtIniFile* ini, pd::TLotIssue* issues) {
  auto* window = new QDialog(parent);
  window->setObjectName(QStringLiteral("frmFltSimulate"));
  window->setWindowTitle(Q(kindName) + U(" 模拟过滤"));
  window->resize(640, 420);
  auto* layout = new QVBoxLayout(window);
  auto* page = new TfraFltSimulate(kindName, std::move(text), nullptr, window);
  page->SetSettings(ini);
  page->SetIssues(issues);
  layout->addWidget(page, 1);
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  QPushButton* close = pd::ui::Button(window, "btnClose", "关 闭");
  QObject::connect(close, &QPushButton::clicked, window, &QDialog::reject);
  row->addWidget(close);
  layout->addLayout(row);
  return window;
}

}  // namespace pd::ui
