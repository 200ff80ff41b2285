#include "filters/engine/unt_Filter_Base.h"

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
  // Bit form to value form with one byte shuffle: the highest code of each
  // position, 8 for an empty one, 3 for anything above 8.
  uint64_t lo, hi;
  std::memcpy(&lo, record.data(), 8);
  std::memcpy(&hi, record.data() + 6, 8);
  const __m128i bits = _mm_min_epu8(_mm_set_epi64x(static_cast<long long>(hi), static_cast<long long>(lo)),
                                    _mm_set1_epi8(9));
  const __m128i table = _mm_setr_epi8(8, 0, 1, 1, 2, 2, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3);
  const __m128i values = _mm_shuffle_epi8(table, bits);
  const uint64_t dlo = static_cast<uint64_t>(_mm_cvtsi128_si64(values));
  const uint64_t dhi = static_cast<uint64_t>(_mm_extract_epi64(values, 1));
  std::memcpy(chipD.data(), &dlo, 8);
  std::memcpy(chipD.data() + 6, &dhi, 8);
  // The masks come from the register, not from chipD just stored.
  const auto mask = [values](char code) {
    const auto m = static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(values, _mm_set1_epi8(code))));
    return (m & 0xFFu) | ((m >> 2) & 0x3F00u);
  };
  pack.m0 = mask(0);
  pack.m1 = mask(1);
  pack.m3 = mask(3);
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
