#pragma once

// The window for exceptions nobody expected: it tells the user, keeps the
// technical report for the clipboard and offers to start the program again.

#include <QApplication>
#include <QDialog>
#include <QString>

#include "base/ErrorReport.h"

class QPlainTextEdit;
class QPushButton;

class TkvExceptionDialog : public QDialog {
  Q_OBJECT

 public:
  explicit TkvExceptionDialog(const pd::base::ExceptionInfo& info, QWidget* parent = nullptr);
  ~TkvExceptionDialog() override;

  // The dialog that is open now, or null: there is at most one at a time.
  static TkvExceptionDialog* Current();

  // The message, a line break and the report, lines ending in CR LF: what
  // Ctrl+C puts on the clipboard.
  QString ClipboardText() const { return clipboardText_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void CopyToClipboard();
  // Starts the program again with the arguments it was started with and ends
  // this process at once; nothing is saved.
  [[noreturn]] void Restart();

  QString clipboardText_;
  QPlainTextEdit* textMemo_;
  QPlainTextEdit* detailsMemo_;
  QPushButton* okBtn_;
};

// The program's application object: exceptions that escape an event handler
// end in the exception dialog instead of ending the program, once
// pd::ui::InstallExceptionHandler has been called.
class TPoolDeskApplication : public QApplication {
  Q_OBJECT

 public:
  TPoolDeskApplication(int& argc, char** argv);
  ~TPoolDeskApplication() override;

  bool notify(QObject* receiver, QEvent* event) override;
};

namespace pd::ui {

// Turns the dialog on for exceptions escaping event handlers (which needs the
// application to be a TPoolDeskApplication: gives false otherwise) and logs
// the report of an exception that ends the process from any thread.
bool InstallExceptionHandler(QApplication& app);
// Turns both off again; the application does it when it goes.
void UninstallExceptionHandler();
bool ExceptionHandlerInstalled();

// Fills in what only the GUI knows (screen, focused controls), logs the
// report with pd::base::LogError and shows it: in the dialog, or in a plain
// message box when a dialog is open already. From another thread the showing
// is queued to the GUI thread. Gives when the user has closed the window.
void ReportException(pd::base::ExceptionInfo info);

}  // namespace pd::ui
