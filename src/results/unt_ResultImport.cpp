#include "results/unt_ResultImport.h"

#include <filesystem>
#include <string_view>

#include "base/Progress.h"
#include "base/TempFolder.h"
#include "base/TextCodec.h"
#include "model/unt_AChipFunc.h"
#include "results/unt_ResultText.h"
#include "model/unt_TextUtil.h"

namespace pd {

namespace {

bool IsCode(char c) { return (c >= '0' && c <= '3') || c == '#' || c == '*'; }

// The chosen codes as one match: the code itself, or a group in ascending order.
std::string InsertText(const std::string& codes) {
  std::string chosen;
  for (char c : std::string_view("013"))
    if (codes.find(c) != std::string::npos) chosen += c;
  return chosen.size() > 1 ? "(" + chosen + ")" : chosen;
}

// Puts insert after the (position - 1)-th match of line; a match is one code
// outside parentheses or a whole group.
std::string InsertMatch(std::string_view line, int position, const std::string& insert) {
  std::string out;
  if (position <= 1) {
    out = insert;
    out += line;
    return out;
  }
  if (position < kMatchCount) {
    int matches = 0;
    bool inGroup = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
      const char c = line[i];
      bool endsMatch = false;
      if (c == '(') {
        inGroup = true;
      } else if (c == ')') {
        inGroup = false;
        endsMatch = true;
      } else if (!inGroup && IsCode(c)) {
        endsMatch = true;
      }
      if (endsMatch && ++matches == position - 1) {
        out = line.substr(0, i + 1);
        out += insert;
        out += line.substr(i + 1);
        return out;
      }
    }
  }
  // Match 14, or a line with fewer matches than the position needs.
  out = line;
  out += insert;
  return out;
}

}  // namespace

bool Import13MatchFile(const std::string& zcFile, int position, const std::string& codes,
                       TChipStream& target, std::string& message) {
  std::error_code error;
  if (zcFile.empty() || !std::filesystem::is_regular_file(zcFile, error)) {
    message = kImportFileMissingMessage;
    return false;
  }
  const std::string insert = InsertText(codes);
  if (insert.empty()) {
    message = kImportNoCodeMessage;
    return false;
  }
  std::string content;
  if (!base::ReadTextFile(zcFile, content, message)) return false;

  std::string lines;
  for (std::string_view raw : SplitTextLines(content)) {
    const std::string_view line = TrimControls(raw);
    if (line.empty()) break;
    lines += InsertMatch(line, position, insert);
    lines += "\r\n";
  }

  // The text reader takes the new lines from a work file, as from any result file.
  if (!base::EnsureTempFolder(message)) return false;
  const std::string workFile = base::NewTempName("import.txt");
  if (!base::WriteTextFileGbk(workFile, lines, message)) return false;
  const int64_t loaded = target.LoadFromResultFile(workFile);
  std::filesystem::remove(workFile, error);
  if (loaded < 0) {
    message = target.LastError();
    return false;
  }
  message.clear();
  return true;
}

bool ExportChosenMatches(TChipStream& set, const std::string& mask, bool autoFill,
                         const std::string& fileName, std::string& message) {
  if (set.RecordCount() == 0) {
    message = kExportEmptySetMessage;
    return false;
  }
  if (set.MultipleCount() > 0 && !set.SplitMultiples()) {
    message = base::CancelFlag().load() || set.LastError().empty() ? kExportFailedMessage
                                                                  : set.LastError();
    return false;
  }

  TMatchFlags chosen;
  MaskToFlags(mask, chosen);
  std::string text;
  TArrBinChipF bets;
  for (int32_t k = 0; k < set.RecordCount(); ++k) {
    // A record the header did not count as a multiple is still written bet by bet.
    bets.clear();
    TChipStream::ExpandToArray(set.ReadRecord(k), bets, kMatchCount);
    for (const TBinChipF& bet : bets) {
      const std::string codes = TAChipFunc::BinChipFToStdStr(bet);
      for (int i = 0; i < kMatchCount; ++i) {
        if (chosen[i])
          text += codes[i];
        else if (autoFill)
          text += '#';
      }
      text += "\r\n";
    }
  }
  // Bets are ASCII, the same bytes in GBK.
  std::string detail;
  if (!base::WriteFileAtomic(fileName, text, detail)) {
    message = kExportFailedMessage;
    return false;
  }
  message = kExportSavedMessage + fileName;
  return true;
}

}  // namespace pd
