#include "base/ErrorReport.h"

#include <cxxabi.h>
#include <execinfo.h>
#include <link.h>
#include <sys/sysinfo.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <fstream>
#include <memory>
#include <mutex>
#include <typeinfo>
#include <utility>

namespace pd::base {

namespace {

const std::string kCrLf = "\r\n";
const std::string kSeparator(78, '-');

std::mutex titleMutex;
std::string applicationTitle = "PoolDesk";

// Lone LF and lone CR both become CR LF; CR LF stays as it is.
std::string NormaliseLineBreaks(const std::string& text) {
  std::string result;
  result.reserve(text.size() + 8);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r') {
      result += kCrLf;
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else if (c == '\n') {
      result += kCrLf;
    } else {
      result += c;
    }
  }
  return result;
}

// A backtrace_symbols line looks like "module(mangled+0x1f) [0x4005d2]";
// only the part between "(" and "+" needs demangling.
std::string ReadableFrame(const char* symbol) {
  std::string frame = symbol;
  const std::size_t open = frame.find('(');
  const std::size_t plus = frame.find('+', open == std::string::npos ? 0 : open);
  if (open == std::string::npos || plus == std::string::npos || plus == open + 1) return frame;
  const std::string mangled = frame.substr(open + 1, plus - open - 1);
  return frame.substr(0, open + 1) + Demangle(mangled.c_str()) + frame.substr(plus);
}

std::string ProcessorLine() {
  std::ifstream cpuinfo("/proc/cpuinfo");
  std::string model = "unknown";
  std::string flags;
  double mhz = 0;
  std::string line;
  auto value = [&line]() {
    const std::size_t colon = line.find(':');
    if (colon == std::string::npos) return std::string();
    const std::size_t start = line.find_first_not_of(" \t", colon + 1);
    return start == std::string::npos ? std::string() : line.substr(start);
  };
  auto key = [&line](const char* name) {
    return line.compare(0, std::char_traits<char>::length(name), name) == 0;
  };
  // The first processor speaks for all of them.
  while (std::getline(cpuinfo, line)) {
    if (line.empty()) break;
    if (key("model name"))
      model = value();
    else if (key("cpu MHz"))
      mhz = std::atof(value().c_str());
    else if (key("flags"))
      flags = " " + value() + " ";
  }
  // The full flag list runs to a hundred words; these are the ones that matter to us.
  static const std::array<std::pair<const char*, const char*>, 11> notable = {{
      {"mmx", "MMX"},
      {"sse", "SSE"},
      {"sse2", "SSE2"},
      {"pni", "SSE3"},
      {"ssse3", "SSSE3"},
      {"sse4_1", "SSE4.1"},
      {"sse4_2", "SSE4.2"},
      {"popcnt", "POPCNT"},
      {"avx", "AVX"},
      {"avx2", "AVX2"},
      {"avx512f", "AVX512F"},
  }};
  std::string features;
  for (const auto& [flag, shown] : notable) {
    if (flags.find(std::string(" ") + flag + " ") == std::string::npos) continue;
    if (!features.empty()) features += ' ';
    features += shown;
  }
  if (features.empty()) features = "no extensions";
  char text[512];
  std::snprintf(text, sizeof text, "Processor: %s, %s, %d MHz", model.c_str(), features.c_str(),
                static_cast<int>(mhz + 0.5));
  return text;
}

std::string OperatingSystemLine() {
  utsname names{};
  if (uname(&names) != 0) return "Operating system: unknown";
  return std::string("Operating system: ") + names.sysname + " " + names.release + ", build " +
         names.version + ", " + names.machine;
}

std::string MemoryLine() {
  struct sysinfo memory {};
  if (sysinfo(&memory) != 0) return "Memory: unknown";
  const unsigned long long unit = memory.mem_unit == 0 ? 1 : memory.mem_unit;
  const unsigned long long megabyte = 1024ull * 1024ull;
  char text[96];
  std::snprintf(text, sizeof text, "Memory: %d; free %d",
                static_cast<int>(memory.totalram * unit / megabyte),
                static_cast<int>(memory.freeram * unit / megabyte));
  return text;
}

std::vector<std::string> LoadedModules() {
  std::vector<std::string> modules;
  dl_iterate_phdr(
      [](dl_phdr_info* info, std::size_t, void* data) {
        auto* list = static_cast<std::vector<std::string>*>(data);
        // The program itself comes first and has no name here.
        if (info->dlpi_name == nullptr || info->dlpi_name[0] == '\0') {
          if (list->empty()) list->push_back(ProgramFile());
        } else {
          list->push_back(info->dlpi_name);
        }
        return 0;
      },
      &modules);
  return modules;
}

void AddLines(std::vector<std::string>& lines, const std::vector<std::string>& more) {
  lines.insert(lines.end(), more.begin(), more.end());
}

}  // namespace

std::string ApplicationTitle() {
  std::lock_guard lock(titleMutex);
  return applicationTitle;
}

void SetApplicationTitle(const std::string& title) {
  std::lock_guard lock(titleMutex);
  applicationTitle = title;
}

std::string ProgramFile() {
  std::string path(4096, '\0');
  const ssize_t length = readlink("/proc/self/exe", path.data(), path.size());
  if (length <= 0) return "unknown";
  path.resize(static_cast<std::size_t>(length));
  return path;
}

