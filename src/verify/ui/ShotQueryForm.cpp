/*
 * The dialog checks the current result set against a drawn result picked from the issue history.
 * The constructor builds the issue list, a code field kept in step with a TfraLotDsChip frame, a
 * hit range and a table view over TShotQueryModel, which reads the dialog's own query_ and set_ by
 * reference. Choosing an issue loads its three bonuses and its drawn result into the code field.
 * RunQuery runs pd::RunShotQuery on a worker behind the progress form, then replaces query_ and
 * resets the model. The exports write query_ as GBK text, and done stores the code as "LastChip",
 * which showEvent offers again the next time the dialog is first shown.
 */
#include "verify/ui/ShotQueryForm.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "construct/ui/ChipListFrames.h"
#include "base/ui/DialogParts.h"
#include "base/ui/Desktop.h"
#include "base/ui/Messenger.h"
#include "base/ui/ProgressForm.h"
#include "base/TextCodec.h"
#include "data/LotAdoDM.h"
#include "base/unt_ExtIniFile.h"
#include "data/unt_LotIssue.h"
#include "model/unt_AChipFunc.h"
#include "results/unt_ChipStream.h"

namespace {

// U turns the UTF-8 literals of the captions and messages into QString, and Q does the same for
// std::string results from the pd layer.
QString U(const char* text) { return QString::fromUtf8(text); }
QString Q(const std::string& text) { return QString::fromStdString(text); }
// Serves both as the dialog's object name and as the ini section that holds "LastChip".
const char kSection[] = "frmShotQuery";

}  // namespace

// The found entries as a table: an icon, "注号", "查奖投注", "投注结果", "中奖等级", "奖金".
class TShotQueryModel : public QAbstractTableModel {
 public:
  // Only references are held, so the model reads whatever query_ holds now; the model must not
  // outlive the dialog that owns both objects.
  TShotQueryModel(const pd::TShotQuery& query, const pd::TChipStream& set) : query_(query), set_(set) {}

  // Nothing changes between the begin and end calls: the pair only tells the views that query_ was
  // replaced from outside and every row must be read again.
  void Reset() {
    beginResetModel();
    endResetModel();
  }
  // The table is flat, so any valid parent gets zero rows, and the same holds for columns below.
  int rowCount(const QModelIndex& parent) const override {
    return parent.isValid() ? 0 : static_cast<int>(query_.entries.size());
  }
  int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : 6; }
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    static const char* const kHeaders[] = {"", "注号", "查奖投注", "投注结果", "中奖等级", "奖金"};
    // Vertical headers and non-display roles get an empty QVariant.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= 6) return {};
    return U(kHeaders[section]);
  }
  QVariant data(const QModelIndex& index, int role) const override {
    // Each row shows one found entry, and its prize level is looked up by using entry.level as an
    // index into query_.levels.
    const pd::TShotEntry& entry = query_.entries[static_cast<size_t>(index.row())];
    const pd::TPrizeLevel& level = query_.levels[static_cast<size_t>(entry.level)];
    // The icon is the apply icon when the level pays at least 1 and the discard icon when it pays
    // nothing.
    if (role == Qt::DecorationRole && index.column() == 0)
      return QApplication::style()->standardIcon(level.amount >= 1 ? QStyle::SP_DialogApplyButton
                                                                   : QStyle::SP_DialogDiscardButton);
    if (role != Qt::DisplayRole) return {};
    switch (index.column()) {
      case 1:
        return entry.betNo;
      case 2:
        return Q(pd::TAChipFunc::BinChipFToStdStr(entry.bet));
      // betNo counts from 1, so bet 1 is read from record 0. A bet number past the set's current
      // record count leaves the cell empty.
      case 3:
        return entry.betNo <= set_.RecordCount() ? Q(pd::TAChipFunc::BinChipFToStdStr(set_.ReadRecord(entry.betNo - 1)))
                                                 : QVariant();
      case 4:
        return Q(level.name);
      case 5:
        return QVariant::fromValue<qlonglong>(level.amount);
      default:
        return {};
    }
  }

 private:
  const pd::TShotQuery& query_;
  const pd::TChipStream& set_;
};

