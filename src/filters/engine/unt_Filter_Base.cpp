#include "filters/engine/unt_Filter_Base.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <climits>
#include <cstdio>
#include <cstring>
#include <smmintrin.h>
#include <tmmintrin.h>

#include "model/unt_AChipFunc.h"
#include "model/unt_TextUtil.h"

namespace pd {
namespace {

std::string RangeText(const char* label, int32_t min, int32_t max) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%s%d-%d", label, min, max);
  return buf;
}

}  // namespace

void TCurBet::Set(const TBinChipF& record) {
  chipF = record;
  const __m128i values = TBetPack::ValueBytes(record);
  const uint64_t dlo = static_cast<uint64_t>(_mm_cvtsi128_si64(values));
  const uint64_t dhi = static_cast<uint64_t>(_mm_extract_epi64(values, 1));
  std::memcpy(chipD.data(), &dlo, 8);
  std::memcpy(chipD.data() + 6, &dhi, 8);
  // The masks come from the register, not from chipD just stored.
  pack = TBetPack::FromValueBytes(values);
}

std::string TCurBet::Text() const { return TAChipFunc::BinChipFToStdStr(chipF); }

void TDebugResult::Reset() {
  FilterName.clear();
  Items.clear();
  Note.clear();
  Errors = 0;
  SuperErrors = 0;
  Result = 0;
}

TFilter::TFilter() = default;

void TFilter::Evaluate(const TCurBet&, int& errors, int& superErrors) const {
  errors = 0;
  superErrors = 0;
}

void TFilter::EvaluateDetailed(const TCurBet&, bool, TDebugResult& result) const {
  result.Reset();
  result.FilterName = Name;
}

void TFilter::JudgeBlock(const TBinChipF* records, const uint16_t* index, size_t n, int32_t* out) const {
  TCurBet bet;
  for (size_t k = 0; k < n; ++k) {
    bet.Set(records[index[k]]);
    out[k] = Judge(*this, bet);
  }
}

void JudgeBets(TFilter* const* filters, size_t count, int32_t totalMin, int32_t totalMax,
               const TBinChipF* records, size_t n, uint8_t* drop) {
  int64_t sum[kJudgeBlock];
  uint16_t open[kJudgeBlock];  // the bets no filter has decided yet
  int32_t judged[kJudgeBlock];
  static const std::array<uint16_t, kJudgeBlock> every = [] {
    std::array<uint16_t, kJudgeBlock> a{};
    for (size_t k = 0; k < kJudgeBlock; ++k) a[k] = static_cast<uint16_t>(k);
    return a;
  }();
  if (count == 0) {
    for (size_t k = 0; k < n; ++k) drop[k] = 0 < totalMin ? 1 : 0;
    return;
  }
  // The same two cuts as JudgeBet after each filter; the undecided close up.
  filters[0]->JudgeBlock(records, every.data(), n, judged);
  const bool firstInTotal = filters[0]->InTotal;
  if (count == 1) {
    // The sum is the one answer.
    const int32_t top = firstInTotal ? totalMax : std::min(totalMax, 0);
    // Sixteen answers at a time: each compare gives -1 or 0, packed to bytes.
    const __m128i tops = _mm_set1_epi32(top), mins = _mm_set1_epi32(totalMin), one = _mm_set1_epi8(1);
    size_t k = 0;
    for (; k + 16 <= n; k += 16) {
      __m128i out[4];
      for (int q = 0; q < 4; ++q) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(judged + k + 4 * q));
        out[q] = _mm_or_si128(_mm_cmpgt_epi32(a, tops), _mm_cmplt_epi32(a, mins));
      }
      const __m128i bytes = _mm_packs_epi16(_mm_packs_epi32(out[0], out[1]), _mm_packs_epi32(out[2], out[3]));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(drop + k), _mm_and_si128(bytes, one));
    }
    for (; k < n; ++k) drop[k] = static_cast<uint8_t>((judged[k] > top) | (judged[k] < totalMin));
    return;
  }
  size_t left = 0;
  for (size_t k = 0; k < n; ++k) {
    const int32_t a = judged[k];
    sum[k] = a;
    const bool deleted = a > totalMax || (a > 0 && !firstInTotal);
    drop[k] = deleted ? 1 : 0;
    open[left] = static_cast<uint16_t>(k);
    left += deleted ? 0 : 1;
  }
  for (size_t i = 1; i < count && left > 0; ++i) {
    filters[i]->JudgeBlock(records, open, left, judged);
    const bool inTotal = filters[i]->InTotal;
    size_t next = 0;
    for (size_t j = 0; j < left; ++j) {
      const uint16_t k = open[j];
      const int32_t a = judged[j];
      sum[k] += a;
      const bool deleted = sum[k] > totalMax || (a > 0 && !inTotal);
      drop[k] = deleted ? 1 : 0;
      open[next] = k;
      next += deleted ? 0 : 1;
    }
    left = next;
  }
  for (size_t j = 0; j < left; ++j) drop[open[j]] = sum[open[j]] < totalMin ? 1 : 0;
}

