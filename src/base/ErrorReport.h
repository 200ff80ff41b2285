#pragma once

// The texts of the exception dialog: the short message for the user and the
// detailed report they can copy and send back to us. No window here.

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace pd::base {

struct DisplayInfo {
  int width = 0;
  int height = 0;
  int bitsPerPixel = 0;
};

struct ExceptionInfo {
  std::string applicationTitle;
  std::string programFile;
  std::string exceptionClass;
  std::string exceptionMessage;
  bool fromThread = false;        // raised on a worker thread rather than the main one
  long threadId = 0;              // Linux thread id of the raising thread
  const void* address = nullptr;  // shown when not from a thread
  std::chrono::system_clock::time_point time = std::chrono::system_clock::now();
  // Frames captured where the exception was caught; captured by the report if empty.
  std::vector<std::string> stack;
  // Filled in by the GUI, which alone knows about screens and widgets.
  std::optional<DisplayInfo> display;
  std::vector<std::string> activeControls;
};

// Title used in error reports; the GUI sets its window title here at start.
std::string ApplicationTitle();
void SetApplicationTitle(const std::string& title);

// Full path of the running program.
std::string ProgramFile();

// Linux thread ids: the caller's, and the main thread's (same as the process id).
long CurrentThreadId();
long MainThreadId();

// Demangled frames of the caller's stack, skipping `skip` innermost frames
// besides this function itself.
std::vector<std::string> CaptureStack(int skip = 0);

// Readable form of a mangled C++ name; the name itself when it cannot be read.
std::string Demangle(const char* name);

// Describes the exception being handled: call only inside a catch block.
// Fills class, message, thread or address, time, title, program and stack.
ExceptionInfo DescribeCurrentException();

// "YYYY-MM-DD hh:mm:ss" in local time.
std::string FormatDateTime(std::chrono::system_clock::time_point time);

// The fixed hint to the user, then the message ending with "." and with every
// line break made CR LF.
std::string ExceptionMessageText(const std::string& message);

std::string ExceptionDialogTitle(const std::string& applicationTitle);

// The technical report, lines joined with CR LF.
std::string DetailsReport(const ExceptionInfo& info);

// What the dialog's "copy" button puts on the clipboard.
std::string ClipboardText(const ExceptionInfo& info);

}  // namespace pd::base
