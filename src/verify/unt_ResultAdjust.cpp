#include "verify/unt_ResultAdjust.h"

#include <algorithm>

#include "base/Progress.h"
#include "model/unt_AChipFunc.h"
#include "results/unt_ChipStream.h"

namespace pd {

namespace {

bool Cancelled() { return base::CancelFlag().load(std::memory_order_relaxed); }

TRecordRange Clamp(const TChipStream& set, TRecordRange range) {
  range.first = std::max(range.first, 1);
  range.last = std::min(range.last, set.RecordCount());
  return range;
}

// Reads records first..last as text, lets `change` rewrite each (true when it
// changed), writes it back through `write`. False when cancelled.
template <typename Change, typename Write>
bool RecordPass(const TChipStream& set, TRecordRange range, const char* text, base::IProgressSink* progress,
                Change change, Write write) {
  range = Clamp(set, range);
  if (progress != nullptr) {
    progress->SetMaximum(std::max(0, range.last - range.first));
    progress->SetPosition(0);
    progress->SetText(text);
  }
  for (int32_t r = range.first; r <= range.last; ++r) {
    if (r % 100 == 10) {
      if (progress != nullptr) progress->SetPosition(r - range.first);
      if (Cancelled()) return false;
    }
    std::string bet = TAChipFunc::BinChipFToStdStr(set.ReadRecord(r - 1));
    if (change(bet)) {
      TBinChipF chip{};
      TAChipFunc::StrToBinChipF(bet, chip);
      write(r - 1, chip);
    }
  }
  return true;
}

constexpr const char* kReplaceText = "正在进行场次替换，请稍等...";

}  // namespace

bool ReplaceMatchCode(TChipStream& set, TRecordRange range, int match, const std::string& codes, char onlyWhere,
                      base::IProgressSink* progress) {
  if (match < 1 || match > kMatchCount || codes.empty()) return true;
  const std::string item = codes.size() > 1 ? "(" + codes + ")" : codes;
  const bool group = codes.size() > 1;
  const bool done = RecordPass(
      set, range, kReplaceText, progress,
      [&](std::string& bet) {
        // Single bets: one character per match.
        if (bet.size() < static_cast<size_t>(match)) return false;
        if (onlyWhere != 0 && bet[static_cast<size_t>(match - 1)] != onlyWhere) return false;
        bet = bet.substr(0, static_cast<size_t>(match - 1)) + item + bet.substr(static_cast<size_t>(match));
        return true;
      },
      [&](int32_t k, const TBinChipF& chip) {
        if (group)
          set.ReplaceRecord(k, chip);
        else
          set.WriteRecord(k, chip);
      });
  if (group) set.SplitMultiples(progress);
  return done;
}

bool ReplaceSubstring(TChipStream& set, TRecordRange range, const std::string& find, const std::string& with,
                      base::IProgressSink* progress) {
  if (find.empty() || find.size() != with.size()) return false;
  return RecordPass(
      set, range, kReplaceText, progress,
      [&](std::string& bet) {
        bool changed = false;
        for (size_t at = bet.find(find); at != std::string::npos; at = bet.find(find, at + with.size())) {
          bet.replace(at, find.size(), with);
          changed = true;
        }
        return changed;
      },
      [&](int32_t k, const TBinChipF& chip) { set.WriteRecord(k, chip); });
}

TMatchFrequency CodeFrequency(const TChipStream& set, TRecordRange range, base::IProgressSink* progress) {
  TMatchFrequency counts{};
  RecordPass(
      set, range, "正在进行号码频率统计，请稍等...", progress,
      [&](std::string& bet) {
        for (size_t p = 0; p < bet.size() && p < static_cast<size_t>(kMatchCount); ++p) {
          if (bet[p] == '0') ++counts[p][0];
          if (bet[p] == '1') ++counts[p][1];
          if (bet[p] == '3') ++counts[p][2];
        }
        return false;
      },
      [](int32_t, const TBinChipF&) {});
  return counts;
}

bool AdjustFrequency(TChipStream& set, TRecordRange range, int match, int percent0, int percent1, int percent3,
                     base::IProgressSink* progress) {
  if (match < 1 || match > kMatchCount) return true;
  const TRecordRange clamped = Clamp(set, range);
  const int64_t n = std::max(0, clamped.last - clamped.first + 1);
  // Quotas of "0", "1", "2" (never used) and "3".
  int64_t quota[4] = {n * percent0 / 100, n * percent1 / 100, 0, n * percent3 / 100};
  const size_t at = static_cast<size_t>(match - 1);
  return RecordPass(
      set, clamped, kReplaceText, progress,
      [&](std::string& bet) {
        if (bet.size() <= at) return false;
        const char c = bet[at];
        const int own = c >= '0' && c <= '3' ? c - '0' : -1;
        if (own >= 0 && quota[own] >= 1) {
          --quota[own];
          return false;
        }
        for (int code : {3, 2, 1, 0})
          if (quota[code] > 0) {
            --quota[code];
            bet[at] = static_cast<char>('0' + code);
            return true;
          }
        return false;
      },
      [&](int32_t k, const TBinChipF& chip) { set.WriteRecord(k, chip); });
}

std::vector<std::string> Regroup(const std::vector<std::string>& bets, const std::string& mask) {
  std::vector<std::string> out;
  out.reserve(bets.size());
  for (std::string bet : bets) {
    for (size_t p = 0; p < bet.size(); ++p)
      if (p >= mask.size() || mask[p] != 'Y') bet[p] = '#';
    out.push_back(std::move(bet));
  }
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

namespace {

std::vector<std::string> AllBets(const TChipStream& set) {
  std::vector<std::string> bets;
  bets.reserve(static_cast<size_t>(set.RecordCount()));
  for (int32_t k = 0; k < set.RecordCount(); ++k) bets.push_back(TAChipFunc::BinChipFToStdStr(set.ReadRecord(k)));
  return bets;
}

}  // namespace

std::vector<std::string> PositionCombinations(const TChipStream& set, const std::string& mask, bool all) {
  if (all) {
    std::string text;
    for (char c : mask) text += c == 'Y' ? std::string("#") : std::string("(310)");
    std::vector<std::string> list;
    TChipStream::ExpandTextToList(text, list, nullptr);
    return list;
  }
  std::string inverted = mask;
  for (char& c : inverted) c = c == 'Y' ? 'n' : 'Y';
  return Regroup(AllBets(set), inverted);
}

bool PositionDistinct(const TChipStream& set, const std::vector<std::string>& combinations, int n, bool all,
                      std::vector<std::string>& output, int64_t& before, base::IProgressSink* progress) {
  output.clear();
  if (combinations.empty()) return true;
  // The chosen matches: where the first combination holds no code.
  std::string chosen(kMatchCount, 'n');
  for (size_t p = 0; p < combinations[0].size() && p < chosen.size(); ++p) {
    const char c = combinations[0][p];
    if (c != '0' && c != '1' && c != '3') chosen[p] = 'Y';
  }
  if (progress != nullptr) progress->SetText("正在提取投注结果，请稍等 ...");
  std::vector<std::string> bets = AllBets(set);
  before = static_cast<int64_t>(bets.size());
  if (progress != nullptr) progress->SetText("正在对投注结果进行排序，请稍等 ...");
  std::sort(bets.begin(), bets.end());
  if (progress != nullptr) progress->SetText("正在重组投注结果，请稍等 ...");
  const std::vector<std::string> patterns = Regroup(bets, chosen);
  if (progress != nullptr) {
    progress->SetMaximum(static_cast<int64_t>(patterns.size()));
    progress->SetPosition(0);
    progress->SetText("正在处理重复结果，请稍等 ...");
  }
  for (size_t i = 0; i < patterns.size(); ++i) {
    if (i % 50 == 0) {
      if (progress != nullptr) progress->SetPosition(static_cast<int64_t>(i));
      if (Cancelled()) return false;
    }
    const std::string& pattern = patterns[i];
    int kept = 0;
    for (const std::string& combination : combinations) {
      if (kept >= n) break;
      std::string bet = combination;
      for (size_t p = 0; p < bet.size() && p < pattern.size(); ++p)
        if (chosen[p] == 'Y') bet[p] = pattern[p];
      if (all || std::binary_search(bets.begin(), bets.end(), bet)) {
        output.push_back(bet);
        ++kept;
      }
    }
  }
  return true;
}

}  // namespace pd
