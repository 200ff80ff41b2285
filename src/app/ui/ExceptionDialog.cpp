#include "app/ui/ExceptionDialog.h"

#include <cxxabi.h>

#include <QClipboard>
#include <QFile>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTextDocument>
#include <QThread>
#include <QVBoxLayout>

#include <atomic>
#include <cstdlib>
#include <exception>
#include <string>
#include <utility>
#include <vector>

#include "base/Runner.h"
#include "base/TempFolder.h"

namespace {

QPointer<TkvExceptionDialog> openDialog;
std::atomic<bool> handlerOn{false};
std::terminate_handler previousTerminate = nullptr;

// The memo shows LF; the report and the clipboard keep CR LF.
QString ForDisplay(const std::string& text) {
  QString shown = QString::fromStdString(text);
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return shown;
}

// The arguments the process was started with, the program name left out. Qt's
// own list lacks the ones taken out before the application object was made
// (the program home), and a restart must land in the same home.
QStringList StartArguments() {
  QFile cmdline(QStringLiteral("/proc/self/cmdline"));
  if (!cmdline.open(QIODevice::ReadOnly)) return QCoreApplication::arguments().mid(1);
  const QByteArrayList parts = cmdline.readAll().split('\0');
  QStringList args;
  // The text ends with a NUL, which leaves an empty last part.
  for (qsizetype i = 1; i + 1 < parts.size(); ++i) args.append(QString::fromLocal8Bit(parts[i]));
  return args;
}

bool OnGuiThreadNow() {
  const QCoreApplication* app = QCoreApplication::instance();
  return app != nullptr && QThread::currentThread() == app->thread();
}

// What only the GUI knows about the moment of the failure.
void AddGuiDetails(pd::base::ExceptionInfo& info) {
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect geometry = screen->geometry();
    info.display = pd::base::DisplayInfo{geometry.width(), geometry.height(), screen->depth()};
  }
  if (info.activeControls.empty()) {
    std::vector<std::string> chain;
    for (const QWidget* widget = QApplication::focusWidget(); widget != nullptr;
         widget = widget->parentWidget())
      chain.push_back(std::string(widget->metaObject()->className()) + " \"" +
                      widget->objectName().toStdString() + "\"");
    // Outermost first, as a hierarchy reads.
    info.activeControls.assign(chain.rbegin(), chain.rend());
  }
}

void ShowReport(const pd::base::ExceptionInfo& info) {
  if (!openDialog.isNull()) {
    // One dialog at a time: a failure inside it gets the plain box.
    QMessageBox box(QMessageBox::Critical, QString::fromStdString(info.applicationTitle),
                    QString::fromStdString(info.exceptionMessage), QMessageBox::Ok,
                    openDialog.data());
    box.setObjectName(QStringLiteral("SecondExceptionBox"));
    box.exec();
    return;
  }
  TkvExceptionDialog dialog(info, QApplication::activeWindow());
  dialog.exec();
}

// Any thread: the process is about to end, so at least the report is kept.
void LogAndTerminate() {
  if (std::current_exception()) {
    const pd::base::ExceptionInfo info = pd::base::DescribeCurrentException();
    pd::base::LogException(info);
  }
  if (previousTerminate != nullptr) previousTerminate();
  std::abort();
}

}  // namespace

