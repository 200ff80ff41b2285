#include "filters/kinds/unt_OddsFilter.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "model/unt_AChipFunc.h"
#include "model/unt_LotFunc.h"
#include "model/unt_TextUtil.h"

namespace pd {

namespace {

// The averages of the odds calculator: round(sum / count).
int64_t RoundDiv(int64_t sum, int64_t count) {
  return static_cast<int64_t>(std::llround(static_cast<double>(sum) / static_cast<double>(count)));
}

// At most 14 characters; only "Y" sets a match.
TOddsMask ReadMask(std::string_view text) {
  TOddsMask mask{};
  for (size_t i = 0; i < text.size() && i < mask.size(); ++i) mask[i] = text[i] == 'Y';
  return mask;
}

uint32_t MaskBits(const TOddsMask& mask) {
  uint32_t bits = 0;
  for (size_t i = 0; i < mask.size(); ++i)
    if (mask[i]) bits |= 1u << i;
  return bits;
}

bool ParseRange(std::string_view text, int64_t& min, int64_t& max) {
  const size_t tilde = text.find('~');
  if (tilde == std::string_view::npos) return false;
  return ParseOddsValue(text.substr(0, tilde), min) && ParseOddsValue(text.substr(tilde + 1, 10), max);
}

std::string Fixed2(int64_t value) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%0.2f", static_cast<double>(value) / kOddsOne);
  return buf;
}

}  // namespace

bool ParseOddsValue(std::string_view text, int64_t& value) {
  text = TrimBlanks(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return false;
  double number = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(number)) return false;
  const double scaled = std::round(number * kOddsOne);
  if (std::fabs(scaled) >= 9.2e18) return false;
  value = static_cast<int64_t>(scaled);
  return true;
}

bool OddsTextComplete(std::string_view oddsText) {
  oddsText = TrimBlanks(oddsText);
  return !oddsText.empty() && oddsText.front() != '#' && oddsText.find("##") == std::string_view::npos;
}

void TOddsSums::Build(const TOddsRecord& odds) {
  for (size_t slot = 0; slot < 3; ++slot)
    for (size_t half = 0; half < 2; ++half)
      for (uint32_t bits = 0; bits < 128; ++bits) {
        int64_t sum = 0;
        for (size_t j = 0; j < 7; ++j)
          if (bits & (1u << j)) sum += odds[half * 7 + j][slot];
        table_[slot][half][bits] = sum;
      }
}

bool TOddsState::Load(std::string_view oddsText) {
  odds = TEuroBet::ParseOdds(oddsText);
  order = TEuroBet::GetFavouriteOrder(odds);
  const std::string* strings[3] = {&order.first, &order.second, &order.third};
  for (size_t k = 0; k < 3; ++k) {
    choiceD[k] = TBinChipD{};
    TAChipFunc::StrToBinChipD(*strings[k], choiceD[k]);
    choice[k] = TBetPack::FromChipD(choiceD[k]);
  }
  sums.Build(odds);
  for (int m = 0; m < kMatchCount; ++m)
    if (TEuroBet::HasOdds(odds, m)) return true;
  return false;
}

// ---- TEuroBetFilter ----------------------------------------------------------

TEuroBetFilter::TEuroBetFilter() { Name = kEuroBetFilterName; }

bool TEuroBetFilter::ParseLines() {
  if (!ParseHeader()) return false;
  SuperTolOn = false;
  SumOn = false;
  SumMin = SumMax = 0;
  ChoiceOn = {};
  ChoiceAllowed = {};
  testText_ = {};
  // The condition is one line; a second one would be silently ignored.
  if (Lines.size() != 1) return false;
  const std::string_view line = TrimBlanks(Lines.front());
  // The odds text before the first "," is at least 13 characters long.
  const size_t comma = line.find(',');
  if (comma == std::string_view::npos || comma < 13) return false;
  if (!State.Load(line.substr(0, comma))) return false;
  std::string_view rest = line.substr(comma + 1);
  while (true) {
    const size_t next = rest.find(',');
    const std::string_view part = TrimBlanks(rest.substr(0, next));
    const size_t colon = part.find(':');
    if (colon != std::string_view::npos) {
      const std::string_view name = TrimBlanks(part.substr(0, colon));
      const std::string_view value = part.substr(colon + 1);
      if (name == "PLH") {
        if (!ParseRange(value, SumMin, SumMax)) return false;
        SumOn = true;
        testText_[0] = std::string(part);
      } else if (name == "PL1" || name == "PL2" || name == "PL3") {
        const size_t k = static_cast<size_t>(name[2] - '1');
        ChoiceOn[k] = true;
        for (size_t n = 0; n < 15 && n < value.size(); ++n)
          if (value[n] == 'Y') ChoiceAllowed[k] |= static_cast<uint16_t>(1u << n);
        testText_[k + 1] = std::string(part);
      }
    }
    if (next == std::string_view::npos) break;
    rest.remove_prefix(next + 1);
  }
  return true;
}

void TEuroBetFilter::Evaluate(const TCurBet& bet, int& errors, int& superErrors) const {
  superErrors = 0;
  errors = Failed(bet.pack);
}

void TEuroBetFilter::JudgeBlock(const TBinChipF* records, const uint16_t* index, size_t n, int32_t* out) const {
  for (size_t k = 0; k < n; ++k) out[k] = ApplyTolerances(*this, Failed(TBetPack::FromRecord(records[index[k]])), 0);
}

