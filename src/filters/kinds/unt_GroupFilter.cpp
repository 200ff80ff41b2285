#include "filters/kinds/unt_GroupFilter.h"

#include <charconv>

#include "filters/kinds/unt_CommFilter.h"
#include "model/unt_AChipFunc.h"
#include "model/unt_LotFunc.h"
#include "model/unt_TextUtil.h"

namespace pd {

namespace {

bool ToInt(std::string_view text, int32_t& value) {
  text = TrimBlanks(text);
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return !text.empty() && error == std::errc() && end == text.data() + text.size();
}

// At most 14 characters; only "Y" sets a match.
TMatchFlags ReadMask(std::string_view text) {
  TMatchFlags flags{};
  for (size_t i = 0; i < text.size() && i < flags.size(); ++i) flags[i] = text[i] == 'Y';
  return flags;
}

}  // namespace

TCommGroupFilter::TCommGroupFilter() { Name = "分组场次过滤"; }

TCodeSumFilter::TCodeSumFilter() {
  Name = "号码和值过滤";
  GroupKind = 1;
}
TSeqCodeCountFilter::TSeqCodeCountFilter() {
  Name = "连续场次过滤";
  GroupKind = 2;
}
TDDSFilter::TDDSFilter() {
  Name = "断点过滤";
  GroupKind = 3;
}
TCodeDisFilter::TCodeDisFilter() {
  Name = "号码间隔过滤";
  GroupKind = 4;
}
TCodeDiffFilter::TCodeDiffFilter() {
  Name = "胜平负场数差过滤";
  GroupKind = 5;
  ValueOffset = 14;
}
TFzDiffValFilter::TFzDiffValFilter() {
  Name = "分组场次差值过滤";
  GroupKind = 6;
  twoGroups_ = true;
}

const std::vector<std::string>& TCommGroupFilter::Indicators(int groupKind) {
  static const std::vector<std::string> kinds[] = {
      {"负场数", "平场数", "胜场数", "胜平场数", "胜负场数", "平负场数"},
      {"积分和", "邻号间距和", "号码位积和", "邻号乘积和"},
      {"主场连负", "主场连平", "主场连胜", "连号个数"},
      {"断点数", "奇偶断点", "大小断点"},
      {"最大负间隔", "最大平间隔", "最大胜间隔"},
      {"胜平场数差", "胜负场数差", "平负场数差"},
      {"积分和", "负场数", "平场数", "胜场数", "胜平场数", "胜负场数", "平负场数"},
  };
  static const std::vector<std::string> none;
  return groupKind >= 0 && groupKind <= 6 ? kinds[groupKind] : none;
}

bool TCommGroupFilter::ParseLines() {
  if (!ParseHeader()) return false;
  SuperTolOn = false;
  GroupLines.clear();
  for (const std::string& raw : Lines) {
    TGroupLine line;
    line.text = raw;
    std::string_view rest = TrimBlanks(raw);
    if (rest.size() >= 2 && rest[1] == '|') {
      line.remove = rest[0] == 'D' || rest[0] == 'd';
      rest.remove_prefix(2);
    }
    const size_t colon = rest.find(':');
    if (colon == std::string_view::npos || colon == 0) return false;
    line.indicator = TLotFunc::IndicatorId(TrimBlanks(rest.substr(0, colon)));
    if (line.indicator < 0) return false;
    rest.remove_prefix(colon + 1);
    const size_t second = rest.find(':');
    if (second == std::string_view::npos) return false;
    std::string_view masks = rest.substr(0, second);
    if (twoGroups_) {
      const size_t dash = masks.find('-');
      if (dash == std::string_view::npos) return false;
      line.group = ReadMask(masks.substr(0, dash));
      line.groupB = ReadMask(masks.substr(dash + 1));
    } else {
      line.group = ReadMask(masks);
    }
    rest.remove_prefix(second + 1);
    const size_t tilde = rest.find('~');
    if (tilde == std::string_view::npos) return false;
    if (!ToInt(rest.substr(0, tilde), line.min) || !ToInt(rest.substr(tilde + 1, 10), line.max)) return false;
    GroupLines.push_back(line);
  }
  return true;
}

int TCommGroupFilter::Value(const TGroupLine& line, const TCurBet& bet) const {
  return TLotFunc::IndicatorValueMasked(line.indicator, bet.chipD, line.group);
}

int TFzDiffValFilter::Value(const TGroupLine& line, const TCurBet& bet) const {
  return TLotFunc::IndicatorValueMasked(line.indicator, bet.chipD, line.group) -
         TLotFunc::IndicatorValueMasked(line.indicator, bet.chipD, line.groupB);
}

void TCommGroupFilter::Evaluate(const TCurBet& bet, int& errors, int& superErrors) const {
  errors = 0;
  superErrors = 0;
  for (const TGroupLine& line : GroupLines) {
    const int value = Value(line, bet);
    const bool inside = value >= line.min && value <= line.max;
    if (inside == line.remove) ++errors;
  }
}

void TCommGroupFilter::EvaluateDetailed(const TCurBet& bet, bool allLines, TDebugResult& result) const {
  result.Reset();
  result.FilterName = Name;
  for (const TGroupLine& line : GroupLines) {
    const int value = Value(line, bet);
    const bool failed = (value >= line.min && value <= line.max) == line.remove;
    if (failed) ++result.Errors;
    if (failed || allLines) result.Items.push_back({line.text, std::to_string(value), failed ? 1 : 0});
  }
  result.Result = result.Errors;
}

int TCommGroupFilter::FitRanges(std::vector<std::string>& lines, const std::vector<TBinChipF>& bets,
                                int64_t coverage) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  Condition = text;
  if (!Prepare(*this)) return 0;
  // Group kinds count value + offset over 316 counters; the difference kind 42 + value over 85.
  const int offset = twoGroups_ ? 42 : ValueOffset;
  const size_t size = twoGroups_ ? 85 : 316;
  int changed = 0;
  TCurBet bet;
  for (size_t i = 0; i < GroupLines.size() && i < lines.size(); ++i) {
    std::vector<int64_t> counts(size, 0);
    for (const TBinChipF& b : bets) {
      bet.Set(b);
      const int index = offset + Value(GroupLines[i], bet);
      if (index >= 0 && static_cast<size_t>(index) < size) ++counts[static_cast<size_t>(index)];
    }
    const std::string range = RangeFromHistogram(counts, false, offset, coverage);
    if (range.empty()) continue;
    const size_t colon = lines[i].rfind(':');
    if (colon == std::string::npos) continue;
    lines[i] = lines[i].substr(0, colon + 1) + range;
    ++changed;
  }
  return changed;
}

std::string GroupLineText(bool remove, const std::string& indicator, const std::string& mask,
                          const std::string& maskB, int min, int max) {
  std::string line = std::string(remove ? "D|" : "K|") + indicator + ":" + mask;
  if (!maskB.empty()) line += "-" + maskB;
  return line + ":" + std::to_string(min) + "~" + std::to_string(max);
}

}  // namespace pd
