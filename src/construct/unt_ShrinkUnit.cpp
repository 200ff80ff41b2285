/*
 * Reduces lottery selections and result sets with covering designs from the matrix library.
 * PlanShrink splits each of the 14 positions of a selection into up to three choices, and their
 * shape (d, t) keys the design. LibraryShrink loads that design and maps each design code back
 * onto the choices. BuildWheel runs a TChip in shrink mode to produce a design as single bets.
 * ShrinkResult picks one of three reductions of an existing set by menu tag: GreedyCovering uses
 * the set's own records, while LibraryCovering and OneMissCovering keep design bets for the set's
 * union. A reduction that is cancelled or fails returns before Finish rewrites the set, so the set
 * stays as it was.
 */
#include "construct/unt_ShrinkUnit.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "base/ProgramHome.h"
#include "base/Progress.h"
#include "construct/unt_Chip.h"
#include "model/unt_AChipFunc.h"
#include "model/unt_BinChip.h"
#include "results/unt_ChipStream.h"

namespace pd {

namespace {

// A relaxed load is enough here: the flag is only polled every few hundred steps and nothing else
// is read through it.
bool Cancelled() { return base::CancelFlag().load(std::memory_order_relaxed); }

// Every progress call in this file allows a null sink, as callers such as BuildWheel run without
// one.
void Say(base::IProgressSink* progress, const char* text) {
  if (progress) progress->SetText(text);
}

// The bet index digit of a single code bit: "0" 0, "1" 1, "3" 2; -1 otherwise.
int DigitOfBit(uint8_t bit) {
  // Code bits are 1, 2 and 8 for "0", "1" and "3". A record with several bits at a position (a
  // multiple) or with none falls to -1, and IndexOfSingle relies on that to tell single bets
  // apart.
  switch (bit) {
    case 1: return 0;
    case 2: return 1;
    case 8: return 2;
    default: return -1;
  }
}

// A record as 14 nibbles, so that the positions two records differ in are
// counted with one popcount.
uint64_t PackNibbles(const TBinChipF& chip) {
  uint64_t v = 0;
  // Position p takes bits 4p to 4p+3, so the 14 positions fill the low 56 bits. For example,
  // position 2 sits in bits 8 to 11.
  for (int p = 0; p < kMatchCount; ++p) v |= static_cast<uint64_t>(chip[p] & 0x0Fu) << (4 * p);
  return v;
}

inline int NibbleMisses(uint64_t a, uint64_t b) {
  // This mask has one bit set at the bottom of each of the 14 nibbles.
  constexpr uint64_t kLow = 0x0011111111111111ull;
  uint64_t x = a ^ b;
  // Folding the three upper bits of each nibble onto its lowest bit leaves one set bit per
  // differing position. For example, nibble 1 against 8 gives xor 9, which counts as one. Two
  // multiples that overlap but are not equal also count as a miss.
  x = (x | (x >> 1) | (x >> 2) | (x >> 3)) & kLow;
  return std::popcount(x);
}

// The bet index of a single-bet record; -1 for a multiple.
int32_t IndexOfSingle(const TBinChipF& chip) {
  int32_t index = 0;
  for (int p = 0; p < kMatchCount; ++p) {
    const int digit = DigitOfBit(chip[p]);
    if (digit < 0) return -1;
    // The index is a base-3 number over the positions. DigitsOfIndex reads it back with position
    // 13 as the lowest digit.
    index += digit * kIndexWeights[p];
  }
  return index;
}

// The digits a position may take (the union of the input) and a walk over
// every index within k changed positions of a bet, changes kept inside them.
struct TBallSpace {
  // Row p lists, in the order 0, 1, 2, the digits present in the union at position p, and count[p]
  // says how many there are.
  int digits[kMatchCount][3] = {};
  int count[kMatchCount] = {};

  explicit TBallSpace(const TBinChipF& all) {
    for (int p = 0; p < kMatchCount; ++p)
      for (int digit = 0; digit < 3; ++digit)
        if (all[p] & kCodeBit(digit)) digits[p][count[p]++] = digit;
  }
  static uint8_t kCodeBit(int digit) { return digit == 0 ? 1 : digit == 1 ? 2 : 8; }

