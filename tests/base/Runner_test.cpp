#include "base/Runner.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "base/ProgramHome.h"
#include "base/Progress.h"
#include "base/ScratchFolder.h"

using pd::test::ReadFile;
using pd::test::ScratchFolder;

namespace {

// Runs jobs with the home in a scratch folder, so error.log can be read back.
class RunnerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedHome_ = pd::base::ProgramHome();
    pd::base::SetProgramHome(scratch_.Path().string());
  }
  void TearDown() override { pd::base::SetProgramHome(savedHome_); }

  std::string ErrorLog() const { return ReadFile(scratch_.Path() / "error.log"); }

  // A job that notes each step it runs in `trace`.
  pd::base::Job TracingJob(std::vector<std::string>& trace, std::function<bool()> work) {
    pd::base::Job job;
    job.prepare = [&trace] { trace.push_back("prepare"); };
    job.work = [&trace, work] {
      trace.push_back("work");
      return work();
    };
    job.error = [&trace] { trace.push_back("error"); };
    job.finish = [&trace] { trace.push_back("finish"); };
    return job;
  }

  ScratchFolder scratch_;

 private:
  std::string savedHome_;
};

TEST_F(RunnerTest, StepsRunInOrderAndErrorOnlyOnFailure) {
  struct Case {
    bool workResult;
    bool withErrorStep;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {true, true, {"prepare", "work", "finish"}},
      {false, true, {"prepare", "work", "error", "finish"}},
      {false, false, {"prepare", "work", "finish"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> trace;
    pd::base::Job job = TracingJob(trace, [&c] { return c.workResult; });
    if (!c.withErrorStep) job.error = nullptr;
    EXPECT_EQ(pd::base::RunJobHere(job), c.workResult);
    EXPECT_EQ(trace, c.expected);
  }
  EXPECT_EQ(ErrorLog(), "") << "expected failures are not logged";
}

TEST_F(RunnerTest, StartOfARunClearsTheLastMessage) {
  pd::base::SetLastRunMessage("left over");
  pd::base::Job job;
  job.work = [] {
    EXPECT_EQ(pd::base::LastRunMessage(), "");
    return true;
  };
  EXPECT_TRUE(pd::base::RunJobHere(job));
}

TEST_F(RunnerTest, ExceptionInWorkIsReportedAndFinishStillRuns) {
  std::vector<std::string> trace;
  pd::base::Job job = TracingJob(trace, []() -> bool { throw std::runtime_error("磁盘已满"); });

  EXPECT_FALSE(pd::base::RunJobHere(job));

  EXPECT_EQ(trace, (std::vector<std::string>{"prepare", "work", "finish"}));
  EXPECT_EQ(pd::base::LastRunMessage(), "对不起，操作失败：磁盘已满");
  const std::string log = ErrorLog();
  EXPECT_NE(log.find(" | "), std::string::npos);
  EXPECT_NE(log.find("Exception class: std::runtime_error"), std::string::npos) << log;
  EXPECT_NE(log.find("Exception message: 磁盘已满"), std::string::npos) << log;
  // The call stack goes to stack.log, one line per exception.
  const std::string stack = ReadFile(scratch_.Path() / "stack.log");
  EXPECT_NE(stack.find(" | std::runtime_error: 磁盘已满 | "), std::string::npos) << stack;
  EXPECT_EQ(std::count(stack.begin(), stack.end(), '\n'), 1) << stack;
}

TEST_F(RunnerTest, ExceptionInOtherStepsIsReportedToo) {
  struct Case {
    const char* throwingStep;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"error", {"prepare", "work", "error", "finish"}},
      {"prepare", {"prepare", "finish"}},
      {"finish", {"prepare", "work", "error", "finish"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.throwingStep);
    std::vector<std::string> trace;
    const std::string step = c.throwingStep;
    pd::base::Job job = TracingJob(trace, [] { return false; });
    auto thrower = [&trace, step] {
      trace.push_back(step);
      throw std::logic_error("坏了: " + step);
    };
    (step == "error" ? job.error : step == "prepare" ? job.prepare : job.finish) = thrower;

    EXPECT_FALSE(pd::base::RunJobHere(job));
    EXPECT_EQ(trace, c.expected);
    EXPECT_EQ(pd::base::LastRunMessage(), "对不起，操作失败：坏了: " + step);
    EXPECT_NE(ErrorLog().find("Exception message: 坏了: " + step), std::string::npos);
  }
}

TEST_F(RunnerTest, PrepareAndFinishGoThroughTheUiFunction) {
  bool onUi = false;
  int syncCalls = 0;
  pd::base::SyncToUi syncToUi = [&](const std::function<void()>& step) {
    ++syncCalls;
    onUi = true;
    step();
    onUi = false;
  };
  std::vector<std::string> trace;
  pd::base::Job job;
  job.prepare = [&] { trace.push_back(onUi ? "prepare on ui" : "prepare elsewhere"); };
  job.work = [&] {
    trace.push_back(onUi ? "work on ui" : "work elsewhere");
    return false;
  };
  job.error = [&] { trace.push_back(onUi ? "error on ui" : "error elsewhere"); };
  job.finish = [&] { trace.push_back(onUi ? "finish on ui" : "finish elsewhere"); };

  EXPECT_FALSE(pd::base::RunJobSteps(job, syncToUi));
  EXPECT_EQ(syncCalls, 2);
  EXPECT_EQ(trace, (std::vector<std::string>{"prepare on ui", "work elsewhere", "error elsewhere",
                                             "finish on ui"}));
}

TEST_F(RunnerTest, WorkerRunsTheWorkOnItsOwnThread) {
  const std::thread::id caller = std::this_thread::get_id();
  std::vector<std::thread::id> syncedFrom;
  std::thread::id workThread;
  bool finished = false;
  pd::base::Job job;
  job.work = [&] {
    workThread = std::this_thread::get_id();
    return true;
  };
  job.finish = [&] { finished = true; };
  pd::base::SyncToUi syncToUi = [&](const std::function<void()>& step) {
    syncedFrom.push_back(std::this_thread::get_id());
    step();
  };

  pd::base::JobHandle handle = pd::base::RunJobOnWorker(job, syncToUi);
  EXPECT_TRUE(handle.Wait());

  EXPECT_TRUE(handle.Done());
  EXPECT_TRUE(finished);
  EXPECT_NE(workThread, caller);
  ASSERT_EQ(syncedFrom.size(), 1u);
  EXPECT_EQ(syncedFrom[0], workThread);
}

TEST_F(RunnerTest, WorkerExceptionIsReportedAsFromAThread) {
  pd::base::Job job;
  job.work = []() -> bool { throw std::runtime_error("线程里出错"); };
  pd::base::JobHandle handle = pd::base::RunJobOnWorker(job, nullptr);
  EXPECT_FALSE(handle.Wait());
  EXPECT_EQ(pd::base::LastRunMessage(), "对不起，操作失败：线程里出错");
  EXPECT_NE(ErrorLog().find("\r\nThread: "), std::string::npos);
}

TEST_F(RunnerTest, LogErrorAppendsDatedLinesOrFallsBackToStderr) {
  pd::base::LogError("first");
  pd::base::LogError("second");
  const std::string log = ErrorLog();
  EXPECT_LT(log.find(" | first\n"), log.find(" | second\n"));
  EXPECT_EQ(log.find(" | "), 19u) << "starts with YYYY-MM-DD hh:mm:ss";

  pd::base::SetProgramHome("");
  ::testing::internal::CaptureStderr();
  pd::base::LogError("no home yet");
  EXPECT_NE(::testing::internal::GetCapturedStderr().find(" | no home yet"), std::string::npos);
}

}  // namespace
