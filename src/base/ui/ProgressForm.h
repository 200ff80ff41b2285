#pragma once

// The shared progress form and the modal runner that keeps it up while a job
// works on another thread.

#include <QDialog>

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include "base/Progress.h"
#include "base/Runner.h"

class QLabel;
class QMovie;
class QProgressBar;
class QPushButton;

// Caption "进度条": a text line, a bar, an optional animation and "取消".
// The sink calls may come from any thread; the widgets are changed only on the
// GUI thread, and the numbers are kept so that Position() answers anywhere.
class TfrmProgress : public QDialog, public pd::base::IProgressSink {
  Q_OBJECT

 public:
  explicit TfrmProgress(QWidget* parent = nullptr);
  ~TfrmProgress() override;

  // The process's form, made on first use over `parent`; Free deletes it and
  // puts the cursor back. GUI thread only.
  static TfrmProgress* Get(QWidget* parent = nullptr);
  static void Free();

  // IProgressSink. SetMaximum shows the form when it is hidden; ShowStep does
  // nothing while the form is hidden.
  void SetMaximum(std::int64_t maximum) override;
  std::int64_t Maximum() const override;
  std::int64_t Position() const override;
  void ShowStep(const std::string& step) override;
  void SetText(const std::string& text) override;

  // GUI thread only from here on.

  // Wait cursor, the form shown, and "正在准备，请稍等...".
  void ShowPrepared();
  // Hide the form (and restore the cursor) once the position reaches the maximum.
  void SetHideAtEnd(bool hide) { hideAtEnd_ = hide; }
  // On: the animation plays and the bar and "取消" hide; off: the reverse.
  void SetAnimation(bool on);
  // Called by "取消" after the cancel flag is set; empty for none.
  void SetCancelHandler(std::function<void()> handler);
  // Closes without cancelling: what the runner does when the job is over.
  void Finish();

  // The animation played by SetAnimation, in the program home.
  static QString AnimationFile();

 public slots:
  // What "取消" does: sets the cancel flag, calls the handler, closes.
  void Cancel();

 signals:
  void cancelled();

 protected:
  void ApplyPosition(std::int64_t position) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  // Esc and the window manager's close mean "取消" too: a form that vanished
  // while its job goes on would leave the user nothing to press.
  void reject() override;

 private:
  // Runs `step` at once on the GUI thread, else queues it there.
  void OnGuiThread(std::function<void()> step);
  void ScheduleBarUpdate();
  void UpdateBar();
  void ApplyText(const QString& text);
  void SetWaitCursor(bool on);
  void CentreOnParent();

  QLabel* lblInfo_;
  QProgressBar* pb_;
  QLabel* animate_;
  QMovie* movie_ = nullptr;
  QPushButton* btnCancel_;

  std::atomic<std::int64_t> maximum_{100};
  std::atomic<std::int64_t> position_{0};
  std::atomic<bool> barUpdatePending_{false};
  bool hideAtEnd_ = false;
  bool waitCursor_ = false;
  std::function<void()> cancelHandler_;
};

namespace pd::ui {

// Runs a step on the GUI thread and waits for it; runs it directly when the
// caller is on the GUI thread already. The GUI thread must be serving events.
pd::base::SyncToUi GuiThreadSync();

// Runs the job with the form shown modally (the shared form when `form` is
// null, freed afterwards): prepare and finish on the GUI thread, the work on a
// worker thread. Returns when the job is over, the form closed; gives what the
// job gave. "取消" closes the form at once; user input stays blocked until the
// work has noticed the cancel flag and the finish step has run.
bool RunModal(QWidget* parent, pd::base::Job job, TfrmProgress* form = nullptr);

}  // namespace pd::ui
