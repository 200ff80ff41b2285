#include "base/Progress.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

namespace {

// Records what a sink was asked to show.
class RecordingSink : public pd::base::IProgressSink {
 public:
  void SetMaximum(std::int64_t maximum) override { maximum_ = maximum; }
  std::int64_t Maximum() const override { return maximum_; }
  std::int64_t Position() const override { return position_; }
  void SetText(const std::string& text) override { text_ = text; }
  const std::string& Text() const { return text_; }

 protected:
  void ApplyPosition(std::int64_t position) override { position_ = position; }

 private:
  std::int64_t maximum_ = 0;
  std::int64_t position_ = 0;
  std::string text_;
};

TEST(ProgressSink, PositionZeroClearsTheCancelFlagForEverySink) {
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> notATerminal(std::tmpfile(), std::fclose);
  ASSERT_TRUE(notATerminal);
  RecordingSink recording;
  pd::base::NullProgress null;
  pd::base::TerminalProgress terminal(notATerminal.get());
  for (pd::base::IProgressSink* sink : {static_cast<pd::base::IProgressSink*>(&recording),
                                       static_cast<pd::base::IProgressSink*>(&null),
                                       static_cast<pd::base::IProgressSink*>(&terminal)}) {
    sink->SetMaximum(10);
    pd::base::CancelFlag() = true;
    sink->SetPosition(4);
    EXPECT_TRUE(pd::base::CancelFlag()) << "only position 0 clears it";
    EXPECT_EQ(sink->Position(), 4);
    sink->SetPosition(0);
    EXPECT_FALSE(pd::base::CancelFlag());
    EXPECT_EQ(sink->Position(), 0);
    EXPECT_EQ(sink->Maximum(), 10);
  }
}

TEST(ProgressSink, ShowStepAsksToWait) {
  RecordingSink sink;
  sink.ShowStep("读取数据");
  EXPECT_EQ(sink.Text(), "正在读取数据，请稍等...");
}

TEST(TerminalProgress, StaysSilentWhenNotATerminal) {
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::tmpfile(), std::fclose);
  ASSERT_TRUE(file);
  {
    pd::base::TerminalProgress progress(file.get());
    progress.SetMaximum(3);
    progress.ShowStep("计算");
    for (int i = 0; i <= 3; ++i) progress.SetPosition(i);
  }
  EXPECT_EQ(std::ftell(file.get()), 0L);
}

TEST(TerminalProgress, BarShowsShareDone) {
  EXPECT_EQ(pd::base::TerminalProgress::BarLine(0, 0, ""), "[------------------------------]   0%");
  EXPECT_EQ(pd::base::TerminalProgress::BarLine(5, 10, "正在计算，请稍等..."),
            "[###############---------------]  50% 正在计算，请稍等...");
  EXPECT_EQ(pd::base::TerminalProgress::BarLine(12, 10, ""),
            "[##############################] 100%");
}

}  // namespace
