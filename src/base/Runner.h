#pragma once

// Runs a long job in steps: some must happen on the UI thread, the work itself
// happens wherever the caller chooses. The GUI's modal runner and the command
// line share this logic; only the way to reach the UI thread differs.

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace pd::base {

struct Job {
  std::function<void()> prepare;  // UI thread, before the work
  std::function<bool()> work;     // gives false on an expected failure
  std::function<void()> error;    // only when work gave false
  std::function<void()> finish;   // UI thread, always last
};

// Runs the given function on the UI thread and returns when it has finished.
using SyncToUi = std::function<void(const std::function<void()>&)>;

// Runs the steps in order on the calling thread, prepare and finish through
// syncToUi (called directly when empty). An exception from any step is not
// lost: the last-run message becomes "对不起，操作失败：" + what(), the full
// report goes to the error log, and finish still runs (after a failed prepare
// only finish runs). Gives true when the work succeeded.
bool RunJobSteps(const Job& job, const SyncToUi& syncToUi);

// The worker thread of RunJobOnWorker. Joins on Wait() or on destruction.
class JobHandle {
 public:
  JobHandle() = default;
  JobHandle(JobHandle&&) noexcept = default;
  JobHandle& operator=(JobHandle&& other) noexcept;
  JobHandle(const JobHandle&) = delete;
  JobHandle& operator=(const JobHandle&) = delete;
  ~JobHandle();

  // True once every step has run; the thread may still be finishing.
  bool Done() const;
  // Waits for the thread and gives what RunJobSteps gave.
  bool Wait();

 private:
  friend JobHandle RunJobOnWorker(Job job, SyncToUi syncToUi);

  struct State {
    std::atomic<bool> done{false};
    bool succeeded = false;
  };

  std::thread thread_;
  std::shared_ptr<State> state_;
};

// Starts the steps on a new thread. The UI thread must keep serving syncToUi
// until Done(), or Wait() never returns.
JobHandle RunJobOnWorker(Job job, SyncToUi syncToUi);

// All steps on the calling thread: what the command line uses.
bool RunJobHere(const Job& job);

// Appends "date time | text" to error.log in the program home, or writes it to
// stderr when there is no home yet or the log cannot be opened.
void LogError(const std::string& text);
// The report of an exception: the whole text in error.log (as LogError) and
// its call stack in stack.log ("date time | class: message | frame | frame …").
struct ExceptionInfo;
void LogException(const ExceptionInfo& info);

}  // namespace pd::base
