// Shared pieces of the command-line program's commands.
#pragma once

#include <CLI/CLI.hpp>
#include <optional>
#include <string>

#include "base/ProgramHome.h"

namespace pd {
class TChipStream;
class TdmLottery;
namespace base {
struct TConfig;
}
namespace net {
struct TFeedAccess;
}
}

namespace pd::cli {

// Exit codes: 0 done, 1 a check that found a fault, 2 bad input.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFound = 1;
inline constexpr int kExitBadInput = 2;

// The program's texts break lines with CR LF or a lone CR; a terminal wants LF.
inline std::string PlainLines(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      out += '\n';
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

// Each command stores its result here when its callback runs.
struct CommandResult {
  int code = kExitOk;
};

void RegisterModelCommands(CLI::App& app, CommandResult& result);
void RegisterResultsCommands(CLI::App& app, CommandResult& result);
void RegisterConstructCommands(CLI::App& app, CommandResult& result);
void RegisterFilterCommands(CLI::App& app, CommandResult& result);
void RegisterPrizeCommands(CLI::App& app, CommandResult& result);
void RegisterDbCommands(CLI::App& app, CommandResult& result);
void RegisterShrinkCommands(CLI::App& app, CommandResult& result);
void RegisterUpdateCommands(CLI::App& app, CommandResult& result);
// The home, its settings and the data service they name (or `server`);
// false with the exit code set when the home cannot be used.
bool PrepareFeed(const std::string& server, base::TConfig& config, net::TFeedAccess& feed, int& code);
void RegisterCloudCommands(CLI::App& app, CommandResult& result);

// The global "--home" option as given; empty when it was not given.
inline std::string& HomeOption() {
  static std::string home;
  return home;
}

// Resolves the program home (--home, else $POOLDESK_HOME, else the XDG data
// folder), creates it when missing and makes it the current one. Only commands
// that need files of the home call it.
inline bool PrepareHome(std::string& message) {
  const std::string& home = HomeOption();
  return base::PrepareProgramHome(home.empty() ? std::nullopt : std::optional<std::string>(home), message);
}

// Loads a result file by its extension; a missing or damaged file is bad
// input (message on stderr, `code` set).
bool LoadResultFile(const std::string& file, TChipStream& set, int& code);
bool SaveResultFile(const std::string& file, TChipStream& set, int& code);

// The folder of the matrix library: the --matrix option when given, else
// "Matrix" in the program home, which gets the shipped library on first use.
bool MatrixFolderFor(const std::string& option, std::string& folder, std::string& message);

// Opens (upgrading) the lottery database of the program home; a failure is
// told on stderr and sets `code`. Only with `create` is a missing database
// made: otherwise that is bad input, with a message naming the path.
bool OpenDb(TdmLottery& dm, int& code, bool create = false);

// An --odds value: the odds text of a ".pl" file when it names one, else the text itself.
// Empty stays empty; any other text must be a whole odds text (false with the message).
bool OddsOption(const std::string& value, std::string& text, std::string& message);

}  // namespace pd::cli
