// Feeds one input to the import of the lottery database's results file
// ("开奖记录.txt"): the line reader on the decoded text, then the import into an
// empty database in memory, from a file as the window does it. What was
// imported, exported again, must read without a rejected line, import into
// an empty database as the same number of issues and export as the same text.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzSupport.h"
#include "base/TextCodec.h"
#include "data/AdoBaseDM.h"
#include "data/LotAdoDM.h"
#include "data/unt_ResultsFile.h"

namespace {

using pd::fuzz::Broken;

pd::TdmLottery& Database() {
  static pd::TdmLottery* dm = [] {
    auto* db = new pd::TdmLottery;
    if (!db->Open(pd::BuildConnectionText(":memory:", ""))) Broken("no database in memory", db->LastError());
    return db;
  }();
  return *dm;
}

void Empty(pd::TdmLottery& dm) {
  if (!dm.ExecSQL("DELETE FROM FL_Issue")) Broken("the issues could not be deleted", dm.LastError());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::string text = pd::base::DecodeFileText(bytes);
  int rejected = 0;
  std::vector<std::string> rejectedLines;
  for (const pd::TResultsLine& line : pd::ParseResultsText(text, &rejected, &rejectedLines)) {
    if (!pd::ValidIssueNumber(line.issue)) Broken("a line with a bad issue number was taken", line.issue);
    if (!pd::ValidDrawResult(line.result)) Broken("a line with a bad result was taken", line.result);
  }
  for (const std::string& shown : rejectedLines)
    if (!pd::base::IsValidUtf8(shown)) Broken("a rejected line is shown as text that is not UTF-8");

  pd::TdmLottery& dm = Database();
  Empty(dm);
  static const std::string file = pd::fuzz::WorkFile("results.txt");
  pd::fuzz::WriteBytes(file, bytes);
  pd::TResultsImport report;
  if (!pd::ImportResultsFile(dm, file, report)) Broken("the import failed", report.message);

  std::string exported, message;
  int count = 0;
  if (!pd::BuildResultsText(dm, exported, count, message)) Broken("the export failed", message);
  if (count != report.imported) Broken("the export has another number of issues than were imported", exported);
  int rejectedAgain = 0;
  const std::vector<pd::TResultsLine> again = pd::ParseResultsText(exported, &rejectedAgain);
  if (rejectedAgain != 0 || static_cast<int>(again.size()) != count)
    Broken("an exported results file does not read back whole", exported);

  Empty(dm);
  pd::TResultsImport reimport;
  if (!pd::ImportResultsText(dm, exported, reimport) || reimport.imported != count)
    Broken("an exported results file does not import whole", exported);
  std::string exportedAgain;
  if (!pd::BuildResultsText(dm, exportedAgain, count, message)) Broken("the export failed", message);
  if (exportedAgain != exported) Broken("an export imported and exported again changed", exported + "\n---\n" + exportedAgain);
  return 0;
}
