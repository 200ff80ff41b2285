#pragma once

// Progress reporting and cancelling for long jobs, shared by both programs.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>

namespace pd::base {

// Set by the user's "cancel" and polled by long loops; cleared whenever a
// progress sink is put back to position 0, i.e. when the next job starts.
std::atomic<bool>& CancelFlag();

// "正在" + step + "，请稍等...": what a sink shows for ShowStep(step).
std::string StepText(const std::string& step);

class IProgressSink {
 public:
  virtual ~IProgressSink() = default;

  virtual void SetMaximum(std::int64_t maximum) = 0;
  virtual std::int64_t Maximum() const = 0;

  // Position 0 also clears CancelFlag(); every sink behaves so, which is why
  // this is not virtual and sinks implement ApplyPosition instead.
  void SetPosition(std::int64_t position);
  virtual std::int64_t Position() const = 0;

  // Shows StepText(step) through SetText unless a sink knows better.
  virtual void ShowStep(const std::string& step);
  virtual void SetText(const std::string& text) = 0;

 protected:
  virtual void ApplyPosition(std::int64_t position) = 0;
};

// Shows nothing; keeps the numbers for whoever asks.
class NullProgress : public IProgressSink {
 public:
  void SetMaximum(std::int64_t maximum) override;
  std::int64_t Maximum() const override;
  std::int64_t Position() const override;
  void SetText(const std::string& text) override;

 protected:
  void ApplyPosition(std::int64_t position) override;

 private:
  std::atomic<std::int64_t> maximum_{0};
  std::atomic<std::int64_t> position_{0};
};

// A one-line bar for the command line. Draws only when `out` is a terminal, so
// redirected output stays clean, and redraws at most a few times a second.
class TerminalProgress : public IProgressSink {
 public:
  explicit TerminalProgress(std::FILE* out = stderr);
  ~TerminalProgress() override;

  void SetMaximum(std::int64_t maximum) override;
  std::int64_t Maximum() const override;
  std::int64_t Position() const override;
  void SetText(const std::string& text) override;

  // Ends the bar's line so later output starts on a fresh one.
  void Finish();

  // The bar as drawn, e.g. "[##########----------]  50% 正在读取，请稍等...".
  static std::string BarLine(std::int64_t position, std::int64_t maximum, const std::string& text);

 protected:
  void ApplyPosition(std::int64_t position) override;

 private:
  void Draw(bool force);

  std::FILE* out_;
  bool isTerminal_;
  std::mutex mutex_;
  std::atomic<std::int64_t> maximum_{0};
  std::atomic<std::int64_t> position_{0};
  std::string text_;
  bool drawn_ = false;
  std::chrono::steady_clock::time_point lastDraw_{};
};

// What the last job run wants to tell the user once it is over; empty if nothing.
std::string LastRunMessage();
void SetLastRunMessage(const std::string& text);
void ClearLastRunMessage();

}  // namespace pd::base
