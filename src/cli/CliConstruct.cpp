// pooldesk-cli expand: a selection and a construction mode into a result file.
#include <chrono>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>

#include "base/Progress.h"
#include "cli/CliCommon.h"
#include "construct/unt_Chip.h"
#include "data/LotAdoDM.h"
#include "data/unt_OddsData.h"
#include "model/unt_AChipFunc.h"
#include "results/unt_ChipStream.h"

namespace pd::cli {

// The options live in a shared pointer so CLI11 writes into storage that outlives this function
// and the callback can still read it when it runs.
void RegisterConstructCommands(CLI::App& app, CommandResult& result) {
  struct Options {
    std::string mode, settings, mask, selection, scheme, out, matrix, odds;
  };
  auto o = std::make_shared<Options>();
  auto* cmd = app.add_subcommand("expand", "construct bets from a selection by a construction mode");
  std::string modes;
  // The mode names joined with ", " go into the --mode help; the same list is built again below
  // for the unknown-mode message.
  for (const char* name : kModeNames) modes += std::string(modes.empty() ? "" : ", ") + name;
  cmd->add_option("--mode", o->mode, "construction mode: " + modes);
  cmd->add_option("--settings", o->settings, "the mode's settings, e.g. 6-10");
  cmd->add_option("--mask", o->mask, "match mask of 14 characters");
  cmd->add_option("--scheme", o->scheme, "scheme file (.zcp) whose section 投注 gives selection, mode and settings");
  cmd->add_option("--matrix", o->matrix, "folder of the matrix files (default: Matrix in the program home)");
  cmd->add_option("--odds", o->odds,
                  "odds text or .pl file for 概率区间 and 理论奖金 (default: the issue's odds in the database)");
  cmd->add_option("SELECTION", o->selection, "selection in standard or number notation");
  cmd->add_option("-o,--output", o->out, "result file to write (.zsf or .txt)")->required();
  cmd->callback([o, &result] {
    TChip chip;
    // A scheme file supplies selection, mode and settings, so --mode, --settings, --mask and
    // SELECTION are not read on this path.
    if (!o->scheme.empty()) {
      std::error_code ec;
      // The error_code overload does not throw; a missing path and a folder both count as no
      // scheme file, exit 2.
      if (!std::filesystem::is_regular_file(o->scheme, ec)) {
        std::cerr << "对不起，方案文件 " << o->scheme << " 不存在！\n";
        result.code = kExitBadInput;
        return;
      }
      chip.LoadSettings(o->scheme);
    } else {
      if (o->mode.empty() || o->selection.empty()) {
        std::cerr << "对不起，请指定投注方式(--mode)和投注复式！\n";
        result.code = kExitBadInput;
        return;
      }
      // The selection is turned into standard notation before the check, so either notation is
      // accepted; 0 asks for the default match count.
      const std::string message = TAChipFunc::CheckChipStr(TAChipFunc::NumToStdStr(o->selection), 0);
      if (!message.empty()) {
        std::cerr << message << '\n';
        result.code = kExitBadInput;
        return;
      }
      bool known = false;
      std::string modes;
      for (const char* name : kModeNames) {
        // One pass both tests the mode for membership and rebuilds the list of names for the
        // message.
        known = known || o->mode == name;
        modes += std::string(modes.empty() ? "" : ", ") + name;
      }
      if (!known) {
        std::cerr << "unknown mode '" << o->mode << "'; modes: " << modes << '\n';
        result.code = kExitBadInput;
        return;
      }
      // The chip stores the selection in number notation.
      chip.selection = TAChipFunc::StdToNumStr(o->selection);
      chip.modeName = o->mode;
      chip.modeSettings = o->settings;
      // Without --mask the chip keeps its own match mask.
      if (!o->mask.empty()) chip.matchMask = o->mask;
    }
    const std::string& m = chip.modeName;
    // Only these four modes get a matrix folder resolved, so the other modes never touch the
    // matrix library.
    if (m == kModeShrink || m == kModeDanShrink || m == kModeMultiShrink || m == kModeSmartDanTuo) {
      std::string message;
      if (!MatrixFolderFor(o->matrix, chip.matrixFolder, message)) {
        std::cerr << message << '\n';
        result.code = kExitBadInput;
        return;
      }
    }
    // The zone modes take odds: --odds wins; otherwise the stored odds of the chip's issue when it
    // names one; otherwise oddsText stays as it is.
    if (m == kModeProbZone || m == kModePrizeZone) {
      if (!o->odds.empty()) {
        std::string message;
        if (!OddsOption(o->odds, chip.oddsText, message)) {
          std::cerr << message << '\n';
          result.code = kExitBadInput;
          return;
        }
      } else if (!chip.issue.empty()) {
        TdmLottery dm;
        // Opened without create, so a home with no database is bad input.
        if (!OpenDb(dm, result.code)) return;
        chip.oddsText = TOddsData(dm).GetIssueOdds(chip.issue);
      }
    }
    TChipStream set;
    // The chip writes its bets into set, which must stay alive through Execute and the save below.
    chip.SetTarget(&set);
    if (!chip.CheckSettings()) {
      std::cerr << (chip.GetError().empty() ? kChipCheckFailedMessage : chip.GetError()) << '\n';
      result.code = kExitFound;
      return;
    }
    base::TerminalProgress progress;
    const auto start = std::chrono::steady_clock::now();
    // Execute returns the number of bets made; zero or less is treated as a failure and reported
    // with the chip's error.
    const int64_t total = chip.Execute(&progress);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The progress display is finished before any further output so its line does not run into the
    // messages.
    progress.Finish();
    if (total <= 0) {
      std::cerr << chip.GetError() << '\n';
      result.code = kExitFound;
      return;
    }
    // A negative return means the file could not be written; the format follows the extension
    // (.zsf or .txt).
    if (set.SaveToResultFile(o->out) < 0) {
      std::cerr << set.LastError() << '\n';
      result.code = kExitFound;
      return;
    }
    std::cout << PlainLines(ConstructionReport(chip.selection, total, seconds)) << '\n';
  });
}

}  // namespace pd::cli
