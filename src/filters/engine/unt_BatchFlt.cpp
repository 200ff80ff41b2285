/*
 * Converts batch list text to a TBatchList and back, and judges bets with a loaded list as one
 * combined check. LoadFromFile fills the tolerance and the entries. PrepareSchemes must run before
 * Rejects: it builds one prepared factory per entry, in entry order, and Rejects pairs schemes_[i]
 * with Projects[i].
 */
#include "filters/engine/unt_BatchFlt.h"

#include <filesystem>

#include "base/TextCodec.h"
#include "model/unt_TextUtil.h"

namespace pd {

TBatchList ParseBatchList(const std::string& content) {
  std::vector<std::string> lines;
  size_t start = 0;
  // Using "<=" also takes the text after the last newline. A '\r' left by CRLF endings is removed,
  // and lines made only of blanks are dropped.
  while (start <= content.size()) {
    size_t end = content.find('\n', start);
    if (end == std::string::npos) end = content.size();
    std::string line = content.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!std::string(TrimBlanks(line)).empty()) lines.push_back(line);
    start = end + 1;
  }
  TBatchList list;
  // Only the first non-blank line can be the tolerance; if it does not parse, it is kept as an
  // entry.
  if (!lines.empty() && ParseTolLine(lines.front(), 'e', list.TolMin, list.TolMax)) {
    list.TolOn = true;
    lines.erase(lines.begin());
  }
  for (const std::string& line : lines) {
    TFltProjectSet entry;
    // The "@" form's fields fill the first 13 characters and the "&" form's the first 5; in both
    // forms the tick is the fourth character. Example: "@1 1 --- --- a.flt" gives a.flt, ticked. A
    // line too short for its form is read as a bare path.
    if (line.size() > 13 && line[0] == '@') {
      entry.FileName = std::string(TrimBlanks(line.substr(13)));
      entry.InTolerance = line[3] == '1';
    } else if (line.size() > 5 && line[0] == '&') {
      entry.FileName = std::string(TrimBlanks(line.substr(5)));
      entry.InTolerance = line[3] == '1';
    } else {
      entry.FileName = std::string(TrimBlanks(line));
    }
    // An entry line with nothing after its fields names no scheme.
    if (entry.FileName.empty()) continue;
    list.Entries.push_back(entry);
  }
  return list;
}

std::string BatchListText(const TBatchList& list) {
  std::string text;
  if (list.TolOn) text += "E|" + std::to_string(list.TolMin) + "-" + std::to_string(list.TolMax) + "\r\n";
  for (const TFltProjectSet& entry : list.Entries)
    text += std::string("@1 ") + (entry.InTolerance ? "1" : "0") + " --- --- " + entry.FileName + "\r\n";
  return text;
}

bool TBatchFltFactory::LoadFromFile(const std::string& fileName) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(fileName, ec)) return false;
  std::string content;
  std::string message;
  if (!base::ReadTextFile(fileName, content, message)) return false;
  const TBatchList list = ParseBatchList(content);
  // The members change only after the file has been read.
  TotalOn = list.TolOn;
  TotalMin = list.TolMin;
  TotalMax = list.TolMax;
  Projects = list.Entries;
  return true;
}

bool TBatchFltFactory::PrepareSchemes(const std::function<bool(const std::string& question)>& ask) {
  schemes_.clear();
  for (const TFltProjectSet& entry : Projects) {
    auto factory = std::make_unique<TFilterFactory>();
    std::string message;
    if (!factory->LoadFromFile(entry.FileName, message)) return false;
    if (!factory->PrepareAll(ask)) return false;
    schemes_.push_back(std::move(factory));
  }
  return true;
}

bool TBatchFltFactory::Rejects(const TCurBet& bet) const {
  int32_t n = 0;
  for (size_t i = 0; i < schemes_.size(); ++i) {
    if (!schemes_[i]->JudgeBet(bet)) continue;  // the scheme keeps the bet
    ++n;
    // A rejection by an unticked scheme rejects the bet on its own; rejections by ticked schemes
    // are counted. With TotalMin 1 and TotalMax 2, 0 rejections reject the bet, 1 or 2 keep it,
    // and a third rejects it at once.
    if (n > TotalMax || !Projects[i].InTolerance) return true;
  }
  return n < TotalMin;
}

int FitLines(TFilter& filter, std::vector<std::string>& lines, const TBatFltSet& settings) {
  if (settings.Bets.empty()) return 0;
  return filter.FitRanges(lines, settings.Bets, settings.Coverage);
}

}  // namespace pd
