#include "base/Progress.h"

#include <unistd.h>

#include <algorithm>

namespace pd::base {

namespace {

std::mutex lastRunMutex;
std::string lastRunMessage;

constexpr int kBarWidth = 30;
constexpr auto kRedrawInterval = std::chrono::milliseconds(100);

}  // namespace

std::atomic<bool>& CancelFlag() {
  static std::atomic<bool> flag{false};
  return flag;
}

std::string StepText(const std::string& step) { return "正在" + step + "，请稍等..."; }

void IProgressSink::SetPosition(std::int64_t position) {
  if (position == 0) CancelFlag().store(false);
  ApplyPosition(position);
}

void IProgressSink::ShowStep(const std::string& step) { SetText(StepText(step)); }

void NullProgress::SetMaximum(std::int64_t maximum) { maximum_ = maximum; }
std::int64_t NullProgress::Maximum() const { return maximum_; }
std::int64_t NullProgress::Position() const { return position_; }
void NullProgress::SetText(const std::string&) {}
void NullProgress::ApplyPosition(std::int64_t position) { position_ = position; }

TerminalProgress::TerminalProgress(std::FILE* out)
    : out_(out), isTerminal_(out != nullptr && isatty(fileno(out)) == 1) {}

TerminalProgress::~TerminalProgress() { Finish(); }

void TerminalProgress::SetMaximum(std::int64_t maximum) {
  maximum_ = maximum;
  Draw(true);
}

std::int64_t TerminalProgress::Maximum() const { return maximum_; }
std::int64_t TerminalProgress::Position() const { return position_; }

void TerminalProgress::SetText(const std::string& text) {
  {
    std::lock_guard lock(mutex_);
    text_ = text;
  }
  Draw(true);
}

void TerminalProgress::ApplyPosition(std::int64_t position) {
  position_ = position;
  // The last step must always show, however soon it comes after the previous one.
  Draw(position >= maximum_);
}

void TerminalProgress::Finish() {
  if (!isTerminal_) return;
  std::lock_guard lock(mutex_);
  if (!drawn_) return;
  std::fputs("\n", out_);
  std::fflush(out_);
  drawn_ = false;
}

std::string TerminalProgress::BarLine(std::int64_t position, std::int64_t maximum,
                                      const std::string& text) {
  const std::int64_t clamped =
      std::clamp<std::int64_t>(position, 0, std::max<std::int64_t>(maximum, 0));
  const int percent = maximum > 0 ? static_cast<int>(clamped * 100 / maximum) : 0;
  const int filled = maximum > 0 ? static_cast<int>(clamped * kBarWidth / maximum) : 0;
  std::string line = "[" + std::string(filled, '#') + std::string(kBarWidth - filled, '-') + "] ";
  char number[8];
  std::snprintf(number, sizeof number, "%3d%%", percent);
  line += number;
  if (!text.empty()) line += " " + text;
  return line;
}

void TerminalProgress::Draw(bool force) {
  if (!isTerminal_) return;
  std::lock_guard lock(mutex_);
  const auto now = std::chrono::steady_clock::now();
  if (!force && drawn_ && now - lastDraw_ < kRedrawInterval) return;
  lastDraw_ = now;
  drawn_ = true;
  // Back to the line start and wipe what is left of the previous, longer line.
  std::fprintf(out_, "\r%s\x1b[K", BarLine(position_, maximum_, text_).c_str());
  std::fflush(out_);
}

std::string LastRunMessage() {
  std::lock_guard lock(lastRunMutex);
  return lastRunMessage;
}

void SetLastRunMessage(const std::string& text) {
  std::lock_guard lock(lastRunMutex);
  lastRunMessage = text;
}

void ClearLastRunMessage() {
  std::lock_guard lock(lastRunMutex);
  lastRunMessage.clear();
}

}  // namespace pd::base
