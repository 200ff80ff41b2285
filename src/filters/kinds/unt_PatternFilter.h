// The pattern filters: kinds that judge a bet by its codes directly.
//   "冷门过滤"        TCoolFilter        hits against a selection within a range
//   "定位过滤"        TFreeFilter        match against a wildcard pattern
//   "交集滤除"/"交集保留" TIntersectDeleteFilter / TIntersectKeepFilter
//                                         membership in a set of bets
//   "数字特征过滤"    TCodeEigenFilter   size or parity pattern
//   "特征串过滤"      TCharacterFilter   occurrences of a code string
//   "单注组合特征过滤" TChipCombFilter    sum parity and code-count comparisons
// Every kind parses its lines into masks and tables in ParseLines; judging
// reads the record's code masks only.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <smmintrin.h>
#include <string>
#include <string_view>
#include <vector>

#include "filters/engine/unt_Filter_Base.h"
#include "model/unt_BetPack.h"
#include "model/unt_LotteryDef.h"

namespace pd {

inline constexpr const char* kCoolFilterName = "冷门过滤";
inline constexpr const char* kFreeFilterName = "定位过滤";
inline constexpr const char* kIntersectDeleteName = "交集滤除";
inline constexpr const char* kIntersectKeepName = "交集保留";
inline constexpr const char* kCodeEigenFilterName = "数字特征过滤";
inline constexpr const char* kCharacterFilterName = "特征串过滤";
inline constexpr const char* kChipCombFilterName = "单注组合特征过滤";

inline constexpr const char* kSizeFeature = "数字大小特征";
inline constexpr const char* kParityFeature = "数字奇偶特征";

// The positions of any record (single or multiple) whose byte holds each code
// bit: c0 "0", c1 "1", c2 "2", c3 "3" (bit i = position i + 1).
struct TCodeMasks {
  uint32_t c0 = 0, c1 = 0, c2 = 0, c3 = 0;

  [[gnu::always_inline]] static TCodeMasks Of(const TBinChipF& record) {
    uint64_t lo, hi;
    std::memcpy(&lo, record.data(), 8);
    std::memcpy(&hi, record.data() + 6, 8);
    const __m128i v = _mm_set_epi64x(static_cast<long long>(hi), static_cast<long long>(lo));
    TCodeMasks m;
    m.c0 = Bit(v, 1);
    m.c1 = Bit(v, 2);
    m.c2 = Bit(v, 4);
    m.c3 = Bit(v, 8);
    return m;
  }
  // Positions with more than one code: the text shows them in brackets.
  uint32_t Multi() const { return (c0 & c1) | (c2 & c3) | ((c0 | c1) & (c2 | c3)); }
  // Positions without any code ("#" in the text).
  uint32_t Empty() const { return kPositionsMask & ~(c0 | c1 | c2 | c3); }
  // A single bet of "0", "1" and "3" at every position.
  bool IsSingleBet() const { return c2 == 0 && Multi() == 0 && (c0 | c1 | c3) == kPositionsMask; }

 private:
  [[gnu::always_inline]] static uint32_t Bit(__m128i v, char bit) {
    const __m128i b = _mm_set1_epi8(bit);
    const uint32_t m = static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_and_si128(v, b), b)));
    return (m & 0xFFu) | ((m >> 2) & 0x3F00u);
  }
};

// ---- "冷门过滤" ---------------------------------------------------------------

struct TCoolLine {
  TBinChipF selection{};
  TCodeMasks codes;  // the selection's codes per position
  int32_t min = 0;
  int32_t max = 0;
  std::string text;  // the line as written
};

class TCoolFilter : public TSupFilter {
 public:
  TCoolFilter();
  std::vector<TCoolLine> CoolLines;

  bool ParseLines() override;
  void Evaluate(const TCurBet& bet, int& errors, int& superErrors) const override;
  void EvaluateDetailed(const TCurBet& bet, bool allLines, TDebugResult& result) const override;
  void JudgeBlock(const TBinChipF* records, const uint16_t* index, size_t n, int32_t* out) const override;
  int FitRanges(std::vector<std::string>& lines, const std::vector<TBinChipF>& bets, int64_t coverage) override;

