#include "data/unt_ResultsFile.h"

#include <charconv>
#include <cmath>

#include "base/TextCodec.h"
#include "data/LotAdoDM.h"

namespace pd {

namespace {

constexpr std::size_t kMinFields = 12;
constexpr std::size_t kMaxResultLength = 14;

std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.front() == '\r')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
  return text;
}

// An empty field is 0; a decimal number is rounded to whole yuan or bets.
bool ParseAmount(std::string_view field, std::int64_t& value) {
  if (field.empty()) {
    value = 0;
    return true;
  }
  if (field.size() > 1 && field.front() == '+' && field[1] != '-') field.remove_prefix(1);
  double number = 0;
  const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), number);
  if (error != std::errc() || end != field.data() + field.size() || !std::isfinite(number) ||
      std::fabs(number) > 9e18)
    return false;
  value = std::llround(number);
  return true;
}

// A result is up to 14 codes; "#" and "*" stand for a match out of play or one
// that counts with every code. Empty, or the "0" older exports wrote for an
// empty field, means undrawn.
bool ParseResult(std::string_view field, std::string& result) {
  if (field.empty() || field == "0") {
    result.clear();
    return true;
  }
  if (!ValidDrawResult(field)) return false;
  result = field;
  return true;
}

constexpr std::size_t kRejectedLinesShown = 5;

bool ParseEndTime(std::string_view field, std::optional<TDateTime>& endTime) {
  endTime.reset();
  if (field.empty() || field == "0") return true;
  TDateTime time;
  if (!ParseDbDateTime(field, time)) return false;
  endTime = time;
  return true;
}

}  // namespace

bool ValidDrawResult(std::string_view result) {
  return result.empty() ||
         (result.size() == kMaxResultLength && result.find_first_not_of("310#*") == std::string_view::npos &&
          result.find_first_of("310*") != std::string_view::npos);
}

bool ValidIssueNumber(std::string_view issue) {
  return issue.size() == 7 && issue.find_first_not_of("0123456789") == std::string_view::npos &&
         issue.substr(0, 2) >= "19" && issue.substr(0, 2) <= "20";
}

std::vector<std::string> SplitResultsLine(std::string_view line) {
  std::vector<std::string> fields;
  std::string field;
  for (std::size_t i = 0; i < line.size(); ++i) {
    // Each two-space pair, taken from the left, ends a field: four spaces leave an empty one.
    if (line[i] == ' ' && i + 1 < line.size() && line[i + 1] == ' ') {
      fields.emplace_back(Trim(field));
      field.clear();
      ++i;
      continue;
    }
    field += line[i];
  }
  fields.emplace_back(Trim(field));
  if (fields.size() < kMinFields) fields.resize(kMinFields);
  return fields;
}

std::vector<TResultsLine> ParseResultsText(std::string_view text, int* rejected,
                                           std::vector<std::string>* rejectedLines) {
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  std::vector<TResultsLine> lines;
  int rejectedCount = 0;
  bool reading = false;
  int lineNumber = 0;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = Trim(text.substr(start, end - start));
    start = end + 1;
    ++lineNumber;
    if (line.empty()) continue;
    // A header switches reading on; what it names is not looked at.
    if (line.front() == '[') {
      reading = true;
      continue;
    }
    if (!reading) continue;

    const std::vector<std::string> fields = SplitResultsLine(line);
    TResultsLine parsed;
    parsed.lineNumber = lineNumber;
    parsed.issue = fields[0];
    const bool ok = ValidIssueNumber(parsed.issue) && ParseEndTime(fields[1], parsed.endTime) &&
                    ParseResult(fields[2], parsed.result) && ParseAmount(fields[3], parsed.sale) &&
                    ParseAmount(fields[4], parsed.count1) && ParseAmount(fields[5], parsed.bonus1) &&
                    ParseAmount(fields[6], parsed.count2) && ParseAmount(fields[7], parsed.bonus2);
    if (ok) {
      lines.push_back(std::move(parsed));
    } else {
      ++rejectedCount;
      if (rejectedLines != nullptr && rejectedLines->size() < kRejectedLinesShown) {
        // Enough of the line to find it; a damaged file's line can be anything.
        std::size_t cut = std::min<std::size_t>(line.size(), 60);
        while (cut < line.size() && cut > 0 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) --cut;
        std::string shown(line.substr(0, cut));
        if (!base::IsValidUtf8(shown)) shown = "（无法显示的内容）";
        rejectedLines->push_back("第 " + std::to_string(lineNumber) + " 行：" + shown);
      }
    }
  }
  if (rejected != nullptr) *rejected = rejectedCount;
  return lines;
}

