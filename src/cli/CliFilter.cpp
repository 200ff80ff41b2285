// pooldesk-cli filter and judge: a scheme's conditions over a result file, or
// over one bet with every line shown.
#include <algorithm>
#include <filesystem>
#include <thread>
#include <iostream>
#include <memory>
#include <string>

#include "base/Progress.h"
#include "cli/CliCommon.h"
#include "base/unt_ExtIniFile.h"
#include "filters/engine/unt_DllFilter.h"
#include "filters/engine/unt_ExecuteFilter.h"
#include "filters/engine/unt_Filter_Factory.h"
#include "model/unt_AChipFunc.h"
#include "results/unt_ChipStream.h"

namespace pd::cli {
namespace {

// Plug-in filters a scheme names are the ones registered in the home's
// "zc.ini" (nothing is created when the home has none).
void UseRegisteredPlugins() {
  // The home is resolved but, unlike PrepareHome, it is neither created nor entered.
  const std::string& option = HomeOption();
  const std::string home = base::ResolveHomeFolder(option.empty() ? std::nullopt : std::optional<std::string>(option));
  // With no home, or no zc.ini in it, nothing is registered and no file is created.
  if (home.empty() || !std::filesystem::is_regular_file(std::filesystem::path(home) / "zc.ini")) return;
  // A program home that is already set is kept.
  if (base::ProgramHome().empty()) base::SetProgramHome(home);
  // This function-local static is built on the first call that gets this far and lives for the
  // rest of the process, so the pointer given to SetPluginSettings stays valid; later calls reuse
  // the first home's file.
  static TExtIniFile settings((std::filesystem::path(home) / "zc.ini").string(), false);
  SetPluginSettings(&settings);
}

bool LoadScheme(const std::string& scheme, TFilterFactory& factory, int& code) {
  // The plug-in settings are set before loading so the plug-in filters a scheme names can be
  // found.
  UseRegisteredPlugins();
  std::string message;
  if (!factory.LoadFromFile(scheme, message)) {
    std::cerr << scheme << ": " << PlainLines(message) << '\n';
    // A scheme that fails to load is bad input, exit 2.
    code = kExitBadInput;
    return false;
  }
  return true;
}

// --yes and --no answer the question about a condition that fails to prepare;
// without either the run stops there.
std::function<bool(const std::string&)> Answer(bool yes, bool no) {
  // The question and the chosen answer are echoed to stderr; the answer is yes only with --yes and
  // without --no, so with neither flag it is no and the run stops there.
  return [yes, no](const std::string& question) {
    std::cerr << question << (yes ? " 是\n" : " 否\n");
    return yes && !no;
  };
}

}  // namespace

void RegisterFilterCommands(CLI::App& app, CommandResult& result) {
  {
    struct Options {
      std::string scheme, in, out, deleted;
      bool yes = false, no = false;
      // Every core by default: the kept and deleted sets are the same for any number.
      int threads = static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
    };
    auto o = std::make_shared<Options>();
    auto* cmd = app.add_subcommand("filter", "filter a result file by the conditions of a scheme");
    cmd->add_option("--scheme", o->scheme, "scheme file (.zcp) with sections 过滤 and 容错")->required();
    cmd->add_option("IN", o->in, "result file to filter")->required();
    cmd->add_option("-o,--output", o->out, "result file for the kept bets")->required();
    cmd->add_option("--deleted", o->deleted, "result file for the deleted bets");
    auto* yes = cmd->add_flag("--yes", o->yes, "go on when a condition cannot be prepared");
    // excludes makes giving --yes and --no together a parse error.
    cmd->add_flag("--no", o->no, "stop when a condition cannot be prepared (the default)")->excludes(yes);
    cmd->add_option("--threads", o->threads, "judge on this many threads (default: every core)")->check(CLI::Range(1, 8));
    cmd->callback([o, &result] {
      TFilterFactory factory;
      // The scheme is loaded first, so a bad scheme fails before the result file is read.
      if (!LoadScheme(o->scheme, factory, result.code)) return;
      std::error_code ec;
      TChipStream current, deleted;
      // A path that is no regular file never reaches the loader, so LastError stays empty and the
      // not-found text is shown instead.
      if (!std::filesystem::is_regular_file(o->in, ec) || current.LoadFromResultFile(o->in) < 0) {
        std::cerr << (current.LastError().empty() ? "对不起，文件 " + o->in + " 不存在！" : PlainLines(current.LastError()))
                  << '\n';
        result.code = kExitBadInput;
        return;
      }
      base::TerminalProgress progress;
      TFilterRunOptions options;
      options.ask = Answer(o->yes, o->no);
      options.progress = &progress;
      options.threads = o->threads;
      // RunFilter leaves the kept bets in current and puts the removed ones in deleted.
      const TFilterRunResult run = RunFilter(current, deleted, factory, options);
      progress.Finish();
      // When the run did not take place, the summary says why, and the exit code is 1.
      if (!run.ran) {
        std::cerr << PlainLines(run.summary) << '\n';
        result.code = kExitFound;
        return;
      }
      // The deleted set is written only when --deleted names a file; when both writes could fail,
      // the error of current is shown first.
      if (current.SaveToResultFile(o->out) < 0 || (!o->deleted.empty() && deleted.SaveToResultFile(o->deleted) < 0)) {
        std::cerr << PlainLines(current.LastError().empty() ? deleted.LastError() : current.LastError()) << '\n';
        result.code = kExitFound;
        return;
      }
      std::cout << PlainLines(run.summary) << '\n';
    });
  }
  {
    struct Options {
      std::string scheme, bet;
      bool yes = false;
    };
    auto o = std::make_shared<Options>();
    auto* cmd = app.add_subcommand("judge", "judge one bet by a scheme, every condition line shown");
    cmd->add_option("--scheme", o->scheme, "scheme file (.zcp)")->required();
    cmd->add_option("BET", o->bet, "single bet of 14 codes")->required();
    cmd->add_flag("--yes", o->yes, "go on when a condition cannot be prepared");
    cmd->callback([o, &result] {
      // The bet is checked before the scheme is loaded, so a bad bet never touches the plug-ins.
      if (!TAChipFunc::IsSingleBetStr(o->bet)) {
        std::cerr << "对不起，所设置的投注结果错误，请重新设置！\n\n请按数字格式输入一个单式投注结果，例如：\n● 31031031031031\n";
        result.code = kExitBadInput;
        return;
      }
      TFilterFactory factory;
      if (!LoadScheme(o->scheme, factory, result.code)) return;
      if (factory.Count() == 0) {
        std::cerr << kRunNoFiltersMessage << '\n';
        result.code = kExitFound;
        return;
      }
      // judge has no --no flag, so a condition that cannot be prepared stops the run unless --yes
      // is given.
      if (!factory.PrepareAll(Answer(o->yes, false))) {
        std::cerr << kRunPrepareFailedMessage << '\n';
        result.code = kExitFound;
        return;
      }
      TCurBet bet;
      // The 14 codes are turned into the binary form that the filters judge.
      bet.Set(TAChipFunc::PadStrToBinChipF(o->bet));
      for (const auto& f : factory.Filters) {
        TDebugResult detail;
        // Each filter is judged on its own with its line-by-line detail; the verdict of the whole
        // scheme comes after the loop.
        JudgeDetailed(*f, bet, true, detail);
        std::cout << "[" << f->Name << "]\n";
        for (const auto& item : detail.Items)
          std::cout << "  " << item.Text << '\t' << item.Value << '\t' << item.State << '\n';
        std::cout << "  被滤除次数 " << detail.Errors << "  结果 " << detail.Result << '\n';
      }
      // A true result from JudgeBet prints the first word and a false one the second.
      std::cout << (factory.JudgeBet(bet) ? "滤除" : "保留") << '\n';
    });
  }
}

}  // namespace pd::cli
