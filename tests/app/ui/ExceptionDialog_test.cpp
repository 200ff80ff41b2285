#include "app/ui/ExceptionDialog.h"

#include <QClipboard>
#include <QFile>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QtTest>

#include <stdexcept>
#include <string>

#include "base/ErrorReport.h"
#include "base/ProgramHome.h"

namespace {

const char kTitle[] = "澜拓胜负彩 1.6";

pd::base::ExceptionInfo Describe(const std::string& message) {
  try {
    throw std::runtime_error(message);
  } catch (...) {
    return pd::base::DescribeCurrentException();
  }
}

QString Memo(const QWidget& dialog, const char* name) {
  return dialog.findChild<QPlainTextEdit*>(QString::fromLatin1(name))->toPlainText();
}

QString WithLf(QString text) { return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")); }

// Throws from its event handler, as a faulty window would.
class Thrower : public QObject {
 public:
  bool event(QEvent* event) override {
    if (event->type() == QEvent::User) throw std::runtime_error(next);
    return QObject::event(event);
  }
  std::string next;
};

}  // namespace

class ExceptionDialogTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir home_;

 private slots:
  void initTestCase() {
    QVERIFY(home_.isValid());
    pd::base::SetProgramHome(home_.path().toStdString());
    pd::base::SetApplicationTitle(kTitle);
  }

  void showsTheMessageAndKeepsTheDetails() {
    const pd::base::ExceptionInfo info = Describe("读取失败\n第二行");
    TkvExceptionDialog dialog(info);
    dialog.show();
    QCOMPARE(dialog.windowTitle(), QString::fromUtf8("澜拓胜负彩 1.6 - 程序异常"));
    QCOMPARE(Memo(dialog, "TextMemo"),
             WithLf(QString::fromStdString(pd::base::ExceptionMessageText("读取失败\n第二行"))));
    QVERIFY(Memo(dialog, "TextMemo").endsWith(QString::fromUtf8("第二行.")));

    auto* details = dialog.findChild<QPlainTextEdit*>(QStringLiteral("DetailsMemo"));
    QVERIFY(details->isHidden());
    QVERIFY(details->toPlainText().contains(QStringLiteral("Exception class: std::runtime_error")));
    QVERIFY(details->toPlainText().contains(QString::fromUtf8("Application title: 澜拓胜负彩 1.6")));

    auto* ok = dialog.findChild<QPushButton*>(QStringLiteral("OkBtn"));
    QCOMPARE(ok->text(), QString::fromUtf8("软件\n重启"));
    QVERIFY(ok->isDefault());
  }

  void ctrlCCopiesMessageAndReport() {
    TkvExceptionDialog dialog(Describe("boom"));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(&dialog, Qt::Key_C, Qt::ControlModifier);
    const QString copied = QGuiApplication::clipboard()->text();
    QCOMPARE(copied, dialog.ClipboardText());
    QVERIFY(copied.startsWith(QString::fromStdString(pd::base::ExceptionMessageText("boom") + "\r\n")));
    QVERIFY(!copied.contains(QRegularExpression(QStringLiteral("[^\r]\n"))));
    QCOMPARE(WithLf(copied), Memo(dialog, "TextMemo") + "\n" + Memo(dialog, "DetailsMemo"));
  }

  // An exception escaping an event handler opens the dialog and is logged; a
  // second one while the dialog is open gets a plain message box instead.
  void escapingExceptionsAreReported() {
    QVERIFY(pd::ui::InstallExceptionHandler(*qApp));
    Thrower thrower;
    QString dialogText, boxText;
    bool secondDialog = false;
    QTimer::singleShot(0, this, [&] {
      TkvExceptionDialog* dialog = TkvExceptionDialog::Current();
      if (dialog == nullptr) return;
      dialogText = Memo(*dialog, "TextMemo");
      QTimer::singleShot(0, this, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        secondDialog = TkvExceptionDialog::Current() != dialog;
        if (box == nullptr) return;
        boxText = box->text();
        box->button(QMessageBox::Ok)->click();
      });
      thrower.next = "second failure";
      QEvent second(QEvent::User);
      QCoreApplication::sendEvent(&thrower, &second);
      dialog->reject();
    });
    thrower.next = "first failure";
    QEvent first(QEvent::User);
    QCoreApplication::sendEvent(&thrower, &first);
    pd::ui::UninstallExceptionHandler();

    QVERIFY(dialogText.contains(QStringLiteral("first failure.")));
    QCOMPARE(boxText, QStringLiteral("second failure"));
    QVERIFY(!secondDialog);
    QCOMPARE(TkvExceptionDialog::Current(), nullptr);
    QFile log(home_.filePath(QStringLiteral("error.log")));
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QByteArray logged = log.readAll();
    QVERIFY(logged.contains("Exception message: first failure"));
    QVERIFY(logged.contains("Exception message: second failure"));
  }

  // A worker thread's event loop must not open windows: the report is shown
  // on the GUI thread and names the failing thread.
  void exceptionOnAWorkerThreadIsShownOnTheGuiThread() {
    QVERIFY(pd::ui::InstallExceptionHandler(*qApp));
    QThread worker;
    auto* thrower = new Thrower;
    thrower->next = "worker failure";
    thrower->moveToThread(&worker);
    connect(&worker, &QThread::finished, thrower, &QObject::deleteLater);
    worker.start();

    QString details;
    QThread* shownOn = nullptr;
    QTimer user;
    user.setInterval(10);
    connect(&user, &QTimer::timeout, this, [&] {
      TkvExceptionDialog* dialog = TkvExceptionDialog::Current();
      if (dialog == nullptr) return;
      user.stop();
      shownOn = dialog->thread();
      details = Memo(*dialog, "DetailsMemo");
      dialog->reject();
    });
    user.start();
    QCoreApplication::postEvent(thrower, new QEvent(QEvent::User));
    QTRY_VERIFY(!details.isEmpty());
    worker.quit();
    worker.wait();
    pd::ui::UninstallExceptionHandler();

    QCOMPARE(shownOn, qApp->thread());
    QVERIFY(details.contains(QStringLiteral("Exception message: worker failure")));
    QVERIFY(details.contains(QStringLiteral("\nThread: ")));
  }
};

int main(int argc, char** argv) {
  TPoolDeskApplication app(argc, argv);
  ExceptionDialogTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "ExceptionDialog_test.moc"
