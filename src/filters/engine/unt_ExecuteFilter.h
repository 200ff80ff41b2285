// The filter run: every bet of the result set judged by the condition list;
// kept bets become the result set, deleted ones the deleted-bets set.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace pd::base {
class IProgressSink;
}

namespace pd {

class TChipStream;
class TFilterFactory;
class TUnDoList;

inline constexpr const char* kRunNoBetsMessage = "对不起，请先进行投注操作！";
inline constexpr const char* kRunNoFiltersMessage = "对不起，请先设置过滤条件！";
inline constexpr const char* kRunPrepareFailedMessage = "过滤条件设置错误，过滤操作被取消！";
inline constexpr const char* kRunCancelledMessage = "过滤操作被取消！";

struct TFilterRunOptions {
  // The question for a filter that fails to prepare; Yes goes on.
  std::function<bool(const std::string& question)> ask;
  base::IProgressSink* progress = nullptr;
  TUnDoList* undo = nullptr;
  // Judge on this many threads (the outcome is the same for any number).
  int threads = 1;
};

struct TFilterRunResult {
  bool ran = false;        // the bets were judged to the end
  bool refused = false;    // a reason not to run (always shown)
  bool cancelled = false;
  bool backedUp = false;   // an undo copy was taken
  std::string summary;     // shown when the user wants run summaries
  int64_t before = 0;
  int64_t after = 0;
  int64_t deleted = 0;
  double seconds = 0;
};

// The whole run. The factory is already filled; current and deleted are the
// main window's two sets.
TFilterRunResult RunFilter(TChipStream& current, TChipStream& deleted, TFilterFactory& factory,
                           const TFilterRunOptions& options);

// "%.8g" of the seconds, as the summary shows them.
std::string FormatSeconds(double seconds);

}  // namespace pd
