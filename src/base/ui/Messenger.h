#pragma once

// Message boxes of the windows go through one messenger, so that tests can
// answer the questions and read what the user would have been told.

#include <QString>
#include <QStringList>

#include <deque>
#include <vector>

class QWidget;

namespace pd::ui {

// The title of every message box: "系统提示".
QString MessageTitle();

class IMessenger {
 public:
  virtual ~IMessenger() = default;

  virtual void Info(const QString& text) = 0;
  virtual void Warn(const QString& text) = 0;
  virtual void Error(const QString& text) = 0;
  // A Yes/No question; true for Yes.
  virtual bool Ask(const QString& text) = 0;
  // The same under a title of its own (a test's messenger just answers it).
  virtual bool AskTitled(const QString& title, const QString& text) {
    (void)title;
    return Ask(text);
  }
  // The same with buttons of their own captions (the first one means yes).
  virtual bool AskChoice(const QString& title, const QString& text, const QString& yes, const QString& no) {
    (void)yes;
    (void)no;
    return AskTitled(title, text);
  }
  // A Yes/No/Cancel question.
  enum class Reply { Yes, No, Cancel };
  virtual Reply AskYesNoCancel(const QString& text) = 0;
};

// Modal QMessageBox over the active window.
class MessageBoxMessenger : public IMessenger {
 public:
  void Info(const QString& text) override;
  void Warn(const QString& text) override;
  void Error(const QString& text) override;
  bool Ask(const QString& text) override;
  bool AskTitled(const QString& title, const QString& text) override;
  bool AskChoice(const QString& title, const QString& text, const QString& yes, const QString& no) override;
  Reply AskYesNoCancel(const QString& text) override;
};

// The messenger windows use now: the message boxes unless a test put its own.
IMessenger& Messenger();
// Replaces the current messenger (nullptr puts the message boxes back) and
// gives the previous one. The caller keeps ownership. GUI thread only.
IMessenger* SetMessenger(IMessenger* messenger);

// Puts a messenger in place for one scope.
class ScopedMessenger {
 public:
  explicit ScopedMessenger(IMessenger& messenger) : previous_(SetMessenger(&messenger)) {}
  ~ScopedMessenger() { SetMessenger(previous_); }
  ScopedMessenger(const ScopedMessenger&) = delete;
  ScopedMessenger& operator=(const ScopedMessenger&) = delete;

 private:
  IMessenger* previous_;
};

// For tests: shows nothing, records every text and answers questions from a
// queue. A question with no answer left is answered No, the harmless choice
// (Cancel for a Yes/No/Cancel question). Ask takes Cancel as No.
class ScriptedMessenger : public IMessenger {
 public:
  enum class Kind { Info, Warn, Error, Ask };
  struct Message {
    Kind kind;
    QString text;
  };

  // Queues the answer to the next question.
  void Answer(bool yes) { answers_.push_back(yes ? Reply::Yes : Reply::No); }
  void Answer(Reply reply) { answers_.push_back(reply); }
  int PendingAnswers() const { return static_cast<int>(answers_.size()); }

  const std::vector<Message>& Messages() const { return messages_; }
  // The texts of one kind, in the order they came.
  QStringList Texts(Kind kind) const;
  void Clear();

  void Info(const QString& text) override;
  void Warn(const QString& text) override;
  void Error(const QString& text) override;
  bool Ask(const QString& text) override;
  Reply AskYesNoCancel(const QString& text) override;

 private:
  std::deque<Reply> answers_;
  std::vector<Message> messages_;
};

}  // namespace pd::ui