long CurrentThreadId() { return static_cast<long>(gettid()); }

long MainThreadId() { return static_cast<long>(getpid()); }

std::string Demangle(const char* name) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> readable(
      abi::__cxa_demangle(name, nullptr, nullptr, &status), std::free);
  return (status == 0 && readable) ? std::string(readable.get()) : std::string(name);
}

std::vector<std::string> CaptureStack(int skip) {
  std::array<void*, 64> addresses{};
  const int count = backtrace(addresses.data(), static_cast<int>(addresses.size()));
  std::unique_ptr<char*, void (*)(void*)> symbols(backtrace_symbols(addresses.data(), count),
                                                  std::free);
  std::vector<std::string> frames;
  if (!symbols) return frames;
  // Frame 0 is this function.
  for (int i = 1 + std::max(skip, 0); i < count; ++i)
    frames.push_back(ReadableFrame(symbols.get()[i]));
  return frames;
}

ExceptionInfo DescribeCurrentException() {
  ExceptionInfo info;
  info.applicationTitle = ApplicationTitle();
  info.programFile = ProgramFile();
  info.threadId = CurrentThreadId();
  info.fromThread = info.threadId != MainThreadId();
  info.time = std::chrono::system_clock::now();
  std::exception_ptr current = std::current_exception();
  if (!current) {
    info.exceptionClass = "(none)";
    info.exceptionMessage = "no exception is being handled";
  } else {
    try {
      std::rethrow_exception(current);
    } catch (const std::exception& error) {
      info.exceptionClass = Demangle(typeid(error).name());
      info.exceptionMessage = error.what();
      info.address = &error;
    } catch (...) {
      const std::type_info* type = abi::__cxa_current_exception_type();
      info.exceptionClass = type != nullptr ? Demangle(type->name()) : "(unknown)";
      info.exceptionMessage = "unknown exception";
    }
  }
  info.stack = CaptureStack(1);
  return info;
}

std::string FormatDateTime(std::chrono::system_clock::time_point time) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(time);
  std::tm local{};
  localtime_r(&seconds, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  return text;
}

std::string ExceptionMessageText(const std::string& message) {
  std::string text =
      "程序运行过程中出现异常，建议重新启动应用程序,\r\n"
      "如依然出现请检查过滤条件是否有误(可清空勾选过滤条件重新开软件).\r\n\r\n";
  text += NormaliseLineBreaks(message);
  if (text.back() != '.') text += '.';
  return text;
}

std::string ExceptionDialogTitle(const std::string& applicationTitle) {
  return applicationTitle + " - 程序异常";
}

std::string DetailsReport(const ExceptionInfo& info) {
  std::vector<std::string> lines;
  lines.push_back(kSeparator);
  lines.push_back("Exception log with detailed tech info. Generated on " +
                  FormatDateTime(info.time) + ".");
  lines.push_back(
      "You may send it to the application vendor, helping him to understand what had happened.");
  lines.push_back(" Application title: " + info.applicationTitle);
  lines.push_back(" Application file: " + info.programFile);
  lines.push_back(kSeparator);
  lines.push_back("Exception class: " + info.exceptionClass);
  lines.push_back("Exception message: " + NormaliseLineBreaks(info.exceptionMessage));
  if (info.fromThread) {
    lines.push_back("Thread: " + std::to_string(info.threadId));
  } else {
    char address[64];
    std::snprintf(address, sizeof address, "Exception address: %p", info.address);
    lines.push_back(address);
  }
  lines.push_back(kSeparator);

  lines.push_back("Exception stack");
  AddLines(lines, info.stack.empty() ? CaptureStack(1) : info.stack);
  lines.push_back("Call stack for main thread");
  if (CurrentThreadId() == MainThreadId())
    AddLines(lines, CaptureStack(1));
  else
    lines.push_back("(not available: this report was made on another thread)");
  lines.push_back("Main thread ID = " + std::to_string(MainThreadId()));
  lines.push_back("Exception thread ID = " +
                  std::to_string(info.threadId != 0 ? info.threadId : CurrentThreadId()));
  lines.push_back(kSeparator);

  lines.push_back("System information:");
  lines.push_back(OperatingSystemLine());
  lines.push_back(ProcessorLine());
  lines.push_back(MemoryLine());
  if (info.display) {
    char display[96];
    std::snprintf(display, sizeof display, "Display  : %dx%d pixels, %d bpp", info.display->width,
                  info.display->height, info.display->bitsPerPixel);
    lines.push_back(display);
  }
  lines.push_back(kSeparator);

  lines.push_back("List of loaded modules:");
  AddLines(lines, LoadedModules());
  lines.push_back(kSeparator);

  lines.push_back("Unit versioning information:");
  lines.push_back(std::string("PoolDesk ") + POOLDESK_VERSION);
  lines.push_back(kSeparator);

  lines.push_back("Active Controls hierarchy:");
  AddLines(lines, info.activeControls);

  std::string report;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) report += kCrLf;
    report += lines[i];
  }
  return report;
}

std::string ClipboardText(const ExceptionInfo& info) {
  return ExceptionMessageText(info.exceptionMessage) + kCrLf + DetailsReport(info);
}

}  // namespace pd::base
