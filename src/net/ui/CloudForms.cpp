/*
 * Two cloud-bets dialogs built on the modal job runner. TfrmCodeShare validates its form in Save,
 * builds a TCloudUpload and sends it with UploadBets on a worker. TTfmToolsCodeShare keeps a
 * mobile history in the store and lists a number's entries for lot_ with QueryBets. Each row's
 * buttons go through Fetch, which fills bets_ from one entry and then either saves it to a file or
 * closes the dialog so the caller can read Bets(). Results come back from each job through shared
 * strings and vectors that the job captures.
 */
#include "net/ui/CloudForms.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QUrl>
#include <QVBoxLayout>

#include <memory>
#include <nlohmann/json.hpp>

#include "base/TextCodec.h"
#include "base/ui/Desktop.h"
#include "base/ui/Messenger.h"
#include "base/ui/ProgressForm.h"
#include "data/DbIni.h"

namespace {

QString U(const char* text) { return QString::fromUtf8(text); }

}  // namespace

// The file box starts out holding the kCurrentBets marker, so Save uploads the current set until a
// file is browsed or typed in; count and currentText describe that set.
TfrmCodeShare::TfrmCodeShare(QWidget* parent, pd::net::TFeedAccess feed, std::string installation,
                             const QString& issue, std::function<std::string()> currentText, std::int64_t count)
    : QDialog(parent),
      feed_(std::move(feed)),
      installation_(std::move(installation)),
      currentText_(std::move(currentText)),
      count_(count) {
  setObjectName(QStringLiteral("frmCodeShare"));
  setWindowTitle(U("分享投注号码"));
  edtMobile_ = new QLineEdit(this);
  edtMobile_->setObjectName(QStringLiteral("edtmobile"));
  edtKey_ = new QLineEdit(this);
  edtKey_->setObjectName(QStringLiteral("edtKey"));
  edtKey_->setEchoMode(QLineEdit::Password);
  edtIssue_ = new QLineEdit(issue, this);
  edtIssue_->setObjectName(QStringLiteral("edtIssue"));
  mmoNote_ = new QPlainTextEdit(this);
  mmoNote_->setObjectName(QStringLiteral("mmoNote"));
  mmoNote_->setMaximumHeight(70);
  edtFile_ = new QLineEdit(U(kCurrentBets), this);
  edtFile_->setObjectName(QStringLiteral("btnFile"));
  auto* browse = new QPushButton(QStringLiteral("..."), this);
  browse->setFixedWidth(32);
  auto* fileRow = new QHBoxLayout;
  fileRow->addWidget(edtFile_, 1);
  fileRow->addWidget(browse);
  auto* form = new QFormLayout;
  form->addRow(U("手机号:"), edtMobile_);
  form->addRow(U("密码:"), edtKey_);
  form->addRow(U("期号:"), edtIssue_);
  form->addRow(U("备注:"), mmoNote_);
  form->addRow(U("号码:"), fileRow);
  auto* note = new QLabel(U("保存到云端的号码可凭手机号（和密码，如设置）随时调出，保存 30 天。"), this);
  note->setWordWrap(true);
  auto* btnSave = new QPushButton(U("保存到云端"), this);
  btnSave->setObjectName(QStringLiteral("btnSave"));
  auto* btnClose = new QPushButton(U("关闭"), this);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(btnSave);
  buttons->addWidget(btnClose);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(note);
  layout->addLayout(buttons);
  resize(420, 300);
  connect(browse, &QPushButton::clicked, this, [this] {
    const QString file = QFileDialog::getOpenFileName(this, U("选择号码文件"), QString(), U("*.txt"));
    if (!file.isEmpty()) edtFile_->setText(file);
  });
  connect(btnSave, &QPushButton::clicked, this, [this] { Save(); });
  connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
}