TfrmShotQuery::TfrmShotQuery(pd::TChipStream& set, pd::TdmLottery* dm, const QString& currentIssue,
                             pd::TExtIniFile& ini, QWidget* parent)
    : QDialog(parent), set_(set), dm_(dm), ini_(ini), currentIssue_(currentIssue) {
  setObjectName(QString::fromLatin1(kSection));
  setWindowTitle(U("中奖查询"));
  resize(860, 600);
  // The query starts with a prize template of zero amounts and no entries, so the table is empty
  // until the first query.
  query_.levels = pd::PrizeTemplate(0, 0, 0);
  auto* layout = new QVBoxLayout(this);

  auto* top = new QGridLayout;
  top->addWidget(new QLabel(U("历史开奖结果："), this), 0, 0);
  cbxIssue_ = new QComboBox(this);
  cbxIssue_->setObjectName(QStringLiteral("cbxIssue"));
  cbxIssue_->setMinimumContentsLength(10);
  top->addWidget(cbxIssue_, 0, 1);
  top->addWidget(new QLabel(U("一等奖：\n二等奖："), this), 0, 2);
  lblBonus_ = new QLabel(U("0 元\n0 元"), this);
  lblBonus_->setObjectName(QStringLiteral("lblBonus"));
  top->addWidget(lblBonus_, 0, 3);
  top->setColumnStretch(4, 1);
  top->addWidget(new QLabel(U("查询号码："), this), 1, 0);
  edtCode_ = new QLineEdit(this);
  edtCode_->setObjectName(QStringLiteral("edtCode"));
  edtCode_->setMaxLength(14);
  // Accepts up to 14 characters from 3, 1, 0, # and *, matching the maximum length set above.
  edtCode_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[310#*]{0,14}")), this));
  top->addWidget(edtCode_, 1, 1);
  auto* range = new QHBoxLayout;
  range->addWidget(new QLabel(U("查询范围："), this));
  cbxHitMin_ = new QComboBox(this);
  cbxHitMin_->setObjectName(QStringLiteral("cbxHitMin"));
  cbxHitMax_ = new QComboBox(this);
  cbxHitMax_->setObjectName(QStringLiteral("cbxHitMax"));
  // The list runs from pd::kMatchCount down to 0, so index 0 holds the highest hit count.
  for (int hits = pd::kMatchCount; hits >= 0; --hits) {
    cbxHitMin_->addItem(QString::number(hits));
    cbxHitMax_->addItem(QString::number(hits));
  }
  cbxHitMin_->setCurrentIndex(1);  // 13
  cbxHitMax_->setCurrentIndex(0);  // 14
  range->addWidget(cbxHitMin_);
  range->addWidget(new QLabel(U("≤命中≤"), this));
  range->addWidget(cbxHitMax_);
  range->addStretch(1);
  top->addLayout(range, 1, 2, 1, 3);
  layout->addLayout(top);

  fraCode_ = new TfraLotDsChip(this);
  layout->addWidget(fraCode_);

  auto* buttons = new QHBoxLayout;
  auto* query = new QPushButton(U("中奖查询"), this);
  query->setObjectName(QStringLiteral("btnQuery"));
  query->setDefault(true);
  QMenu* menu = nullptr;
  // MenuButton also hands back its menu, which receives the two export actions and is reused below
  // as the table's context menu.
  QPushButton* save = pd::ui::MenuButton(this, "btnSave", "保存", &menu);
  QAction* exportResult = menu->addAction(U("导出查询结果"), this, &TfrmShotQuery::ExportResult);
  exportResult->setObjectName(QStringLiteral("actExportResult"));
  QAction* exportBets = menu->addAction(U("导出投注结果"), this, &TfrmShotQuery::ExportBets);
  exportBets->setObjectName(QStringLiteral("actExportBets"));
  auto* close = new QPushButton(U("关闭"), this);
  close->setObjectName(QStringLiteral("btnClose"));
  close->setAutoDefault(false);
  buttons->addWidget(query);
  buttons->addWidget(save);
  buttons->addStretch(1);
  buttons->addWidget(close);
  layout->addLayout(buttons);

  model_ = std::make_unique<TShotQueryModel>(query_, set_);
  tblResult_ = new QTableView(this);
  tblResult_->setObjectName(QStringLiteral("tblResult"));
  tblResult_->setModel(model_.get());
  tblResult_->setSelectionBehavior(QAbstractItemView::SelectRows);
  tblResult_->verticalHeader()->hide();
  tblResult_->horizontalHeader()->setStretchLastSection(true);
  tblResult_->setColumnWidth(0, 28);
  tblResult_->setColumnWidth(2, 150);
  tblResult_->setColumnWidth(3, 260);
  tblResult_->setContextMenuPolicy(Qt::CustomContextMenu);
  // The click position is in viewport coordinates, so it is mapped to global coordinates before
  // the menu opens there.
  connect(tblResult_, &QWidget::customContextMenuRequested, this,
          [this, menu](const QPoint& at) { menu->exec(tblResult_->viewport()->mapToGlobal(at)); });
  layout->addWidget(tblResult_, 1);
  lblStatus_ = new QLabel(this);
  lblStatus_->setObjectName(QStringLiteral("lblStatus"));
  layout->addWidget(lblStatus_);

  connect(query, &QPushButton::clicked, this, &TfrmShotQuery::RunQuery);
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
  // The text field and the frame stay in step.
  connect(edtCode_, &QLineEdit::textChanged, this, [this](const QString& text) {
    // Each side's change signal would otherwise set the other side and echo back. The flag makes
    // the second change return at once.
    if (syncing_) return;
    syncing_ = true;
    fraCode_->SetText(text);
    syncing_ = false;
  });
  connect(fraCode_, &TfraLotDsChip::changed, this, [this] {
    if (syncing_) return;
    syncing_ = true;
    edtCode_->setText(fraCode_->Text());
    syncing_ = false;
  });

  // Without a data module the issue list stays empty, and IssueChanged then leaves every bonus and
  // the result at their default values.
  if (dm_ != nullptr) {
    for (const pd::TLotIssueInfo& info : pd::TLotIssue(*dm_).ListIssues(true, std::nullopt))
      cbxIssue_->addItem(Q(info.LotIssue));
  }
  // The current issue is preselected when it is in the list, otherwise the first entry. The signal
  // is connected only afterwards, so filling the list triggers nothing, and IssueChanged is then
  // called once by hand.
  const int current = cbxIssue_->findText(currentIssue_);
  cbxIssue_->setCurrentIndex(current >= 0 ? current : 0);
  connect(cbxIssue_, &QComboBox::currentIndexChanged, this, &TfrmShotQuery::IssueChanged);
  IssueChanged();
}

TfrmShotQuery::~TfrmShotQuery() = default;

QString TfrmShotQuery::Code() const { return edtCode_->text(); }

// Longer codes are cut to 14 characters. setText fires textChanged, which also updates the frame.
void TfrmShotQuery::SetCode(const QString& code) { edtCode_->setText(code.left(14)); }

void TfrmShotQuery::IssueChanged() {
  const std::string issue = cbxIssue_->currentText().toStdString();
  pd::TLotIssueInfo info;
  // With no data module or no issue selected, info keeps its default-constructed values.
  if (dm_ != nullptr && !issue.empty()) info = pd::TLotIssue(*dm_).GetIssueInfo(issue, false);
  bonus_[0] = info.Bonus1;
  bonus_[1] = info.Bonus2;
  bonus_[2] = info.Bonus3;
  // Only the first and second prizes are shown; the third is kept in bonus_ for RunQuery.
  lblBonus_->setText(U("%1 元\n%2 元").arg(info.Bonus1).arg(info.Bonus2));
  result_ = Q(info.Result).trimmed();
  // A drawn result of 14 or more characters replaces the code field, cut to 14 by SetCode. A
  // shorter one leaves the field as it was.
  if (result_.size() >= 14) SetCode(result_);
}

void TfrmShotQuery::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // The check runs only on the first show, so showing the dialog again does not ask again.
  if (shown_) return;
  shown_ = true;
  // The code typed last time, when it differs from the one shown now.
  const QString last = Q(ini_.ReadString(kSection, "LastChip", ""));
  if (last.isEmpty() || last == Code()) return;
  // With no drawn result, the last code is restored without asking. Otherwise "Yes" restores the
  // last code and "No" keeps the drawn result already in the field.
  if (result_.isEmpty() ||
      pd::ui::Messenger().Ask(U("您上次录入的查询号码跟当前期开奖号码不相同，要继续导入吗？\r\n\r\n[是] "
                                "继续导入您上次录入的查询号码\r\n[否] 导入当前期开奖号码（第") +
                              currentIssue_ + U("期）")))
    SetCode(last);
}

