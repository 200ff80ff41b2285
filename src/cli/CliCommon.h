// Shared pieces of the command-line program's commands.
#pragma once

#include <CLI/CLI.hpp>
#include <string>

namespace pd::cli {

// Exit codes: 0 done, 1 a check that found a fault, 2 bad input.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFound = 1;
inline constexpr int kExitBadInput = 2;

// Each command stores its result here when its callback runs.
struct CommandResult {
  int code = kExitOk;
};

void RegisterModelCommands(CLI::App& app, CommandResult& result);
void RegisterResultsCommands(CLI::App& app, CommandResult& result);
void RegisterConstructCommands(CLI::App& app, CommandResult& result);
void RegisterFilterCommands(CLI::App& app, CommandResult& result);

}  // namespace pd::cli
