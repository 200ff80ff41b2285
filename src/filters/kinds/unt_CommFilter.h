// "常用过滤": bounds on the indicators of a bet, one line per indicator, each
// line admitted to the total tolerance or not.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "filters/engine/unt_Filter_Base.h"
#include "model/unt_IndicatorProgram.h"
#include "model/unt_LotFunc.h"

namespace pd {

inline constexpr const char* kCommFilterName = "常用过滤";

struct TCommEntry {
  int32_t number = -1;  // indicator id
  int32_t min = 0;
  int32_t max = 0;
  bool admitted = false;
};

class TCommFilterBase : public TFilter {
 public:
  TCommFilterBase();
  std::vector<std::string> Lines;
  std::vector<TCommEntry> Entries;
  std::string TolList;  // admitted indicator names, each followed by "|"

  bool ParseLines() override;
  void Evaluate(const TCurBet& bet, int& errors, int& superErrors) const override;
  void EvaluateDetailed(const TCurBet& bet, bool allLines, TDebugResult& result) const override;
  void EvaluateAll(const TCurBet& bet, int& errors, int& superErrors) const override;
  int FitRanges(std::vector<std::string>& lines, const std::vector<TBinChipF>& bets, int64_t coverage) override;
  bool Available() const override { return true; }

  virtual int LineValue(size_t line, const TCurBet& bet) const = 0;
  virtual int IndicatorNumber(const std::string& name) const = 0;
};

class TCommFilter final : public TCommFilterBase {
 public:
  bool ParseLines() override;
  // The hot path: each line's evaluator is looked up once, when parsed.
  void Evaluate(const TCurBet& bet, int& errors, int& superErrors) const override;
  // The program judges the whole block; Evaluate's answer, bet by bet.
  void JudgeBlock(const TBinChipF* records, const uint16_t* index, size_t n, int32_t* out) const override;
  int LineValue(size_t line, const TCurBet& bet) const override;
  int IndicatorNumber(const std::string& name) const override;

 private:
  TIndicatorProgram program_;
};

// One row of the common panel.
struct TCommPanelRow {
  const char* name;
  int listMin, listMax;
  int defaultMin, defaultMax;
};
// The fifteen rows in panel order.
const std::vector<TCommPanelRow>& CommPanelRows();

// What one row of the common panel shows: ticked, the chosen bounds (-1 when
// the list has no such value), and its tolerance box.
struct TCommPanelState {
  bool ticked = false;
  int min = -1;
  int max = -1;
  bool tolEnabled = false;
  bool tolTicked = false;
};
// Every row unticked with its default bounds.
std::vector<TCommPanelState> DefaultCommPanel();
// "name:min~max;" for every ticked row, in row order.
std::string CommPanelCondition(const std::vector<TCommPanelState>& rows);
// "name|" for every ticked row whose tolerance box is enabled and ticked.
std::string CommPanelTolList(const std::vector<TCommPanelState>& rows);
// The rows a condition and a tolerance list stand for.
std::vector<TCommPanelState> CommPanelFromCondition(const std::string& condition, const std::string& tolList);

// The histogram rule of the batch parameter assistant, shared with the
// statistics windows: the narrowest range holding the coverage.
std::string RangeFromHistogram(const std::vector<int64_t>& counts, bool listMode, int offset, int64_t coverage);

}  // namespace pd
