// Commands on result files: info, conversion, split, combine, sort, shuffle,
// paging and the text report.
#include <algorithm>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <string>

#include "base/Progress.h"
#include "cli/CliCommon.h"
#include "results/unt_ChipStream.h"

namespace pd::cli {
namespace {

// Shared by the option bindings and the callback, so the two paths outlive registration.
struct Files {
  std::string in;
  std::string out;
};

// Prints to stderr and returns kExitBadInput, so callers can write `result.code = Fail(...)` in
// one step.
int Fail(const std::string& message) {
  std::cerr << message << '\n';
  return kExitBadInput;
}

bool Load(const std::string& file, TChipStream& set, int& code) { return LoadResultFile(file, set, code); }
bool Save(const std::string& file, TChipStream& set, int& code) { return SaveResultFile(file, set, code); }

void PrintInfo(const TChipStream& set) {
  std::cout << "bets " << set.BetTotal() << "\nrecords " << set.RecordCount() << "\nmultiples "
            << set.MultipleCount() << '\n';
}

// A command that loads IN, changes the set and saves it to OUT.
template <typename Change>
void AddTransform(CLI::App& results, const char* name, const char* help, CommandResult& result,
                  Change change, std::function<void(CLI::App*)> options = {}) {
  // Each transform command loads IN, runs `change` with a terminal progress sink, and saves to OUT
  // only when `change` returns true. A failed change therefore never writes the output file.
  auto* cmd = results.add_subcommand(name, help);
  auto files = std::make_shared<Files>();
  cmd->add_option("IN", files->in, "result file (.zsf, .txt, .zc, .zsm)")->required();
  cmd->add_option("-o,--output", files->out, "result file to write (.zsf or .txt)")->required();
  // The extra-option hook runs at registration time. Its options are bound before parsing, and the
  // values it fills are read later by `change` through the shared pointers both captured.
  if (options) options(cmd);
  cmd->callback([files, change, &result] {
    TChipStream set;
    if (!Load(files->in, set, result.code)) return;
    base::TerminalProgress progress;
    const bool done = change(set, &progress);
    progress.Finish();
    if (!done) {
      // When the set gives no LastError, a generic "not finished" message is used, so a failure is
      // never reported with an empty line.
      result.code = Fail(set.LastError().empty() ? "对不起，操作未完成！" : set.LastError());
      return;
    }
    if (!Save(files->out, set, result.code)) return;
    PrintInfo(set);
  });
}

}  // namespace

// The error_code overload keeps is_regular_file from throwing. A missing path and a directory are
// both reported as a file that does not exist.
bool LoadResultFile(const std::string& file, TChipStream& set, int& code) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) {
    code = Fail("对不起，文件 " + file + " 不存在！");
    return false;
  }
  // A negative return from LoadFromResultFile is failure; its LastError is prefixed with the file
  // name.
  if (set.LoadFromResultFile(file) < 0) {
    code = Fail(file + ": " + set.LastError());
    return false;
  }
  // A non-empty LoadNote is only a remark: it goes to stderr, and the load still counts as a
  // success.
  if (!set.LoadNote().empty()) std::cerr << file << ": " << set.LoadNote() << "\n";
  return true;
}

// Mirrors the load: a negative return is failure, with a generic text when LastError is empty.
bool SaveResultFile(const std::string& file, TChipStream& set, int& code) {
  if (set.SaveToResultFile(file) < 0) {
    code = Fail(set.LastError().empty() ? "对不起，投注结果保存失败！" : set.LastError());
    return false;
  }
  return true;
}