void TfrmShotQuery::RunQuery() {
  // An empty set gets the program's no-bets warning, and the previous results stay in the table.
  if (set_.BetTotal() < 1) {
    pd::ui::Messenger().Warn(U(pd::kShotNoBetsMessage));
    return;
  }
  const std::string code = Code().toStdString();
  const int minHits = cbxHitMin_->currentText().toInt();
  const int maxHits = cbxHitMax_->currentText().toInt();
  // The worker fills a shared TShotQuery. query_ is replaced only after RunModal returns, so the
  // table never reads a half-built query while the work runs.
  auto outcome = std::make_shared<pd::TShotQuery>();
  TfrmProgress* progress = TfrmProgress::Get(this);
  pd::base::Job job;
  job.prepare = [progress] { progress->SetAnimation(false); };
  job.work = [this, outcome, code, minHits, maxHits, progress] {
    *outcome = pd::RunShotQuery(set_, code, minHits, maxHits, bonus_[0], bonus_[1], bonus_[2], progress);
    return true;
  };
  pd::ui::RunModal(this, std::move(job), progress);
  // The progress form is freed after every run, because TfrmProgress::Get is called again at the
  // start of each query.
  TfrmProgress::Free();
  query_ = std::move(*outcome);
  model_->Reset();
  pd::ui::FitColumns(tblResult_);
  const QString message = Q(query_.message);
  // The status line gets the message on one line, with CR-LF pairs turned into spaces and
  // whitespace collapsed. The full text still appears in the message box.
  lblStatus_->setText(QString(message).replace(QStringLiteral("\r\n"), QStringLiteral(" ")).simplified());
  pd::ui::Messenger().Info(message);
}

