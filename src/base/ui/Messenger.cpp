/*
 * Routes every message through one replaceable IMessenger. Messenger() returns the messenger
 * installed with SetMessenger, or else a function-local MessageBoxMessenger. MessageBoxMessenger
 * turns each call into a modal QMessageBox through ShowBox. ScriptedMessenger shows nothing, logs
 * each text and answers from its queue. SetMessenger only swaps a pointer and returns the old one,
 * which ScopedMessenger puts back.
 */
#include "base/ui/Messenger.h"

#include <QCoreApplication>
#include <QThread>

#include <cassert>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace pd::ui {

namespace {

// The installed override, or null for the message boxes; it is not owned here, so the installer
// must put the old one back before it is destroyed.
IMessenger* current = nullptr;

// Runs the box modally over the active window and returns what exec reports, which for standard
// buttons is the StandardButton pressed.
QMessageBox::StandardButton ShowBox(QMessageBox::Icon icon, const QString& text,
                                    QMessageBox::StandardButtons buttons,
                                    QMessageBox::StandardButton defaultButton, const QString& title = MessageTitle()) {
  QMessageBox box(icon, title, text, buttons, QApplication::activeWindow());
  box.setDefaultButton(defaultButton);
  return static_cast<QMessageBox::StandardButton>(box.exec());
}

}  // namespace

bool MessageBoxMessenger::AskTitled(const QString& title, const QString& text) {
  return ShowBox(QMessageBox::Question, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes, title) ==
         QMessageBox::Yes;
}

// Custom captions need addButton instead of standard buttons, so the answer comes from
// clickedButton: only the yes button gives true, and any other way out gives false.
bool MessageBoxMessenger::AskChoice(const QString& title, const QString& text, const QString& yes,
                                    const QString& no) {
  QMessageBox box(QMessageBox::Question, title, text, QMessageBox::NoButton, QApplication::activeWindow());
  QPushButton* yesButton = box.addButton(yes, QMessageBox::YesRole);
  box.addButton(no, QMessageBox::NoRole);
  box.setDefaultButton(yesButton);
  box.exec();
  return box.clickedButton() == yesButton;
}

QString MessageTitle() { return QString::fromUtf8("系统提示"); }

void MessageBoxMessenger::Info(const QString& text) {
  ShowBox(QMessageBox::Information, text, QMessageBox::Ok, QMessageBox::Ok);
}

void MessageBoxMessenger::Warn(const QString& text) {
  ShowBox(QMessageBox::Warning, text, QMessageBox::Ok, QMessageBox::Ok);
}

void MessageBoxMessenger::Error(const QString& text) {
  ShowBox(QMessageBox::Critical, text, QMessageBox::Ok, QMessageBox::Ok);
}

bool MessageBoxMessenger::Ask(const QString& text) {
  return ShowBox(QMessageBox::Question, text, QMessageBox::Yes | QMessageBox::No,
                 QMessageBox::Yes) == QMessageBox::Yes;
}

// Esc or the close button reports Cancel, and any result other than Yes or No falls into the
// default branch as Cancel.
IMessenger::Reply MessageBoxMessenger::AskYesNoCancel(const QString& text) {
  switch (ShowBox(QMessageBox::Question, text, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                  QMessageBox::Yes)) {
    case QMessageBox::Yes:
      return Reply::Yes;
    case QMessageBox::No:
      return Reply::No;
    default:
      return Reply::Cancel;
  }
}

IMessenger& Messenger() {
  // Message boxes belong to the GUI thread: a worker marshals its messages there.
  assert(QCoreApplication::instance() == nullptr ||
         QThread::currentThread() == QCoreApplication::instance()->thread());
  static MessageBoxMessenger boxes;
  return current != nullptr ? *current : boxes;
}

// Returning the previous pointer lets nested installers restore in reverse order, as
// ScopedMessenger does.
IMessenger* SetMessenger(IMessenger* messenger) {
  IMessenger* previous = current;
  current = messenger;
  return previous;
}

QStringList ScriptedMessenger::Texts(Kind kind) const {
  QStringList texts;
  for (const Message& message : messages_)
    if (message.kind == kind) texts.append(message.text);
  return texts;
}

// Drops unused answers as well as the log, so a reused messenger starts with an empty queue.
void ScriptedMessenger::Clear() {
  answers_.clear();
  messages_.clear();
}

void ScriptedMessenger::Info(const QString& text) { messages_.push_back({Kind::Info, text}); }
void ScriptedMessenger::Warn(const QString& text) { messages_.push_back({Kind::Warn, text}); }
void ScriptedMessenger::Error(const QString& text) { messages_.push_back({Kind::Error, text}); }

// The question is logged before the queue is read, so it appears even when unanswered; a queued
// Cancel returns false here.
bool ScriptedMessenger::Ask(const QString& text) {
  messages_.push_back({Kind::Ask, text});
  if (answers_.empty()) return false;
  const Reply reply = answers_.front();
  answers_.pop_front();
  return reply == Reply::Yes;
}

// Shares one queue with Ask, so answers are used in the order the questions come, whatever their
// kind.
IMessenger::Reply ScriptedMessenger::AskYesNoCancel(const QString& text) {
  messages_.push_back({Kind::Ask, text});
  if (answers_.empty()) return Reply::Cancel;
  const Reply reply = answers_.front();
  answers_.pop_front();
  return reply;
}

}  // namespace pd::ui
