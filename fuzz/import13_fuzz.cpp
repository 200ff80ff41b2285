// Feeds one input to the 13-match import ("导入13场.zc文件"): the first byte
// chooses the match to insert (1 to 14), the second the codes ("0", "1", "3"
// or a group of them), the rest is the file, read from disk. The set loaded is
// then used as the window uses it: its records as text, and, while it is
// small, the export of chosen matches (the mask from the input) to a file.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzSupport.h"
#include "results/unt_ChipStream.h"
#include "results/unt_ResultImport.h"

namespace {

using pd::fuzz::Broken;

// Splitting and writing out a bigger set tells nothing new and takes long.
constexpr int64_t kMaxExportedBets = 20000;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const int position = 1 + data[0] % pd::kMatchCount;
  std::string codes;
  for (int bit = 0; bit < 3; ++bit)
    if (data[1] & (1 << bit)) codes += "013"[bit];
  if (data[1] & 0x80) codes += static_cast<char>(data[1] & 0x7F);  // now and then something else too

  static const std::string file = pd::fuzz::WorkFile("bets13.zc");
  static const std::string exported = pd::fuzz::WorkFile("chosen.txt");
  pd::fuzz::WriteBytes(file, bytes.substr(2));
  pd::TChipStream set;
  std::string message;
  if (!pd::Import13MatchFile(file, position, codes, set, message)) return 0;
  if (set.RecordCount() < 0 || set.BetTotal() < 0) Broken("an import gave a set of negative size");

  std::vector<std::string> singles, multiples;
  set.SplitChipStrings(singles, multiples);
  if (set.BetTotal() <= kMaxExportedBets && set.RecordCount() > 0) {
    std::string mask;
    for (int m = 0; m < pd::kMatchCount; ++m) mask += (m + 2 < static_cast<int>(size) && (data[m + 2] & 1)) ? 'Y' : 'n';
    const int64_t bets = set.BetTotal();
    if (pd::ExportChosenMatches(set, mask, (data[1] & 0x40) != 0, exported, message) && set.BetTotal() != bets)
      Broken("the export of chosen matches changed the number of bets");
  }
  return 0;
}