// Every early return shows its own warning and leaves the dialog open; only a successful upload
// closes it.
bool TfrmCodeShare::Save() {
  const QString mobile = edtMobile_->text().trimmed();
  if (mobile.isEmpty()) {
    pd::ui::Messenger().Warn(U("请输入手机号!"));
    edtMobile_->setFocus();
    return false;
  }
  const QString file = edtFile_->text().trimmed();
  pd::net::TCloudUpload upload;
  // Only the exact marker text picks the current set; any other text must name an existing file.
  const bool current = file == U(kCurrentBets);
  if (current) {
    // The current set's text is read later, by the job on the worker, so the name is built as
    // mobile_lot_issue.txt instead of coming from a file.
    upload.count = count_;
    upload.fileName = (mobile + U("_") + U(upload.lot.c_str()) + U("_") + edtIssue_->text().trimmed() + U(".txt"))
                          .toStdString();
  } else if (!file.isEmpty() && QFileInfo(file).isFile()) {
    std::string bytes, message;
    if (!pd::base::ReadFileBytes(file.toStdString(), bytes, message)) {
      pd::ui::Messenger().Error(QString::fromStdString(message));
      return false;
    }
    upload.text = bytes;
    // Bets are counted as lines: each newline counts one, plus one for a last line with no
    // newline, so 'a\nb' and 'a\nb\n' both count 2 and an empty file counts 0.
    for (const char c : bytes) upload.count += c == '\n';
    if (!bytes.empty() && bytes.back() != '\n') ++upload.count;
    upload.fileName = QFileInfo(file).fileName().toStdString();
  } else {
    pd::ui::Messenger().Warn(U("请选择要提交的号码文件!"));
    return false;
  }
  // Rejects a current set with no bets or no text source, and a file that read as empty, with the
  // same warning as a missing file.
  if (current ? count_ <= 0 || !currentText_ : upload.text.empty()) {
    pd::ui::Messenger().Warn(U("请选择要提交的号码文件!"));
    return false;
  }
  upload.mobile = mobile.toStdString();
  // The key is sent as typed, without the trimming the mobile and issue get.
  upload.key = edtKey_->text().toStdString();
  upload.issue = edtIssue_->text().trimmed().toStdString();
  upload.note = mmoNote_->toPlainText().toStdString();
  // Two per bet: 5 bets give a money value of 10.
  upload.money = 2 * upload.count;
  auto shown = std::make_shared<std::string>();
  auto message = std::make_shared<std::string>();
  pd::base::Job job;
  // The job holds its own copy of upload (hence mutable) so it can fill the text on the worker;
  // shown and message are shared so this side reads what the worker wrote after RunModal returns.
  job.work = [this, current, upload, shown, message]() mutable {
    if (current) upload.text = currentText_();
    return pd::net::UploadBets(feed_, installation_, upload, *shown, *message);
  };
  if (!pd::ui::RunModal(this, std::move(job))) {
    if (!message->empty()) pd::ui::Messenger().Warn(QString::fromStdString(*message));
    return false;
  }
  // Shows the service's reply, then accept closes the dialog, so a true result matches an Accepted
  // dialog.
  pd::ui::Messenger().Info(QString::fromStdString(*shown));
  accept();
  return true;
}

TTfmToolsCodeShare::TTfmToolsCodeShare(QWidget* parent, pd::net::TFeedAccess feed, pd::TDBIniFile* store,
                                       std::string lot)
    : QDialog(parent), feed_(std::move(feed)), store_(store), lot_(std::move(lot)) {
  setObjectName(QStringLiteral("frmCloudBets"));
  setWindowTitle(U("云端号码"));
  if (store_ != nullptr) {
    // A missing key gives an empty array; a non-array value and any non-string item are ignored.
    const nlohmann::json list = pd::ReadJsonValue(*store_, "user", "codeshare.mobile", nlohmann::json::array());
    if (list.is_array())
      for (const nlohmann::json& item : list)
        if (item.is_string()) history_ << QString::fromStdString(item.get<std::string>());
  }
  cbbMobile_ = new QComboBox(this);
  cbbMobile_->setObjectName(QStringLiteral("cbbMobile"));
  cbbMobile_->setEditable(true);
  cbbMobile_->addItems(history_);
  cbbMobile_->setMinimumWidth(160);
  edtKey_ = new QLineEdit(this);
  edtKey_->setObjectName(QStringLiteral("edtKey"));
  edtKey_->setEchoMode(QLineEdit::Password);
  auto* btnQuery = new QPushButton(U("查询"), this);
  btnQuery->setObjectName(QStringLiteral("btnQuery"));
  auto* top = new QHBoxLayout;
  top->addWidget(new QLabel(U("手机号:"), this));
  top->addWidget(cbbMobile_);
  top->addWidget(new QLabel(U("密码:"), this));
  top->addWidget(edtKey_);
  top->addWidget(btnQuery);
  top->addStretch(1);
  // Two blank rows show before any query. Column 5, the note, takes the spare width, and columns 6
  // and 7 later hold each row's buttons.
  grid_ = new QTableWidget(2, 8, this);
  grid_->setObjectName(QStringLiteral("grdCode"));
  grid_->setHorizontalHeaderLabels(
      {U("时间"), U("玩法"), U("期号"), U("注数"), U("文件名"), U("备注"), U("下载"), U("加载")});
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid_->horizontalHeader()->setSectionResizeMode(5, QHeaderView::Stretch);
  grid_->verticalHeader()->hide();
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(grid_, 1);
  resize(760, 360);
  connect(btnQuery, &QPushButton::clicked, this, [this] { Query(); });
}

// Writes the whole history back as a JSON array of strings, in the order added, whenever the
// dialog is destroyed with a store.
TTfmToolsCodeShare::~TTfmToolsCodeShare() {
  if (store_ == nullptr) return;
  nlohmann::json list = nlohmann::json::array();
  for (const QString& mobile : history_) list.push_back(mobile.toStdString());
  pd::WriteJsonValue(*store_, "user", "codeshare.mobile", list);
}

