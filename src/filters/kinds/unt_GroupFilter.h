// The group filters: an indicator computed over a chosen group of matches,
// kept inside or outside a range ("分组场次过滤" and the five kinds that share
// its class), and the difference of an indicator between two groups
// ("分组场次差值过滤").
#pragma once

#include <string>
#include <vector>

#include "filters/engine/unt_Filter_Base.h"
#include "model/unt_LotteryDef.h"

namespace pd {

struct TGroupLine {
  int indicator = 0;
  TMatchFlags group{};
  TMatchFlags groupB{};  // the difference kind only
  int32_t min = 0;
  int32_t max = 0;
  bool remove = false;  // a delete line ("D|")
  std::string text;     // the line as written
};

class TCommGroupFilter : public TSupFilter {
 public:
  TCommGroupFilter();
  int GroupKind = 0;
  int ValueOffset = 0;
  std::vector<TGroupLine> GroupLines;

  bool ParseLines() override;
  void Evaluate(const TCurBet& bet, int& errors, int& superErrors) const override;
  void EvaluateDetailed(const TCurBet& bet, bool allLines, TDebugResult& result) const override;
  // Each line's range from the values of the bets (the batch parameter assistant).
  int FitRanges(std::vector<std::string>& lines, const std::vector<TBinChipF>& bets, int64_t coverage) override;
  // The indicators a kind offers, in list order.
  static const std::vector<std::string>& Indicators(int groupKind);
  // The line's value for the bet.
  virtual int Value(const TGroupLine& line, const TCurBet& bet) const;

 protected:
  // Whether the line has a second group ("A-B").
  bool twoGroups_ = false;
};

class TCodeSumFilter : public TCommGroupFilter {
 public:
  TCodeSumFilter();
};
class TSeqCodeCountFilter : public TCommGroupFilter {
 public:
  TSeqCodeCountFilter();
};
class TDDSFilter : public TCommGroupFilter {
 public:
  TDDSFilter();
};
class TCodeDisFilter : public TCommGroupFilter {
 public:
  TCodeDisFilter();
};
class TCodeDiffFilter : public TCommGroupFilter {
 public:
  TCodeDiffFilter();
};

// "分组场次差值过滤": the value over group A minus the value over group B.
class TFzDiffValFilter : public TCommGroupFilter {
 public:
  TFzDiffValFilter();
  int Value(const TGroupLine& line, const TCurBet& bet) const override;
};

// The line a settings window writes: "K|" or "D|", the indicator, ":", the
// group mask(s) ("A-B" for two), ":", min, "~", max.
std::string GroupLineText(bool remove, const std::string& indicator, const std::string& mask,
                          const std::string& maskB, int min, int max);

}  // namespace pd