void TEuroBetFilter::EvaluateDetailed(const TCurBet& bet, bool allLines, TDebugResult& result) const {
  result.Reset();
  result.FilterName = Name;
  const auto report = [&](size_t test, std::string value, bool failed) {
    if (failed) ++result.Errors;
    if (failed || allLines) result.Items.push_back({testText_[test], std::move(value), failed ? 1 : 0});
  };
  if (SumOn) {
    const int64_t sum = OddsSum(bet);
    report(0, OddsText(sum), sum < SumMin || sum > SumMax);
  }
  for (size_t k = 0; k < 3; ++k) {
    if (!ChoiceOn[k]) continue;
    const int n = State.ChoiceCount(static_cast<int>(k), bet.pack);
    report(k + 1, std::to_string(n), ((ChoiceAllowed[k] >> n) & 1u) == 0);
  }
  result.Result = result.Errors;
}

std::string EuroBetTests(bool sumOn, const std::string& sumMin, const std::string& sumMax,
                         const std::array<bool, 3>& choiceOn, const std::array<std::array<bool, 15>, 3>& allowed) {
  std::string text;
  if (sumOn) text += ",PLH:" + sumMin + "~" + sumMax;
  for (size_t k = 0; k < 3; ++k) {
    if (!choiceOn[k]) continue;
    text += ",PL" + std::to_string(k + 1) + ":";
    for (bool on : allowed[k]) text += on ? 'Y' : 'n';
  }
  return text;
}

// ---- TOddFzFilter ------------------------------------------------------------

TOddFzFilter::TOddFzFilter() { Name = kOddFzFilterName; }

const std::vector<std::string>& TOddFzFilter::Indicators() {
  static const std::vector<std::string> names = {"赔率和",   "赔率积",   "赔率均值", "首赔均值", "次赔均值",
                                                 "末赔均值", "主赔均值", "平赔均值", "客赔均值", "概率积"};
  return names;
}

bool TOddFzFilter::ParseLines() {
  if (!ParseHeader()) return false;
  SuperTolOn = false;
  OddLines.clear();
  if (!State.Load(TrimBlanks(Lines.front()))) return false;
  for (size_t i = 1; i < Lines.size(); ++i) {
    TOddFzLine line;
    line.text = Lines[i];
    std::string_view rest = TrimBlanks(Lines[i]);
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
    line.mask = ReadMask(rest.substr(0, second));
    line.bits = MaskBits(line.mask);
    line.count = PopCount(line.bits);
    if (!ParseRange(rest.substr(second + 1), line.min, line.max)) return false;
    OddLines.push_back(std::move(line));
  }
  // Odds alone judge nothing.
  return !OddLines.empty();
}

int64_t TOddFzFilter::Value(const TOddFzLine& line, const TCurBet& bet) const {
  const TBetPack& p = bet.pack;
  const uint32_t g = line.bits;
  const TOddsSums& sums = State.sums;
  switch (line.indicator) {
    case 92:
    case 100: {
      // Products round at every match in order: the calculator's own walk.
      TBetCodes codes;
      std::memcpy(codes.data(), bet.chipD.data(), codes.size());
      return TEuroBet::IndicatorValue(line.indicator, State.odds, State.order, codes, line.mask);
    }
    case 93:
      return line.count == 0 ? 0 : RoundDiv(sums.Sum(p.m3 & g, p.m1 & g, p.m0 & g), line.count);
    case 94:
    case 95:
    case 96: {
      const TBetPack& c = State.choice[static_cast<size_t>(line.indicator - 94)];
      const uint32_t m3 = p.m3 & c.m3 & g, m1 = p.m1 & c.m1 & g, m0 = p.m0 & c.m0 & g;
      const int n = PopCount(m3 | m1 | m0);
      return n == 0 ? 0 : RoundDiv(sums.Sum(m3, m1, m0), n);
    }
    case 97: {
      const int n = PopCount(p.m3 & g);
      return n == 0 ? 0 : RoundDiv(sums.Sum(p.m3 & g, 0, 0), n);
    }
    case 98: {
      const int n = PopCount(p.m1 & g);
      return n == 0 ? 0 : RoundDiv(sums.Sum(0, p.m1 & g, 0), n);
    }
    case 99: {
      const int n = PopCount(p.m0 & g);
      return n == 0 ? 0 : RoundDiv(sums.Sum(0, 0, p.m0 & g), n);
    }
    default:
      return sums.Sum(p.m3 & g, p.m1 & g, p.m0 & g);
  }
}

int TOddFzFilter::Failed(const TCurBet& bet) const {
  int errors = 0;
  for (const TOddFzLine& line : OddLines) {
    const int64_t v = Value(line, bet);
    // No odds for the line's matches: nothing to judge.
    if (v <= 0) continue;
    const bool inside = v >= line.min && v <= line.max;
    if (inside == line.remove && StopEarly(++errors)) break;
  }
  return errors;
}

void TOddFzFilter::Evaluate(const TCurBet& bet, int& errors, int& superErrors) const {
  superErrors = 0;
  errors = Failed(bet);
}

void TOddFzFilter::JudgeBlock(const TBinChipF* records, const uint16_t* index, size_t n, int32_t* out) const {
  TCurBet bet;
  for (size_t k = 0; k < n; ++k) {
    bet.Set(records[index[k]]);
    out[k] = ApplyTolerances(*this, Failed(bet), 0);
  }
}

void TOddFzFilter::EvaluateDetailed(const TCurBet& bet, bool allLines, TDebugResult& result) const {
  result.Reset();
  result.FilterName = Name;
  for (const TOddFzLine& line : OddLines) {
    const int64_t v = Value(line, bet);
    const bool failed = v > 0 && (v >= line.min && v <= line.max) == line.remove;
    if (failed) ++result.Errors;
    if (failed || allLines) result.Items.push_back({line.text, Fixed2(v), failed ? 1 : 0});
  }
  result.Result = result.Errors;
}

}  // namespace pd
