// The outputs of a result set for the lottery outlet: the match block of the
// text report, the information block of the settings text, the split over
// several files, the spreadsheet, and the game id of the ticket terminal.
#pragma once

#include <string>
#include <vector>

namespace pd {

// "\r\n[本期对阵及用户投注情况]\r\n" and one line per match that both the
// teams and the selection have: "[NN] home VS away" padded or cut to 32
// columns (a Chinese character takes two, as in GBK text), a tab, the
// selection's codes of that match; lines joined by CR LF.
std::string SlipMatchBlock(const std::vector<std::string>& homeVsAway, const std::string& selection);

// "[投注结果信息]" and the game, issue, selection and time lines, then an empty line.
std::string SlipInfoBlock(const std::string& game, const std::string& issue, const std::string& selection,
                          const std::string& time);

// The k-th part's name (1-based): every ".txt" of the name becomes "_%05d.txt";
// a name without ".txt" gets "_%05d" appended.
std::string PartFileName(const std::string& name, int k);
// Lines per file from the input box: a number, or 200 when it is not one.
int LinesPerFile(const std::string& typed);
// Writes the lines in files of n lines (the last one shorter), GBK with CR LF;
// gives the files written, or false with a message at the first failure.
bool WritePartFiles(const std::vector<std::string>& lines, int n, const std::string& name,
                    std::vector<std::string>& written, std::string& message);

// The terminal game id of a game type number: 11 -> 130011, 19 -> 130019,
// 33 -> 110033, 51 -> 220051, 52 -> 210053, any other -> 0.
int TerminalGameId(int gameType);

// The spreadsheet (.xlsx): a merged title block (rows 1 to 7), the header row
// 8, then one row per single bet and one per multiple record, numbered from 1.
struct TSheetInfo {
  std::string game;
  std::string issue;
  std::string selection;
  std::string time;
};
bool WriteBetSheet(const std::string& fileName, const std::vector<std::string>& singles,
                   const std::vector<std::string>& multiples, const TSheetInfo& info, std::string& message);

}  // namespace pd
