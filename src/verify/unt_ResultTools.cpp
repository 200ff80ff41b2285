/*
 * Edits a stored bet set and builds small results from it. RandomSelect either trims records down
 * to a target count (set by money or drawn at random) or keeps whole records by position or by bet
 * count, and then rewrites the set and reports counts before and after. The other helpers parse
 * bet texts to append them or test them against a pattern, merge lines into per-bet occurrence
 * counts with progress and cancellation, count the codes 3, 1 and 0 for each match, format a table
 * cell, and build a random 14-character mask.
 */
#include "verify/unt_ResultTools.h"

#include <charconv>
#include <cstdio>

#include "base/Progress.h"
#include "model/unt_AChipFunc.h"
#include "model/unt_BinChip.h"
#include "model/unt_LotFunc.h"
#include "results/unt_ChipStream.h"

namespace pd {

namespace {

// A field of digits as a number; the empty field is 0 ("0" + text).
bool ReadField(const std::string& text, int64_t& value) {
  // Prefixing "0" lets the empty field parse as 0 without changing other values: "" gives 0 and
  // "12" gives "012", which is 12. A sign, space or other non-digit stops from_chars before the
  // end, so the field is rejected.
  const std::string digits = "0" + text;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  return error == std::errc() && end == digits.data() + digits.size();
}

std::string Report(int64_t before, int64_t after) {
  return "自由选注处理完成！\r\n\r\n处理前注数：" + std::to_string(before) + " 注\r\n处理后注数：" +
         std::to_string(after) + " 注\r\n\r\n自由选注后的投注结果将无法保证中奖，请谨慎使用！";
}

}  // namespace

TRandSelectOutcome RandomSelect(TChipStream& set, const TRandSelectOptions& options) {
  TRandSelectOutcome outcome;
  if (options.page == 0) {
    int64_t amount = 0;
    // With the money limit on, an empty or unreadable amount gives the warning before anything is
    // read or changed.
    if (options.moneyLimit && (options.money.empty() || !ReadField(options.money, amount))) {
      outcome.warning = kRandMoneyWarning;
      return outcome;
    }
    // Multiple records are split first so the selection below works on single entries. A failed
    // split passes on the stream's own error and leaves the set unselected.
    if (set.MultipleCount() > 0 && !set.SplitMultiples()) {
      outcome.warning = set.LastError();
      return outcome;
    }
    TArrBinChipF records = set.ReadAll();
    outcome.before = set.BetTotal();
    const int64_t n = static_cast<int64_t>(records.size());
    std::mt19937 rng(options.seed);
    int64_t target = 0;
    if (options.moneyLimit) {
      // Example: money "2000" gives a target of 1000, while "1" or "0" gives 0, which empties the
      // set.
      target = amount / 2;  // two yuan a bet
    } else if (n > 0) {
      target = std::uniform_int_distribution<int64_t>(0, n - 1)(rng);
    }
    TArrBinChipF kept;
    // Evenly keeps every step-th record, so n = 2500 and target = 1000 give step 2 and 1250 kept.
    // A target of 0 or above n makes the step 1, so the division is never by zero.
    const int64_t step = target > 0 && n / target > 0 ? n / target : 1;
    for (int64_t k = 0; k < n; ++k) {
      // Odd keeps zero-based indices 0, 2, 4 (the 1st, 3rd, 5th records), and Even keeps 1, 3, 5.
      const bool keep = options.scope == TRandSelectOptions::Odd    ? k % 2 == 0
                        : options.scope == TRandSelectOptions::Even ? k % 2 == 1
                        : options.scope == TRandSelectOptions::Evenly ? k % step == 0
                                                                       : true;
      if (keep) kept.push_back(records[static_cast<size_t>(k)]);
    }
    // Only an excess is cut. Other scopes are shuffled with the seed first so the survivors are
    // random, while Evenly truncates in order and keeps the first spread-out picks.
    if (target < static_cast<int64_t>(kept.size())) {
      if (options.scope != TRandSelectOptions::Evenly) TLotFunc::ShuffleChips(kept, options.seed);
      kept.resize(static_cast<size_t>(target));
    }
    outcome.after = static_cast<int64_t>(kept.size());
    set.Rewrite(kept, outcome.after);
  } else {
    int64_t a = 0;
    int64_t b = 0;
    if (!ReadField(options.from, a) || !ReadField(options.to, b)) {
      outcome.warning = kRandBoundsWarning;
      return outcome;
    }
    const TArrBinChipF records = set.ReadAll();
    outcome.before = set.BetTotal();
    TArrBinChipF kept;
    int64_t removed = 0;
    for (size_t i = 0; i < records.size(); ++i) {
      const int64_t bets = TAChipFunc::ChipCountF(records[i]);
      // Both ends of the range are inclusive, and empty bounds read as 0.
      const int64_t key = options.byPosition ? static_cast<int64_t>(i) + 1 : bets;
      if (key >= a && key <= b)
        kept.push_back(records[i]);
      else
        removed += bets;
    }
    // Subtracting the removed bets from the stream's bet total counts bets, not records, since one
    // record may hold several.
    outcome.after = outcome.before - removed;
    set.Rewrite(kept, outcome.after);
  }
  outcome.done = true;
  outcome.message = Report(outcome.before, outcome.after);
  return outcome;
}

int64_t PutBackBets(TChipStream& set, const std::vector<std::string>& bets) {
  TArrBinChipF records;
  for (const std::string& bet : bets) {
    TBinChipF record{};
    TAChipFunc::StrToBinChipF(bet, record);
    records.push_back(record);
  }
  const int64_t n = static_cast<int64_t>(records.size());
  // An empty list appends nothing, and the count returned equals the number of strings given.
  if (n > 0) set.AppendRecords(records.data(), records.size(), n, 0);
  return n;
}

bool BetMatchesPattern(const std::string& bet, const std::string& pattern) {
  TBinChipF a{};
  TBinChipF b{};
  TAChipFunc::StrToBinChipF(bet, a);
  TAChipFunc::StrToBinChipF(pattern, b);
  return TLotFunc::ChipInChip(a, b);
}

bool MergeBets(const std::vector<std::string>& lines, std::vector<TMergedBet>& merged, base::IProgressSink* progress) {
  merged.clear();
  if (progress != nullptr) {
    progress->SetMaximum(static_cast<int64_t>(lines.size()));
    progress->SetPosition(0);
    progress->SetText("正在进行合并投注，请稍等 ...");
  }
  TLotIntChip counts;
  for (size_t i = 0; i < lines.size(); ++i) {
    // The cancel flag is checked only every 500 lines. A cancel returns false with merged still
    // empty from the clear above.
    if ((i + 1) % 500 == 0) {
      if (progress != nullptr) progress->SetPosition(static_cast<int64_t>(i + 1));
      if (base::CancelFlag().load(std::memory_order_relaxed)) return false;
    }
    counts.MarkStr(lines[i]);
  }
  std::vector<std::string> bets;
  TIntArrayChip numbers;
  counts.ToList(bets, numbers);
  merged.reserve(bets.size());
  for (size_t i = 0; i < bets.size(); ++i) merged.push_back({bets[i], numbers[i]});
  return true;
}

TCodeCounts CountCodes(const TChipStream& set) {
  TCodeCounts counts{};
  for (int32_t k = 0; k < set.RecordCount(); ++k) {
    const std::string text = TAChipFunc::BinChipFToStdStr(set.ReadRecord(k));
    // A multiple record's characters count once each, as the text shows them.
    const std::vector<std::string> items = TAChipFunc::SplitChipItemsToList(text);
    for (size_t p = 0; p < items.size() && p < kMatchCount; ++p)
      for (char c : items[p]) {
        // Each character counts where it appears, so an item such as "31" adds to both the 3 and
        // the 1 column of its match. Items past kMatchCount are ignored.
        if (c == '3') ++counts[p][0];
        if (c == '1') ++counts[p][1];
        if (c == '0') ++counts[p][2];
      }
  }
  return counts;
}

std::string CodeCountCell(int64_t count, int64_t n) {
  // Example: count 25 of n 200 gives "25 (12.50%)".
  if (count == 0 || n <= 0) return "-";
  char text[64];
  std::snprintf(text, sizeof text, "%lld (%0.2f%%)", static_cast<long long>(count),
                static_cast<double>(count) * 100.0 / static_cast<double>(n));
  return text;
}

std::string RandomNineMask(std::mt19937& rng) {
  std::string mask = "YYYYYYYYY";
  for (int i = 0; i < 5; ++i) {
    const int r = std::uniform_int_distribution<int>(0, static_cast<int>(mask.size()) + 1)(rng);
    // r runs from 0 to size+1. Both 0 and 1 insert at the front, r from 2 to size inserts at r-1,
    // and size+1 inserts at the end. Five inserts turn nine 'Y' into 14 characters.
    const size_t at = r <= 1 ? 0 : std::min(static_cast<size_t>(r - 1), mask.size());
    mask.insert(at, 1, 'n');
  }
  return mask;
}

}  // namespace pd
