#include "base/ui/ProgressForm.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QMovie>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QThread>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>
#include <utility>

#include "base/ProgramHome.h"

namespace {

QPointer<TfrmProgress> sharedForm;

bool OnGuiThreadNow() {
  const QCoreApplication* app = QCoreApplication::instance();
  return app != nullptr && QThread::currentThread() == app->thread();
}

}  // namespace

TfrmProgress::TfrmProgress(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowStaysOnTopHint) {
  setObjectName(QStringLiteral("frmProgress"));
  setWindowTitle(QString::fromUtf8("进度条"));

  lblInfo_ = new QLabel(QString::fromUtf8("请稍候..."), this);
  lblInfo_->setObjectName(QStringLiteral("lblInfo"));
  lblInfo_->setMinimumWidth(360);

  animate_ = new QLabel(this);
  animate_->setObjectName(QStringLiteral("Animate1"));
  animate_->setAlignment(Qt::AlignCenter);
  animate_->hide();

  pb_ = new QProgressBar(this);
  pb_->setObjectName(QStringLiteral("pb"));
  pb_->setRange(0, 100);
  pb_->setValue(0);

  btnCancel_ = new QPushButton(QString::fromUtf8("取消"), this);
  btnCancel_->setObjectName(QStringLiteral("btnCancel"));
  btnCancel_->setAutoDefault(false);
  connect(btnCancel_, &QPushButton::clicked, this, &TfrmProgress::Cancel);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(btnCancel_);
  buttons->addStretch();

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(16, 14, 16, 12);
  layout->setSpacing(10);
  layout->addWidget(lblInfo_);
  layout->addWidget(animate_);
  layout->addWidget(pb_);
  layout->addLayout(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

TfrmProgress::~TfrmProgress() { SetWaitCursor(false); }

TfrmProgress* TfrmProgress::Get(QWidget* parent) {
  if (sharedForm.isNull()) sharedForm = new TfrmProgress(parent);
  return sharedForm.data();
}

void TfrmProgress::Free() {
  delete sharedForm.data();
  sharedForm.clear();
}

void TfrmProgress::SetMaximum(std::int64_t maximum) {
  maximum_ = std::max<std::int64_t>(maximum, 0);
  OnGuiThread([this] {
    UpdateBar();
    // After "取消" the form stays down while the work winds up.
    if (!isVisible() && !pd::base::CancelFlag().load()) show();
  });
}

std::int64_t TfrmProgress::Maximum() const { return maximum_; }

std::int64_t TfrmProgress::Position() const { return position_; }

void TfrmProgress::ShowStep(const std::string& step) {
  const QString text = QString::fromStdString(pd::base::StepText(step));
  OnGuiThread([this, text] {
    if (isVisible()) ApplyText(text);
  });
}

void TfrmProgress::SetText(const std::string& text) {
  const QString shown = QString::fromStdString(text);
  OnGuiThread([this, shown] { ApplyText(shown); });
}

void TfrmProgress::ApplyPosition(std::int64_t position) {
  position_ = position;
  if (hideAtEnd_ && position == maximum_) {
    OnGuiThread([this] {
      UpdateBar();
      hide();
    });
    return;
  }
  ScheduleBarUpdate();
}

void TfrmProgress::ShowPrepared() {
  SetWaitCursor(true);
  show();
  ApplyText(QString::fromStdString(pd::base::StepText("准备")));
}

void TfrmProgress::SetAnimation(bool on) {
  if (on) {
    if (movie_ == nullptr) {
      const QString file = AnimationFile();
      // Without the file the space stays blank and the work goes on.
      if (!file.isEmpty() && QFileInfo::exists(file)) {
        movie_ = new QMovie(file, QByteArray(), this);
        if (movie_->isValid()) {
          animate_->setMovie(movie_);
        } else {
          delete movie_;
          movie_ = nullptr;
        }
      }
    }
    if (movie_ != nullptr) movie_->start();
  } else if (movie_ != nullptr) {
    movie_->stop();
  }
  animate_->setVisible(on);
  pb_->setVisible(!on);
  btnCancel_->setVisible(!on);
  QCoreApplication::processEvents();
}

void TfrmProgress::SetCancelHandler(std::function<void()> handler) {
  cancelHandler_ = std::move(handler);
}

void TfrmProgress::Finish() {
  if (isVisible()) QDialog::done(QDialog::Accepted);
}

QString TfrmProgress::AnimationFile() {
  if (pd::base::ProgramHome().empty()) return QString();
  return QString::fromStdString(pd::base::Path("Soft/do.gif"));
}

void TfrmProgress::Cancel() {
  pd::base::CancelFlag().store(true);
  if (cancelHandler_) cancelHandler_();
  emit cancelled();
  QDialog::done(QDialog::Rejected);
}

void TfrmProgress::reject() { Cancel(); }

void TfrmProgress::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!event->spontaneous()) {
    UpdateBar();
    CentreOnParent();
  }
}

