// Reductions: the library covering of a 59,049-bet set, the greedy covering of
// 20,000 bets, and a reduction mode of the construction. They read the matrix
// library of the source tree (share/pooldesk/Matrix).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

#include "construct/unt_Chip.h"
#include "construct/unt_ShrinkUnit.h"
#include "results/unt_ChipStream.h"

using namespace pd;

namespace {

const std::string kMatrix = std::string(POOLDESK_SHARE_DIR) + "/Matrix";

bool HaveLibrary(benchmark::State& state) {
  if (std::filesystem::exists(kMatrix + "/mtxa.dll")) return true;
  state.SkipWithError("no matrix library in share/pooldesk/Matrix");
  return false;
}

// Ten triples and four fixed matches: 59,049 single bets.
TChipStream TenTriples() {
  TChipStream set;
  set.AddChip("(310)(310)(310)(310)(310)(310)(310)(310)(310)(310)3333");
  set.SplitMultiples();
  return set;
}

void BM_LibraryCoveringOneMiss(benchmark::State& state) {
  if (!HaveLibrary(state)) return;
  const TChipStream input = TenTriples();
  int64_t kept = 0;
  for (auto _ : state) {
    state.PauseTiming();
    TChipStream set = input;
    state.ResumeTiming();
    std::string message;
    kept = ShrinkResult(set, 101, kMatrix, nullptr, message);
    if (kept < 0) state.SkipWithError(message.c_str());
  }
  state.counters["in"] = static_cast<double>(input.BetTotal());
  state.counters["kept"] = static_cast<double>(kept);
}

void BM_GreedyCoveringOneMiss(benchmark::State& state) {
  // 20,000 bets drawn from the ten-triple set: dense enough that many are covered.
  const TChipStream all = TenTriples();
  std::mt19937 random(5);
  TArrBinChipF picked;
  for (int i = 0; i < 20000; ++i) picked.push_back(all.ReadRecord(static_cast<int32_t>(random() % all.RecordCount())));
  TChipStream input;
  input.Rewrite(picked, static_cast<int64_t>(picked.size()));
  int64_t kept = 0;
  for (auto _ : state) {
    state.PauseTiming();
    TChipStream set = input;
    state.ResumeTiming();
    kept = GreedyCovering(set, 1, nullptr);
  }
  state.counters["in"] = 20000;
  state.counters["kept"] = static_cast<double>(kept);
}

void BM_ShrinkMode(benchmark::State& state) {
  if (!HaveLibrary(state)) return;
  int64_t bets = 0;
  for (auto _ : state) {
    TChip chip;
    TChipStream set;
    chip.SetTarget(&set);
    // Five triples and four doubles.
    chip.selection = "310,310,310,310,310,31,31,10,30,3,3,3,3,3";
    chip.modeName = kModeShrink;
    chip.modeSettings = "中14保13";
    chip.matrixFolder = kMatrix;
    bets = chip.Execute();
    if (bets < 0) state.SkipWithError(chip.GetError().c_str());
  }
  state.counters["bets"] = static_cast<double>(bets);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::RegisterBenchmark("library_covering_1_miss_59049", BM_LibraryCoveringOneMiss)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("greedy_covering_1_miss_20000", BM_GreedyCoveringOneMiss)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("shrink_mode_5x3_4x2", BM_ShrinkMode)->Unit(benchmark::kMillisecond);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
