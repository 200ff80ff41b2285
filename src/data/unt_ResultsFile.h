// The results text files of the lottery database: "开奖记录.txt" (import and
// export) and "开奖号码.txt" (export). On disk both are GBK with CR LF; the
// import also reads UTF-8.
//
// "开奖记录.txt": a header line "[" + lottery name + "]", then one line per issue
// in issue order: LotIssue, EndTime "yyyy-mm-dd", Result, Sale, Count1, Bonus1,
// Count2, Bonus2, separated by two spaces. "开奖号码.txt": one result per drawn
// issue in issue order, no header.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/AdoBaseDM.h"

namespace pd {

class TdmLottery;

inline constexpr char kLotteryName[] = "中国足球胜负彩票";
inline constexpr char kResultsFileName[] = "开奖记录.txt";
inline constexpr char kResultCodesFileName[] = "开奖号码.txt";

inline constexpr char kBadDrawResultMessage[] =
    "对不起，开奖结果必须是 14 场的 3、1、0（取消的场次为 *），未开奖时留空！";
inline constexpr char kBadIssueNumberMessage[] = "对不起，彩票期号必须是年份加三位序号的 7 位数字，如 2025001！";

// A drawn result as it may be stored: empty (not drawn yet) or 14 of "3", "1",
// "0", with "*" for a match that counts with every code and "#" for one out of play.
bool ValidDrawResult(std::string_view result);
// An issue number: seven digits, the year and a serial ("2025001").
bool ValidIssueNumber(std::string_view issue);

// One issue line of a results file as the import takes it.
struct TResultsLine {
  int lineNumber = 0;  // from 1
  std::string issue;
  std::optional<TDateTime> endTime;  // none for an empty or "0" field
  std::string result;                // empty while undrawn
  std::int64_t sale = 0;
  std::int64_t count1 = 0;
  std::int64_t bonus1 = 0;
  std::int64_t count2 = 0;
  std::int64_t bonus2 = 0;
};

// The fields of an issue line: every two-space pair ends a field, fields are
// trimmed, and missing ones are empty (at least 12 fields).
std::vector<std::string> SplitResultsLine(std::string_view line);

// Reads the issue lines of a results file's text by the import's rules: lines
// are trimmed and blank ones skipped; lines before the first header line
// (starting with "[") are ignored; an empty or "0" result means undrawn, an
// empty number field 0. A line is rejected whole (counted in `rejected`, and
// its number and text kept in `rejectedLines` for the first few) when its issue
// is no ValidIssueNumber, its date is no date, its result no ValidDrawResult,
// or a number field is no number.
std::vector<TResultsLine> ParseResultsText(std::string_view utf8Text, int* rejected = nullptr,
                                           std::vector<std::string>* rejectedLines = nullptr);

struct TResultsImport {
  int imported = 0;  // new issues written
  int existing = 0;  // lines whose issue was already there: left as it was
  int rejected = 0;  // lines that break the rules: nothing written for them
  std::vector<std::string> rejectedLines;  // the first few: "第 N 行：text"
  // "开奖记录导入完毕，本次共成功导入 N 条记录！" (with the rejected lines
  // after it when there were any), or why nothing was imported.
  std::string message;
};

// Imports the text's issue lines in one transaction. Each line is written
// whole or not at all; an issue that exists is never changed. False (nothing
// imported) when the database fails; the message says why.
bool ImportResultsText(TdmLottery& dm, std::string_view utf8Text, TResultsImport& report);
// The same for a file (GBK or UTF-8); false when it cannot be read.
bool ImportResultsFile(TdmLottery& dm, const std::string& fileName, TResultsImport& report);

// The text of "开奖记录.txt" for every issue in issue order (CR LF line ends);
// `count` receives the number of issue lines. False when the database fails.
bool BuildResultsText(TdmLottery& dm, std::string& utf8Text, int& count, std::string& message);
// One issue's line: its fields joined by two spaces; no closing time gives an
// empty date, an undrawn issue an empty result.
std::string FormatResultsLine(const std::string& issue, const std::optional<TDateTime>& endTime,
                              const std::string& result, std::int64_t sale, std::int64_t count1,
                              std::int64_t bonus1, std::int64_t count2, std::int64_t bonus2);

// Writes "开奖记录.txt" / "开奖号码.txt" (GBK, CR LF, through a temporary file).
// The message is "开奖记录导出完毕，本次共成功保存 N 条记录！" (or
// "开奖号码导出完毕，…"); with nothing to export no file is written and the
// message is "对不起，本次没有导出任何开奖记录！" (or "…开奖号码！"), false.
bool ExportResultsFile(TdmLottery& dm, const std::string& fileName, int& count, std::string& message);
bool ExportResultCodesFile(TdmLottery& dm, const std::string& fileName, int& count, std::string& message);

}  // namespace pd
