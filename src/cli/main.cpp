#include <iostream>
#include <string>
#include <vector>

#include "cli/CliCommon.h"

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

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    const int code = app.exit(e);
    return code == 0 ? pd::cli::kExitOk : pd::cli::kExitBadInput;
  }
  return result.code;
}
