// Result files of TChipStream: the binary image, the plain text file, the
// printed report and the media files, plus the text forms behind them.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <new>

#include "base/ErrorReport.h"
#include "base/TextCodec.h"
#include "model/unt_AChipFunc.h"
#include "results/unt_ChipStream.h"
#include "results/unt_ResultText.h"
#include "model/unt_TextUtil.h"

namespace fs = std::filesystem;

namespace pd {

namespace {

// Reads a whole binary result file straight into the set's own buffer, a
// megabyte at a time: no second copy of a set that may be 67 MB.
bool ReadImage(const std::string& fileName, TByteBuffer& image, std::string& message) {
  const int fd = open(fileName.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat info {};
  // A path that cannot be opened or stat'ed, or that names a directory or device rather than a
  // regular file, gets kBadFileMessage; the descriptor is closed on every early exit.
  if (fd < 0 || fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    if (fd >= 0) close(fd);
    message = kBadFileMessage;
    return false;
  }
  try {
    // The buffer uses DefaultInitAllocator, so growing it to the file size does not zero the bytes
    // first. Running out of memory is caught and reported with the file's name.
    image.resize(static_cast<std::size_t>(info.st_size));
  } catch (const std::bad_alloc&) {
    close(fd);
    message = "对不起，内存不足，无法打开文件：" + fileName;
    return false;
  }
  // Reads go in pieces of 1 MiB (1,048,576 bytes), so a large set needs many read calls but never
  // a second buffer.
  constexpr std::size_t kChunk = std::size_t{1} << 20;
  std::size_t done = 0;
  while (done < image.size()) {
    const ssize_t n = read(fd, image.data() + done, std::min(kChunk, image.size() - done));
    // A read cut short by a signal is retried. A read error or an early end of file ends the loop,
    // and the bytes read so far are kept.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  close(fd);
  image.resize(done);  // a file that shrank while read is judged by what was read
  return true;
}


// ParseResultText looks for this mark in the first line and uses it to choose the report reader
// over the plain-text reader.
constexpr std::string_view kProgramMark = "澜拓";
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
// Characters of a single bet in the report, and of a multiple.
constexpr std::string_view kSingleChars = "0123#";
constexpr std::string_view kMultipleChars = "0123#*()";

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Characters, not bytes: a line's length decides what it is.
std::size_t CharCount(std::string_view s) {
  // Counts every byte that is not a UTF-8 continuation byte (10xxxxxx). For example, "3#" counts
  // 2, and a three-byte Chinese character counts 1.
  return static_cast<std::size_t>(std::count_if(
      s.begin(), s.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// Keeps the characters of s that appear in allowed, in their original order, and drops everything
// else.
std::string Keep(std::string_view s, std::string_view allowed) {
  std::string out;
  for (char c : s)
    if (allowed.find(c) != std::string_view::npos) out += c;
  return out;
}

// The extension includes the dot and is lowered for ASCII only. For example, "A.TXT" gives ".txt",
// and a name without an extension gives "".
std::string LowerExtension(const std::string& fileName) {
  std::string ext = fs::path(fileName).extension().string();
  for (char& c : ext)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return ext;
}

bool FileExists(const std::string& fileName) {
  // The error_code overload makes a path that cannot be checked count as missing instead of
  // throwing.
  std::error_code error;
  return fs::exists(fileName, error);
}

// Field `index` (from 0) of a "|"-separated line; false when the line has fewer.
bool Field(std::string_view line, int index, std::string_view& field) {
  // Skips index bars one by one. For "a|b|c", index 2 gives "c" and index 3 gives false. Index 0
  // of a line without a bar gives the whole line.
  for (int i = 0; i < index; ++i) {
    const std::size_t bar = line.find('|');
    if (bar == std::string_view::npos) return false;
    line.remove_prefix(bar + 1);
  }
  field = line.substr(0, line.find('|'));
  return true;
}

// ---- report reader ----

// A multiple as the report writes it: 13 or 14 positions, at least one group,
// every group closed and non-empty.
bool IsMultipleText(std::string_view text) {
  // Each parenthesised group counts as one position and every character outside a group counts as
  // one. So 13 loose codes plus "(31)" make 14 positions with 1 group. A nested '(' or an empty
  // "()" fails at once.
  int positions = 0;
  int groups = 0;
  bool inGroup = false;
  int groupSize = 0;
  for (char c : text) {
    if (c == '(') {
      if (inGroup) return false;
      inGroup = true;
      groupSize = 0;
    } else if (c == ')') {
      if (!inGroup || groupSize == 0) return false;
      inGroup = false;
      ++groups;
      ++positions;
    } else if (inGroup) {
      ++groupSize;
    } else {
      ++positions;
    }
  }
  return !inGroup && groups > 0 && (positions == 13 || positions == kMatchCount);
}

// Length of an entry label ("7: ", " 3- 4: ") starting with the digit at s[i];
// 0 when there is none. The colon must be followed by a blank or the line's end.
std::size_t LabelLength(std::string_view s, std::size_t i) {
  // Trace for "3- 4: x" with i=0: the digits end at j=1, the dash and blank are skipped, "4" ends
  // at k=4, the colon is at 4, and s[5] is blank, so the result is 5. The blank after the colon is
  // not part of the label. "7 :" gives 0, because blanks before a colon are only skipped on the
  // way to a dash.
  std::size_t j = i;
  if (j >= s.size() || !IsDigit(s[j])) return 0;
  while (j < s.size() && IsDigit(s[j])) ++j;
  std::size_t k = j;
  while (k < s.size() && IsBlank(s[k])) ++k;
  if (k < s.size() && s[k] == '-') {
    ++k;
    while (k < s.size() && IsBlank(s[k])) ++k;
    if (k < s.size() && IsDigit(s[k])) {
      while (k < s.size() && IsDigit(s[k])) ++k;
      j = k;
    }
  }
  if (j >= s.size() || s[j] != ':') return 0;
  ++j;
  if (j < s.size() && !IsBlank(s[j])) return 0;
  return j - i;
}

// All finds labels anywhere a blank precedes them. Leading allows one label at the line's first
// non-blank character. None keeps the whole line as a single segment.
enum class LabelMode { All, Leading, None };

// The line's text between entry labels.
std::vector<std::string_view> SplitAtLabels(std::string_view line, LabelMode mode) {
  std::vector<std::string_view> segments;
  if (mode == LabelMode::None) {
    segments.push_back(line);
    return segments;
  }
  std::size_t start = 0;
  std::size_t i = 0;
  while (i < line.size() && IsBlank(line[i])) ++i;
  bool first = true;
  while (i < line.size()) {
    // A label can start only at the line's start or after a blank. This keeps digits inside a bet,
    // such as "31:", from being cut off as a label.
    const bool canStart = i == 0 || IsBlank(line[i - 1]);
    const std::size_t length =
        canStart && (first || mode == LabelMode::All) ? LabelLength(line, i) : 0;
    first = false;
    if (length > 0) {
      segments.push_back(line.substr(start, i - start));
      i += length;
      start = i;
    } else {
      // In Leading mode, the first position that is not a label stops the search. Whatever follows
      // stays in the last segment.
      if (mode == LabelMode::Leading) break;
      ++i;
    }
  }
  // The text after the last label (or the whole line when there was none) is always added. The
  // first segment holds whatever came before the first label, often just blanks or nothing.
  segments.push_back(line.substr(start));
  return segments;
}

// Entries separated by two or more blanks.
std::vector<std::string_view> SplitEntries(std::string_view s) {
  std::vector<std::string_view> entries;
  std::size_t start = 0;
  std::size_t i = 0;
  while (i < s.size()) {
    // A single blank stays inside an entry. Leading double blanks produce an empty first entry,
    // which callers skip once it filters to no codes.
    if (IsBlank(s[i]) && i + 1 < s.size() && IsBlank(s[i + 1])) {
      entries.push_back(s.substr(start, i - start));
      while (i < s.size() && IsBlank(s[i])) ++i;
      start = i;
    } else {
      ++i;
    }
  }
  entries.push_back(s.substr(start));
  return entries;
}

// A 13-code entry comes from a report of 13 matches, whose entries never hold a
// colon. With a colon the 13 codes are what is left of a 14-code bet whose
// separator made one of its pieces look like a label.
bool IsThirteenMatchEntry(std::string_view entry, const std::string& codes) {
  return codes.size() == 13 && entry.find(':') == std::string_view::npos;
}

// The bets of the text between two labels. Strict: singles must come as whole
// 14-code bets (whatever separates their pieces); otherwise entries split at
// double blanks may also be bets of 13 matches.
bool ParseSegment(std::string_view segment, bool strict, TTextBets& out) {
  // With a '(' the segment is first read token by token, tokens being split at bytes up to ' '.
  // Its bets are committed only if every token is either a multiple or a whole single. One bad
  // token sends the whole segment to the singles reading below.
  segment = TrimControls(segment);
  if (segment.empty()) return true;
  if (segment.find('(') != std::string_view::npos) {
    TTextBets found;
    bool ok = true;
    std::size_t i = 0;
    while (ok && i < segment.size()) {
      while (i < segment.size() && static_cast<unsigned char>(segment[i]) <= ' ') ++i;
      const std::size_t start = i;
      while (i < segment.size() && static_cast<unsigned char>(segment[i]) > ' ') ++i;
      const std::string_view token = segment.substr(start, i - start);
      const std::string multiple = Keep(token, kMultipleChars);
      // A token made only of characters outside kMultipleChars is skipped instead of failing the
      // segment.
      if (multiple.empty()) continue;
      const std::string single = Keep(multiple, kSingleChars);
      if (IsMultipleText(multiple))
        found.multiples.push_back(multiple);
      else if (single.size() == kMatchCount || (!strict && IsThirteenMatchEntry(token, single)))
        found.singles.push_back(single);
      else
        ok = false;
    }
    if (ok) {
      out.singles.insert(out.singles.end(), found.singles.begin(), found.singles.end());
      out.multiples.insert(out.multiples.end(), found.multiples.begin(), found.multiples.end());
      return true;
    }
    // Not multiples after all: a separator with parentheses. Read as singles.
  }
  const std::string codes = Keep(segment, kSingleChars);
  // Separators are thrown away and the codes are cut into 14s. For example, "3103 1031 0310 31"
  // filters to 14 codes and gives one single; 28 codes give two singles.
  if (!codes.empty() && codes.size() % kMatchCount == 0) {
    for (std::size_t k = 0; k < codes.size(); k += kMatchCount)
      out.singles.push_back(codes.substr(k, kMatchCount));
    return true;
  }
  // In strict mode, a code count that is not a whole number of 14s rejects the segment. Otherwise
  // each double-blank entry must hold 14 codes or be a 13-match entry.
  if (strict) return false;
  std::vector<std::string> singles;
  for (std::string_view entry : SplitEntries(segment)) {
    const std::string single = Keep(entry, kSingleChars);
    if (single.empty()) continue;
    if (single.size() != kMatchCount && !IsThirteenMatchEntry(entry, single)) return false;
    singles.push_back(single);
  }
  if (singles.empty()) return false;
  out.singles.insert(out.singles.end(), singles.begin(), singles.end());
  return true;
}

// One line of the result section. Labels are tried first: a separator such as
// ": " can look like one, and then the reading that leaves whole bets wins.
void ParseResultLine(std::string_view line, TTextBets& out) {
  // Attempts run from strictest to loosest. The first one that parses every segment and finds at
  // least one bet wins. A line that no attempt fits adds nothing and reports no error.
  static constexpr std::pair<LabelMode, bool> attempts[] = {{LabelMode::All, true},
                                                            {LabelMode::Leading, true},
                                                            {LabelMode::All, false},
                                                            {LabelMode::None, false}};
  for (const auto& [mode, strict] : attempts) {
    TTextBets found;
    bool ok = true;
    for (std::string_view segment : SplitAtLabels(line, mode))
      if (!ParseSegment(segment, strict, found)) {
        ok = false;
        break;
      }
    if (ok && (!found.singles.empty() || !found.multiples.empty())) {
      out.singles.insert(out.singles.end(), found.singles.begin(), found.singles.end());
      out.multiples.insert(out.multiples.end(), found.multiples.begin(), found.multiples.end());
      return;
    }
  }
}

// ---- report writer ----

int DecimalDigits(int64_t n) {
  // Gives 1 for any n up to 9, including 0. For example, 1000 gives 4; it is used as the label
  // width.
  int digits = 1;
  while (n >= 10) {
    n /= 10;
    ++digits;
  }
  return digits;
}

// A number right-aligned in width columns, as "%*d" would print it.
std::string Padded(int width, int64_t n) {
  std::string text = std::to_string(n);
  // For example, width 3 and 7 give "  7". A number longer than the width is printed in full and
  // never cut.
  if (static_cast<int>(text.size()) < width) text.insert(0, width - text.size(), ' ');
  return text;
}

std::string Label(int width, int64_t n) { return Padded(width, n) + ": "; }

std::string RangeLabel(int width, int64_t first, int64_t last) {
  // For example, width 2 with 1 and 10 gives " 1-10: ", so every range label in a report has the
  // same width.
  return Padded(width, first) + "-" + Padded(width, last) + ": ";
}

void AddBlockBreak(std::vector<std::string>& lines, int blockLength, int64_t lineNumber) {
  if (blockLength > 0 && lineNumber % blockLength == 0) lines.emplace_back();
}

}  // namespace

// ---- text forms ----

std::vector<std::string_view> SplitTextLines(std::string_view text) {
  // Each of '\n', '\r' and "\r\n" ends a line, while "\n\r" counts as two breaks. Empty lines
  // between terminators are kept, but a final terminator adds no empty last line.
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' || text[i] == '\r') {
      lines.push_back(text.substr(start, i - start));
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      start = i + 1;
    }
  }
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

TTextBets ParseResultText(std::string_view utf8Text) {
  // A leading BOM would stop the first line from matching. Only the first line is searched for the
  // mark.
  if (utf8Text.starts_with(kUtf8Bom)) utf8Text.remove_prefix(kUtf8Bom.size());
  const std::string_view firstLine = utf8Text.substr(0, utf8Text.find_first_of("\r\n"));
  if (firstLine.find(kProgramMark) != std::string_view::npos) return ParseReportText(utf8Text);
  return ParsePlainResultText(utf8Text);
}

// Reads from the top. Lines of 13 or 14 characters are singles and longer lines are multiples,
// each needing at least one of 0, 1, 3. The first other non-empty line ends the bets, and it and
// every non-empty line after it count as unread.
TTextBets ParsePlainResultText(std::string_view utf8Text) {
  TTextBets bets;
  bool ended = false;
  for (std::string_view raw : SplitTextLines(utf8Text)) {
    const std::string_view line = TrimControls(raw);
    if (line.empty()) continue;
    if (ended) {
      ++bets.unread;
      continue;
    }
    const std::size_t length = CharCount(line);
    // A single without a single code is no bet either.
    const bool anyCode = line.find_first_of("013") != std::string_view::npos;
    if (length > kMatchCount && anyCode) {
      bets.multiples.emplace_back(line);
    } else if (length >= 13 && length <= kMatchCount && anyCode) {
      bets.singles.emplace_back(line);
    } else {
      ended = true;  // the bets end where something that is no bet starts
      ++bets.unread;
    }
  }
  return bets;
}

TTextBets ParseReportText(std::string_view utf8Text) {
  TTextBets bets;
  const std::vector<std::string_view> lines = SplitTextLines(utf8Text);
  // The section title comes after the user's extra text, so the last one counts.
  std::size_t first = lines.size();
  // The search goes backwards so that a title copy inside the user's extra text, which comes
  // earlier, is not taken.
  for (std::size_t i = lines.size(); i-- > 0;)
    if (TrimControls(lines[i]) == kReportSectionTitle) {
      first = i + 1;
      break;
    }
  // If neither the title nor an entry-1 line is found, first stays at the end and the result has
  // no bets.
  if (first == lines.size()) {
    // Reports without the title start at the line of entry 1.
    for (std::size_t i = 0; i < lines.size(); ++i)
      if (lines[i].find(" 1:") != std::string_view::npos || TrimControls(lines[i]).starts_with("1:")) {
        first = i;
        break;
      }
  }
  for (std::size_t i = first; i < lines.size(); ++i) {
    if (TrimControls(lines[i]).starts_with(kReportEndLine)) break;
    ParseResultLine(lines[i], bets);
  }
  return bets;
}

// Takes the third bar field of each line, from the last line to the first, so bets come out in
// reverse file order. Only fields longer than 12 characters are kept.
std::vector<std::string> ParseSuperMediaBets(std::string_view utf8Text) {
  std::vector<std::string> bets;
  const std::vector<std::string_view> lines = SplitTextLines(utf8Text);
  for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
    std::string_view bet;
    if (!Field(*line, 2, bet)) continue;
    bet = TrimControls(bet);
    if (CharCount(bet) > 12) bets.emplace_back(bet);
  }
  return bets;
}

bool TextBetsToRecords(const TTextBets& bets, TArrBinChipF& records, int64_t& betTotal,
                       int32_t& multiples) {
  // All singles come first and then all multiples, whatever their order in the file. A 13-code
  // single is padded with '#' to 14, and each single counts as one bet.
  records.clear();
  records.reserve(bets.singles.size() + bets.multiples.size());
  betTotal = 0;
  for (const std::string& single : bets.singles) {
    std::string padded = single;
    if (CharCount(padded) < kMatchCount) padded.append(kMatchCount - CharCount(padded), '#');
    records.push_back(TAChipFunc::PadStrToBinChipF(padded));
    ++betTotal;
  }
  for (const std::string& multiple : bets.multiples) {
    TBinChipF chip;
    TAChipFunc::StdStrToBinChipF(multiple, chip);
    records.push_back(chip);
    betTotal += TAChipFunc::ChipCountF(chip);
  }
  multiples = static_cast<int32_t>(bets.multiples.size());
  // The records are filled even when this returns false, that is when the total passes
  // kMaxBetTotal or the count passes the int32 limit.
  return betTotal <= kMaxBetTotal &&
         records.size() <= static_cast<size_t>(std::numeric_limits<int32_t>::max());
}

bool SuperMediaRecords(std::string_view utf8Text, TArrBinChipF& records, int64_t& betTotal,
                       int32_t& multiples) {
  records.clear();
  betTotal = 0;
  multiples = 0;
  // Bets are counted from the text by SafeChipCountStr. Any text worth more than one bet counts as
  // a multiple. Once the running total passes the limit, the function stops with false and leaves
  // the records partly filled.
  for (const std::string& text : ParseSuperMediaBets(utf8Text)) {
    TBinChipF chip;
    TAChipFunc::StrToBinChipF(text, chip);
    records.push_back(chip);
    const int64_t count = SafeChipCountStr(text);
    betTotal += count;
    if (count > 1) ++multiples;
    if (betTotal > kMaxBetTotal) return false;
  }
  return true;
}

// The name is the text before the first bar, and the bet is everything after it, including any
// later bars. Lines are read from last to first, and a bet must be longer than 13 characters.
TArrMediaChip ParseMediaBetText(std::string_view utf8Text) {
  TArrMediaChip chips;
  const std::vector<std::string_view> lines = SplitTextLines(utf8Text);
  for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
    const std::size_t bar = line->find('|');
    if (bar == std::string_view::npos) continue;
    const std::string_view bet = TrimControls(line->substr(bar + 1));
    if (CharCount(bet) > 13)
      chips.push_back({std::string(TrimControls(line->substr(0, bar))), std::string(bet)});
  }
  return chips;
}

TArrMediaChip ParseSuperMediaChips(std::string_view utf8Text) {
  TArrMediaChip chips;
  const std::vector<std::string_view> lines = SplitTextLines(utf8Text);
  for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
    std::string_view name, bet;
    // Here the name is field 1 and the bet field 2; a line with fewer fields is skipped. The
    // length rule is more than 13 characters, where ParseSuperMediaBets uses more than 12.
    if (!Field(*line, 1, name) || !Field(*line, 2, bet)) continue;
    bet = TrimControls(bet);
    if (CharCount(bet) > 13) chips.push_back({std::string(TrimControls(name)), std::string(bet)});
  }
  return chips;
}

// Multiplies the trimmed lengths of the items, capped at kMaxBetTotal + 1, so a caller can test ">
// kMaxBetTotal" without overflow. For example, items "3", "31", "310" give 1·2·3 = 6. No items, or
// any empty item, gives 0.
int64_t SafeChipCountStr(std::string_view text) {
  const auto items = TAChipFunc::SplitChipItemsToList(text);
  if (items.empty()) return 0;
  int64_t count = 1;
  for (const std::string& item : items) {
    std::string_view codes = item;
    while (!codes.empty() && (codes.front() == ' ' || codes.front() == '\t' ||
                              codes.front() == '\r' || codes.front() == '\n'))
      codes.remove_prefix(1);
    while (!codes.empty() && (codes.back() == ' ' || codes.back() == '\t' || codes.back() == '\r' ||
                              codes.back() == '\n'))
      codes.remove_suffix(1);
    const auto length = static_cast<int64_t>(codes.size());
    if (length == 0) return 0;
    // The division checks the product before forming it. With length 3 the bound is 2147483648 / 3
    // = 715827882, so a count of 715827883 jumps straight to the cap.
    if (count > (kMaxBetTotal + 1) / length) {
      count = kMaxBetTotal + 1;
    } else {
      count = std::min<int64_t>(count * length, kMaxBetTotal + 1);
    }
  }
  return count;
}

std::string FormatReportSingle(std::string_view bet, int pieceWidth, std::string_view separator) {
  const auto width = static_cast<std::size_t>(std::max(pieceWidth, 0));
  // A width of 0 or below, or one at least the bet's length, returns the bet unchanged.
  if (width == 0 || width >= bet.size()) return std::string(bet);
  const std::size_t pieces = bet.size() / width;
  std::string out;
  for (std::size_t k = 0; k + 1 < pieces; ++k) {
    out.append(bet.substr(k * width, width));
    out.append(separator);
  }
  // The last piece also takes the remainder. A 14-code bet with width 4 makes 3 pieces of 4, 4 and
  // 6 codes; with width 5 it makes pieces of 5 and 9.
  out.append(bet.substr((pieces - 1) * width));
  return out;
}

std::string FormatReportText(const TChipStream& set, const TReportLayout& layout,
                             const std::string& extraText, const TReportInfo& info,
                             const std::string& timeText) {
  std::vector<std::string> singles, multiples;
  set.SplitChipStrings(singles, multiples);
  const int64_t betTotal = set.BetTotal();
  // The bet count of the original selection, against which the ratio below is measured.
  const int64_t before = SafeChipCountStr(info.selection);

  std::vector<std::string> lines;
  lines.push_back("以下投注结果由《澜拓胜负彩》软件提供");
  lines.emplace_back();
  lines.push_back("软件主页：PoolDesk");
  lines.push_back("技术支持：请查看软件帮助");
  lines.emplace_back();
  lines.push_back("[投注结果信息]");
  lines.push_back("彩票名称：中国足球胜负彩票  第" + info.issue + "期");
  lines.push_back("投注复式：" + TAChipFunc::NumToStdStr(info.selection));
  lines.push_back("处 理 前：" + std::to_string(before) + " 注");
  lines.push_back("处理后注数: " + std::to_string(betTotal) + " 注");
  // The money line is simply twice the bet total.
  lines.push_back("处理后资金: " + std::to_string(betTotal * 2) + " 元");
  lines.push_back("投注时间: " + timeText);
  char ratio[64];
  // For example, 150 bets after processing from 600 before gives "25.00%". A selection worth 0
  // gives "0.00%" instead of dividing by zero.
  std::snprintf(
      ratio, sizeof ratio, "%2.2f%%",
      before > 0 ? static_cast<double>(betTotal) * 100.0 / static_cast<double>(before) : 0.0);
  lines.push_back(std::string("投注优化比: ") + ratio);
  if (!extraText.empty()) lines.push_back(extraText);
  lines.push_back(kReportSectionTitle);

  const auto multipleCount = static_cast<int64_t>(multiples.size());
  const auto singleCount = static_cast<int64_t>(singles.size());
  const int64_t total = multipleCount + singleCount;
  // The label width comes from the total entry count, for example 3 for 120 entries, so that
  // multiple and single labels line up.
  const int w = DecimalDigits(total);

  const int64_t perMultipleLine = std::max(layout.multiplesPerLine, 1);
  // Every multiple is padded to the longest multiple's length plus 2 blanks, and never below 14 +
  // 2. This keeps columns aligned and leaves the double blanks that SplitEntries reads back.
  std::size_t longest = kMatchCount;
  for (const std::string& multiple : multiples) longest = std::max(longest, multiple.size());
  // Rows hold perMultipleLine multiples each. For example, 7 multiples at 3 per line give rows
  // 1–3, 4–6 and 7–7. One per line gets a row label; more get a range label.
  for (int64_t r = 1; perMultipleLine * (r - 1) < multipleCount; ++r) {
    const int64_t first = perMultipleLine * (r - 1) + 1;
    const int64_t last = std::min(perMultipleLine * r, multipleCount);
    std::string line = perMultipleLine == 1 ? Label(w, r) : RangeLabel(w, first, last);
    for (int64_t k = first; k <= last; ++k) {
      const std::string& multiple = multiples[static_cast<std::size_t>(k - 1)];
      line += multiple;
      line.append(longest + 2 - multiple.size(), ' ');
    }
    lines.push_back(std::move(line));
    AddBlockBreak(lines, layout.blockLength, r);
  }
  lines.emplace_back();

  const int64_t perSingleLine = std::max(layout.singlesPerLine, 1);
  for (int64_t r = 1; perSingleLine * (r - 1) < singleCount; ++r) {
    const int64_t first = perSingleLine * (r - 1) + 1;
    const int64_t last = std::min(perSingleLine * r, singleCount);
    std::string line;
    // Single labels continue the count after the multiples. With 5 multiples, the first single is
    // 6. When numberSingles is false, single lines get no label at all.
    if (layout.numberSingles)
      line = perSingleLine == 1 ? Label(w, multipleCount + r)
                                : RangeLabel(w, multipleCount + first, multipleCount + last);
    for (int64_t k = first; k <= last; ++k) {
      line += FormatReportSingle(singles[static_cast<std::size_t>(k - 1)], layout.pieceWidth,
                                 layout.separator);
      // The two blanks after each single are what SplitEntries treats as the entry boundary when
      // the report is read back.
      line += "  ";
    }
    lines.push_back(std::move(line));
    AddBlockBreak(lines, layout.blockLength, r);
  }
  lines.emplace_back();
  lines.push_back(kReportEndLine);

  std::string text;
  for (const std::string& line : lines) {
    text += line;
    // Every line, the last one included, ends in "\r\n".
    text += "\r\n";
  }
  return text;
}

// ---- TChipStream ----

int64_t TChipStream::LoadFromResultFile(const std::string& fileName) {
  // Clearing the note first means a note from an earlier load does not survive this one. A missing
  // file returns 0 and leaves the set as it was.
  loadNote_.clear();
  if (!FileExists(fileName)) return 0;
  const std::string ext = LowerExtension(fileName);
  std::string content, message;

  if (ext == ".txt" || ext == ".zc") {
    if (!base::ReadTextFile(fileName, content, message)) {
      Fail(message);
      return -1;
    }
    // ReadReportText leaves the set as it was when the text has too many bets, or has content but
    // no bets.
    return ReadReportText(content) ? BetTotal() : -1;
  }

  if (ext == ".zsm") {
    if (!base::ReadTextFile(fileName, content, message)) {
      Fail(message);
      return -1;
    }
    TArrBinChipF records;
    int64_t bets = 0;
    int32_t multiples = 0;
    // This check runs before Clear, so a set that is too large leaves the current set untouched.
    // An empty .zsm file leaves the set cleared with a total of 0.
    if (!SuperMediaRecords(content, records, bets, multiples)) {
      Fail(kTooManyBetsMessage);
      return -1;
    }
    Clear();
    if (!records.empty() && !AppendRecords(records.data(), records.size(), bets, multiples)) {
      Fail(kTooManyBetsMessage);
      return -1;
    }
    return BetTotal();
  }

  // The binary image comes from outside: only a well-formed one replaces the set.
  TByteBuffer image;
  if (!ReadImage(fileName, image, message)) {
    Fail(message);
    return -1;
  }
  // The image is checked while still separate, so a damaged file never replaces the loaded set.
  if (const std::string problem = CheckImage(image.data(), image.size()); !problem.empty()) {
    Fail(problem);
    return -1;
  }
  AssignBytes(std::move(image));
  // RecountTotals has already corrected the header from the records. The note only tells the user
  // that this happened.
  if (RecountTotals()) loadNote_ = "文件头记载的注数与投注记录不符，已按投注记录重新计算。";
  return BetTotal();
}

int64_t TChipStream::SaveToResultFile(const std::string& fileName) {
  std::string message;
  // The comparison goes through LowerExtension, so ".TXT" also writes text. Each record becomes
  // one line in standard notation, and the return value is the line count.
  if (LowerExtension(fileName) == ".txt") {
    // Standard notation is ASCII, the same bytes in GBK.
    std::string text;
    // 16 bytes per record is the 14 codes plus "\r\n"; multiples longer than that only grow the
    // string past the reservation.
    text.reserve(static_cast<std::size_t>(RecordCount()) * (kMatchCount + 2));
    for (int32_t k = 0; k < RecordCount(); ++k) {
      text += TAChipFunc::BinChipFToStdStr(ReadRecord(k));
      text += "\r\n";
    }
    if (!base::WriteFileAtomic(fileName, text, message)) {
      Fail(message);
      return -1;
    }
    return RecordCount();
  }
  // The binary form is the stream exactly as held, header included.
  const std::string_view image(reinterpret_cast<const char*>(Bytes().data()), Bytes().size());
  if (!base::WriteFileAtomic(fileName, image, message)) {
    Fail(message);
    return -1;
  }
  return RecordCount();
}

bool TChipStream::ReadReportText(std::string_view utf8Text) {
  TArrBinChipF records;
  int64_t bets = 0;
  int32_t multiples = 0;
  const TTextBets text = ParseResultText(utf8Text);
  if (!TextBetsToRecords(text, records, bets, multiples)) return Fail(kTooManyBetsMessage);
  // A file with text but not one bet is no result file: the set stays.
  if (records.empty() && utf8Text.find_first_not_of(" \t\r\n\f\v") != std::string_view::npos &&
      utf8Text != kUtf8Bom)
    return Fail(kBadFileMessage);
  // The note counts the lines read as bets and the lines skipped after them. It stays empty when
  // every line was read.
  loadNote_ = text.unread == 0 ? std::string()
                               : "只读入了 " + std::to_string(text.singles.size() + text.multiples.size()) +
                                     " 行投注，其后的 " + std::to_string(text.unread) + " 行不是投注，未读入。";
  // Clearing happens only after every check has passed, so a rejected text leaves the set as it
  // was.
  Clear();
  // Nothing to append is no call: an empty vector's data() may be null.
  if (!records.empty() && !AppendRecords(records.data(), records.size(), bets, multiples))
    return Fail(kTooManyBetsMessage);
  return true;
}

bool TChipStream::WriteReport(const std::string& fileName, int singlesPerLine, bool numberSingles,
                              const std::string& extraText, const std::string& separator,
                              int pieceWidth, int blockLength, int multiplesPerLine,
                              const TReportInfo& info) {
  TReportLayout layout;
  layout.singlesPerLine = singlesPerLine;
  layout.numberSingles = numberSingles;
  layout.separator = separator;
  layout.pieceWidth = pieceWidth;
  layout.blockLength = blockLength;
  layout.multiplesPerLine = multiplesPerLine;
  // The report is built from the current records, with the present time formatted as its time
  // stamp.
  const std::string text = FormatReportText(*this, layout, extraText, info,
                                            base::FormatDateTime(std::chrono::system_clock::now()));
  std::string message;
  // The report is written in GBK, while ReadReportText expects the content already as UTF-8.
  if (!base::WriteTextFileGbk(fileName, text, message)) return Fail(message);
  return true;
}

TArrMediaChip TChipStream::LoadMediaChips(const std::string& fileName) {
  const std::string ext = LowerExtension(fileName);
  // Only .mdc and .zsm are media files. Any other extension, a missing file, or a failed read
  // gives an empty list without setting LastError.
  if ((ext != ".mdc" && ext != ".zsm") || !FileExists(fileName)) return {};
  std::string content, message;
  if (!base::ReadTextFile(fileName, content, message)) return {};
  return ext == ".mdc" ? ParseMediaBetText(content) : ParseSuperMediaChips(content);
}

}  // namespace pd
