// Importing a results text file of 5,000 issues into a fresh lottery database
// (one transaction), against its floor in the same run: reading and splitting
// the same file without the database.
//
//   ./build/release/bench/bench_db
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "base/TempFolder.h"
#include "base/TextCodec.h"
#include "data/LotAdoDM.h"
#include "data/unt_ResultsFile.h"

using namespace pd;

namespace {

constexpr int kIssues = 5000;

// "开奖记录.txt" with kIssues drawn issues, GBK with CR LF, as the export writes it.
const std::string& ResultsFile() {
  static const std::string path = [] {
    std::string text = "[中国足球胜负彩票]\r\n";
    const char codes[] = "310";
    for (int i = 0; i < kIssues; ++i) {
      char line[160];
      std::string result;
      for (int m = 0; m < 14; ++m) result += codes[(i * 7 + m * 5) % 3];
      std::snprintf(line, sizeof line, "%04d%03d  %04d-%02d-%02d  %s  %d  %d  %d  %d  %d\r\n", 2000 + i / 999,
                    i % 999 + 1, 2000 + i / 365, i / 31 % 12 + 1, i % 28 + 1, result.c_str(), 10000000 + i, i % 7,
                    500000 + i, i % 90, 8000 + i);
      text += line;
    }
    const std::string file = base::TempFolderPath() + "/开奖记录.txt";
    std::string message;
    if (!base::WriteTextFileGbk(file, text, message)) std::fprintf(stderr, "%s\n", message.c_str());
    return file;
  }();
  return path;
}

void BM_ReadAndSplitFloor(benchmark::State& state) {
  const std::string& file = ResultsFile();
  for (auto _ : state) {
    std::string text, message;
    base::ReadTextFile(file, text, message);
    int rejected = 0;
    const auto lines = ParseResultsText(text, &rejected);
    if (lines.size() != kIssues) state.SkipWithError("wrong line count");
    benchmark::DoNotOptimize(lines.data());
  }
  state.counters["issues/s"] = benchmark::Counter(kIssues, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_ImportResults(benchmark::State& state) {
  const std::string& file = ResultsFile();
  int round = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const std::string db = base::TempFolderPath() + "/zc-" + std::to_string(round++) + ".db";
    TdmLottery dm;
    if (!dm.Open(BuildConnectionText(db, ""))) state.SkipWithError("no database");
    state.ResumeTiming();
    TResultsImport report;
    ImportResultsFile(dm, file, report);
    state.PauseTiming();
    if (report.imported != kIssues) state.SkipWithError(report.message.c_str());
    dm.Close();
    std::filesystem::remove(db);
    state.ResumeTiming();
  }
  state.counters["issues/s"] = benchmark::Counter(kIssues, benchmark::Counter::kIsIterationInvariantRate);
}

}  // namespace

BENCHMARK(BM_ReadAndSplitFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportResults)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