  // The matches at which the record's codes meet the selection's.
  static int Value(const TCoolLine& line, const TCodeMasks& bet) {
    const TCodeMasks& s = line.codes;
    return PopCount((bet.c0 & s.c0) | (bet.c1 & s.c1) | (bet.c2 & s.c2) | (bet.c3 & s.c3));
  }

 private:
  int Failed(const TCodeMasks& bet) const;
};

// ---- "定位过滤" and "数字特征过滤": a pattern per line ----------------------

// The codes a pattern allows per position: a record matches when every
// position's code is allowed there.
struct TPatternLine {
  bool remove = true;   // a delete line ("D|" or no prefix)
  uint32_t allow0 = 0;  // positions where "0" is allowed
  uint32_t allow1 = 0;
  uint32_t allow2 = 0;
  uint32_t allow3 = 0;
  uint32_t allowNone = 0;  // positions where a record without a code matches
  std::string text;        // the line as written
};

class TFreeFilter : public TSupFilter {
 public:
  TFreeFilter();
  std::vector<TPatternLine> PatternLines;

  bool ParseLines() override;
  void Evaluate(const TCurBet& bet, int& errors, int& superErrors) const override;
  void EvaluateDetailed(const TCurBet& bet, bool allLines, TDebugResult& result) const override;
  void JudgeBlock(const TBinChipF* records, const uint16_t* index, size_t n, int32_t* out) const override;

  // The bet text matches the pattern: same length, and at every position "*"
  // or the same character. A multiple's text (brackets) never has 14 characters.
  static bool Matches(const TPatternLine& line, const TCodeMasks& bet) {
    if (bet.Multi() != 0) return false;
    return ((bet.c0 & ~line.allow0) | (bet.c1 & ~line.allow1) | (bet.c2 & ~line.allow2) | (bet.c3 & ~line.allow3) |
            (bet.Empty() & ~line.allowNone)) == 0;
  }

 private:
  int Failed(const TCodeMasks& bet) const;
};

class TCodeEigenFilter : public TSupFilter {
 public:
  TCodeEigenFilter();
  std::vector<TPatternLine> PatternLines;

  bool ParseLines() override;
  void Evaluate(const TCurBet& bet, int& errors, int& superErrors) const override;
  void EvaluateDetailed(const TCurBet& bet, bool allLines, TDebugResult& result) const override;
  void JudgeBlock(const TBinChipF* records, const uint16_t* index, size_t n, int32_t* out) const override;

  // The bet's code at a match is its value form (the highest code of the
  // match); a match without a code matches only "*".
  static bool Matches(const TPatternLine& line, const TBetPack& bet) {
    const uint32_t none = kPositionsMask & ~(bet.m0 | bet.m1 | bet.m3);
    return ((bet.m0 & ~line.allow0) | (bet.m1 & ~line.allow1) | (bet.m3 & ~line.allow3) |
            (none & ~line.allowNone)) == 0;
  }
  static const std::vector<std::string>& Features();

 private:
  int Failed(const TBetPack& bet) const;
};

// The features of a result for "上期 =>": "数字大小特征" writes "1" for "3"
// and "0" for "0" and "1", "数字奇偶特征" "1" for "1" and "3" and "0" for
// "0"; matches outside the mask ("Y" = active) and matches without a single
// code give "*".
std::string EigenPattern(const std::string& feature, std::string_view result, std::string_view activeMask);

// ---- "交集滤除" / "交集保留" ---------------------------------------------------

class TIntersectDeleteFilter : public TSupFilter {
 public:
  TIntersectDeleteFilter();
  // True: a present bet fails ("交集滤除"); false: an absent one ("交集保留").
  bool DeleteMode = true;
  // Lines of 43 characters or more, kept as records instead of being expanded.
  std::vector<TBinChipF> Records;

