// pooldesk-cli update: what the program fetches from the data service.
#include <filesystem>
#include <iostream>
#include <memory>

#include "base/Config.h"
#include "base/unt_ExtIniFile.h"
#include "cli/CliCommon.h"
#include "construct/unt_ShrinkUnit.h"
#include "net/unt_Components.h"
#include "net/unt_WebAccess.h"

namespace pd::cli {

void RegisterUpdateCommands(CLI::App& app, CommandResult& result) {
  auto* update = app.add_subcommand("update", "fetch data from the data service (the DataServer setting or --server)");
  update->require_subcommand(1);

  struct Options {
    std::string server;
    bool yes = false;
  };
  auto o = std::make_shared<Options>();
  auto* matrix = update->add_subcommand("matrix", "download the matrix library (Matrix.zip, signed by the feed) "
                                                  "into the home's Matrix folder when it is missing");
  matrix->add_option("--server", o->server, "base address of the data service (else DataServer of zc.ini)");
  matrix->add_flag("--yes", o->yes, "answer yes to the question (else the command only says that it is missing)");
  matrix->callback([o, &result] {
    std::string message;
    if (!PrepareHome(message)) {
      std::cerr << message << '\n';
      result.code = kExitBadInput;
      return;
    }
    const TExtIniFile ini(base::Path("zc.ini"));
    const base::TConfig config = base::LoadConfig(ini);
    const std::string server = o->server.empty() ? config.dataServer : o->server;
    const std::string folder = MatrixFolderPath({});
    const auto ask = [&o](const std::string& question) {
      std::cerr << question << (o->yes ? " 是\n" : " 否（用 --yes 下载）\n");
      return o->yes;
    };
    const bool present = std::filesystem::is_regular_file(std::filesystem::path(folder) / "mtxa.dll");
    if (!net::EnsureMatrixLibrary(folder, server, config.feedPublicKey, net::TNetOptions::FromConfig(config), ask,
                                  message)) {
      if (!message.empty()) std::cerr << PlainLines(message) << '\n';
      result.code = kExitFound;
      return;
    }
    std::cout << (present ? "缩水库文件已存在：" : "缩水库文件已更新：") << folder << '\n';
  });
}

}  // namespace pd::cli
