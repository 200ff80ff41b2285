#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

#include "cli/CliCommon.h"

namespace {

size_t EditDistance(const std::string& a, const std::string& b) {
  std::vector<size_t> row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    size_t diagonal = row[0];
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      const size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

// A word where a command is expected that names none: says so (with the
// nearest command when one is close) instead of "a subcommand is required".
bool ReportUnknownCommand(CLI::App& app, int argc, char** argv) {
  CLI::App* current = &app;
  std::string path;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--") return false;
    if (arg.starts_with("-")) {
      if (current == &app && arg == "--home") {
        ++i;  // its value
      } else if (arg.find('=') == std::string::npos) {
        // The value of an option of the command reached so far.
        const CLI::Option* option = current->get_option_no_throw(arg);
        if (option != nullptr && option->get_expected_min() > 0) ++i;
      }
      continue;
    }
    const std::vector<CLI::App*> commands = current->get_subcommands([](CLI::App*) { return true; });
    if (commands.empty()) return false;  // a command's own arguments
    CLI::App* found = nullptr;
    std::string nearest;
    size_t best = 3;
    for (CLI::App* command : commands) {
      if (command->check_name(arg)) found = command;
      const size_t distance = EditDistance(arg, command->get_name());
      if (distance < best) {
        best = distance;
        nearest = command->get_name();
      }
    }
    if (found == nullptr) {
      std::cerr << "pooldesk-cli: unknown command '" << path << arg << "'";
      if (!nearest.empty()) std::cerr << "; did you mean '" << path << nearest << "'?";
      std::cerr << "\nRun pooldesk-cli " << path << "--help for the commands.\n";
      return true;
    }
    current = found;
    path += arg + " ";
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"PoolDesk command line: the engine of the football pools desktop tool"};
  app.require_subcommand(1);
  app.add_option("--home", pd::cli::HomeOption(), "program home folder (else $POOLDESK_HOME, else the XDG data folder)");

  pd::cli::CommandResult result;
  pd::cli::RegisterModelCommands(app, result);
  pd::cli::RegisterResultsCommands(app, result);
  pd::cli::RegisterConstructCommands(app, result);
  pd::cli::RegisterFilterCommands(app, result);
  pd::cli::RegisterDbCommands(app, result);
  pd::cli::RegisterShrinkCommands(app, result);
  pd::cli::RegisterPrizeCommands(app, result);
  pd::cli::RegisterUpdateCommands(app, result);
  pd::cli::RegisterCloudCommands(app, result);

  if (ReportUnknownCommand(app, argc, argv)) return pd::cli::kExitBadInput;
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    const int code = app.exit(e);
    return code == 0 ? pd::cli::kExitOk : pd::cli::kExitBadInput;
  }
  return result.code;
}
