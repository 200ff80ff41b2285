// What the benchmark programs share: the table of figures and the whole bet
// space as a result set.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

#include "results/unt_ChipStream.h"

class TableReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const auto& run : runs)
      ms[run.benchmark_name()] = run.real_accumulated_time * 1e3 / static_cast<double>(run.iterations);
  }
  std::map<std::string, double> ms;
};

// The whole space as one multiple, split into its 4,782,969 single bets.
inline const char* const kWholeSpace =
    "(310)(310)(310)(310)(310)(310)(310)(310)(310)(310)(310)(310)(310)(310)";

// The 4,782,969 singles, made once.
inline const pd::TChipStream& WholeSpaceSingles() {
  static const pd::TChipStream singles = [] {
    pd::TChipStream set;
    set.AddChip(kWholeSpace);
    set.SplitMultiples();
    return set;
  }();
  return singles;
}

// Splitting the whole space into its singles: the figure other bulk work is
// measured against.
inline void BM_SplitWholeSpace(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    pd::TChipStream set;
    set.AddChip(kWholeSpace);
    state.ResumeTiming();
    set.SplitMultiples();
    benchmark::DoNotOptimize(set.RecordCount());
    state.PauseTiming();
    { pd::TChipStream gone = std::move(set); }
    state.ResumeTiming();
  }
}
