/*
 * Runs the odds and media update dialog. The range tree sets the start and end date edits, and
 * StartUpdate turns those dates into yyyyMMdd strings for RunOddsMediaUpdate, which runs as a
 * modal job on a worker. The worker reports through two BarSink objects and a file-list callback.
 * Each of these posts its widget changes to the GUI thread through QMetaObject::invokeMethod and a
 * QPointer, so the worker never touches a widget and a destroyed widget is skipped.
 */
#include "net/ui/UpdateForm.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMetaObject>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <atomic>
#include <memory>

#include "base/ui/Messenger.h"
#include "base/ui/ProgressForm.h"
#include "data/LotAdoDM.h"

namespace {

QString U(const char* text) { return QString::fromUtf8(text); }

// A bar of the window fed from the worker: the numbers are kept here, the
// widget is changed on the GUI thread.
class BarSink : public pd::base::IProgressSink {
 public:
  explicit BarSink(QProgressBar* bar) : bar_(bar) {}
  // Stores the number in an atomic for Maximum() on any thread, then queues the widget change to
  // the bar's thread.
  void SetMaximum(std::int64_t maximum) override {
    maximum_ = maximum;
    // A bar of no files stays empty rather than turning into a busy bar.
    QMetaObject::invokeMethod(bar_, [bar = bar_, maximum] {
      if (bar) bar->setMaximum(static_cast<int>(std::max<std::int64_t>(maximum, 1)));
    });
  }
  std::int64_t Maximum() const override { return maximum_; }
  std::int64_t Position() const override { return position_; }
  void SetText(const std::string&) override {}

 protected:
  // Same split as SetMaximum: the atomic serves Position(), and the bar gets the value on its own
  // thread.
  void ApplyPosition(std::int64_t position) override {
    position_ = position;
    QMetaObject::invokeMethod(bar_, [bar = bar_, position] { if (bar) bar->setValue(static_cast<int>(position)); });
  }

 private:
  QPointer<QProgressBar> bar_;
  std::atomic<std::int64_t> maximum_{0}, position_{0};
};

// Reads a stamp's leading date. When the fifth character is not '-' it takes the first 8
// characters as yyyyMMdd, otherwise the first 10 as yyyy-MM-dd. Anything unparsable gives an
// invalid QDate, which SmartStart treats as absent.
QDate FromText(const std::string& text) {
  if (text.size() >= 8 && text[4] != '-') return QDate::fromString(QString::fromStdString(text.substr(0, 8)), "yyyyMMdd");
  return QDate::fromString(QString::fromStdString(text.substr(0, 10)), "yyyy-MM-dd");
}

}  // namespace

// With today as day T: a LastUpdate on T-5 gives T-4. With no LastUpdate, a newest pick end on day
// P gives P-1 and then P. With neither, T-90 becomes T-89. A start on or after T is returned
// unchanged.
QDate TfrmUpdate::SmartStart(const std::string& lastUpdate, const std::string& newestPickEnd, QDate today) {
  QDate start = FromText(lastUpdate);
  if (!start.isValid()) {
    start = FromText(newestPickEnd);
    start = start.isValid() ? start.addDays(-1) : today.addDays(-90);
  }
  return start < today ? start.addDays(1) : start;
}

