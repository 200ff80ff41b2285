// Rewriting the bets of a result set position by position: replacing the code
// at one match, replacing a substring, shifting the shares of the codes at one
// match towards quotas, and positional de-duplication.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "model/unt_LotteryDef.h"

namespace pd {

class TChipStream;
namespace base {
class IProgressSink;
}

// Records first..last (1-based, both included) of a set of single bets.
struct TRecordRange {
  int32_t first = 1;
  int32_t last = 0;
};

// Match m (1 to 14) of every record in range becomes `codes` (one code, or a
// group when several; "#" allowed), or only where the record's code there is
// `onlyWhere` (0: every record). A group splits the records afterwards.
// False when cancelled (records already rewritten stay).
bool ReplaceMatchCode(TChipStream& set, TRecordRange range, int match, const std::string& codes, char onlyWhere,
                      base::IProgressSink* progress = nullptr);
// Every non-overlapping occurrence of `find`, from the left, becomes `with` (same length).
bool ReplaceSubstring(TChipStream& set, TRecordRange range, const std::string& find, const std::string& with,
                      base::IProgressSink* progress = nullptr);
// Per match the count of "0", "1", "3" (in that order) over the range.
using TMatchFrequency = std::array<std::array<int64_t, 3>, kMatchCount>;
TMatchFrequency CodeFrequency(const TChipStream& set, TRecordRange range, base::IProgressSink* progress = nullptr);
// Quotas n x percent div 100 for "0", "1", "3" at match m; records keep their
// code while its quota lasts, later ones move to the first of "3", "1", "0"
// with room left.
bool AdjustFrequency(TChipStream& set, TRecordRange range, int match, int percent0, int percent1, int percent3,
                     base::IProgressSink* progress = nullptr);

// Positional de-duplication. The combinations of the matches not chosen
// ("Y" in the mask), "#" at the chosen ones: all 3^k (first free match slowest,
// codes "3", "1", "0"), or those the set's bets show (sorted, once each).
std::vector<std::string> PositionCombinations(const TChipStream& set, const std::string& mask, bool all);
// Bet texts with every position whose mask character is not "Y" as "#", sorted, once each.
std::vector<std::string> Regroup(const std::vector<std::string>& bets, const std::string& mask);
// For every code pattern the set's bets show at the chosen matches, at most n
// bets made of the pattern and the combinations in their order (only bets of
// the set unless `all`). False when cancelled.
bool PositionDistinct(const TChipStream& set, const std::vector<std::string>& combinations, int n, bool all,
                      std::vector<std::string>& output, int64_t& before, base::IProgressSink* progress = nullptr);

}  // namespace pd
