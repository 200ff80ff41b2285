// Two ways of moving bets between the result set and other files: importing a
// file of 13-match bets by inserting the 14th match, and exporting the chosen
// matches of every bet. Windows ask the questions; these do the work.
#pragma once

#include <string>

#include "results/unt_ChipStream.h"

namespace pd {

inline constexpr const char* kImportFileMissingMessage = "对不起，请选择正确的投注结果文件！";
inline constexpr const char* kImportNoCodeMessage = "对不起，请选择要插入的投注结果(310)！";
inline constexpr const char* kExportEmptySetMessage =
    "对不起，当前投注结果为空，请先进行投注操作！";
// What the window asks before ExportChosenMatches splits the multiples.
inline constexpr const char* kExportSplitQuestion = "执行该操作前需要执行分解复式操作，继续吗？";
inline constexpr const char* kExportSavedMessage = "投注结果保存成功！\r\n";  // + file name
inline constexpr const char* kExportFailedMessage = "对不起，投注结果保存失败！";

// Reads a file of bets over 13 matches (one per line, up to the first empty
// line), inserts the chosen codes as match `position` (1 to 14) into each and
// loads the result into target in place of its records. The codes are any of
// "0", "1", "3"; more than one make a group. The caller keeps the undo copy.
// False and a message when nothing was loaded.
bool Import13MatchFile(const std::string& zcFile, int position, const std::string& codes,
                       TChipStream& target, std::string& message);

// Writes every single bet of set to fileName (GBK, CR LF), one line each,
// holding the codes of the matches marked "Y" in mask; with autoFill the other
// matches stay in place as "#". Multiples are split first (see
// kExportSplitQuestion), which changes set. The message says how it went.
bool ExportChosenMatches(TChipStream& set, const std::string& mask, bool autoFill,
                         const std::string& fileName, std::string& message);

}  // namespace pd
