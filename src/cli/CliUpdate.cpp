// pooldesk-cli update: what the program fetches from the data service.
#include <filesystem>
#include <iostream>
#include <memory>

#include "base/Config.h"
#include "base/Progress.h"
#include "base/unt_ExtIniFile.h"
#include "cli/CliCommon.h"
#include "construct/unt_ShrinkUnit.h"
#include "data/LotAdoDM.h"
#include "net/unt_Components.h"
#include "net/unt_DataUpdate.h"
#include "net/unt_SoftUpdate.h"
#include "net/unt_WebAccess.h"

namespace pd::cli {

namespace {

// One Options instance is shared by `update` and its subcommands. The odds subcommand binds --from
// and --to to the same fields, and `matrix` fills `yes`.
struct Options {
  std::string server;
  bool yes = false;
  std::string from, to;
};

// Unlike the results commands' Fail, this one passes the text through PlainLines and returns
// kExitFound.
int Fail(const std::string& message) {
  std::cerr << PlainLines(message) << '\n';
  return kExitFound;
}

bool Prepare(const Options& o, base::TConfig& config, net::TFeedAccess& feed, int& code) {
  return PrepareFeed(o.server, config, feed, code);
}

// Only a text of exactly ten characters, as in yyyy-mm-dd, is handed to ParseDbDateTime.
bool ParseDay(const std::string& text, TDateTime& day) {
  return text.size() == 10 && ParseDbDateTime(text, day);
}

}  // namespace

bool PrepareFeed(const std::string& server, base::TConfig& config, net::TFeedAccess& feed, int& code) {
  std::string message;
  if (!PrepareHome(message)) {
    std::cerr << message << '\n';
    code = kExitBadInput;
    return false;
  }
  // zc.ini is read only after PrepareHome has succeeded, since the file is looked up through
  // base::Path.
  const TExtIniFile ini(base::Path("zc.ini"));
  config = base::LoadConfig(ini);
  // --server takes precedence over the DataServer setting.
  feed.baseAddress = server.empty() ? config.dataServer : server;
  // A trailing slash is added so that relative paths can be appended. For example, "host/feed"
  // becomes "host/feed/". An empty address is left empty.
  if (!feed.baseAddress.empty() && !feed.baseAddress.ends_with('/')) feed.baseAddress += '/';
  feed.feedKeyHex = config.feedPublicKey;
  feed.options = net::TNetOptions::FromConfig(config);
  return true;
}

void RegisterUpdateCommands(CLI::App& app, CommandResult& result) {
  auto o = std::make_shared<Options>();
  auto* update = app.add_subcommand(
      "update", "fetch data from the data service (the DataServer setting or --server): without a command the issue "
                "data (issues, results, fixtures, odds, media picks)");
  // Zero or one subcommand: with none, this callback runs the issue-data update.
  update->require_subcommand(0, 1);
  // fallthrough lets options of `update`, such as --server, be given after a subcommand's name as
  // well.
  update->fallthrough();
  update->add_option("--server", o->server, "base address of the data service (else DataServer of zc.ini)");
  update->add_option("--from", o->from, "with --to: the issues closing in this range (yyyy-mm-dd) instead of "
                                        "what is missing");
  update->add_option("--to", o->to, "the end of the range (yyyy-mm-dd)");
  update->callback([o, update, &result] {
    // When a subcommand was named, its own callback does the work, and this one returns at once.
    if (!update->get_subcommands().empty()) return;
    base::TConfig config;
    net::TFeedAccess feed;
    if (!Prepare(*o, config, feed, result.code)) return;
    TDateTime from{}, to{};
    // Either neither day is given, or both must parse. For example, --from alone fails, because
    // ParseDay rejects the empty --to.
    if ((!o->from.empty() || !o->to.empty()) && (!ParseDay(o->from, from) || !ParseDay(o->to, to))) {
      std::cerr << "--from and --to go together, each as yyyy-mm-dd\n";
      result.code = kExitBadInput;
      return;
    }
    TdmLottery dm;
    if (!OpenDb(dm, result.code, true)) return;
    // The user store is opened with the configured passphrase. If it cannot be opened, the command
    // stops with the store's own error.
    const auto store = net::OpenUserStore(config.kvPassPhrase);
    if (!store->IsOpen()) {
      result.code = Fail(store->LastError());
      return;
    }
    const auto user = store->GetIniFile(net::kUserStoreName);
    net::TDataUpdate run(dm, *user, feed);
    // The range end is moved to the last second of the --to day (24 hours minus one second), so
    // that whole day is included.
    if (!o->from.empty()) run.SetRange(from, to + std::chrono::hours{24} - std::chrono::seconds{1});
    base::TerminalProgress progress;
    progress.SetText("正在下载期号开奖数据，请稍等...");
    std::string message;
    const bool ok = run.Run(&progress, message);
    progress.Finish();
    if (!ok) {
      result.code = Fail(message);
      return;
    }
    const net::TUpdateSummary& summary = run.Summary();
    // Summary type numbers are paired with their labels in printing order. A type missing from
    // `delivered` counts as 0.
    static const std::pair<int, const char*> kinds[] = {
        {1, "issue years"}, {2, "issue rows"}, {5, "fixtures"}, {4, "odds"}, {3, "media picks"}};
    int total = 0;
    for (const auto& [type, name] : kinds) {
      const auto found = summary.delivered.find(type);
      const int count = found == summary.delivered.end() ? 0 : found->second;
      total += count;
      std::cout << name << ": " << count << '\n';
    }
    std::cout << "statements: " << summary.statements << ", files: " << summary.files.size()
              << ", data stamp: " << summary.stamp << '\n';
    if (total == 0) std::cout << "nothing new\n";
  });

  auto* odds = update->add_subcommand("odds", "download the odds and media files of a date range (the file list "
                                              "of the data service)");
  // These bind the same fields as update's --from and --to, but here both are required.
  odds->add_option("--from", o->from, "first day, yyyy-mm-dd")->required();
  odds->add_option("--to", o->to, "last day, yyyy-mm-dd")->required();
  odds->callback([o, &result] {
    base::TConfig config;
    net::TFeedAccess feed;
    if (!Prepare(*o, config, feed, result.code)) return;
    TDateTime from{}, to{};
    if (!ParseDay(o->from, from) || !ParseDay(o->to, to)) {
      std::cerr << "--from and --to are days: yyyy-mm-dd\n";
      result.code = kExitBadInput;
      return;
    }
    TdmLottery dm;
    if (!OpenDb(dm, result.code, true)) return;
    const auto store = net::OpenUserStore(config.kvPassPhrase);
    const auto user = store->GetIniFile(net::kUserStoreName);
    // "yyyy-mm-dd" becomes "yyyymmdd" by taking characters 0-3, 5-6 and 8-9. ParseDay has already
    // ensured the length is 10.
    const auto compact = [](const std::string& day) { return day.substr(0, 4) + day.substr(5, 2) + day.substr(8, 2); };
    net::TOddsMediaResult outcome;
    std::string message;
    // This is called with the list of files to update; only its size is printed.
    const auto listed = [](const std::vector<std::string>& paths) {
      std::cout << "文件更新列表：" << paths.size() << '\n';
    };
    if (!net::RunOddsMediaUpdate(dm, *user, feed, compact(o->from), compact(o->to), listed, nullptr, nullptr, outcome,
                                 message)) {
      result.code = Fail(message);
      return;
    }
    for (const std::string& file : outcome.files) std::cout << file << '\n';
    // Files in `waiting` are printed with a note that they must be registered in the plug-in
    // manager.
    for (const std::string& file : outcome.waiting) std::cout << file << " (filter plug-in: register it in the "
                                                                         "plug-in manager to use it)\n";
    std::cout << "files: " << outcome.files.size() << ", statements: " << outcome.statements << '\n'
              << PlainLines(net::kOddsMediaDone) << '\n';
  });

  // Builds a callback for one server script. `result` is captured by reference and must outlive
  // parsing, like every other callback here.
  const auto script = [&result, o](const char* path, const char* failed, const char* done) {
    return [&result, o, path, failed, done] {
      base::TConfig config;
      net::TFeedAccess feed;
      if (!Prepare(*o, config, feed, result.code)) return;
      TdmLottery dm;
      if (!OpenDb(dm, result.code, true)) return;
      int executed = 0;
      std::string message;
      if (!net::RunScriptUpdate(dm, feed, path, nullptr, executed, message)) {
        result.code = Fail(message);
        return;
      }
      // A run that reports success but executed no statements still fails, with the script's own
      // failure text.
      if (executed < 1) {
        result.code = Fail(failed);
        return;
      }
      std::cout << "statements: " << executed << '\n' << PlainLines(done) << '\n';
    };
  };
  update->add_subcommand("rules", "run the lottery rules script of the data service (data/zc/LotRule.sql)")
      ->callback(script("data/zc/LotRule.sql", net::kRulesFailed, net::kRulesDone));
  update->add_subcommand("leagues", "bring in the league matches and scores (data/zc/match.sql)")
      ->callback(script("data/zc/match.sql", net::kLeaguesFailed, net::kLeaguesDone));

  auto* check = update->add_subcommand("check", "ask the data service for a newer release of the program (its "
                                                "signed update configuration); --download fetches and checks it");
  auto downloadTo = std::make_shared<std::string>();
  check->add_option("--download", *downloadTo, "folder to download a newer release into (never installed)");
  check->callback([o, downloadTo, &result] {
    base::TConfig config;
    net::TFeedAccess feed;
    if (!Prepare(*o, config, feed, result.code)) return;
    net::TUpdateOffer offer;
    std::string message;
    if (!net::FetchUpdateOffer(feed, offer, message)) {
      result.code = Fail(message);
      return;
    }
    // The offer is compared with this build's release date, not with its version string.
    const bool newer = net::IsNewer(offer, net::ReleaseDate());
    std::cout << "newest: " << offer.version << " (" << offer.time << ")\nthis build: " << net::kAppVersion << " ("
              << net::ReleaseDate() << ")\nnewer: " << (newer ? "yes" : "no") << '\n';
    if (!newer) {
      std::cout << PlainLines(net::kNoUpdate) << '\n';
      return;
    }
    if (!offer.page.empty()) std::cout << "page: " << offer.page << '\n';
    // Without --download, the command only reports the newer release.
    if (downloadTo->empty()) return;
    std::string path;
    if (!net::DownloadRelease(feed, offer, *downloadTo, path, message)) {
      result.code = Fail(message);
      return;
    }
    std::cout << "downloaded and verified: " << path << '\n';
  });

  auto* matrix = update->add_subcommand("matrix", "download the matrix library (Matrix.zip, signed by the feed) "
                                                  "into the home's Matrix folder when it is missing");
  matrix->add_flag("--yes", o->yes, "answer yes to the question (else the command only says that it is missing)");
  matrix->callback([o, &result] {
    base::TConfig config;
    net::TFeedAccess feed;
    if (!Prepare(*o, config, feed, result.code)) return;
    const std::string folder = MatrixFolderPath({});
    // Prints the question and the answer that --yes gives. Without --yes the answer is no, so a
    // missing library is reported but not fetched.
    const auto ask = [&o](const std::string& question) {
      std::cerr << question << (o->yes ? " 是\n" : " 否（用 --yes 下载）\n");
      return o->yes;
    };
    // Checked before EnsureMatrixLibrary runs, so the final line can tell an existing library from
    // a newly fetched one.
    const bool present = std::filesystem::is_regular_file(std::filesystem::path(folder) / "mtxa.dll");
    std::string message;
    if (!net::EnsureMatrixLibrary(folder, feed.baseAddress, config.feedPublicKey, feed.options, ask, message)) {
      // An empty message is not printed; the exit code alone reports the failure.
      if (!message.empty()) std::cerr << PlainLines(message) << '\n';
      result.code = kExitFound;
      return;
    }
    std::cout << (present ? "缩水库文件已存在：" : "缩水库文件已更新：") << folder << '\n';
  });
}

}  // namespace pd::cli
