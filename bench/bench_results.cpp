// The result set's bulk operations on the whole bet space, each against its
// floor in the same run:
//   split "(310)" x 14 into 4,782,969 singles  vs  writing as many bytes in a plain loop
//   combine those singles back into one record vs  the split
//   save and load the set as ".zsf"            vs  copying that file with the same buffer size
//
//   ./build/release/bench/bench_results
#include <benchmark/benchmark.h>

#include "BenchCommon.h"

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "base/TempFolder.h"
#include "results/unt_ChipStream.h"

using namespace pd;

namespace {

constexpr size_t kSplitBytes = kChipHeaderSize + size_t{kBetCount} * kChipRecordWidth;
constexpr size_t kCopyBuffer = 1 << 20;  // what the file copy and the result file I/O use

std::string FilePath(const char* name) { return base::TempFolderPath() + "/" + name; }

void BM_WriteFloor(benchmark::State& state) {
  std::vector<uint8_t> buffer(kSplitBytes);
  for (auto _ : state) {
    uint8_t* p = buffer.data();
    for (size_t i = 0; i < kSplitBytes; ++i) p[i] = static_cast<uint8_t>(i);
    benchmark::DoNotOptimize(p);
    benchmark::ClobberMemory();
  }
}

void BM_Combine(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    TChipStream set = WholeSpaceSingles();
    state.ResumeTiming();
    set.CombineMultiples();
    benchmark::DoNotOptimize(set.RecordCount());
    state.PauseTiming();
    if (set.RecordCount() != 1 || set.BetTotal() != kBetCount) state.SkipWithError("wrong combine");
    state.ResumeTiming();
  }
}

void BM_Save(benchmark::State& state) {
  TChipStream set = WholeSpaceSingles();
  const std::string file = FilePath("bench.zsf");
  for (auto _ : state) benchmark::DoNotOptimize(set.SaveToResultFile(file));
}

void BM_Load(benchmark::State& state) {
  TChipStream set = WholeSpaceSingles();
  const std::string file = FilePath("bench.zsf");
  set.SaveToResultFile(file);
  for (auto _ : state) {
    TChipStream loaded;
    benchmark::DoNotOptimize(loaded.LoadFromResultFile(file));
  }
}

void BM_CopyFloor(benchmark::State& state) {
  TChipStream set = WholeSpaceSingles();
  const std::string from = FilePath("bench.zsf");
  const std::string to = FilePath("bench-copy.zsf");
  set.SaveToResultFile(from);
  std::vector<char> buffer(kCopyBuffer);
  for (auto _ : state) {
    FILE* in = std::fopen(from.c_str(), "rb");
    FILE* out = std::fopen(to.c_str(), "wb");
    size_t n;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), in)) > 0) std::fwrite(buffer.data(), 1, n, out);
    std::fclose(in);
    std::fclose(out);
  }
}

}  // namespace

int main(int argc, char** argv) {
  WholeSpaceSingles();
  benchmark::RegisterBenchmark("write_floor", BM_WriteFloor)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("split", BM_SplitWholeSpace)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("combine", BM_Combine)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("copy_floor", BM_CopyFloor)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("save_zsf", BM_Save)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("load_zsf", BM_Load)->Unit(benchmark::kMillisecond);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  TableReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  auto& t = reporter.ms;
  if (t.size() == 6) {
    std::printf("\n%-10s %10s  %-12s %10s %8s\n", "operation", "ms", "against", "ms", "ratio");
    const auto line = [&](const char* op, const char* against) {
      std::printf("%-10s %10.1f  %-12s %10.1f %7.2fx\n", op, t[op], against, t[against], t[op] / t[against]);
    };
    line("split", "write_floor");
    line("combine", "split");
    line("save_zsf", "copy_floor");
    line("load_zsf", "copy_floor");
  }
  base::CleanupTemporaryFiles();
  return 0;
}
