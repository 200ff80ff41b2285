// pooldesk-cli prize: the winning check of a result file against a drawn result.
#include <iostream>
#include <memory>
#include <string>

#include "base/Progress.h"
#include "base/TextCodec.h"
#include "cli/CliCommon.h"
#include "data/LotAdoDM.h"
#include "data/unt_LotIssue.h"
#include "data/unt_ResultsFile.h"
#include "results/unt_ChipStream.h"
#include "verify/unt_ShotQuery.h"

namespace pd::cli {

// The Options struct sits behind a shared_ptr because CLI11 binds each option to one of its fields
// and the callback reads them after parsing, long after this function has returned. The
// CommandResult is captured by reference, so the caller must keep it alive until the parsed
// command has run.
void RegisterPrizeCommands(CLI::App& app, CommandResult& result) {
  struct Options {
    std::string in, code, issue, out;
    int min = 13;
    int max = 14;
    int64_t bonus[3] = {0, 0, 0};
  };
  auto o = std::make_shared<Options>();
  auto* cmd = app.add_subcommand("prize", "check the bets of a result file against a drawn result for prizes");
  cmd->add_option("IN", o->in, "result file")->required();
  cmd->add_option("--result", o->code, "the drawn result, 14 codes (\"#\" hits nothing)");
  cmd->add_option("--issue", o->issue, "take the drawn result and the prizes from this issue of the database");
  cmd->add_option("--min", o->min, "fewest hits to report (default 13)")->check(CLI::Range(0, 14));
  cmd->add_option("--max", o->max, "most hits to report (default 14)")->check(CLI::Range(0, 14));
  cmd->add_option("--bonus1", o->bonus[0], "first prize in yuan (with --result)");
  cmd->add_option("--bonus2", o->bonus[1], "second prize in yuan (with --result)");
  cmd->add_option("--bonus3", o->bonus[2], "the 12-hit prize in yuan (with --result)");
  cmd->add_option("-o,--output", o->out, "write the bets found (.txt/.csv: 注号,投注结果,中奖等级,中奖金额)");
  cmd->callback([o, &result] {
    // Exactly one of --result and --issue must be given. When both are empty, or both are filled,
    // the two empty() tests are equal and the command stops with kExitBadInput.
    if (o->code.empty() == o->issue.empty()) {
      std::cerr << "对不起，请指定开奖结果(--result)或期号(--issue)！\n";
      result.code = kExitBadInput;
      return;
    }
    if (!o->code.empty() && !ValidDrawResult(o->code)) {
      std::cerr << kBadDrawResultMessage << "\n";
      result.code = kExitBadInput;
      return;
    }
    // An issue from the database overwrites the drawn result and all three prizes. Any --bonus
    // values given on the command line are therefore used only together with --result.
    if (!o->issue.empty()) {
      TdmLottery dm;
      if (!OpenDb(dm, result.code)) return;
      const TLotIssueInfo info = TLotIssue(dm).GetIssueInfo(o->issue, false);
      o->code = info.Result;
      o->bonus[0] = info.Bonus1;
      o->bonus[1] = info.Bonus2;
      o->bonus[2] = info.Bonus3;
      // A stored result shorter than 13 characters is taken to mean the issue has not been drawn
      // yet. For example, an empty Result from GetIssueInfo stops the command here.
      if (o->code.size() < 13) {
        std::cerr << "对不起，第" << o->issue << "期尚未开奖！\n";
        result.code = kExitBadInput;
        return;
      }
    }
    TChipStream set;
    if (!LoadResultFile(o->in, set, result.code)) return;
    base::TerminalProgress progress;
    const TShotQuery query =
        RunShotQuery(set, o->code, o->min, o->max, o->bonus[0], o->bonus[1], o->bonus[2], &progress);
    progress.Finish();
    std::cout << PlainLines(query.message) << '\n';
    if (!o->out.empty()) {
      std::string message;
      // The query text is written GBK-encoded. The library's own message is dropped, and a fixed
      // failure line is printed instead.
      if (!base::WriteTextFileGbk(o->out, ShotQueryText(query), message)) {
        std::cerr << "对不起，中奖查询结果文件保存失败！\n";
        result.code = kExitBadInput;
        return;
      }
    }
    // The summary has already been printed, and the file written if one was asked for. An empty
    // hit list only changes the exit code, to kExitFound.
    if (query.entries.empty()) result.code = kExitFound;
  });
}

}  // namespace pd::cli
