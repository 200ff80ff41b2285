// Construction on real-sized selections, against the result set's split of
// the same bets in the same run:
//   全排列 of "(310)" at all 14 positions (4,782,969 bets) vs splitting that selection
//   普通胆拖 "6-10" on "310" at all 14 positions
//   标准注水 "10-14" on a selection of 5 triples and 5 doubles
//
//   ./build/release/bench/bench_construct
#include <benchmark/benchmark.h>

#include "BenchCommon.h"

#include <cstdio>
#include <map>
#include <string>

#include "construct/unt_Chip.h"
#include "model/unt_AChipFunc.h"
#include "results/unt_ChipStream.h"

using namespace pd;

namespace {

const std::string kFiveAndFive = "(310)(310)(310)(310)(310)(31)(31)(31)(31)(31)3333";

void Construct(benchmark::State& state, const std::string& mode, const std::string& settings,
               const std::string& selection) {
  int64_t total = 0;
  for (auto _ : state) {
    state.PauseTiming();
    TChipStream set;
    TChip chip;
    chip.SetTarget(&set);
    chip.selection = TAChipFunc::StdToNumStr(selection);
    chip.modeName = mode;
    chip.modeSettings = settings;
    state.ResumeTiming();
    total = chip.Execute();
    state.PauseTiming();
    { TChipStream gone = std::move(set); }
    state.ResumeTiming();
  }
  state.counters["bets"] = static_cast<double>(total);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::RegisterBenchmark("split", BM_SplitWholeSpace)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("full_permutation", [](benchmark::State& s) {
    Construct(s, kModeFullPerm, "", kWholeSpace);
  })->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("dan_tuo_6_10", [](benchmark::State& s) {
    Construct(s, kModeDanTuo, "6-10", kWholeSpace);
  })->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("water_injection_10_14", [](benchmark::State& s) {
    Construct(s, kModeImmit, "10-14", kFiveAndFive);
  })->Unit(benchmark::kMillisecond);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  TableReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  auto& t = reporter.ms;
  if (t.count("split") && t.count("full_permutation"))
    std::printf("\nfull_permutation %.1f ms against split %.1f ms: %.2fx\n", t["full_permutation"], t["split"],
                t["full_permutation"] / t["split"]);
  return 0;
}