TfrmUpdate::TfrmUpdate(QWidget* parent, std::string connection, pd::TDBIniFile& user, pd::net::TFeedAccess feed,
                       const std::string& newestPickEnd, QDate today)
    : QDialog(parent), connection_(std::move(connection)), user_(user), feed_(std::move(feed)), today_(today) {
  setObjectName(QStringLiteral("frmUpdate"));
  setWindowTitle(U("赔率及媒体数据更新"));
  // The smart start is computed once, when the dialog opens; choosing kind 0 later reuses it.
  smart_ = SmartStart(user_.ReadString("sys", "LastUpdate", ""), newestPickEnd, today_);

  tvRange_ = new QTreeWidget(this);
  tvRange_->setObjectName(QStringLiteral("tvRange"));
  tvRange_->setHeaderHidden(true);
  auto* root = new QTreeWidgetItem(tvRange_, {U("数据更新范围")});
  for (const char* caption : {"智能数据更新", "本日数据", "本周数据", "本月数据", "自定义日期范围"})
    new QTreeWidgetItem(root, {U(caption)});
  tvRange_->expandAll();
  tvRange_->setMinimumWidth(150);

  dtpStart_ = new QDateEdit(this);
  dtpStart_->setObjectName(QStringLiteral("dtpStart"));
  dtpEnd_ = new QDateEdit(this);
  dtpEnd_->setObjectName(QStringLiteral("dtpEnd"));
  for (QDateEdit* edit : {dtpStart_, dtpEnd_}) {
    edit->setCalendarPopup(true);
    edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
  }
  lstFiles_ = new QListWidget(this);
  lstFiles_->setObjectName(QStringLiteral("lstFiles"));
  pbDownload_ = new QProgressBar(this);
  pbDownload_->setObjectName(QStringLiteral("pbDownload"));
  pbUpdate_ = new QProgressBar(this);
  pbUpdate_->setObjectName(QStringLiteral("pbUpdate"));
  for (QProgressBar* bar : {pbDownload_, pbUpdate_}) bar->setValue(0);
  btnStart_ = new QPushButton(U("开始更新"), this);
  btnStart_->setObjectName(QStringLiteral("btnStart"));
  auto* btnClose = new QPushButton(U("关闭"), this);
  btnClose->setObjectName(QStringLiteral("btnClose"));

  auto* dates = new QHBoxLayout;
  dates->addWidget(new QLabel(U("开始日期："), this));
  dates->addWidget(dtpStart_);
  dates->addSpacing(12);
  dates->addWidget(new QLabel(U("结束日期："), this));
  dates->addWidget(dtpEnd_);
  dates->addStretch(1);
  auto* right = new QVBoxLayout;
  right->addLayout(dates);
  right->addWidget(new QLabel(U("文件更新列表："), this));
  right->addWidget(lstFiles_, 1);
  auto* bars = new QGridLayout;
  bars->addWidget(new QLabel(U("文件下载进度："), this), 0, 0);
  bars->addWidget(pbDownload_, 0, 1);
  bars->addWidget(new QLabel(U("数据更新进度："), this), 1, 0);
  bars->addWidget(pbUpdate_, 1, 1);
  right->addLayout(bars);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(btnStart_);
  buttons->addWidget(btnClose);
  right->addLayout(buttons);
  auto* layout = new QHBoxLayout(this);
  layout->addWidget(tvRange_);
  layout->addLayout(right, 1);
  resize(640, 400);

  // Only the root's five children choose a range; selecting the root itself does nothing.
  connect(tvRange_, &QTreeWidget::currentItemChanged, this, [this, root](QTreeWidgetItem* item) {
    if (item != nullptr && item->parent() == root) ChooseRange(root->indexOfChild(item));
  });
  connect(btnStart_, &QPushButton::clicked, this, [this] { StartUpdate(); });
  connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
  tvRange_->setCurrentItem(root->child(0));
  // Sets the smart range's dates directly, whether or not the tree's change signal already did.
  ChooseRange(0);
}

// A custom range enables the date edits and keeps their dates; every other kind disables them and
// ends at today.
void TfrmUpdate::ChooseRange(int kind) {
  const bool custom = kind == 4;
  dtpStart_->setEnabled(custom);
  dtpEnd_->setEnabled(custom);
  if (custom) return;
  const QDate starts[] = {smart_, today_, today_.addDays(-7), today_.addDays(-30)};
  // Kinds outside 0..3 are clamped, so 7 acts as the month range and -1 as the smart one.
  dtpStart_->setDate(starts[std::clamp(kind, 0, 3)]);
  dtpEnd_->setDate(today_);
}

QDate TfrmUpdate::StartDate() const { return dtpStart_->date(); }
QDate TfrmUpdate::EndDate() const { return dtpEnd_->date(); }

bool TfrmUpdate::StartUpdate() {
  lstFiles_->clear();
  pbDownload_->setValue(0);
  pbUpdate_->setValue(0);
  const std::string from = StartDate().toString(QStringLiteral("yyyyMMdd")).toStdString();
  const std::string to = EndDate().toString(QStringLiteral("yyyyMMdd")).toStdString();
  auto message = std::make_shared<std::string>();
  auto result = std::make_shared<pd::net::TOddsMediaResult>();
  auto download = std::make_shared<BarSink>(pbDownload_);
  auto apply = std::make_shared<BarSink>(pbUpdate_);
  QPointer<QListWidget> list = lstFiles_;
  pd::base::Job job;
  job.work = [this, from, to, message, result, download, apply, list] {
    // The worker opens its own database connection from connection_; if that fails, its error text
    // becomes the message.
    pd::TdmLottery dm;
    if (!dm.Open(connection_)) {
      *message = dm.LastError();
      return false;
    }
    // Paths the update lists are added to the file list on the GUI thread.
    const auto listed = [list](const std::vector<std::string>& paths) {
      QStringList items;
      for (const std::string& path : paths) items << QString::fromStdString(path);
      QMetaObject::invokeMethod(list, [list, items] { if (list) list->addItems(items); });
    };
    return pd::net::RunOddsMediaUpdate(dm, user_, feed_, from, to, listed, download.get(), apply.get(), *result,
                                       *message);
  };
  // The start button stays disabled while the modal job runs.
  btnStart_->setEnabled(false);
  const bool ok = pd::ui::RunModal(this, std::move(job));
  btnStart_->setEnabled(true);
  if (ok) {
    pd::ui::Messenger().Info(U(pd::net::kOddsMediaDone));
    pbDownload_->setValue(0);
    pbUpdate_->setValue(0);
    return true;
  }
  // A warning from the result comes first. Otherwise an error is shown unless the job was
  // cancelled, using the generic network text when the worker left no message.
  if (!result->warning.empty())
    pd::ui::Messenger().Warn(QString::fromStdString(result->warning));
  else if (!pd::base::CancelFlag().load())
    pd::ui::Messenger().Error(QString::fromStdString(message->empty() ? pd::net::kNetworkFailedMessage : *message));
  return false;
}
