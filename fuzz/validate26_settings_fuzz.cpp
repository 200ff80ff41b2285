// Feeds one input to the reader of the one-miss neighbour settings (a JSON
// text) and, line by line, to the reader of the grouped conditions. Settings
// taken must lie in their ranges and read back the same from the text they
// are written as; a refused text must leave the settings as they were. The
// settings and conditions read then select from a small set of bets.

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzSupport.h"
#include "base/TextCodec.h"
#include "results/unt_ChipStream.h"
#include "verify/unt_Validate26.h"

namespace {

using pd::fuzz::Broken;

bool Same(const pd::TStdShots& a, const pd::TStdShots& b) { return a.on == b.on && a.min == b.min && a.max == b.max; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string text(reinterpret_cast<const char*>(data), size);

  const pd::TStdShots defaults = pd::TStdShots::Defaults();
  pd::TStdShots shots = defaults;
  int fastMin = 3, fastMax = 17;
  if (pd::ReadValidate26Settings(text, shots, fastMin, fastMax)) {
    if (fastMin < 0 || fastMin > 28 || fastMax < 0 || fastMax > 28) Broken("fast bounds outside 0 to 28", text);
    for (size_t k = 0; k < shots.min.size(); ++k)
      if (shots.min[k] < 0 || shots.min[k] > pd::kBetCount || shots.max[k] < 0 || shots.max[k] > pd::kBetCount)
        Broken("a count outside 0 to 4782969", text);
    const std::string written = pd::Validate26SettingsJson(shots, fastMin, fastMax);
    pd::TStdShots again = defaults;
    int againMin = -1, againMax = -1;
    if (!pd::ReadValidate26Settings(written, again, againMin, againMax) || !Same(again, shots) ||
        againMin != fastMin || againMax != fastMax)
      Broken("settings do not read back from the text they are written as", text + "\n" + written);
  } else if (!Same(shots, defaults) || fastMin != 3 || fastMax != 17) {
    Broken("a refused settings text changed the settings", text);
  }

  // The grouped conditions, one a line.
  std::vector<std::string> lines;
  const std::string decoded = pd::base::DecodeFileText(text);
  size_t start = 0;
  while (start <= decoded.size()) {
    size_t end = decoded.find('\n', start);
    if (end == std::string::npos) end = decoded.size();
    lines.push_back(decoded.substr(start, end - start));
    start = end + 1;
  }
  std::vector<pd::TGroupedCondition> conditions;
  const bool grouped = pd::ParseGroupedConditions(lines, conditions);

  // The settings read and the conditions at work on a small set: what stays
  // must be bets of the set.
  const auto run = [&](auto&& validate) {
    pd::TChipStream set;
    for (const pd::TBinChipF& b : pd::fuzz::SampleBets(text, 12)) set.AddChipF(b);
    std::vector<std::string> before, after, multiples;
    set.SplitChipStrings(before, multiples);
    validate(set);
    set.SplitChipStrings(after, multiples);
    for (const std::string& bet : after)
      if (std::find(before.begin(), before.end(), bet) == before.end()) Broken("a validation added a bet", bet);
  };
  const pd::TValidateTolerance tolerance{(data[0] & 1) != 0, 0, 1};
  run([&](pd::TChipStream& set) { pd::ValidateStandard(set, shots, tolerance); });
  run([&](pd::TChipStream& set) { pd::ValidateFast(set, fastMin, fastMax); });
  if (grouped && !conditions.empty())
    run([&](pd::TChipStream& set) { pd::ValidateGrouped(set, conditions, tolerance); });
  return 0;
}
