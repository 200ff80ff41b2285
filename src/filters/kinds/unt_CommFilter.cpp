#include "filters/kinds/unt_CommFilter.h"

#include <algorithm>
#include <charconv>

#include "model/unt_AChipFunc.h"
#include "model/unt_IndicatorEval.h"
#include "model/unt_LotFunc.h"
#include "model/unt_TextUtil.h"

namespace pd {
namespace {

// The whole name must be admitted: "胜平场数|" does not admit "平场数".
bool Admitted(const std::string& tolList, const std::string& name) {
  size_t start = 0;
  while (start < tolList.size()) {
    const size_t bar = tolList.find('|', start);
    const size_t end = bar == std::string::npos ? tolList.size() : bar;
    if (tolList.compare(start, end - start, name) == 0) return true;
    if (bar == std::string::npos) break;
    start = bar + 1;
  }
  return false;
}

const std::vector<TCommPanelRow> kRows = {
    {"胜场数", 0, 14, 3, 9},      {"平场数", 0, 14, 2, 6},      {"负场数", 0, 14, 2, 8},
    {"连号个数", 0, 13, 2, 6},    {"断点数", 0, 13, 6, 11},     {"积分和", 0, 42, 9, 32},
    {"主场连胜", 0, 14, 1, 5},    {"主场连平", 0, 14, 1, 3},    {"主场连负", 0, 14, 1, 4},
    {"胜平连号", 0, 14, 2, 10},   {"邻号间距和", 0, 39, 12, 26}, {"邻号乘积和", 0, 117, 20, 60},
    {"胜负连号", 0, 14, 2, 10},   {"平负连号", 0, 14, 0, 6},    {"号码位积和", 0, 315, 80, 240},
};

}  // namespace

const std::vector<TCommPanelRow>& CommPanelRows() { return kRows; }

std::vector<TCommPanelState> DefaultCommPanel() {
  std::vector<TCommPanelState> rows;
  for (const auto& row : kRows) {
    TCommPanelState state;
    state.min = row.defaultMin;
    state.max = row.defaultMax;
    rows.push_back(state);
  }
  return rows;
}

std::string CommPanelCondition(const std::vector<TCommPanelState>& rows) {
  std::string text;
  for (size_t i = 0; i < rows.size() && i < kRows.size(); ++i) {
    if (!rows[i].ticked) continue;
    text += std::string(kRows[i].name) + ":" + (rows[i].min < 0 ? "" : std::to_string(rows[i].min)) + "~" +
            (rows[i].max < 0 ? "" : std::to_string(rows[i].max)) + ";";
  }
  return text;
}

std::string CommPanelTolList(const std::vector<TCommPanelState>& rows) {
  std::string text;
  for (size_t i = 0; i < rows.size() && i < kRows.size(); ++i)
    if (rows[i].ticked && rows[i].tolEnabled && rows[i].tolTicked) text += std::string(kRows[i].name) + "|";
  return text;
}

std::vector<TCommPanelState> CommPanelFromCondition(const std::string& condition, const std::string& tolList) {
  std::vector<TCommPanelState> rows = DefaultCommPanel();
  const std::vector<std::string> lines = ConditionLines(condition);
  for (size_t i = 0; i < kRows.size(); ++i) {
    const std::string key = std::string(kRows[i].name) + ":";
    for (const std::string& line : lines) {
      size_t at = std::string::npos;
      if (line.compare(0, key.size(), key) == 0)
        at = 0;
      else if (const size_t p = line.find("|" + key); p != std::string::npos)
        at = p + 1;
      if (at == std::string::npos) continue;
      rows[i].ticked = true;
      const size_t from = at + key.size();
      const size_t tilde = line.find('~', from);
      const auto inList = [&](std::string_view text) {
        int32_t v = 0;
        return ToInt32(text, v) && v >= kRows[i].listMin && v <= kRows[i].listMax ? v : -1;
      };
      rows[i].min = tilde == std::string::npos ? -1 : inList(std::string_view(line).substr(from, tilde - from));
      rows[i].max = tilde == std::string::npos ? -1 : inList(std::string_view(line).substr(tilde + 1));
      break;
    }
    rows[i].tolTicked = tolList.find(std::string(kRows[i].name) + "|") != std::string::npos;
  }
  return rows;
}

TCommFilterBase::TCommFilterBase() {
  Name = kCommFilterName;
  InTotal = true;
}

bool TCommFilterBase::ParseLines() {
  CapAtOne = false;
  Lines = ConditionLines(Condition);
  Entries.assign(Lines.size(), TCommEntry{});
  for (size_t i = 0; i < Lines.size(); ++i) {
    const std::string& line = Lines[i];
    const size_t colon = line.find(':');
    const std::string name = line.substr(0, colon);
    const size_t tilde = colon == std::string::npos ? std::string::npos : line.find('~', colon);
    TCommEntry e;
    e.number = IndicatorNumber(name);
    e.admitted = Admitted(TolList, name);
    if (colon == std::string::npos || tilde == std::string::npos ||
        !ToInt32(std::string_view(line).substr(colon + 1, tilde - colon - 1), e.min) ||
        !ToInt32(std::string_view(line).substr(tilde + 1, 10), e.max)) {
      // Only the lines read so far judge, should the user go on regardless.
      Entries.resize(i);
      return false;
    }
    Entries[i] = e;
  }
  return true;
}

void TCommFilterBase::Evaluate(const TCurBet& bet, int& errors, int& superErrors) const {
  superErrors = 0;
  int count = 0;
  for (size_t i = 0; i < Entries.size(); ++i) {
    const int v = LineValue(i, bet);
    if (v < Entries[i].min || v > Entries[i].max) {
      if (!Entries[i].admitted) {
        count = kUntoleratedFailure;
        break;
      }
      ++count;
    }
  }
  errors = count;
}

void TCommFilterBase::EvaluateAll(const TCurBet& bet, int& errors, int& superErrors) const {
  superErrors = 0;
  errors = 0;
  for (size_t i = 0; i < Entries.size(); ++i) {
    const int v = LineValue(i, bet);
    errors += v < Entries[i].min || v > Entries[i].max;
  }
}

void TCommFilterBase::EvaluateDetailed(const TCurBet& bet, bool allLines, TDebugResult& result) const {
  TFilter::EvaluateDetailed(bet, allLines, result);
  for (size_t i = 0; i < Entries.size(); ++i) {
    const int v = LineValue(i, bet);
    const bool failed = v < Entries[i].min || v > Entries[i].max;
    if (failed) {
      ++result.Errors;
      ++result.Result;
    }
    if (failed || allLines) result.Items.push_back({Lines[i], std::to_string(v), failed ? 1 : 0});
  }
}

int TCommFilterBase::FitRanges(std::vector<std::string>& lines, const std::vector<TBinChipF>& bets,
                               int64_t coverage) {
  std::string text;
  for (const auto& line : lines) text += line + "\r\n";
  Condition = text;
  if (!Prepare(*this)) return 0;
  int changed = 0;
  TCurBet bet;
  for (size_t i = 0; i < Lines.size() && i < lines.size(); ++i) {
    std::vector<int64_t> counts(316, 0);
    for (const auto& b : bets) {
      bet.Set(b);
      const int v = LineValue(i, bet);
      if (v >= 0 && v <= 315) ++counts[v];
    }
    const std::string range = RangeFromHistogram(counts, false, 0, coverage);
    if (range.empty()) continue;
    const size_t colon = lines[i].rfind(':');
    if (colon == std::string::npos) continue;
    lines[i] = lines[i].substr(0, colon + 1) + range;
    ++changed;
  }
  return changed;
}

bool TCommFilter::ParseLines() {
  const bool ok = TCommFilterBase::ParseLines();
  std::vector<TIndicatorProgram::Bound> bounds;
  for (const auto& e : Entries) bounds.push_back({e.number, e.min, e.max, e.admitted});
  program_.Compile(bounds);
  return ok;
}

void TCommFilter::Evaluate(const TCurBet& bet, int& errors, int& superErrors) const {
  superErrors = 0;
  errors = program_.Failures(bet.pack, kUntoleratedFailure);
}

void TCommFilter::JudgeBlock(const TBinChipF* records, const uint16_t* index, size_t n, int32_t* out) const {
  program_.FailuresBlock(records, index, n, kUntoleratedFailure, out);
  // Without a tolerance or a cap the failures are the answer already.
  if (LevelTolOn || SuperTolOn || CapAtOne)
    for (size_t k = 0; k < n; ++k) out[k] = ApplyTolerances(*this, out[k], 0);
}

int TCommFilter::LineValue(size_t line, const TCurBet& bet) const {
  return TLotFunc::IndicatorValue(Entries[line].number, bet.pack);
}

int TCommFilter::IndicatorNumber(const std::string& name) const { return TLotFunc::IndicatorId(name); }

std::string RangeFromHistogram(const std::vector<int64_t>& counts, bool listMode, int offset, int64_t coverage) {
  return TLotFunc::ShareZone(counts, listMode ? 1 : 0, offset, coverage);
}

}  // namespace pd
