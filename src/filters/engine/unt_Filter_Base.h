// The filter model: one named condition set judging a single bet, with the
// per-filter tolerance ("本级容错"), the super tolerance ("超容错") and the
// judgement of a list of filters under the total tolerance ("总容错").
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/unt_BetPack.h"
#include "model/unt_LotteryDef.h"

namespace pd {

// Records judged together by one call of TFilter::JudgeBlock at most.
inline constexpr size_t kJudgeBlock = 1024;

// The bet under judgement, in every form a filter may want. Filters only read
// it, so several judges can run side by side with a bet each.
struct TCurBet {
  TBinChipF chipF;  // bit form of the record
  TBinChipD chipD;  // value form: the highest code of a position
  TBetPack pack;    // masks of the positions holding 0, 1 and 3: TBetPack::FromRecord

  void Set(const TBinChipF& record);
  // The bet in standard notation; formatted on demand, never in hot loops.
  std::string Text() const;
};

struct TOneDebugResult {
  std::string Text;
  std::string Value;
  int State = 0;  // 0 passed, 1 failed, 2 failed its super range too
};

struct TDebugResult {
  std::string FilterName;
  std::vector<TOneDebugResult> Items;
  std::string Note;
  int Errors = 0;
  int SuperErrors = 0;
  int Result = 0;
  void Reset();
};

inline constexpr int kUntoleratedFailure = 999999;

class TFilter {
 public:
  TFilter();
  virtual ~TFilter() = default;
  TFilter(const TFilter&) = delete;
  TFilter& operator=(const TFilter&) = delete;

  std::string Name = "过滤";
  std::string Condition;
  bool InTotal = false;
  bool LevelTolOn = false;
  int32_t LevelTolMin = 0;
  int32_t LevelTolMax = 0;
  bool SuperTolOn = false;
  int32_t SuperTolMin = 0;
  int32_t SuperTolMax = 0;
  bool CapAtOne = true;

  // Failed lines and super errors of the bet. The base filter judges nothing.
  virtual void Evaluate(const TCurBet& bet, int& errors, int& superErrors) const;
  // Line by line, for display; allLines reports passed lines too.
  virtual void EvaluateDetailed(const TCurBet& bet, bool allLines, TDebugResult& result) const;
  // The kind's own preparation; the base filter cannot be prepared.
  virtual bool ParseLines() { return false; }
  virtual bool ParseHeader() { return true; }
  // Every failed line, without stopping early.
  virtual void EvaluateAll(const TCurBet& bet, int& errors, int& superErrors) const {
    Evaluate(bet, errors, superErrors);
  }
  // Rewrites each line's range from histograms of the values of the bets;
  // answers the number of lines changed. Kinds without fitting answer 0.
  virtual int FitRanges(std::vector<std::string>& lines, const std::vector<TBinChipF>& bets,
                        int64_t coverage);
  // out[k] = Judge(*this, bet of records[index[k]]) for every k < n, n at most
  // kJudgeBlock. Kinds that can judge many bets at once without a call per bet
  // override it; the answer must stay that of Judge.
  virtual void JudgeBlock(const TBinChipF* records, const uint16_t* index, size_t n, int32_t* out) const;
  // A kind whose class this build does not have: it never prepares.
  virtual bool Available() const { return false; }

  // The cut used inside Evaluate: past it the filter's outcome cannot change.
  bool StopEarly(int failed) const { return failed > LevelTolMax || (!LevelTolOn && failed > 0); }
};

// Table-driven kinds: condition lines after the tolerance lines are taken off.
class TSupFilter : public TFilter {
 public:
  std::vector<std::string> Lines;
  bool ParseHeader() override;
  bool ParseLines() override;
  void Evaluate(const TCurBet&, int& errors, int& superErrors) const override {
    errors = 0;
    superErrors = 0;
  }
  bool Available() const override { return true; }
};

bool Prepare(TFilter& filter);

// Both tolerance steps and the cap, shared by every way of judging.
inline int ApplyTolerances(const TFilter& f, int errors, int super) {
  if (f.LevelTolOn) {
    if (errors >= f.LevelTolMin && errors <= f.LevelTolMax)
      errors = 0;
    else if (errors == 0)
      errors = 1;
  }
  if (f.SuperTolOn) {
    if (super >= f.SuperTolMin && super <= f.SuperTolMax)
      super = 0;
    else if (super == 0)
      super = 1;
  } else {
    super = 0;
  }
  int r = errors + super;
  if (r > 1 && f.CapAtOne) r = 1;
  return r;
}

// The filter's error count for the bet after both tolerances; 0 passes it.
inline int Judge(const TFilter& filter, const TCurBet& bet) {
  int errors = 0, super = 0;
  filter.Evaluate(bet, errors, super);
  return ApplyTolerances(filter, errors, super);
}

void JudgeDetailed(const TFilter& filter, const TCurBet& bet, bool allLines, TDebugResult& result);
int JudgeAll(const TFilter& filter, const TCurBet& bet);
// Failed lines with no tolerance; the filter keeps the wide-open tolerances.
int RawCount(TFilter& filter, const TCurBet& bet);
bool ParseTolLine(std::string_view line, char letter, int32_t& min, int32_t& max);
std::string EncodeLines(std::string_view text);
std::string DecodeLines(std::string_view text);
// A condition text as lines: decoded from the one-line form when it holds ";",
// then split at CR, LF or CR LF; empty lines dropped.
std::vector<std::string> ConditionLines(std::string_view text);
// True when the bet is to be deleted: a failing filter outside the total
// tolerance deletes at once, the sum of the others must lie in the range.
inline bool JudgeBet(TFilter* const* filters, size_t count, int32_t totalMin, int32_t totalMax,
                     const TCurBet& bet) {
  int64_t sum = 0;
  for (size_t i = 0; i < count; ++i) {
    const int a = Judge(*filters[i], bet);
    sum += a;
    if (sum > totalMax) return true;
    if (a > 0 && !filters[i]->InTotal) return true;
  }
  return sum < totalMin;
}

// JudgeBet for each of n records (n at most kJudgeBlock): drop[k] is 1 when
// records[k] is to be deleted, else 0. Every filter judges a block of the bets
// still undecided by the filters before it.
void JudgeBets(TFilter* const* filters, size_t count, int32_t totalMin, int32_t totalMax,
               const TBinChipF* records, size_t n, uint8_t* drop);

inline bool JudgeBet(const std::vector<TFilter*>& filters, int32_t totalMin, int32_t totalMax,
                     const TCurBet& bet) {
  return JudgeBet(filters.data(), filters.size(), totalMin, totalMax, bet);
}

}  // namespace pd