bool ImportResultsText(TdmLottery& dm, std::string_view utf8Text, TResultsImport& report) {
  report = TResultsImport{};
  const std::vector<TResultsLine> lines = ParseResultsText(utf8Text, &report.rejected, &report.rejectedLines);

  const auto fail = [&] {
    TResultsImport failed;
    failed.rejected = report.rejected;
    failed.rejectedLines = std::move(report.rejectedLines);
    report = std::move(failed);
    report.message = dm.LastError() + " 本次没有导入任何开奖记录。";
    return false;
  };
  // The whole file is one transaction, and each line one statement: an issue
  // is written whole or not at all, never as a row holding only its number.
  TDbTransaction transaction(dm);
  if (!transaction.Begun()) return fail();
  for (const TResultsLine& line : lines) {
    int changes = 0;
    // An issue that exists is left as it is, whatever the line says.
    if (!dm.ExecSQL("INSERT OR IGNORE INTO FL_Issue (LotIssue, EndTime, Result, Sale, Count1, Bonus1, Count2, Bonus2) "
                    "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)",
                    {line.issue, line.endTime ? TDbValue(FormatDbDateTime(*line.endTime)) : TDbValue(), line.result,
                     line.sale, line.count1, line.bonus1, line.count2, line.bonus2},
                    &changes))
      return fail();
    if (changes > 0)
      ++report.imported;
    else
      ++report.existing;
  }
  if (!transaction.Commit()) return fail();
  report.message = "开奖记录导入完毕，本次共成功导入 " + std::to_string(report.imported) + " 条记录！";
  if (report.rejected > 0) {
    report.message += "\r\n另有 " + std::to_string(report.rejected) + " 行不是正确的开奖记录，未导入：";
    for (const std::string& line : report.rejectedLines) report.message += "\r\n" + line;
    if (report.rejected > static_cast<int>(report.rejectedLines.size())) report.message += "\r\n……";
  }
  return true;
}

bool ImportResultsFile(TdmLottery& dm, const std::string& fileName, TResultsImport& report) {
  report = TResultsImport{};
  std::string text;
  if (!base::ReadTextFile(fileName, text, report.message)) return false;
  return ImportResultsText(dm, text, report);
}

std::string FormatResultsLine(const std::string& issue, const std::optional<TDateTime>& endTime,
                              const std::string& result, std::int64_t sale, std::int64_t count1,
                              std::int64_t bonus1, std::int64_t count2, std::int64_t bonus2) {
  const std::string sep = "  ";
  return std::string(Trim(issue)) + sep + (endTime ? FormatDbDate(*endTime) : std::string()) + sep +
         std::string(Trim(result)) + sep + std::to_string(sale) + sep + std::to_string(count1) + sep +
         std::to_string(bonus1) + sep + std::to_string(count2) + sep + std::to_string(bonus2);
}

bool BuildResultsText(TdmLottery& dm, std::string& utf8Text, int& count, std::string& message) {
  count = 0;
  std::string text = "[" + std::string(kLotteryName) + "]\r\n";
  int lines = 0;
  const bool ok = dm.ForEachRow(
      "SELECT LotIssue, EndTime, Result, Sale, Count1, Bonus1, Count2, Bonus2 FROM FL_Issue ORDER BY LotIssue", {},
      [&](const TDbRow& row) {
        TDateTime time;
        std::optional<TDateTime> endTime;
        if (ParseDbDateTime(row.Str("EndTime"), time)) endTime = time;
        text += FormatResultsLine(row.Str("LotIssue"), endTime, row.Str("Result"), row.Int("Sale"), row.Int("Count1"),
                                  row.Int("Bonus1"), row.Int("Count2"), row.Int("Bonus2")) +
                "\r\n";
        ++lines;
        return true;
      });
  if (!ok) {
    message = dm.LastError();
    return false;
  }
  utf8Text = std::move(text);
  count = lines;
  return true;
}

bool ExportResultsFile(TdmLottery& dm, const std::string& fileName, int& count, std::string& message) {
  std::string text;
  if (!BuildResultsText(dm, text, count, message)) return false;
  if (count == 0) {
    message = "对不起，本次没有导出任何开奖记录！";
    return false;
  }
  if (!base::WriteTextFileGbk(fileName, text, message)) {
    count = 0;
    return false;
  }
  message = "开奖记录导出完毕，本次共成功保存 " + std::to_string(count) + " 条记录！";
  return true;
}

bool ExportResultCodesFile(TdmLottery& dm, const std::string& fileName, int& count, std::string& message) {
  count = 0;
  std::string text;
  int lines = 0;
  const bool ok = dm.ForEachRow("SELECT Result FROM FL_Issue ORDER BY LotIssue", {}, [&](const TDbRow& row) {
    const std::string result(Trim(row.Str("Result")));
    if (result.empty()) return true;
    text += result + "\r\n";
    ++lines;
    return true;
  });
  if (!ok) {
    message = dm.LastError();
    return false;
  }
  if (lines == 0) {
    message = "对不起，本次没有导出任何开奖号码！";
    return false;
  }
  if (!base::WriteTextFileGbk(fileName, text, message)) return false;
  count = lines;
  message = "开奖号码导出完毕，本次共成功保存 " + std::to_string(count) + " 条记录！";
  return true;
}

}  // namespace pd