int TFilter::FitRanges(std::vector<std::string>&, const std::vector<TBinChipF>&, int64_t) { return 0; }

bool TSupFilter::ParseHeader() {
  Lines = ConditionLines(Condition);
  if (Lines.empty()) return false;
  if (ParseTolLine(Lines.front(), 'e', LevelTolMin, LevelTolMax)) {
    LevelTolOn = true;
    Lines.erase(Lines.begin());
    if (Lines.empty()) return false;
  } else {
    LevelTolOn = false;
  }
  if (ParseTolLine(Lines.front(), 's', SuperTolMin, SuperTolMax)) {
    SuperTolOn = true;
    Lines.erase(Lines.begin());
    return !Lines.empty();
  }
  SuperTolOn = false;
  return true;
}

bool TSupFilter::ParseLines() {
  if (!ParseHeader()) return false;
  SuperTolOn = false;
  return true;
}

bool Prepare(TFilter& filter) {
  filter.LevelTolOn = false;
  filter.LevelTolMin = 0;
  filter.LevelTolMax = 0;
  filter.SuperTolOn = false;
  filter.SuperTolMin = 0;
  filter.SuperTolMax = 0;
  return filter.ParseHeader() && filter.ParseLines();
}

int JudgeAll(const TFilter& filter, const TCurBet& bet) {
  int errors = 0, super = 0;
  filter.EvaluateAll(bet, errors, super);
  return ApplyTolerances(filter, errors, super);
}

void JudgeDetailed(const TFilter& filter, const TCurBet& bet, bool allLines, TDebugResult& result) {
  filter.EvaluateDetailed(bet, allLines, result);
  if (filter.LevelTolOn) {
    if (result.Errors >= filter.LevelTolMin && result.Errors <= filter.LevelTolMax) {
      result.Errors = 0;
    } else if (result.Errors == 0) {
      result.Errors = 1;
      result.Items.push_back({RangeText("本级容错：", filter.LevelTolMin, filter.LevelTolMax), "0", 1});
    }
  }
  if (filter.SuperTolOn) {
    if (result.SuperErrors >= filter.SuperTolMin && result.SuperErrors <= filter.SuperTolMax) {
      result.SuperErrors = 0;
    } else if (result.SuperErrors == 0) {
      result.SuperErrors = 1;
      result.Items.push_back({RangeText("超容错：", filter.SuperTolMin, filter.SuperTolMax), "0", 1});
    }
  } else {
    result.SuperErrors = 0;
  }
  result.Result = result.Errors + result.SuperErrors;
  if (result.Result > 1 && filter.CapAtOne) result.Result = 1;
}

int RawCount(TFilter& filter, const TCurBet& bet) {
  filter.LevelTolOn = true;
  filter.SuperTolOn = true;
  filter.LevelTolMax = INT32_MAX;
  filter.SuperTolMax = INT32_MAX;
  int errors = 0, super = 0;
  // Every kind but the common filter counts all lines once nothing can stop
  // it early; the common filter would answer 999999 for an unadmitted line.
  filter.EvaluateAll(bet, errors, super);
  return errors;
}

bool ParseTolLine(std::string_view line, char letter, int32_t& min, int32_t& max) {
  if (line.size() < 4 || line[1] != '|') return false;
  const char first = line[0];
  if (first != letter && first != static_cast<char>(letter ^ 0x20)) return false;
  const size_t dash = line.find('-');
  if (dash == std::string_view::npos || dash < 3) return false;
  int32_t a = 0, b = 0;
  if (!ToInt32(line.substr(2, dash - 2), a) || !ToInt32(line.substr(dash + 1, 9), b)) return false;
  min = a;
  max = b;
  return true;
}

std::string EncodeLines(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      out += ';';
      if (i + 1 < text.size() && text[i + 1] == '\n') {
        out += '\x07';
        ++i;
      }
    } else {
      out += text[i];
    }
  }
  return out;
}

std::string DecodeLines(std::string_view text) {
  if (text.find(';') == std::string_view::npos) return std::string(text);
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == ';') {
      out += '\r';
      if (i + 1 < text.size() && text[i + 1] == '\x07') {
        out += '\n';
        ++i;
      }
    } else {
      out += text[i];
    }
  }
  return out;
}

std::vector<std::string> ConditionLines(std::string_view text) {
  const std::string decoded = DecodeLines(text);
  std::vector<std::string> lines;
  std::string line;
  const auto flush = [&] {
    size_t a = line.find_first_not_of(" \t");
    if (a != std::string::npos) lines.push_back(line);
    line.clear();
  };
  for (size_t i = 0; i < decoded.size(); ++i) {
    const char c = decoded[i];
    if (c == '\r' || c == '\n') {
      flush();
      if (c == '\r' && i + 1 < decoded.size() && decoded[i + 1] == '\n') ++i;
    } else {
      line += c;
    }
  }
  flush();
  return lines;
}

}  // namespace pd
