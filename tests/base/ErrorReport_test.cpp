#include "base/ErrorReport.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

const std::string kHint =
    "程序运行过程中出现异常，建议重新启动应用程序,\r\n"
    "如依然出现请检查过滤条件是否有误(可清空勾选过滤条件重新开软件).\r\n\r\n";

TEST(ExceptionMessageText, EndsWithADotAndUsesCrLf) {
  const std::pair<std::string, std::string> cases[] = {
      {"磁盘已满", "磁盘已满."},
      {"磁盘已满.", "磁盘已满."},
      {"", "."},
      {"a\nb", "a\r\nb."},
      {"a\r\nb\nc\rd.", "a\r\nb\r\nc\r\nd."},
      {"a\n\nb", "a\r\n\r\nb."},
      {"a\r\r\nb", "a\r\n\r\nb."},
  };
  for (const auto& [message, expected] : cases)
    EXPECT_EQ(pd::base::ExceptionMessageText(message), kHint + expected) << message;
}

TEST(ExceptionDialogTitle, AddsTheExceptionSuffix) {
  EXPECT_EQ(pd::base::ExceptionDialogTitle("澜拓胜负彩 1.6"), "澜拓胜负彩 1.6 - 程序异常");
}

pd::base::ExceptionInfo SampleInfo() {
  pd::base::ExceptionInfo info;
  info.applicationTitle = "澜拓胜负彩 1.6";
  info.programFile = "/usr/bin/pooldesk";
  info.exceptionClass = "std::runtime_error";
  info.exceptionMessage = "first line\nsecond line";
  info.address = reinterpret_cast<const void*>(0x1234);
  info.activeControls = {"frmMain", "  btnFilter"};
  return info;
}

TEST(DetailsReport, HasItsSectionsInOrder) {
  pd::base::ExceptionInfo info = SampleInfo();
  info.display = pd::base::DisplayInfo{1920, 1080, 32};
  const std::string report = pd::base::DetailsReport(info);

  const std::string separator(78, '-');
  const std::vector<std::string> inOrder = {
      separator + "\r\nException log with detailed tech info. Generated on ",
      "You may send it to the application vendor, helping him to understand what had happened.",
      "\r\n Application title: 澜拓胜负彩 1.6\r\n Application file: /usr/bin/pooldesk\r\n" +
          separator,
      "\r\nException class: std::runtime_error\r\nException message: first line\r\nsecond line"
      "\r\nException address: 0x1234\r\n" +
          separator,
      "\r\nException stack\r\n",
      "\r\nCall stack for main thread\r\n",
      "\r\nMain thread ID = ",
      "\r\nException thread ID = ",
      "\r\nOperating system: ",
      "\r\nProcessor: ",
      "\r\nMemory: ",
      "\r\nDisplay  : 1920x1080 pixels, 32 bpp\r\n",
      "\r\nList of loaded modules:\r\n",
      "\r\nUnit versioning information:\r\nPoolDesk " POOLDESK_VERSION,
      "\r\nActive Controls hierarchy:\r\nfrmMain\r\n  btnFilter",
  };
  std::size_t at = 0;
  for (const std::string& part : inOrder) {
    const std::size_t found = report.find(part, at);
    ASSERT_NE(found, std::string::npos) << "missing or out of order: " << part << "\n" << report;
    at = found + part.size();
  }
  EXPECT_EQ(report.find("Thread: "), std::string::npos);
  // Every line break is CR LF.
  for (std::size_t i = 0; i < report.size(); ++i) {
    if (report[i] == '\n') {
      ASSERT_EQ(report[i - 1], '\r') << "at " << i;
    }
  }
}

TEST(DetailsReport, ThreadExceptionShowsTheThreadInsteadOfTheAddress) {
  pd::base::ExceptionInfo info = SampleInfo();
  info.fromThread = true;
  info.threadId = 4242;
  const std::string report = pd::base::DetailsReport(info);
  EXPECT_NE(report.find("\r\nThread: 4242\r\n"), std::string::npos);
  EXPECT_NE(report.find("\r\nException thread ID = 4242\r\n"), std::string::npos);
  EXPECT_EQ(report.find("Exception address:"), std::string::npos);
  EXPECT_EQ(report.find("Display  :"), std::string::npos) << "only when the GUI supplies it";
}

TEST(DescribeCurrentException, ReadsTheExceptionBeingHandled) {
  pd::base::ExceptionInfo info;
  try {
    throw std::out_of_range("第15场不存在");
  } catch (...) {
    info = pd::base::DescribeCurrentException();
  }
  EXPECT_EQ(info.exceptionClass, "std::out_of_range");
  EXPECT_EQ(info.exceptionMessage, "第15场不存在");
  EXPECT_FALSE(info.fromThread);
  EXPECT_FALSE(info.stack.empty());

  std::thread([&info] {
    try {
      throw 42;
    } catch (...) {
      info = pd::base::DescribeCurrentException();
    }
  }).join();
  EXPECT_EQ(info.exceptionClass, "int");
  EXPECT_TRUE(info.fromThread);
  EXPECT_NE(info.threadId, pd::base::MainThreadId());
}

}  // namespace