// The grid and entries_ are replaced only when the query succeeds; a failure keeps the previous
// list.
bool TTfmToolsCodeShare::Query() {
  const QString mobile = cbbMobile_->currentText().trimmed();
  if (mobile.isEmpty()) {
    pd::ui::Messenger().Warn(U("请输入方案对应的手机号!"));
    return false;
  }
  auto entries = std::make_shared<std::vector<pd::net::TCloudEntry>>();
  auto message = std::make_shared<std::string>();
  const std::string key = edtKey_->text().toStdString();
  pd::base::Job job;
  job.work = [this, mobile = mobile.toStdString(), key, entries, message] {
    return pd::net::QueryBets(feed_, mobile, key, lot_, *entries, *message);
  };
  if (!pd::ui::RunModal(this, std::move(job))) {
    if (!message->empty()) pd::ui::Messenger().Warn(QString::fromStdString(*message));
    return false;
  }
  // A number joins the history only after a successful query, and only once.
  if (!history_.contains(mobile)) {
    history_ << mobile;
    cbbMobile_->addItem(mobile);
  }
  entries_ = std::move(*entries);
  grid_->clearContents();
  // Keeps at least two rows, so an empty result still shows two blank rows.
  grid_->setRowCount(std::max<int>(2, static_cast<int>(entries_.size())));
  for (int row = 0; row < static_cast<int>(entries_.size()); ++row) {
    const pd::net::TCloudEntry& e = entries_[row];
    const QStringList cells = {QString::fromStdString(e.Time()),     QString::fromStdString(e.lot),
                               QString::fromStdString(e.issue),      QString::number(e.count),
                               QString::fromStdString(e.filename),   QString::fromStdString(e.note)};
    for (int column = 0; column < cells.size(); ++column)
      grid_->setItem(row, column, new QTableWidgetItem(cells[column]));
    auto* download = new QPushButton(U("下载"), grid_);
    auto* load = new QPushButton(U("加载"), grid_);
    // Each button captures its row index and reads entries_ when clicked, which stays aligned with
    // the grid until the next successful Query replaces both.
    connect(download, &QPushButton::clicked, this, [this, row] { Download(row); });
    connect(load, &QPushButton::clicked, this, [this, row] { Load(row); });
    grid_->setCellWidget(row, 6, download);
    grid_->setCellWidget(row, 7, load);
  }
  grid_->resizeColumnsToContents();
  return true;
}

// Uses the mobile and key in the fields at fetch time, which may differ from those of the query.
// An out-of-range row returns false with no message.
bool TTfmToolsCodeShare::Fetch(int row) {
  if (row < 0 || row >= static_cast<int>(entries_.size())) return false;
  grid_->setEnabled(false);
  auto text = std::make_shared<std::string>();
  auto message = std::make_shared<std::string>();
  const std::string mobile = cbbMobile_->currentText().trimmed().toStdString();
  const std::string key = edtKey_->text().toStdString();
  const std::string id = entries_[row].id;
  pd::base::Job job;
  job.work = [this, mobile, key, id, text, message] {
    return pd::net::FetchBets(feed_, mobile, key, id, *text, *message);
  };
  const bool ok = pd::ui::RunModal(this, std::move(job));
  grid_->setEnabled(true);
  if (!ok) {
    if (!message->empty()) pd::ui::Messenger().Warn(QString::fromStdString(*message));
    return false;
  }
  // bets_ changes only on success; after a failed fetch it still holds the earlier entry's bets.
  bets_ = std::move(*text);
  return true;
}

// Fetch checks the row first, so entries_[row] below is in range; a non-empty chosen path skips
// the save dialog.
bool TTfmToolsCodeShare::Download(int row, const QString& chosen) {
  if (!Fetch(row)) return false;
  QString file = chosen;
  if (file.isEmpty()) {
    // Suggests the entry's name with its last suffix replaced: bets.7z becomes bets.txt, a.b.7z
    // becomes a.b.txt.
    const QString name = QFileInfo(QString::fromStdString(entries_[row].filename)).completeBaseName() + U(".txt");
    file = QFileDialog::getSaveFileName(this, U("保存号码"), name, U("*.txt"));
    if (file.isEmpty()) return false;
  }
  std::string message;
  if (!pd::base::WriteFileAtomic(file.toStdString(), bets_, message)) {
    pd::ui::Messenger().Error(QString::fromStdString(message));
    return false;
  }
  if (pd::ui::Messenger().AskTitled(U("提示"), U("文件保存完毕！是否打开保存目录？")))
    pd::ui::OpenUrl(QUrl::fromLocalFile(QFileInfo(file).absolutePath()));
  return true;
}

// Accepts only after a successful fetch, so a caller that sees Accepted can read Bets().
bool TTfmToolsCodeShare::Load(int row) {
  if (!Fetch(row)) return false;
  accept();
  return true;
}
