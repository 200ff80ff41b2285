#include "base/Runner.h"

#include <cstdio>
#include <exception>
#include <fstream>
#include <mutex>
#include <utility>

#include "base/ErrorReport.h"
#include "base/ProgramHome.h"
#include "base/Progress.h"

namespace pd::base {

namespace {

std::mutex logMutex;

// Must be called inside a catch block: the report describes the exception being handled.
void ReportFailure(const std::string& message) {
  ExceptionInfo info = DescribeCurrentException();
  SetLastRunMessage("对不起，操作失败：" + message);
  LogException(info);
}

// Runs one step; an exception becomes the failure report and a false result.
template <typename Step>
bool Guarded(Step&& step) {
  try {
    step();
    return true;
  } catch (const std::exception& error) {
    ReportFailure(error.what());
  } catch (...) {
    ReportFailure("未知错误");
  }
  return false;
}

}  // namespace

bool RunJobSteps(const Job& job, const SyncToUi& syncToUi) {
  // Exceptions are caught inside what goes to the UI thread, so none has to
  // cross back through syncToUi.
  auto onUi = [&syncToUi](const std::function<void()>& step) {
    if (syncToUi)
      syncToUi(step);
    else
      step();
  };

  bool prepared = true;
  if (job.prepare) onUi([&] { prepared = Guarded(job.prepare); });

  bool succeeded = false;
  if (prepared) {
    ClearLastRunMessage();
    bool workResult = true;
    if (Guarded([&] { workResult = job.work ? job.work() : true; })) {
      succeeded = workResult;
      if (!workResult && job.error) Guarded(job.error);
    }
  }

  if (job.finish) {
    bool finished = false;
    onUi([&] { finished = Guarded(job.finish); });
    succeeded = succeeded && finished;
  }
  return succeeded;
}

JobHandle& JobHandle::operator=(JobHandle&& other) noexcept {
  if (this != &other) {
    if (thread_.joinable()) thread_.join();
    thread_ = std::move(other.thread_);
    state_ = std::move(other.state_);
  }
  return *this;
}

JobHandle::~JobHandle() {
  if (thread_.joinable()) thread_.join();
}

bool JobHandle::Done() const { return state_ && state_->done.load(std::memory_order_acquire); }

bool JobHandle::Wait() {
  if (thread_.joinable()) thread_.join();
  return state_ && state_->succeeded;
}

JobHandle RunJobOnWorker(Job job, SyncToUi syncToUi) {
  JobHandle handle;
  handle.state_ = std::make_shared<JobHandle::State>();
  handle.thread_ =
      std::thread([state = handle.state_, job = std::move(job), syncToUi = std::move(syncToUi)] {
        state->succeeded = RunJobSteps(job, syncToUi);
        state->done.store(true, std::memory_order_release);
      });
  return handle;
}

bool RunJobHere(const Job& job) { return RunJobSteps(job, SyncToUi()); }

void LogError(const std::string& text) {
  const std::string entry = FormatDateTime(std::chrono::system_clock::now()) + " | " + text + "\n";
  std::lock_guard lock(logMutex);
  const std::string home = ProgramHome();
  if (!home.empty()) {
    std::ofstream log(Path("error.log"), std::ios::app | std::ios::binary);
    if (log << entry << std::flush) return;
  }
  std::fputs(entry.c_str(), stderr);
}

void LogException(const ExceptionInfo& info) {
  LogError(ClipboardText(info));
  std::string entry = FormatDateTime(std::chrono::system_clock::now()) + " | " + info.exceptionClass + ": " +
                      info.exceptionMessage;
  for (const std::string& frame : info.stack) entry += " | " + frame;
  for (char& c : entry)
    if (c == '\r' || c == '\n') c = ' ';
  std::lock_guard lock(logMutex);
  if (ProgramHome().empty()) return;
  std::ofstream(Path("stack.log"), std::ios::app | std::ios::binary) << entry << "\n";
}

}  // namespace pd::base
