// Construction on real-sized selections, against the result set's split of
// the same bets in the same run:
//   全排列 of "(310)" at all 14 positions (4,782,969 bets) vs splitting that selection
//   普通胆拖 "6-10" on "310" at all 14 positions
//   标准注水 "10-14" on a selection of 5 triples and 5 doubles
//   the odds modes on the whole space with one real weekend's odds, and the
//   sorted products of all bets they start from
//
//   ./build/release/bench/bench_construct
#include <benchmark/benchmark.h>

#include "BenchCommon.h"

#include <cstdio>
#include <map>
#include <string>

#include "construct/unt_Chip.h"
#include "model/unt_BetProducts.h"
#include "model/unt_EuroBet.h"
#include "model/unt_AChipFunc.h"
#include "results/unt_ChipStream.h"

using namespace pd;

namespace {

const std::string kFiveAndFive = "(310)(310)(310)(310)(310)(31)(31)(31)(31)(31)3333";

// Odds of one real weekend (14 matches, home/draw/away).
const std::string kOdds =
    "1.9#3.8#3.8#2.37#3.4#3.0#1.85#3.8#4.0#6.0#4.2#1.55#2.25#3.7#3.0#3.25#3.5#2.2#1.08#11.0#26.0#"
    "7.5#5.25#1.36#2.15#3.5#3.3#3.0#3.6#2.3#3.3#3.8#2.05#5.0#4.2#1.61#1.55#4.5#5.5#2.4#3.6#2.8#";

void Construct(benchmark::State& state, const std::string& mode, const std::string& settings,
               const std::string& selection, const std::string& odds = {}) {
  int64_t total = 0;
  for (auto _ : state) {
    state.PauseTiming();
    TChipStream set;
    TChip chip;
    chip.SetTarget(&set);
    chip.selection = TAChipFunc::StdToNumStr(selection);
    chip.modeName = mode;
    chip.modeSettings = settings;
    chip.oddsText = odds;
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
  benchmark::RegisterBenchmark("odds_products_sorted", [](benchmark::State& s) {
    const TOddsRecord odds = TEuroBet::ParseOdds(kOdds);
    for (auto _ : s) benchmark::DoNotOptimize(TEuroBet::EnumerateBetProducts(odds));
  })->Unit(benchmark::kMillisecond);
  // The odds figures of one issue (rank and zone of its result's product) as
  // the odds pass computes them now, without the sorted list.
  benchmark::RegisterBenchmark("odds_figures", [](benchmark::State& s) {
    const TOddsRecord odds = TEuroBet::ParseOdds(kOdds);
    const int64_t product = TEuroBet::BetProduct(odds, TEuroBet::CodesOf("31031031031031"));
    for (auto _ : s) {
      const TBetProducts products(odds);
      benchmark::DoNotOptimize(products.Rank(product) + products.Zone(product));
    }
  })->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("odds_zone_bounds", [](benchmark::State& s) {
    const TOddsRecord odds = TEuroBet::ParseOdds(kOdds);
    for (auto _ : s) benchmark::DoNotOptimize(TBetProducts(odds).ZoneBounds());
  })->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("prob_zone_3_zones", [](benchmark::State& s) {
    Construct(s, kModeProbZone, "区间|01,02,03", kWholeSpace, kOdds);
  })->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("prob_rank_1_10000", [](benchmark::State& s) {
    Construct(s, kModeProbZone, "排名|1~10000", kWholeSpace, kOdds);
  })->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("prize_zone_1_5", [](benchmark::State& s) {
    Construct(s, kModePrizeZone, "01,02,03,04,05", kWholeSpace, kOdds);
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