TkvExceptionDialog::TkvExceptionDialog(const pd::base::ExceptionInfo& info, QWidget* parent)
    : QDialog(parent) {
  setObjectName(QStringLiteral("kvExceptionDialog"));
  setWindowTitle(QString::fromStdString(pd::base::ExceptionDialogTitle(info.applicationTitle)));
  setModal(true);

  const std::string message = pd::base::ExceptionMessageText(info.exceptionMessage);
  // The report is made once: it captures stacks, so a second one would differ.
  const std::string details = pd::base::DetailsReport(info);
  clipboardText_ = QString::fromStdString(message + "\r\n" + details);

  auto* icon = new QLabel(this);
  icon->setObjectName(QStringLiteral("imgIcon"));
  const int iconSize = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
  icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical, nullptr, this)
                      .pixmap(iconSize, iconSize));
  icon->setAlignment(Qt::AlignTop | Qt::AlignHCenter);

  textMemo_ = new QPlainTextEdit(this);
  textMemo_->setObjectName(QStringLiteral("TextMemo"));
  textMemo_->setReadOnly(true);
  textMemo_->setPlainText(ForDisplay(message));
  textMemo_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  textMemo_->setFrameShape(QFrame::NoFrame);
  // Keeps the focus on the button, so Ctrl+C reaches the dialog and copies
  // the whole report rather than a selection.
  textMemo_->setFocusPolicy(Qt::NoFocus);
  QPalette memoPalette = textMemo_->palette();
  memoPalette.setColor(QPalette::Base, palette().color(QPalette::Window));
  textMemo_->setPalette(memoPalette);
  // As tall as the message needs, up to a limit beyond which it scrolls.
  const int memoWidth = 440;
  const QFontMetrics metrics(textMemo_->font());
  const int margins = 2 * int(textMemo_->document()->documentMargin()) + 2 * textMemo_->frameWidth();
  const int textHeight = metrics.boundingRect(QRect(0, 0, memoWidth - margins, 1 << 20),
                                              Qt::TextWordWrap, textMemo_->toPlainText())
                             .height();
  textMemo_->setFixedWidth(memoWidth);
  textMemo_->setFixedHeight(qBound(4 * metrics.lineSpacing(), textHeight + margins + 2,
                                   18 * metrics.lineSpacing()));

  detailsMemo_ = new QPlainTextEdit(this);
  detailsMemo_->setObjectName(QStringLiteral("DetailsMemo"));
  detailsMemo_->setReadOnly(true);
  detailsMemo_->setPlainText(ForDisplay(details));
  detailsMemo_->setLineWrapMode(QPlainTextEdit::NoWrap);
  detailsMemo_->hide();

  okBtn_ = new QPushButton(QString::fromUtf8("软件\n重启"), this);
  okBtn_->setObjectName(QStringLiteral("OkBtn"));
  okBtn_->setDefault(true);
  okBtn_->setMinimumSize(72, 56);
  connect(okBtn_, &QPushButton::clicked, this, &TkvExceptionDialog::Restart);

  auto* buttonColumn = new QVBoxLayout;
  buttonColumn->addWidget(okBtn_);
  buttonColumn->addStretch();

  auto* top = new QHBoxLayout;
  top->setSpacing(14);
  top->addWidget(icon);
  top->addWidget(textMemo_, 1);
  top->addLayout(buttonColumn);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(16, 16, 16, 16);
  layout->addLayout(top, 1);
  layout->addWidget(detailsMemo_, 1);
  layout->setSizeConstraint(QLayout::SetFixedSize);

  okBtn_->setFocus();
  openDialog = this;
}

TkvExceptionDialog::~TkvExceptionDialog() = default;

TkvExceptionDialog* TkvExceptionDialog::Current() { return openDialog.data(); }

void TkvExceptionDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  QApplication::beep();
}

void TkvExceptionDialog::keyPressEvent(QKeyEvent* event) {
  if (event->matches(QKeySequence::Copy)) {
    CopyToClipboard();
    return;
  }
  QDialog::keyPressEvent(event);
}

void TkvExceptionDialog::CopyToClipboard() {
  QGuiApplication::clipboard()->setText(clipboardText_);
  QApplication::beep();
}

void TkvExceptionDialog::Restart() {
  QProcess::startDetached(QString::fromStdString(pd::base::ProgramFile()), StartArguments());
  // Work files are not the user's data; everything else is left as it is.
  pd::base::CleanupTemporaryFiles();
  std::_Exit(EXIT_SUCCESS);
}

TPoolDeskApplication::TPoolDeskApplication(int& argc, char** argv) : QApplication(argc, argv) {}

TPoolDeskApplication::~TPoolDeskApplication() { pd::ui::UninstallExceptionHandler(); }

bool TPoolDeskApplication::notify(QObject* receiver, QEvent* event) {
  if (!handlerOn.load()) return QApplication::notify(receiver, event);
  pd::base::ExceptionInfo info;
  try {
    return QApplication::notify(receiver, event);
  } catch (abi::__forced_unwind&) {
    // A thread being cancelled must unwind all the way.
    throw;
  } catch (...) {
    info = pd::base::DescribeCurrentException();
  }
  // Shown outside the catch block: the dialog runs an event loop of its own.
  pd::ui::ReportException(std::move(info));
  return false;
}

namespace pd::ui {

bool InstallExceptionHandler(QApplication& app) {
  if (!handlerOn.exchange(true)) previousTerminate = std::set_terminate(LogAndTerminate);
  return dynamic_cast<TPoolDeskApplication*>(&app) != nullptr;
}

void UninstallExceptionHandler() {
  if (handlerOn.exchange(false)) {
    std::set_terminate(previousTerminate);
    previousTerminate = nullptr;
  }
}

bool ExceptionHandlerInstalled() { return handlerOn.load(); }

void ReportException(pd::base::ExceptionInfo info) {
  if (!OnGuiThreadNow()) {
    pd::base::LogException(info);
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [info = std::move(info)]() mutable {
          AddGuiDetails(info);
          ShowReport(info);
        },
        Qt::QueuedConnection);
    return;
  }
  AddGuiDetails(info);
  pd::base::LogException(info);
  ShowReport(info);
}

}  // namespace pd::ui
