// Commands on the lottery database "Data/zc.db" of the program home: creating
// it, importing and exporting the results text files, listing issues.
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "base/Config.h"
#include "base/Progress.h"
#include "construct/unt_Chip.h"
#include "cli/CliCommon.h"
#include "data/LotAdoDM.h"
#include "base/unt_ExtIniFile.h"
#include "data/unt_LotIssue.h"
#include "data/unt_MediaData.h"
#include "data/unt_OddsData.h"
#include "model/unt_AChipFunc.h"
#include "data/unt_ResultsFile.h"

namespace pd::cli {
namespace {

// Prints the message and gives exit code 2 (bad input); only the nothing-found cases below set
// kExitFound directly.
int Fail(const std::string& message) {
  std::cerr << message << '\n';
  return kExitBadInput;
}


// The --date option as a day; none when not given. False for a text that is no date.
bool DayOption(const std::string& text, std::optional<TDateTime>& day, int& code) {
  // The day is cleared first, so an empty text or a parse failure never leaves an old value
  // behind.
  day.reset();
  if (text.empty()) return true;
  TDateTime value;
  if (!ParseDbDateTime(text, value)) {
    code = Fail("对不起，日期“" + text + "”不对，应为 yyyy-mm-dd！");
    return false;
  }
  // The parsed value is cut back to the start of its day.
  day = StartOfDay(value);
  return true;
}

// An issue with no closing time prints as an empty column.
std::string DateTimeText(const std::optional<TDateTime>& time) { return time ? FormatDbDateTime(*time) : ""; }

// A command that takes a file: the file and the command's result.
void AddFileCommand(CLI::App& db, const char* name, const char* help, const char* fileHelp, CommandResult& result,
                    bool (*run)(TdmLottery&, const std::string&, std::string&), bool createDb) {
  // The file string lives in a shared pointer so CLI11 can write into it after this function
  // returns; the callback shares the same string.
  auto* cmd = db.add_subcommand(name, help);
  auto file = std::make_shared<std::string>();
  cmd->add_option("FILE", *file, fileHelp)->required();
  cmd->callback([file, run, createDb, &result] {
    TdmLottery dm;
    // createDb decides whether a missing database is made or reported as bad input.
    if (!OpenDb(dm, result.code, createDb)) return;
    std::string message;
    // run fills message either way: on failure it goes to stderr with exit 2, and on success it is
    // printed to stdout.
    if (!run(dm, *file, message)) {
      result.code = Fail(message);
      return;
    }
    std::cout << message << '\n';
  });
}

}  // namespace

// Opens (creating or upgrading) the database of the program home with the
// password setting of its "zc.ini".
bool OpenDb(TdmLottery& dm, int& code, bool create) {
  // PrepareHome resolves, creates and enters the home, so the relative paths below land inside it.
  std::string message;
  if (!PrepareHome(message)) {
    code = Fail(message);
    return false;
  }
  // A command that reads the database must not leave an empty one behind in a
  // home it was not meant for (a mistyped --home, a first run).
  std::error_code error;
  const std::string file = base::Path(kLotteryDbFile);
  // An error while checking for the file counts as a missing file.
  if (!create && !std::filesystem::exists(file, error)) {
    code = Fail("no lottery database at " + file + "; run `pooldesk-cli db init` or pass --home");
    return false;
  }
  const TExtIniFile ini(base::Path("zc.ini"));
  // The connection text is built from the settings loaded from the home's zc.ini.
  if (!dm.Open(LotteryConnectionText(base::LoadConfig(ini)))) {
    code = Fail(dm.LastError());
    return false;
  }
  return true;
}

void RegisterDbCommands(CLI::App& app, CommandResult& result) {
  auto* db = app.add_subcommand("db", "the lottery database Data/zc.db: init, results import and export, issues");
  // Exactly one db subcommand must be given.
  db->require_subcommand(1);

  db->add_subcommand("init", "create the database (or upgrade an older one) and print its path")
      ->callback([&result] {
        TdmLottery dm;
        if (OpenDb(dm, result.code, true)) std::cout << dm.FileName() << '\n';
      });

  AddFileCommand(*db, "import-results", "import a results text file (开奖记录.txt); existing issues stay as they are",
                 "results text file", result, [](TdmLottery& dm, const std::string& file, std::string& message) {
                   std::error_code ec;
                   if (!std::filesystem::is_regular_file(file, ec)) {
                     message = "对不起，文件 " + file + " 不存在！";
                     return false;
                   }
                   TResultsImport report;
                   // Rejected lines are counted in report.rejected, and issues already in the
                   // database are kept as they are.
                   const bool ok = ImportResultsFile(dm, file, report);
                   message = report.message;
                   // Lines left out are bad input: the message lists them, the exit code says so.
                   return ok && report.rejected == 0;
                 },
                 true);
  // The exports open without create, so a home with no database fails instead of gaining an empty
  // one.
  AddFileCommand(*db, "export-results", "write every issue to a results text file (开奖记录.txt)", "file to write",
                 result, [](TdmLottery& dm, const std::string& file, std::string& message) {
                   int count = 0;
                   // The exported count is not shown; message carries the text that is printed.
                   return ExportResultsFile(dm, file, count, message);
                 },
                 false);
  AddFileCommand(*db, "export-codes", "write every drawn result to a result-codes file (开奖号码.txt)",
                 "file to write", result, [](TdmLottery& dm, const std::string& file, std::string& message) {
                   int count = 0;
                   return ExportResultCodesFile(dm, file, count, message);
                 },
                 false);

  {
    auto* cmd = db->add_subcommand("odds", "print an issue's odds text, or store one with --set (text or .pl file)");
    auto issue = std::make_shared<std::string>();
    auto set = std::make_shared<std::string>();
    // The default is bookmaker 1; PositiveNumber rejects 0 and negative numbers.
    auto company = std::make_shared<int>(1);
    cmd->add_option("ISSUE", *issue, "issue number, e.g. 2024001")->required();
    cmd->add_option("--set", *set, "odds text (3 values a match, joined by #) or a .pl file");
    cmd->add_option("--company", *company, "bookmaker number (1 is the one the rank and prize use)")
        ->check(CLI::PositiveNumber);
    cmd->callback([issue, set, company, &result] {
      TdmLottery dm;
      if (!OpenDb(dm, result.code)) return;
      TOddsData odds(dm);
      // Without --set the command only reads, and an issue with no stored odds exits 1.
      if (set->empty()) {
        const std::string text = odds.GetIssueOdds(*issue);
        if (text.empty()) {
          std::cerr << kChipNoOddsMessage << '\n';
          result.code = kExitFound;
          return;
        }
        std::cout << text << '\n';
        return;
      }
      std::string text, message;
      // --set takes either the odds text itself or a .pl file whose odds text is used.
      if (!OddsOption(*set, text, message)) {
        result.code = Fail(message);
        return;
      }
      // A failed store reports the database error with exit 2; a successful one prints nothing.
      if (!odds.SetIssueOdds(*issue, *company, text)) result.code = Fail(dm.LastError());
    });
  }
  {
    auto* cmd =
        db->add_subcommand("recalc-odds", "fill the derived odds figures of drawn issues (rank, zone, estimated prize)");
    auto all = std::make_shared<bool>(false);
    cmd->add_flag("--all", *all, "compute every drawn issue again, not only those still missing the figures");
    cmd->callback([&result, all] {
        TdmLottery dm;
        if (!OpenDb(dm, result.code)) return;
        base::TerminalProgress progress;
        // --all recomputes every drawn issue, otherwise only those still missing the figures;
        // either way the exit code stays 0 and only the printed line differs.
        const bool done = *all ? TOddsData(dm).ResetOddsStats(&progress) : TOddsData(dm).RecalcOddsStats(&progress);
        progress.Finish();
        std::cout << (done ? "赔率统计完成" : "没有需要统计的赔率数据") << '\n';
      });
  }
  {
    auto* cmd = db->add_subcommand("media", "print an issue's newspaper picks, or store one with --name and --set");
    auto issue = std::make_shared<std::string>();
    auto name = std::make_shared<std::string>();
    auto pick = std::make_shared<std::string>();
    cmd->add_option("ISSUE", *issue, "issue number, e.g. 2024001")->required();
    cmd->add_option("--name", *name, "the newspaper");
    cmd->add_option("--set", *pick, "its pick, a selection in either notation");
    cmd->callback([issue, name, pick, &result] {
      TdmLottery dm;
      if (!OpenDb(dm, result.code)) return;
      if (pick->empty()) {
        // ?1 is bound to the issue; the rows come sorted by newspaper name and each prints as one
        // tab-separated line.
        dm.ForEachRow("SELECT MediaName, Commend, MatchNum FROM FL_MediaCommend WHERE LotIssue = ?1 ORDER BY MediaName",
                      {*issue}, [](const TDbRow& row) {
                        std::cout << row.Value(0).AsText() << '\t' << row.Value(1).AsText() << '\t'
                                  << row.Value(2).AsInt(0) << '\n';
                        // Returning true keeps the row loop going.
                        return true;
                      });
        return;
      }
      const std::string message = TAChipFunc::CheckChipStr(TAChipFunc::NumToStdStr(*pick), 0);
      // The name is checked first, so a missing name is reported even when the pick is also
      // invalid.
      if (name->empty() || !message.empty()) {
        result.code = Fail(name->empty() ? "对不起，请指定媒体名称(--name)！" : message);
        return;
      }
      // The pick is stored as typed, in whichever notation it was given.
      if (!TMediaData(dm).SetMediaPick(*issue, *name, *pick)) result.code = Fail(dm.LastError());
    });
  }
  db->add_subcommand("recalc-media", "count the hits of the newspaper picks of drawn issues")->callback([&result] {
    TdmLottery dm;
    if (!OpenDb(dm, result.code)) return;
    base::TerminalProgress progress;
    const bool done = TMediaData(dm).RecalcMediaHits(&progress);
    progress.Finish();
    // As with recalc-odds, a false result only changes the printed line, not the exit code.
    std::cout << (done ? "媒体统计完成" : "没有需要统计的媒体数据") << '\n';
  });
  {
    auto* cmd = db->add_subcommand("issues", "one line per issue, newest first: number, closing time, result");
    auto all = std::make_shared<bool>(false);
    auto date = std::make_shared<std::string>();
    cmd->add_flag("--all", *all, "also the issues that closed before today");
    cmd->add_option("--date", *date, "the day taken as today (yyyy-mm-dd)");
    cmd->callback([all, date, &result] {
      std::optional<TDateTime> day;
      // The date is checked before the database is opened, so a bad date fails without touching
      // the home.
      if (!DayOption(*date, day, result.code)) return;
      TdmLottery dm;
      if (!OpenDb(dm, result.code)) return;
      // Without --all only the issues closing on the given day or later are listed; without --date
      // that day is today.
      for (const TLotIssueInfo& info : TLotIssue(dm).ListIssues(*all, day))
        std::cout << info.LotIssue << '\t' << DateTimeText(info.EndTime) << '\t' << info.Result << '\n';
      // A failed query shows only in LastError, so it is checked after the loop, once any rows
      // have already been printed.
      if (!dm.LastError().empty()) result.code = Fail(dm.LastError());
    });
  }
  {
    auto* cmd = db->add_subcommand("current", "the current issue (the first closing today or later) and its closing time");
    auto date = std::make_shared<std::string>();
    cmd->add_option("--date", *date, "the day taken as today (yyyy-mm-dd)");
    cmd->callback([date, &result] {
      std::optional<TDateTime> day;
      if (!DayOption(*date, day, result.code)) return;
      TdmLottery dm;
      if (!OpenDb(dm, result.code)) return;
      TLotIssue issues(dm);
      // An empty issue means either a database error or no open issue; LastError tells them apart,
      // giving exit 2 or exit 1.
      const std::string issue = issues.GetCurrentIssue(day);
      if (issue.empty()) {
        if (!dm.LastError().empty()) {
          result.code = Fail(dm.LastError());
          return;
        }
        std::cerr << "对不起，没有未截止的彩票期号！\n";
        result.code = kExitFound;
        return;
      }
      std::cout << issue << '\t' << DateTimeText(issues.GetEndTime(issue)) << '\n';
    });
  }
}

}  // namespace pd::cli