  uint64_t BallSize(int k) const {
    // Number of indices within k changes: a small dynamic programme over positions.
    std::vector<uint64_t> ways(static_cast<size_t>(k) + 1, 0);
    // ways[j] counts the ways to change exactly j positions. Running j downwards lets each
    // position change at most once. Example: k = 1 with three digits everywhere gives 1 + 14 * 2 =
    // 29 indices.
    ways[0] = 1;
    for (int p = 0; p < kMatchCount; ++p) {
      // A position with no digit adds no alternatives, and this avoids an unsigned -1.
      const uint64_t alt = count[p] > 0 ? static_cast<uint64_t>(count[p] - 1) : 0;
      for (int j = k; j >= 1; --j) ways[static_cast<size_t>(j)] += ways[static_cast<size_t>(j) - 1] * alt;
    }
    uint64_t total = 0;
    for (uint64_t w : ways) total += w;
    return total;
  }

  // Visits the start index, then recursively changes one more position after `from` to another
  // union digit, until k changes are used. Strictly increasing positions mean each set of changes
  // is visited once, and BallSize(k) calls are made in all. A record within k misses of the centre
  // is always reached, because its digits at the changed positions belong to the union.
  template <typename F>
  void Walk(int32_t index, const int* betDigits, int k, int from, F& f) const {
    f(index);
    if (k == 0) return;
    for (int p = from; p < kMatchCount; ++p)
      for (int c = 0; c < count[p]; ++c) {
        const int digit = digits[p][c];
        if (digit == betDigits[p]) continue;
        // Moving a position from one digit to another shifts the index by the digit difference
        // times that position's weight.
        Walk(index + (digit - betDigits[p]) * kIndexWeights[p], betDigits, k - 1, p + 1, f);
      }
  }
};

void DigitsOfIndex(int32_t index, int* digits) {
  // Each step peels the lowest base-3 digit, so this is the reverse of the sum in IndexOfSingle.
  for (int p = kMatchCount - 1; p >= 0; --p) {
    digits[p] = index % 3;
    index /= 3;
  }
}

// The design for the union of the set, as single records.
bool DesignForSet(const TChipStream& set, int misses, const std::string& matrixFolder, TArrBinChipF& design,
                  std::string& message) {
  TChipStream wheel;
  // Designs exist for one to three misses only, so a larger count gets the three-miss design. The
  // covering check in LibraryCovering still uses the requested count.
  const int type = std::clamp(misses, 1, 3);
  // An empty work file means the design stays in `wheel` and is not saved.
  if (BuildWheel(set.UnionText(), {}, type, matrixFolder, wheel, message) <= 0) return false;
  design = wheel.ReadAll();
  return true;
}

void Finish(TChipStream& set, const TArrBinChipF& kept) {
  // The set is rewritten with the kept records, and the bet total is set to their number.
  set.Rewrite(kept, static_cast<int64_t>(kept.size()));
  set.SetBetTotal(static_cast<int64_t>(kept.size()));
}

}  // namespace

std::string MatrixFolderPath(const std::string& folder) {
  if (!folder.empty()) return folder;
  // Without a home there is no library to read.
  return base::ProgramHome().empty() ? std::string() : base::Path(kMatrixFolder);
}

bool PlanShrink(const std::string& selection, const std::string& keptMask, TShrinkPlan& plan) {
  // The plan is reset first, so a rejected selection leaves zero counts and ranks.
  plan = TShrinkPlan{};
  const std::string number = TAChipFunc::StdToNumStr(selection);
  if (TAChipFunc::ChipCountStr(number) <= 0) return false;
  std::vector<std::string> items;
  size_t start = 0;
  while (true) {
    const size_t comma = number.find(',', start);
    items.push_back(number.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  if (items.size() != static_cast<size_t>(kMatchCount)) return false;

  for (int p = 0; p < kMatchCount; ++p) {
    const std::string& item = items[static_cast<size_t>(p)];
    // A mask shorter than 14 leaves the remaining positions not kept. Both "Y" and "y" mark a kept
    // position.
    const bool kept = p < static_cast<int>(keptMask.size()) && (keptMask[static_cast<size_t>(p)] == 'Y' ||
                                                                 keptMask[static_cast<size_t>(p)] == 'y');
    auto bitsOf = [&](size_t from, size_t length) {
      uint8_t bits = 0;
      for (size_t i = from; i < from + length && i < item.size(); ++i) bits |= CharToBit(item[i]) & kAllCodes;
      return bits;
    };
    // Kept and single-code positions take all their codes as one choice. Two or three codes give
    // one choice per code. Longer items are split into three runs of about a third each.
    if (kept || item.size() <= 1) {
      plan.choices[p][0] = bitsOf(0, item.size());
      plan.choiceCount[p] = 1;
    } else if (item.size() <= 3) {
      for (size_t i = 0; i < item.size(); ++i) plan.choices[p][i] = bitsOf(i, 1);
      plan.choiceCount[p] = static_cast<int>(item.size());
    } else {
      // Rounded third: 5 codes give part 2 and the runs [0,2), [2,4), [4,5). 4 codes give part 1
      // and the runs [0,1), [1,2), [2,4). The last run always goes to the end of the item.
      const size_t part = static_cast<size_t>(static_cast<double>(item.size()) / 3.0 + 0.5);
      plan.choices[p][0] = bitsOf(0, part);
      plan.choices[p][1] = bitsOf(part, part);
      plan.choices[p][2] = bitsOf(2 * part, item.size());
      plan.choiceCount[p] = 3;
    }
    if (plan.choices[p][0] == 0) return false;  // a position without a code
    // The counts of three-choice positions (t) and two-choice positions (d) form the MatrixKey
    // that selects the design.
    if (plan.choiceCount[p] == 3) ++plan.t;
    if (plan.choiceCount[p] == 2) ++plan.d;
  }
  // Ranks go to three-choice positions first, then two-choice, then single ones, each group in
  // position order. Example: t at positions 4 and 9 and d at position 0 give ranks 1, 2 and 3 to
  // positions 4, 9 and 0.
  int rank = 0;
  for (int want : {3, 2, 1})
    for (int p = 0; p < kMatchCount; ++p)
      if (plan.choiceCount[p] == want) plan.rank[p] = ++rank;
  return true;
}

int64_t LibraryShrink(const std::string& selection, TChipStream& target, int kind, const std::string& keptMask,
                      const std::string& matrixFolder, std::string& error) {
  TShrinkPlan plan;
  if (!PlanShrink(selection, keptMask, plan)) {
    error = kShrinkBadSelectionMessage;
    return -1;
  }
  // The library file for `kind` is looked up in the resolved folder.
  const std::string folder = MatrixFolderPath(matrixFolder);
  const std::string path = folder + "/" + MatrixFileName(kind);
  std::error_code ec;
  if (folder.empty() || !std::filesystem::exists(path, ec)) {
    // Nothing fetches the library from here: the user installs it.
    error = kShrinkNotDownloadedMessage;
    return -1;
  }
  TMatrixFile file;
  std::string message;
  if (!file.Load(path, message)) {
    error = kShrinkMissingMessage;
    return -1;
  }
  std::vector<uint32_t> codes;
  // Each failure outcome of the lookup gets its own message. Only kFound goes on.
  switch (file.Find(MatrixKey(plan.d, plan.t), codes)) {
    case TMatrixFile::TLookup::kNoDesign:
      error = kShrinkNoShapeMessage;
      return -1;
    case TMatrixFile::TLookup::kDamaged:
      error = kShrinkFailedMessage;
      return -1;
    case TMatrixFile::TLookup::kFound:
      break;
  }
  TArrBinChipF records(codes.size());
  int64_t bets = 0;
  int32_t multiples = 0;
  for (size_t i = 0; i < codes.size(); ++i) {
    TBinChipF& record = records[i];
    for (int p = 0; p < kMatchCount; ++p) {
      const int n = plan.choiceCount[p];
      // A single-choice position takes its only choice whatever the code says. Otherwise the
      // design value for the position's rank (1 to n) picks the choice.
      record[p] = n == 1 ? plan.choices[p][0] : plan.choices[p][MatrixCodeValue(codes[i], plan.rank[p]) - 1];
    }
    const int64_t count = TAChipFunc::ChipCountF(record);
    bets += count;
    // A record is counted as a multiple when it stands for more than one bet.
    multiples += count > 1;
  }
  if (!target.AppendRecords(records.data(), records.size(), bets, multiples)) {
    error = target.LastError();
    return -1;
  }
  return bets;
}

int64_t BuildWheel(const std::string& selection, const std::string& workFile, int type,
                   const std::string& matrixFolder, TChipStream& out, std::string& error) {
  TChip chip;
  chip.selection = TAChipFunc::StdToNumStr(selection);
  chip.modeName = kModeShrink;
  // Type 1, 2 and 3 map to guarantee 3, 2 and 1, the same order as `kind` in LibraryShrink. Any
  // other type gets guarantee 3.
  chip.modeSettings = MatrixGuaranteeText(type == 2 ? 2 : type == 3 ? 1 : 3);
  chip.keptMultiples = kEmptyMask;
  chip.matrixFolder = matrixFolder;
  chip.SetTarget(&out);
  const int64_t bets = chip.Execute(nullptr);
  if (bets <= 0) {
    error = chip.GetError();
    // `out` is cleared on every failure, so a caller never sees part of a design.
    out.Clear();
    return -1;
  }
  // SplitMultiples turns every record into single bets. Its failure is reported as a cancellation.
  if (!out.SplitMultiples()) {
    error = kShrinkCancelledMessage;
    out.Clear();
    return -1;
  }
  // If saving fails, the design stays in `out` even though -1 is returned.
  if (!workFile.empty() && out.SaveToResultFile(workFile) < 0) {
    error = out.LastError();
    return -1;
  }
  return out.BetTotal();
}

// Starts at record 0. Each round marks the centre used and removes every unused record within
// `misses` of it. It also remembers the last record farther than `threshold` as the next centre.
// When no record is that far, the threshold drops by one, and the loop ends once it falls below
// `misses`. Every round either lowers the threshold or moves to a new centre, so the loop ends.
// Centres and records that were never removed are kept.
int64_t GreedyCovering(TChipStream& set, int misses, base::IProgressSink* progress) {
  const int32_t n = set.RecordCount();
  const TBinChipF* records = set.Records();
  std::vector<uint64_t> packed(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) packed[static_cast<size_t>(i)] = PackNibbles(records[i]);
  std::vector<uint8_t> removed(static_cast<size_t>(n), 0), used(static_cast<size_t>(n), 0);
  if (progress) {
    // About n / 3 rounds are expected. The position is capped at the maximum below.
    progress->SetMaximum(std::max<int64_t>(1, n / 3));
    progress->SetText("正在处理投注结果，请稍等 ...");
  }
  int32_t centre = 0;
  // No distance exceeds 14, so the first round always just lowers the threshold to 13.
  int threshold = kMatchCount;
  int64_t rounds = 0;
  while (n > 0 && threshold >= misses) {
    used[static_cast<size_t>(centre)] = 1;
    const uint64_t c = packed[static_cast<size_t>(centre)];
    int32_t next = -1;
    int32_t compared = 0;
    for (int32_t j = 0; j < n; ++j) {
      if (removed[static_cast<size_t>(j)] | used[static_cast<size_t>(j)]) continue;
      const int distance = NibbleMisses(c, packed[static_cast<size_t>(j)]);
      // With misses 1, a record differing from the centre at one position is dropped, while one
      // differing at two stays.
      if (distance <= misses)
        removed[static_cast<size_t>(j)] = 1;
      else if (distance > threshold)
        next = j;
      // A single round compares the centre against the whole set, so cancellation is also checked
      // inside it.
      if (++compared % 500 == 0 && Cancelled()) return kShrinkCancelled;
    }
    if (next < 0)
      --threshold;
    else
      centre = next;
    if (++rounds % 200 == 0) {
      if (Cancelled()) return kShrinkCancelled;
      if (progress) progress->SetPosition(std::min<int64_t>(rounds, progress->Maximum()));
    }
  }
  if (progress) progress->ShowStep("保存投注结果");
  TArrBinChipF kept;
  for (int32_t i = 0; i < n; ++i)
    if (!removed[static_cast<size_t>(i)]) kept.push_back(records[i]);
  Finish(set, kept);
  return set.BetTotal();
}

int64_t LibraryCovering(TChipStream& set, int misses, const std::string& matrixFolder,
                        base::IProgressSink* progress, std::string& message) {
  Say(progress, "正在准备缩水处理 ...");
  TArrBinChipF design;
  // The design covers the union of all records. Design bets are taken in order, and each one is
  // kept only if it covers a record not yet covered.
  if (!DesignForSet(set, misses, matrixFolder, design, message)) return kShrinkFailed;
  const int32_t n = set.RecordCount();
  const TBinChipF* records = set.Records();
  if (progress) {
    progress->SetMaximum(static_cast<int64_t>(design.size()));
    progress->SetPosition(0);
    Say(progress, "正在进行缩水处理 ...");
  }

  // Single bets are found through their neighbourhoods in a bet-indexed set;
  // multiples, or a neighbourhood bigger than the set, compare every pair.
  bool singles = true;
  std::vector<int32_t> indices(static_cast<size_t>(n));
  // The loop stops at the first multiple. The indices are then unused, because byBall is false.
  for (int32_t i = 0; i < n && singles; ++i) singles = (indices[static_cast<size_t>(i)] = IndexOfSingle(records[i])) >= 0;
  TBinChipF all;
  for (int32_t i = 0; i < n; ++i) all = TAChipFunc::UnionChipF(all, records[i]);
  const TBallSpace space(all);
  // Enumerating each design bet's neighbourhood is cheaper than comparing against all n records
  // only when the neighbourhood is smaller than the set.
  const bool byBall = singles && space.BallSize(misses) < static_cast<uint64_t>(n);

  TArrBinChipF kept;
  int64_t uncovered = n;
  if (byBall) {
    // A bitset over all bet indices. Duplicate records share one bit, so `uncovered` is recounted
    // from the bits.
    std::vector<uint64_t> open(static_cast<size_t>(kBetCount) / 64 + 1, 0);
    for (int32_t index : indices) open[static_cast<size_t>(index) >> 6] |= 1ull << (index & 63);
    uncovered = 0;
    for (const auto& w : open) uncovered += std::popcount(w);
    int digits[kMatchCount];
    for (size_t i = 0; i < design.size() && uncovered > 0; ++i) {
      if (i % 200 == 0) {
        if (Cancelled()) return kShrinkCancelled;
        if (progress) progress->SetPosition(static_cast<int64_t>(i));
      }
      const int32_t centre = IndexOfSingle(design[i]);
      DigitsOfIndex(centre, digits);
      bool hit = false;
      auto visit = [&](int32_t index) {
        uint64_t& word = open[static_cast<size_t>(index) >> 6];
        const uint64_t bit = 1ull << (index & 63);
        if (word & bit) {
          word &= ~bit;
          hit = true;
          --uncovered;
        }
      };
      // The walk clears every open index within `misses` of the design bet, inside the union's
      // digits.
      space.Walk(centre, digits, misses, 0, visit);
      if (hit) kept.push_back(design[i]);
    }
  } else {
    std::vector<uint64_t> packed(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) packed[static_cast<size_t>(i)] = PackNibbles(records[i]);
    std::vector<uint8_t> covered(static_cast<size_t>(n), 0);
    for (size_t i = 0; i < design.size() && uncovered > 0; ++i) {
      if (i % 200 == 0) {
        if (Cancelled()) return kShrinkCancelled;
        if (progress) progress->SetPosition(static_cast<int64_t>(i));
      }
      const uint64_t centre = PackNibbles(design[i]);
      bool hit = false;
      for (int32_t j = n - 1; j >= 0; --j) {
        // A record already covered is skipped, so it never makes a later design bet look useful.
        if (covered[static_cast<size_t>(j)] || NibbleMisses(centre, packed[static_cast<size_t>(j)]) > misses) continue;
        covered[static_cast<size_t>(j)] = 1;
        hit = true;
        --uncovered;
      }
      if (hit) kept.push_back(design[i]);
    }
  }
  // A record that no design bet covers makes the reduction fail, and the set is left unchanged.
  if (uncovered > 0) {
    message = kShrinkFailedMessage;
    return kShrinkFailed;
  }
  Finish(set, kept);
  return set.BetTotal();
}

int64_t OneMissCovering(TChipStream& set, const std::string& matrixFolder, base::IProgressSink* progress,
                        std::string& message) {
  Say(progress, "正在准备缩水处理 ...");
  TArrBinChipF design;
  if (!DesignForSet(set, 1, matrixFolder, design, message)) return kShrinkFailed;
  // 0 not in the design, 1 in it, 2 chosen.
  std::vector<uint8_t> counter(static_cast<size_t>(kBetCount), 0);
  for (const auto& bet : design) {
    const int32_t index = IndexOfSingle(bet);
    if (index >= 0) counter[static_cast<size_t>(index)] = 1;
  }
  const int32_t n = set.RecordCount();
  const TBinChipF* records = set.Records();
  if (progress) {
    progress->SetMaximum(n);
    progress->SetPosition(0);
    Say(progress, "正在进行缩水处理 ...");
  }
  int digits[kMatchCount];
  for (int32_t i = 0; i < n; ++i) {
    if (i % 200 == 0) {
      if (Cancelled()) return kShrinkCancelled;
      if (progress) progress->SetPosition(i);
    }
    const int32_t index = IndexOfSingle(records[i]);
    // A multiple has no index, so this reduction fails on it. ShrinkResult only calls this
    // function for sets of single bets.
    if (index < 0) {
      message = kShrinkFailedMessage;
      return kShrinkFailed;
    }
    DigitsOfIndex(index, digits);
    int32_t found = -1;
    // Position 1 with every code (the bet itself among them), then every
    // other position with its two other codes.
    for (int digit = 0; digit < 3 && found < 0; ++digit) {
      // Position 0 is tried with digits 0, 1 and 2 in that order, so the record itself is not
      // preferred. Example: if the record's digit there is 2 and the bet with 0 there is also in
      // the design, that other bet is chosen.
      const int32_t candidate = index + (digit - digits[0]) * kIndexWeights[0];
      if (counter[static_cast<size_t>(candidate)]) found = candidate;
    }
    for (int p = 1; p < kMatchCount && found < 0; ++p)
      for (int digit = 0; digit < 3 && found < 0; ++digit) {
        if (digit == digits[p]) continue;
        const int32_t candidate = index + (digit - digits[p]) * kIndexWeights[p];
        if (counter[static_cast<size_t>(candidate)]) found = candidate;
      }
    if (found < 0) {
      message = kShrinkFailedMessage;
      return kShrinkFailed;
    }
    // Several records may choose the same design bet, and the sharing is what makes the set
    // smaller.
    counter[static_cast<size_t>(found)] = 2;
  }
  TArrBinChipF kept;
  for (int32_t index = 0; index < kBetCount; ++index)
    if (counter[static_cast<size_t>(index)] >= 2) kept.push_back(TLotChip::IndexToChipF(index));
  Finish(set, kept);
  return set.BetTotal();
}

int64_t ShrinkResult(TChipStream& set, int tag, const std::string& matrixFolder, base::IProgressSink* progress,
                     std::string& message) {
  // The message is cleared first, so a success leaves it empty.
  message.clear();
  if (tag >= 1 && tag <= 20) return GreedyCovering(set, tag, progress);
  if (tag == 101) {
    // Only a set whose records are all single bets goes to OneMissCovering.
    if (set.MultipleCount() == 0 && set.BetTotal() == set.RecordCount())
      return OneMissCovering(set, matrixFolder, progress, message);
    return LibraryCovering(set, 1, matrixFolder, progress, message);
  }
  if (tag >= 102 && tag <= 200) return LibraryCovering(set, tag - 100, matrixFolder, progress, message);
  // Unknown tags change nothing and report 0 bets.
  return 0;
}

std::string ShrinkReport(const std::string& formerCount, int64_t betTotal, double seconds) {
  // Builds the report from the count before, the new bet total and the seconds taken.
  const std::string t = SecondsText(seconds);
  return "缩水处理前：" + formerCount + " 注\r\n缩水处理后：" + std::to_string(betTotal) + " 注" + "\r" + "耗时：" +
         t + "秒";
}

}  // namespace pd