bool TfrmShotQuery::WriteExport(const QString& fileName, const std::string& text) {
  std::string detail;
  // The text is written in GBK. The failure detail from the writer is not shown, only the fixed
  // failure message.
  if (!pd::base::WriteTextFileGbk(fileName.toStdString(), text, detail)) {
    pd::ui::Messenger().Error(U("对不起，中奖查询结果文件保存失败！"));
    return false;
  }
  pd::ui::Messenger().Info(U("恭喜，中奖查询结果文件保存成功！\r\n") + fileName);
  return true;
}

bool TfrmShotQuery::ExportResultTo(const QString& fileName) {
  // The file forms check for empty results themselves, so direct callers get the same refusal as
  // the menu.
  if (query_.entries.empty()) {
    pd::ui::Messenger().Warn(U("对不起，查询结果集为空，无法保存！"));
    return false;
  }
  return WriteExport(fileName, pd::ShotQueryText(query_));
}

bool TfrmShotQuery::ExportBetsTo(const QString& fileName) {
  if (query_.entries.empty()) {
    pd::ui::Messenger().Warn(U("对不起，查询结果集为空，无法保存！"));
    return false;
  }
  return WriteExport(fileName, pd::ShotQueryBetsText(query_));
}

void TfrmShotQuery::ExportResult() {
  if (query_.entries.empty()) {
    pd::ui::Messenger().Warn(U("对不起，查询结果集为空，无法保存！"));
    return;
  }
  QString selected;
  const QString filters = pd::ui::QtFileFilter(U("文本文件(*.txt)|*.txt|逗号分隔值文件(*.csv)|*.csv"));
  QString file = QFileDialog::getSaveFileName(this, U("导出查询结果"), currentIssue_ + U("中奖查询结果"), filters,
                                              &selected);
  if (file.isEmpty()) return;
  // The extension follows the chosen filter and is added when the last three characters differ.
  // For example, "a.csv" saved under the text filter becomes "a.csv.txt".
  const QString extension = selected.contains(QStringLiteral("csv")) ? QStringLiteral("csv") : QStringLiteral("txt");
  if (file.right(3).compare(extension, Qt::CaseInsensitive) != 0) file += QLatin1Char('.') + extension;
  ExportResultTo(file);
}

void TfrmShotQuery::ExportBets() {
  if (query_.entries.empty()) {
    pd::ui::Messenger().Warn(U("对不起，查询结果集为空，无法保存！"));
    return;
  }
  // The proposed name is put in userFolder_. With no folder set, QDir of an empty path is the
  // current directory, so the name stays relative.
  QString file = QFileDialog::getSaveFileName(this, U("导出投注结果"),
                                              QDir(userFolder_).filePath(currentIssue_ + U("中奖查询投注结果.txt")),
                                              pd::ui::QtFileFilter(U("投注结果文件(*.txt)|*.txt")));
  if (file.isEmpty()) return;
  if (file.right(3).compare(QStringLiteral("txt"), Qt::CaseInsensitive) != 0) file += QStringLiteral(".txt");
  ExportBetsTo(file);
}

// Runs on accept, reject and closing alike. The typed code is saved for the next showEvent, and
// the entries are cleared with a model reset before the dialog closes.
void TfrmShotQuery::done(int result) {
  ini_.WriteString(kSection, "LastChip", Code().toStdString());
  query_.entries.clear();
  model_->Reset();
  QDialog::done(result);
}
