// Feeds one input to every reader of result files: the binary image check and
// load, the text readers (plain and report) on the decoded text, the super
// media and media bet readers. A binary image whose records are proper code
// bits is also written as a report, laid out by its reserved header bytes, and
// must read back as the same bets.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "base/TextCodec.h"
#include "results/unt_ChipStream.h"
#include "results/unt_ResultText.h"

namespace {

// Reports are only worth checking while they stay small enough to be quick.
constexpr int32_t kMaxReportRecords = 300;

bool HoldsOnlyCodeBits(const pd::TChipStream& set) {
  const pd::TBinChipF* records = set.Records();
  for (int32_t k = 0; k < set.RecordCount(); ++k)
    for (int p = 0; p < pd::kMatchCount; ++p)
      if ((records[k][p] & ~pd::kAllCodes) != 0) return false;
  return true;
}

void CheckReportRoundTrip(const pd::TChipStream& set, const uint8_t* header,
                          std::string_view extraText) {
  static const char* const separators[] = {"-", "", " ", "|", "  ", ": ", ":", "*", "/", "--", "\t"};
  pd::TReportLayout layout;
  layout.singlesPerLine = 1 + header[16] % 5;
  layout.numberSingles = (header[17] & 1) != 0;
  layout.separator = separators[header[18] % std::size(separators)];
  layout.pieceWidth = header[19] % 16;
  layout.blockLength = header[20] % 6;
  layout.multiplesPerLine = 1 + header[21] % 4;

  const std::string report =
      pd::FormatReportText(set, layout, std::string(extraText), {"2004001", "3,1,0"}, "t");
  const pd::TTextBets read = pd::ParseResultText(report);

  std::vector<std::string> singles, multiples;
  set.SplitChipStrings(singles, multiples);
  if (read.singles != singles || read.multiples != multiples) {
    std::fprintf(stderr, "report did not read back: %zu/%zu singles, %zu/%zu multiples\n%s\n",
                 read.singles.size(), singles.size(), read.multiples.size(), multiples.size(),
                 report.c_str());
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  // The binary reader: only a checked image is taken.
  if (pd::TChipStream::CheckImage(data, size).empty()) {
    pd::TChipStream set;
    set.AssignBytes(pd::TByteBuffer(data, data + size));
    std::vector<std::string> singles, multiples;
    set.SplitChipStrings(singles, multiples);
    if (set.RecordCount() <= kMaxReportRecords && HoldsOnlyCodeBits(set))
      CheckReportRoundTrip(set, data, bytes.substr(pd::kChipHeaderSize, 64));
  }

  // The text readers, each on its own whatever the first line says.
  const std::string text = pd::base::DecodeFileText(bytes);
  pd::TChipStream set;
  set.ReadReportText(text);
  pd::TArrBinChipF records;
  int64_t bets = 0;
  int32_t multiples = 0;
  pd::TextBetsToRecords(pd::ParseReportText(text), records, bets, multiples);
  pd::TextBetsToRecords(pd::ParsePlainResultText(text), records, bets, multiples);
  pd::SuperMediaRecords(text, records, bets, multiples);
  pd::ParseMediaBetText(text);
  pd::ParseSuperMediaChips(text);
  pd::base::Utf8ToGbk(text);
  return 0;
}