void RegisterResultsCommands(CLI::App& app, CommandResult& result) {
  auto* results = app.add_subcommand("results", "result files: info, convert, split, combine, sort, shuffle, page, report");
  // Exactly one of the results subcommands must be named on the command line.
  results->require_subcommand(1);

  {
    auto* cmd = results->add_subcommand("info", "bet total, record count and multiple count of a result file");
    auto file = std::make_shared<std::string>();
    cmd->add_option("FILE", *file, "result file")->required();
    cmd->callback([file, &result] {
      TChipStream set;
      if (Load(*file, set, result.code)) PrintInfo(set);
    });
  }
  {
    auto* cmd = results->add_subcommand("convert", "write a result file in the format of OUT's extension");
    auto files = std::make_shared<Files>();
    cmd->add_option("IN", files->in, "result file to read")->required();
    cmd->add_option("OUT", files->out, "result file to write (.zsf or .txt)")->required();
    cmd->callback([files, &result] {
      TChipStream set;
      if (Load(files->in, set, result.code) && Save(files->out, set, result.code)) PrintInfo(set);
    });
  }
  AddTransform(*results, "split", "split multiples into single bets", result,
               [](TChipStream& set, base::IProgressSink* p) { return set.SplitMultiples(p); });
  AddTransform(*results, "combine", "combine single bets into multiples", result,
               [](TChipStream& set, base::IProgressSink* p) { return set.CombineMultiples(p); });
  {
    // The tag and odds values are shared between the option hook and the change lambda, which
    // AddTransform receives as separate arguments.
    auto tag = std::make_shared<int>(1);
    auto odds = std::make_shared<std::string>();
    AddTransform(
        *results, "sort",
        "sort the records (tag 1 by codes, 21/22 by bets, 23/24 by odds sum, 25/26 by odds product; odd "
        "tags ascending)",
        result,
        [tag, odds](TChipStream& set, base::IProgressSink* p) {
          std::string oddsText, message;
          // OddsOption accepts an empty --odds without checking anything. Tag 1 and the bet tags
          // therefore need no odds at all.
          if (!OddsOption(*odds, oddsText, message)) {
            std::cerr << message << "\n";
            return false;
          }
          // A false return from SortRecords covers both an unknown tag and an odds sort without
          // usable odds. One message names both cases.
          if (!set.SortRecords(*tag, p, oddsText)) {
            std::cerr << "对不起，排序方式 " << *tag << " 无法执行（赔率排序需要本期赔率数据）！\n";
            return false;
          }
          return true;
        },
        [tag, odds](CLI::App* cmd) {
          cmd->add_option("--tag", *tag, "1, 21, 22, 23 to 26")->required();
          cmd->add_option("--odds", *odds, "odds text or .pl file for the tags 23 to 26");
        });
  }
  {
    auto seed = std::make_shared<uint64_t>(0);
    AddTransform(
        *results, "shuffle", "put the records in random order", result,
        [seed](TChipStream& set, base::IProgressSink*) {
          // Shuffle reports nothing back, so this transform always counts as done and the output
          // is always saved.
          set.Shuffle(*seed);
          return true;
        },
        [seed](CLI::App* cmd) { cmd->add_option("--seed", *seed, "random seed")->required(); });
  }
  {
    auto* cmd = results->add_subcommand("page", "the lines of one page of 1000 records");
    auto file = std::make_shared<std::string>();
    auto page = std::make_shared<int>(1);
    cmd->add_option("IN", *file, "result file")->required();
    cmd->add_option("--page", *page, "page number from 1")->check(CLI::PositiveNumber);
    cmd->callback([file, page, &result] {
      TChipStream set;
      if (!Load(*file, set, result.code)) return;
      // The upper bound is at least 1, so page 1 is accepted even when PageCount is 0. With
      // PageCount 3, page 4 is rejected, and the total is named in the message.
      if (*page > std::max(set.PageCount(), 1)) {
        result.code = Fail("对不起，页码超出范围（共 " + std::to_string(set.PageCount()) + " 页）！");
        return;
      }
      std::vector<std::string> lines;
      set.GetPage(lines, *page);
      for (const auto& line : lines) std::cout << line << '\n';
    });
  }
  {
    // These defaults apply when the option is omitted: 4 singles and 2 multiples per line, "-"
    // between pieces of 4 characters, and an empty line every 5 lines.
    struct ReportOptions {
      std::string in, out, separator = "-", issue, selection;
      int singles = 4, multiples = 2, piece = 4, block = 5;
      bool numbering = false;
    };
    auto o = std::make_shared<ReportOptions>();
    auto* cmd = results->add_subcommand("report", "write the text report of a result file");
    cmd->add_option("IN", o->in, "result file")->required();
    cmd->add_option("-o,--output", o->out, "report file (.txt)")->required();
    cmd->add_option("--singles-per-line", o->singles, "single bets per line")->check(CLI::Range(1, 100));
    cmd->add_option("--multiples-per-line", o->multiples, "multiples per line")->check(CLI::Range(1, 100));
    cmd->add_option("--separator", o->separator, "text between the pieces of a bet");
    cmd->add_option("--piece", o->piece, "characters per piece of a bet")->check(CLI::Range(1, 14));
    cmd->add_option("--block", o->block, "lines between empty lines")->check(CLI::Range(1, 100000));
    cmd->add_flag("--numbering", o->numbering, "number the single bets");
    cmd->add_option("--issue", o->issue, "issue number for the header");
    cmd->add_option("--selection", o->selection, "the selection the set was built from");
    cmd->callback([o, &result] {
      TChipStream set;
      if (!Load(o->in, set, result.code)) return;
      const TReportInfo info{o->issue, o->selection};
      // The arguments are positional and must stay in this order. On failure LastError is printed
      // as it stands, with no fallback text.
      if (!set.WriteReport(o->out, o->singles, o->numbering, "", o->separator, o->piece, o->block,
                           o->multiples, info)) {
        result.code = Fail(set.LastError());
        return;
      }
      PrintInfo(set);
    });
  }
}

}  // namespace pd::cli
