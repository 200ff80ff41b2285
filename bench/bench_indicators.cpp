// Every indicator of the catalogue over all 4,782,969 bets, beside a pass that
// only reads each bet's value form (the floor), in the same run.
//
//   ./build/release/bench/bench_indicators
//
// Prints the Google Benchmark lines, then one table line per indicator id:
// nanoseconds per bet for the indicator pass and for the floor.
#include <benchmark/benchmark.h>

#include "BenchCommon.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "model/unt_BinChip.h"
#include "model/unt_LotFunc.h"

using namespace pd;

namespace {

const std::vector<TBinChipD>& AllBets() {
  static const std::vector<TBinChipD> bets = [] {
    std::vector<TBinChipD> all(kBetCount);
    for (int32_t i = 0; i < kBetCount; ++i) all[i] = TLotChip::IndexToChipD(i);
    return all;
  }();
  return bets;
}

void BM_Floor(benchmark::State& state) {
  const auto& bets = AllBets();
  for (auto _ : state) {
    uint64_t acc = 0;
    for (const auto& bet : bets) {
      uint64_t lo, hi;
      std::memcpy(&lo, bet.data(), 8);
      std::memcpy(&hi, bet.data() + 6, 8);
      acc += lo ^ hi;
    }
    benchmark::DoNotOptimize(acc);
  }
  state.SetItemsProcessed(state.iterations() * kBetCount);
}

void BM_Indicator(benchmark::State& state) {
  const auto& bets = AllBets();
  const TIndicatorFn fn = TLotFunc::IndicatorFunction(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    int64_t acc = 0;
    for (const auto& bet : bets) acc += fn(TBetPack::FromChipD(bet));
    benchmark::DoNotOptimize(acc);
  }
  state.SetItemsProcessed(state.iterations() * kBetCount);
}

}  // namespace

int main(int argc, char** argv) {
  AllBets();  // build the bets before any timing
  benchmark::RegisterBenchmark("floor/read_value_form", BM_Floor)->Unit(benchmark::kMillisecond);
  for (const auto& info : IndicatorCatalogue())
    benchmark::RegisterBenchmark(("indicator/" + std::to_string(info.id)).c_str(), BM_Indicator)
        ->Arg(info.id)
        ->Unit(benchmark::kMillisecond);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  TableReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);

  // Milliseconds per pass over the space, as nanoseconds per bet.
  std::map<std::string, double> nsPerBet;
  for (const auto& [name, ms] : reporter.ms) nsPerBet[name] = ms * 1e6 / kBetCount;
  const auto floor = nsPerBet.find("floor/read_value_form");
  if (floor == nsPerBet.end()) return 0;
  std::printf("\n%4s %8s %8s  %s\n", "id", "ns/bet", "floor", "name");
  for (const auto& info : IndicatorCatalogue()) {
    const auto it = nsPerBet.find("indicator/" + std::to_string(info.id) + "/" +
                                           std::to_string(info.id));
    if (it == nsPerBet.end()) continue;
    std::printf("%4d %8.2f %8.2f  %s\n", info.id, it->second, floor->second, info.name);
  }
  return 0;
}
