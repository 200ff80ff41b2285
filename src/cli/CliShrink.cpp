// Wheel reduction from the command line: reducing a result file, and making
// and checking the matrix library.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <iomanip>
#include <iostream>
#include <memory>
#include <mutex>
#include <sstream>
#include <thread>

#include "base/Progress.h"
#include "base/ShareDir.h"
#include "cli/CliCommon.h"
#include "data/unt_OddsData.h"
#include "construct/unt_Chip.h"
#include "construct/unt_CoveringSearch.h"
#include "construct/unt_MatrixFile.h"
#include "construct/unt_ShrinkUnit.h"
#include "model/unt_EuroBet.h"
#include "model/unt_TextUtil.h"
#include "results/unt_ChipStream.h"

namespace pd::cli {

// A value naming an existing regular file is read as an odds file; any other value is taken as the
// odds text itself. An empty value passes without CheckOddsText and leaves `text` empty.
bool OddsOption(const std::string& value, std::string& text, std::string& message) {
  std::error_code error;
  text = std::filesystem::is_regular_file(value, error) ? ReadOddsFile(value) : value;
  return value.empty() || TEuroBet::CheckOddsText(text, message);
}

// An explicit --matrix folder is returned unchecked. Otherwise the program home must be prepared
// first, and the home's Matrix folder path is used.
bool MatrixFolderFor(const std::string& option, std::string& folder, std::string& message) {
  if (!option.empty()) {
    folder = option;
    return true;
  }
  if (!PrepareHome(message)) return false;
  // A library missing from the home is taken from the installation; without
  // one the reduction itself says that the library is not there.
  std::string ignored;
  base::InstallResources(base::ShareDir(), ignored);
  folder = MatrixFolderPath({});
  return true;
}

namespace {

// The elapsed time from `start` to now, in fractional seconds.
double Since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// "13", "12", "11" (or "中14保13" ...) as the kind of the library file.
bool KindOfGuarantee(const std::string& text, int& kind) {
  // Only the final two bytes are compared. Any text ending in "12" therefore gives kind 2, and a
  // one-character text such as "3" fails.
  const std::string digits = text.size() >= 2 ? text.substr(text.size() - 2) : text;
  if (digits == "13") kind = 3;
  else if (digits == "12") kind = 2;
  else if (digits == "11") kind = 1;
  else return false;
  return true;
}

// "D:T" (doubles and triples) or a key 2^d * 3^t, separated by commas.
bool ParseShapes(const std::string& text, std::vector<std::pair<int, int>>& shapes, std::string& message) {
  std::stringstream in(text);
  std::string item;
  // The text is split on commas. Blank items are skipped, so an empty --shapes yields no shapes
  // and succeeds.
  while (std::getline(in, item, ',')) {
    const std::string trimmed(TrimBlanks(item));
    if (trimmed.empty()) continue;
    int d = 0, t = 0;
    const size_t colon = trimmed.find(':');
    bool ok = false;
    if (colon != std::string::npos) {
      // Example: "2:3" gives d=2 and t=3. The parse is refused if either part is not a number, is
      // negative, or d+t exceeds kMatchCount.
      ok = ToInt32(trimmed.substr(0, colon), d) && ToInt32(trimmed.substr(colon + 1), t) && d >= 0 && t >= 0 &&
           d + t <= kMatchCount;
    } else {
      int key = 0;
      // Without a colon, the item must be a positive integer that MatrixShapeOfKey can turn into d
      // and t.
      ok = ToInt32(trimmed, key) && key > 0 && MatrixShapeOfKey(static_cast<uint32_t>(key), d, t);
    }
    // The first bad item ends the parse. Shapes pushed before it stay in `shapes`, but the caller
    // stops on the false return.
    if (!ok) {
      message = "对不起，组合类型 " + trimmed + " 无效（格式：双选数:三选数，或键值 2^d×3^t）！";
      return false;
    }
    shapes.emplace_back(d, t);
  }
  return true;
}

// The values of a design word by rank, "3121...".
std::string WordText(uint32_t word, int n) {
  std::string text;
  // One decimal digit per rank from 1 to n, taken from MatrixCodeValue.
  for (int r = 1; r <= n; ++r) text += static_cast<char>('0' + MatrixCodeValue(word, r));
  return text;
}

void RegisterReduce(CLI::App& app, CommandResult& result) {
  struct Options {
    int tag = 0;
    std::string in, out, matrix;
  };
  auto o = std::make_shared<Options>();
  auto* cmd = app.add_subcommand("reduce", "reduce a result file by a covering (wheel reduction)");
  cmd->add_option("--tag", o->tag,
                  "1..20 greedy covering with that many misses; 101, 102, 103 the matrix library "
                  "with 1, 2, 3 misses")
      ->required();
  cmd->add_option("--matrix", o->matrix, "folder of the matrix files (default: Matrix in the program home)");
  cmd->add_option("IN", o->in, "result file")->required();
  cmd->add_option("-o,--output", o->out, "result file to write")->required();
  cmd->callback([o, &result] {
    TChipStream set;
    if (!LoadResultFile(o->in, set, result.code)) return;
    // An empty set is refused before any matrix folder is looked up or prepared.
    if (set.BetTotal() <= 0) {
      std::cerr << kShrinkEmptyMessage << '\n';
      result.code = kExitBadInput;
      return;
    }
    std::string folder, message;
    // Only the library tags above 100 need a folder. The greedy tags 1..20 pass an empty folder to
    // ShrinkResult.
    if (o->tag > 100 && !MatrixFolderFor(o->matrix, folder, message)) {
      std::cerr << message << '\n';
      result.code = kExitBadInput;
      return;
    }
    // The bet total is taken before splitting and shrinking, so the report can compare the old
    // count with the new one.
    const std::string former = std::to_string(set.BetTotal());
    base::TerminalProgress progress;
    const auto start = std::chrono::steady_clock::now();
    progress.SetPosition(0);
    // ShrinkResult only ever receives the set after SplitMultiples has succeeded. A false return
    // from the split is treated as a cancel.
    if (!set.SplitMultiples(&progress)) {
      std::cerr << kShrinkCancelledMessage << '\n';
      result.code = kExitFound;
      return;
    }
    const int64_t bets = ShrinkResult(set, o->tag, folder, &progress, message);
    progress.Finish();
    // The cancel value is tested before the general negative case, so it gets the cancel message
    // rather than ShrinkResult's error message.
    if (bets == kShrinkCancelled) {
      std::cerr << kShrinkCancelledMessage << '\n';
      result.code = kExitFound;
      return;
    }
    if (bets < 0) {
      std::cerr << message << '\n';
      result.code = kExitFound;
      return;
    }
    if (!SaveResultFile(o->out, set, result.code)) return;
    std::cout << PlainLines(ShrinkReport(former, set.BetTotal(), Since(start))) << '\n';
  });
}

void RegisterMatrixBuild(CLI::App* matrix, CommandResult& result) {
  struct Options {
    std::vector<std::string> guarantees;
    std::string out, shapes;
    uint64_t seed = 1;
    double timeLimit = 0;
    double effort = 1.0;
    int threads = 0;
  };
  auto o = std::make_shared<Options>();
  auto* cmd = matrix->add_subcommand("build", "search the covering designs and write the matrix files");
  cmd->add_option("--guarantee", o->guarantees, "13, 12 or 11 (repeatable; default all three)");
  cmd->add_option("-o,--output", o->out, "folder for mtxa.dll, mtxb.dll, mtxc.dll")->required();
  cmd->add_option("--seed", o->seed, "seed of the search (same seed, same designs)");
  cmd->add_option("--shapes", o->shapes,
                  "only these shapes, \"D:T\" (doubles:triples) or keys, comma separated; the other designs "
                  "of an existing file are kept");
  cmd->add_option("--time-limit", o->timeLimit, "cap in seconds per design (0: none)");
  cmd->add_option("--effort", o->effort,
                  "search effort (1 is the shipped library's; a few hard shapes get six times as much)");
  cmd->add_option("--threads", o->threads, "designs searched at once (default: cores)");
  cmd->callback([o, &result] {
    std::vector<int> kinds;
    for (const auto& g : o->guarantees) {
      int kind = 0;
      if (!KindOfGuarantee(g, kind)) {
        std::cerr << "对不起，保证等级 " << g << " 无效（13、12 或 11）！\n";
        result.code = kExitBadInput;
        return;
      }
      kinds.push_back(kind);
    }
    // With no --guarantee, all three kinds are built, in the order 13, 12, 11.
    if (kinds.empty()) kinds = {3, 2, 1};
    std::vector<std::pair<int, int>> only;
    std::string message;
    // An empty `only` list means every library shape is searched and nothing is taken from an
    // existing file.
    if (!ParseShapes(o->shapes, only, message)) {
      std::cerr << message << '\n';
      result.code = kExitBadInput;
      return;
    }
    std::error_code ec;
    // Errors from create_directories are ignored here; an unusable folder shows up when
    // WriteMatrixFile fails.
    std::filesystem::create_directories(o->out, ec);
    const auto shapes = LibraryShapes();
    // hardware_concurrency may return 0, so std::max keeps at least one thread.
    const unsigned threads = o->threads > 0 ? static_cast<unsigned>(o->threads)
                                            : std::max(1u, std::thread::hardware_concurrency());
    const auto started = std::chrono::steady_clock::now();
    for (int kind : kinds) {
      const std::string path = o->out + "/" + MatrixFileName(kind);
      // Designs kept from the existing file when only some shapes are searched.
      std::vector<TMatrixDesign> designs(shapes.size());
      std::vector<char> todo(shapes.size(), 1);
      // With a shape filter, each unlisted shape keeps its design from the existing file when Find
      // supplies one. Otherwise it is written with no codes. Listed shapes are searched again.
      if (!only.empty()) {
        TMatrixFile old;
        std::string ignored;
        const bool haveOld = old.Load(path, ignored);
        for (size_t i = 0; i < shapes.size(); ++i) {
          designs[i].d = shapes[i].first;
          designs[i].t = shapes[i].second;
          todo[i] = std::find(only.begin(), only.end(), shapes[i]) != only.end();
          if (!todo[i] && haveOld)
            old.Find(MatrixKey(shapes[i].first, shapes[i].second), designs[i].codes);
        }
      }
      // Threads claim shape indices one at a time from this counter. Each designs[i] is written
      // only by the thread that claimed i, so only console output needs the mutex.
      std::atomic<size_t> next{0};
      std::mutex printing;
      auto work = [&] {
        while (true) {
          const size_t i = next++;
          if (i >= shapes.size()) return;
          if (!todo[i]) continue;
          const auto [d, t] = shapes[i];
          TCoveringShape shape{d, t, MatrixMisses(kind)};
          TCoveringOptions options;
          // The seed depends only on --seed and the shape, never on which thread runs it. Example:
          // seed 1 with misses 1, d 2, t 3 gives 1000003 + 256 + 32 + 3 = 1000294.
          options.seed = o->seed * 1000003ull + static_cast<uint64_t>(shape.misses * 256 + d * 16 + t);
          options.effort = o->effort * EffortScale(shape);
          options.timeLimitSec = o->timeLimit;
          const auto start = std::chrono::steady_clock::now();
          TCoveringResult found = SearchCovering(shape, options);
          const double seconds = Since(start);
          designs[i] = TMatrixDesign{d, t, std::move(found.words)};
          std::lock_guard<std::mutex> lock(printing);
          std::cout << MatrixGuaranteeText(kind) << " d=" << d << " t=" << t << " key=" << MatrixKey(d, t)
                    << " size=" << designs[i].codes.size() << " bound=" << SphereBound(shape) << " "
                    << found.method << (found.timeLimitHit ? " (time limit)" : "") << " " << std::fixed
                    << std::setprecision(1) << seconds << "s" << std::endl;
        }
      };
      std::vector<std::thread> pool;
      // threads-1 extra workers start here, and the calling thread works too. With threads 1,
      // everything runs on the calling thread.
      for (unsigned k = 1; k < threads; ++k) pool.emplace_back(work);
      work();
      // Every worker must finish before the file is written, since the writer reads the whole
      // designs vector.
      for (auto& th : pool) th.join();
      // Each kind is written as soon as its search ends. A write failure stops the command, and
      // the kinds after it are not built.
      if (!WriteMatrixFile(path, kind, designs, message)) {
        std::cerr << message << '\n';
        result.code = kExitFound;
        return;
      }
    }
    std::cout << "耗时：" << SecondsText(Since(started)) << "秒\n";
  });
}

void RegisterMatrixVerify(CLI::App* matrix, CommandResult& result) {
  auto folder = std::make_shared<std::string>();
  auto* cmd = matrix->add_subcommand("verify", "check every design of the matrix files exhaustively");
  cmd->add_option("DIR", *folder, "folder with mtxa.dll, mtxb.dll, mtxc.dll")->required();
  cmd->callback([folder, &result] {
    int files = 0, bad = 0;
    for (int kind : {3, 2, 1}) {
      const std::string path = *folder + "/" + MatrixFileName(kind);
      std::error_code ec;
      // Absent files are skipped without counting as bad. Only the files present add to `files`.
      if (!std::filesystem::exists(path, ec)) continue;
      ++files;
      TMatrixFile file;
      std::string message;
      if (!file.Load(path, message)) {
        std::cerr << message << '\n';
        ++bad;
        continue;
      }
      uint64_t total = 0;
      for (const TMatrixEntry& entry : file.Entries()) {
        if (entry.key == 0 && entry.count == 0) continue;  // an unused entry
        int d = 0, t = 0;
        const std::string layout = file.CheckEntry(entry);
        std::cout << MatrixGuaranteeText(kind) << '\t';
        // A layout complaint from CheckEntry, or a key that does not decode to d and t, marks the
        // entry bad. The loop then skips its covering check.
        if (!layout.empty() || !MatrixShapeOfKey(entry.key, d, t)) {
          std::cout << "key=" << entry.key << '\t' << (layout.empty() ? "键值无效" : layout) << '\n';
          ++bad;
          continue;
        }
        const TCoveringShape shape{d, t, MatrixMisses(kind)};
        std::cout << "d=" << d << "\tt=" << t << "\tkey=" << entry.key << "\tsize=" << entry.count
                  << "\tbound=" << SphereBound(shape) << '\t';
        // An entry with no design is printed but not counted as bad.
        if (entry.count == 0) {
          std::cout << "无设计\n";
          continue;
        }
        uint32_t uncovered = 0;
        // On failure, VerifyCovering fills in an uncovered word, which is printed digit by digit
        // over the d+t ranks.
        if (VerifyCovering(shape, file.Codes(entry), &uncovered)) {
          std::cout << "OK\n";
          // The total counts only the designs that passed verification.
          total += entry.count;
        } else {
          std::cout << "未覆盖 " << WordText(uncovered, d + t) << '\n';
          ++bad;
        }
      }
      std::cout << MatrixGuaranteeText(kind) << "\t合计 " << total << " 注\n";
    }
    // No library file at all is a bad-input exit. Any bad file or entry gives kExitFound.
    if (files == 0) {
      std::cerr << "对不起，缩水库文件丢失！\n";
      result.code = kExitBadInput;
    } else if (bad > 0) {
      result.code = kExitFound;
    }
  });
}

}  // namespace

void RegisterShrinkCommands(CLI::App& app, CommandResult& result) {
  RegisterReduce(app, result);
  // The matrix group requires exactly one of its build or verify subcommands.
  auto* matrix = app.add_subcommand("matrix", "the matrix library of covering designs");
  matrix->require_subcommand(1);
  RegisterMatrixBuild(matrix, result);
  RegisterMatrixVerify(matrix, result);
}

}  // namespace pd::cli
