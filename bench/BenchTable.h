// Keeps every benchmark's milliseconds per iteration, so a program can print
// its figure against its floor after the run.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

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