void TfrmProgress::hideEvent(QHideEvent* event) {
  QDialog::hideEvent(event);
  // Minimising the parent hides us too; only a real close puts things back.
  if (event->spontaneous()) return;
  if (movie_ != nullptr) movie_->stop();
  animate_->hide();
  pb_->show();
  btnCancel_->show();
  SetWaitCursor(false);
}

void TfrmProgress::OnGuiThread(std::function<void()> step) {
  if (OnGuiThreadNow())
    step();
  else
    QMetaObject::invokeMethod(this, std::move(step), Qt::QueuedConnection);
}

void TfrmProgress::ScheduleBarUpdate() {
  if (OnGuiThreadNow()) {
    UpdateBar();
    return;
  }
  // One pending update at a time: a worker that reports every few items must
  // not flood the GUI thread's queue; the update reads the latest numbers.
  if (barUpdatePending_.exchange(true)) return;
  QMetaObject::invokeMethod(
      this,
      [this] {
        barUpdatePending_ = false;
        UpdateBar();
      },
      Qt::QueuedConnection);
}

void TfrmProgress::UpdateBar() {
  const std::int64_t maximum = maximum_;
  const std::int64_t position = std::clamp<std::int64_t>(position_, 0, maximum);
  // The bar counts in int; larger jobs are shown in steps of a power of two.
  int shift = 0;
  while ((maximum >> shift) > INT_MAX) ++shift;
  pb_->setRange(0, static_cast<int>(maximum >> shift));
  pb_->setValue(static_cast<int>(position >> shift));
}

void TfrmProgress::ApplyText(const QString& text) {
  lblInfo_->setText(text);
  // A job running on the GUI thread gives no chance to paint later.
  if (lblInfo_->isVisible()) lblInfo_->repaint();
}

void TfrmProgress::SetWaitCursor(bool on) {
  if (on == waitCursor_) return;
  waitCursor_ = on;
  if (on)
    QApplication::setOverrideCursor(Qt::WaitCursor);
  else
    QApplication::restoreOverrideCursor();
}

void TfrmProgress::CentreOnParent() {
  adjustSize();
  QRect area;
  if (const QWidget* owner = parentWidget())
    area = owner->window()->frameGeometry();
  else if (const QScreen* screen = QGuiApplication::primaryScreen())
    area = screen->availableGeometry();
  if (area.isValid()) move(area.center() - rect().center());
}

namespace pd::ui {

pd::base::SyncToUi GuiThreadSync() {
  return [](const std::function<void()>& step) {
    if (OnGuiThreadNow()) {
      // Queuing to ourselves and waiting would never return.
      step();
      return;
    }
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [&step] { step(); }, Qt::BlockingQueuedConnection);
  };
}

bool RunModal(QWidget* parent, pd::base::Job job, TfrmProgress* form) {
  Q_ASSERT(OnGuiThreadNow());
  const bool sharedOne = form == nullptr;
  if (sharedOne) form = TfrmProgress::Get(parent);

  // The finish step is the job's last contact with the GUI thread: it tells
  // the waits below that they may end, even when the caller's finish throws.
  bool ended = false;
  QEventLoop windDown;
  std::function<void()> finish = std::move(job.finish);
  job.finish = [&ended, &windDown, form, finish] {
    struct EndMark {
      bool& ended;
      QEventLoop& loop;
      TfrmProgress* form;
      ~EndMark() {
        ended = true;
        form->Finish();
        loop.quit();
      }
    } mark{ended, windDown, form};
    if (finish) finish();
  };

  pd::base::JobHandle handle = pd::base::RunJobOnWorker(std::move(job), GuiThreadSync());
  // The steps that must run on the GUI thread are served by this wait.
  form->exec();
  // After "取消" the form is gone at once; keep serving the job's GUI steps, but
  // not the user, until the work has stopped.
  while (!ended) windDown.exec(QEventLoop::ExcludeUserInputEvents);
  const bool succeeded = handle.Wait();
  if (sharedOne) TfrmProgress::Free();
  return succeeded;
}

}  // namespace pd::ui
