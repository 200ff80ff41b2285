// The text forms of a result set, apart from any file: the plain result file,
// the printed report and the two media files. TChipStream's file functions
// (unt_ChipStream_Files.cpp) are built on these; they are here on their own so
// that tests and the fuzz target can reach them without touching the disk.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "results/unt_ChipStream.h"

namespace pd {

// The bets a text result file holds, singles and multiples apart, each in the
// order found. Loading appends the singles first, then the multiples.
struct TTextBets {
  std::vector<std::string> singles;    // 13 or 14 codes, "#" for an empty position
  std::vector<std::string> multiples;  // standard notation
  // Lines with text that were not read: the plain reader stops at the first
  // line that is no bet, and counts the non-blank lines from there on.
  std::size_t unread = 0;
};

// How the report's result section is laid out (see WriteReport).
struct TReportLayout {
  int singlesPerLine = 1;
  bool numberSingles = true;
  std::string separator = "-";
  int pieceWidth = 14;
  int blockLength = 0;  // an empty line after this many lines; 0 for none
  int multiplesPerLine = 1;
};

inline constexpr const char* kReportSectionTitle = "[投注处理结果]";
inline constexpr const char* kReportEndLine = "<打印结束>";

// Lines of a text; CR LF, LF and a lone CR all end a line.
std::vector<std::string_view> SplitTextLines(std::string_view text);

// The reader of a text result file: the report reader when the first line
// names the program, the plain reader otherwise.
TTextBets ParseResultText(std::string_view utf8Text);
TTextBets ParsePlainResultText(std::string_view utf8Text);
TTextBets ParseReportText(std::string_view utf8Text);

// The bet field of every super media line that holds one, last line first.
std::vector<std::string> ParseSuperMediaBets(std::string_view utf8Text);
// The records of a super media file, last line first, with their bet total and
// the number of multiples among them; false when the total passes kMaxBetTotal.
bool SuperMediaRecords(std::string_view utf8Text, TArrBinChipF& records, int64_t& betTotal,
                       int32_t& multiples);
// The records of a text result file: singles first, then multiples. False
// when the total passes kMaxBetTotal.
bool TextBetsToRecords(const TTextBets& bets, TArrBinChipF& records, int64_t& betTotal,
                       int32_t& multiples);

// Media name and bet of every line with a bet, last line first.
TArrMediaChip ParseMediaBetText(std::string_view utf8Text);
TArrMediaChip ParseSuperMediaChips(std::string_view utf8Text);

// The bets of a selection text as ChipCountStr counts them, but saturating at
// kMaxBetTotal + 1 so that a damaged file cannot overflow the product.
int64_t SafeChipCountStr(std::string_view text);

// A single bet as the report prints it: cut into pieces of pieceWidth codes
// (the last piece takes the rest) joined by the separator.
std::string FormatReportSingle(std::string_view bet, int pieceWidth, std::string_view separator);

// The whole report, lines ended by CR LF, in UTF-8; timeText is the "投注时间".
std::string FormatReportText(const TChipStream& set, const TReportLayout& layout,
                             const std::string& extraText, const TReportInfo& info,
                             const std::string& timeText);

}  // namespace pd