  bool ParseLines() override;
  void Evaluate(const TCurBet& bet, int& errors, int& superErrors) const override;
  void EvaluateDetailed(const TCurBet& bet, bool allLines, TDebugResult& result) const override;
  void JudgeBlock(const TBinChipF* records, const uint16_t* index, size_t n, int32_t* out) const override;

  // The bet is one of the listed bets or lies inside a kept record. A
  // multiple is present when all its bets are.
  bool Present(const TBinChipF& record) const;
  bool Present(const TCurBet& bet) const { return Present(bet.chipF); }
  // How many bets the flag set holds.
  int64_t MarkedCount() const;

 private:
  // The flag of a single bet: key = base-3 number of positions 1-7 (position
  // 1 the lowest digit) + 2187 x that of positions 8-14.
  bool Flag(uint32_t key) const { return (flags_[key >> 6] >> (key & 63)) & 1u; }
  void MarkRecord(const TBinChipF& record);
  bool InsideRecords(const TCodeMasks& bet) const;
  bool PresentMasks(const TBinChipF& record, const TCodeMasks& masks) const;

  std::vector<uint64_t> flags_;  // one bit per possible bet, made with the filter
  std::vector<TCodeMasks> recordCodes_;
};

class TIntersectKeepFilter : public TIntersectDeleteFilter {
 public:
  TIntersectKeepFilter();
};

// ---- "特征串过滤" -------------------------------------------------------------

struct TCharLine {
  bool remove = false;  // a delete line ("D|"); no prefix keeps
  std::string code;     // the code string
  int32_t min = 0;
  int32_t max = 0;
  std::string text;  // the line as written
  // Occurrences in a single bet from two halves: the first half from the
  // start gives its count and the automaton's state, the second half
  // continues from that state. Indexed as TBetPack::HalfIndexes.
  std::vector<uint8_t> firstCount;
  std::vector<uint8_t> firstState;
  std::vector<uint8_t> secondCount;  // state x 2187 + half index
};

class TCharacterFilter : public TSupFilter {
 public:
  TCharacterFilter();
  std::vector<TCharLine> CharLines;

  bool ParseLines() override;
  void Evaluate(const TCurBet& bet, int& errors, int& superErrors) const override;
  void EvaluateDetailed(const TCurBet& bet, bool allLines, TDebugResult& result) const override;
  void JudgeBlock(const TBinChipF* records, const uint16_t* index, size_t n, int32_t* out) const override;
  int FitRanges(std::vector<std::string>& lines, const std::vector<TBinChipF>& bets, int64_t coverage) override;

  // Non-overlapping occurrences of the line's string in the record's text,
  // searched from the left.
  static int Value(const TCharLine& line, const TBinChipF& record);

  // The strings the window offers: for each first and second code of "3",
  // "1", "0" the two-code string followed by its three three-code extensions.
  static const std::vector<std::string>& CodeStrings();

 private:
  int Failed(const TBinChipF& record) const;
};

// ---- "单注组合特征过滤" --------------------------------------------------------

struct TCombLine {
  bool sumLine = false;  // "SUM:": the parity of the points sum
  bool deleteOdd = false;
  uint8_t first = 3, second = 0;  // "C3C0:": the codes compared
  int op = 0;                     // index into TChipCombFilter::Operators()
  std::string text;               // the line as written
};

class TChipCombFilter : public TSupFilter {
 public:
  TChipCombFilter();
  std::vector<TCombLine> CombLines;

  bool ParseLines() override;
  void Evaluate(const TCurBet& bet, int& errors, int& superErrors) const override;
  void EvaluateDetailed(const TCurBet& bet, bool allLines, TDebugResult& result) const override;
  void JudgeBlock(const TBinChipF* records, const uint16_t* index, size_t n, int32_t* out) const override;

  // "大于", "大于等于", "小于", "小于等于", "等于", "不等于".
  static const std::vector<std::string>& Operators();
  // The line's test is true: the bet is to be deleted.
  static bool Deletes(const TCombLine& line, const TCodeMasks& codes, const TBetPack& values);

 private:
  int Failed(const TBinChipF& record) const;
};

}  // namespace pd
