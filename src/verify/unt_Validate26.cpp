/*
 * Filters a stored bet set by how many of each bet's close neighbours the set also holds, and
 * saves or loads the filter settings as JSON. Each filter reads all records, computes a count per
 * record while reporting progress and checking for cancel, then rewrites the set with the records
 * it keeps. A cancel returns false before the rewrite. The standard filter counts pairs agreeing
 * on k matches, and the grouped one counts pairs agreeing on all masked matches but one. The fast
 * one counts one-miss neighbours through a mark table, which also feeds a histogram page.
 */
#include "verify/unt_Validate26.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cstdio>

#include "base/Progress.h"
#include "model/unt_AChipFunc.h"
#include "model/unt_BinChip.h"
#include "model/unt_LotFunc.h"
#include "results/unt_ChipStream.h"

namespace pd {

namespace {

constexpr const char* kProgressText = "正在进行28注校验处理，请稍等 ...";

bool Cancelled() { return base::CancelFlag().load(std::memory_order_relaxed); }

void Start(base::IProgressSink* progress, int64_t maximum, const char* text) {
  if (progress == nullptr) return;
  progress->SetMaximum(maximum);
  progress->SetPosition(0);
  progress->SetText(text);
}

// Whether failures keep a record under the tolerance.
bool Kept(int failures, const TValidateTolerance& tolerance) {
  // With tolerance on, a record also survives when its failure count lies within min..max.
  if (!tolerance.on) return failures == 0;
  return failures == 0 || (failures >= tolerance.min && failures <= tolerance.max);
}

bool ToInt(std::string_view text, int64_t& value) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Spaces are trimmed first, and an empty or partly numeric field fails. from_chars still accepts
  // a leading minus.
  return !text.empty() && error == std::errc() && end == text.data() + text.size();
}

// The one-miss neighbours of each bet that the set holds.
std::vector<int> NeighbourCounts(const TArrBinChipF& records, base::IProgressSink* progress, bool& cancelled) {
  TLotChip marks;
  // All bets are marked first, so each neighbour test below is a single lookup.
  for (const TBinChipF& record : records) marks.MarkChipD(TAChipFunc::BinChipFToBinChipD(record));
  std::vector<int> counts(records.size(), 0);
  // Swapping one match to either of its other two codes gives 2 neighbours per match, 28 over 14
  // matches.
  static constexpr uint8_t kCodes[3] = {0, 1, 3};
  for (size_t i = 0; i < records.size(); ++i) {
    if (i % 200 == 0) {
      if (progress != nullptr) progress->SetPosition(static_cast<int64_t>(i));
      // A cancel returns the counts so far with the flag set, and later entries stay 0.
      if (Cancelled()) {
        cancelled = true;
        return counts;
      }
    }
    TBinChipD bet = TAChipFunc::BinChipFToBinChipD(records[i]);
    int n = 0;
    for (size_t m = 0; m < static_cast<size_t>(kMatchCount); ++m) {
      const uint8_t own = bet[m];
      for (uint8_t code : kCodes) {
        if (code == own) continue;
        bet[m] = code;
        n += marks.IsSetChipD(bet);
      }
      bet[m] = own;
    }
    counts[i] = n;
  }
  return counts;
}

}  // namespace

TStdShots TStdShots::Defaults() {
  TStdShots shots;
  shots.on[13] = true;
  shots.min[13] = 20;
  shots.max[13] = 28;
  return shots;
}

bool ValidateStandard(TChipStream& set, const TStdShots& shots, const TValidateTolerance& tolerance,
                      base::IProgressSink* progress) {
  // largest is 14 minus the smallest ticked k, the most misses worth counting. With only k = 13
  // ticked it is 1.
  int largest = 1;  // the most misses any ticked k needs
  for (int k = 1; k <= 13; ++k)
    if (shots.on[k]) largest = std::max(largest, 14 - k);
  const TArrBinChipF records = set.ReadAll();
  const size_t n = records.size();
  std::vector<std::array<int64_t, 15>> counters(n);
  for (auto& c : counters) c.fill(0);
  Start(progress, static_cast<int64_t>(n), kProgressText);
  for (size_t i = 0; i < n; ++i) {
    if (i % 50 == 0) {
      if (progress != nullptr) progress->SetPosition(static_cast<int64_t>(i));
      if (Cancelled()) return false;
    }
    for (size_t j = i + 1; j < n; ++j) {
      int misses = 0;
      // A match is a miss when the two records share no bit there. The loop stops once misses
      // exceed largest, since k then falls below every ticked k. For example, with largest 1 a
      // second miss ends it at k = 12, which is not counted.
      for (int m = 0; m < 14 && misses <= largest; ++m) misses += (records[i][m] & records[j][m]) == 0;
      const int k = 14 - misses;
      if (k >= 1 && k <= 13 && shots.on[k]) {
        ++counters[i][k];
        ++counters[j][k];
      }
    }
  }
  TArrBinChipF kept;
  for (size_t i = 0; i < n; ++i) {
    int failures = 0;
    bool rejected = false;
    for (int k = 1; k <= 13 && !rejected; ++k) {
      if (!shots.on[k]) continue;
      if (counters[i][k] < shots.min[k] || counters[i][k] > shots.max[k]) {
        ++failures;
        // With tolerance off, the first failed k rejects the record. With it on, rejection waits
        // until failures pass tolerance.max.
        if (!tolerance.on || failures > tolerance.max) rejected = true;
      }
    }
    // With tolerance on, a record is kept only when its failures lie in min..max, so a min above 0
    // also drops a record with none.
    if (!rejected && tolerance.on && failures < tolerance.min) rejected = true;
    if (!rejected) kept.push_back(records[i]);
  }
  set.Rewrite(kept, static_cast<int64_t>(kept.size()));
  return true;
}

bool ParseGroupedConditions(const std::vector<std::string>& lines, std::vector<TGroupedCondition>& out) {
  out.clear();
  for (std::string line : lines) {
    for (char& c : line) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const size_t colon = line.find(':');
    // The tilde is searched for from the colon on, so a '~' inside the mask is not taken as the
    // separator.
    const size_t tilde = line.find('~', colon == std::string::npos ? 0 : colon);
    if (colon == std::string::npos || tilde == std::string::npos) return false;
    TGroupedCondition condition;
    // Example: "yyyn:3~5" is upper-cased and gives mask "YYYN", min 3, max 5. A bad line returns
    // false, leaving earlier conditions in out.
    condition.mask = line.substr(0, colon);
    if (!ToInt(std::string_view(line).substr(colon + 1, tilde - colon - 1), condition.min) ||
        !ToInt(std::string_view(line).substr(tilde + 1), condition.max))
      return false;
    out.push_back(condition);
  }
  return true;
}

bool ValidateGrouped(TChipStream& set, const std::vector<TGroupedCondition>& conditions,
                     const TValidateTolerance& tolerance, base::IProgressSink* progress) {
  const TArrBinChipF records = set.ReadAll();
  const size_t n = records.size();
  std::vector<int> failures(n, 0);
  // There is one progress step per record per condition, so the maximum is conditions times
  // records.
  Start(progress, static_cast<int64_t>(conditions.size() * n), kProgressText);
  int64_t step = 0;
  for (const TGroupedCondition& condition : conditions) {
    TMatchFlags chosen{};
    int g = 0;
    for (size_t p = 0; p < chosen.size() && p < condition.mask.size(); ++p) {
      // Only 'Y' chooses a match. g counts the chosen ones, and a pair counts when it agrees on
      // exactly g - 1 of them.
      chosen[p] = condition.mask[p] == 'Y';
      g += chosen[p];
    }
    std::vector<int64_t> counters(n, 0);
    for (size_t j = 0; j < n; ++j, ++step) {
      if (step % 200 == 0) {
        if (progress != nullptr) progress->SetPosition(step);
        if (Cancelled()) return false;
      }
      for (size_t k = j + 1; k < n; ++k)
        if (TLotFunc::HitCountMasked(records[j], records[k], chosen) == g - 1) {
          ++counters[j];
          ++counters[k];
        }
      // counters[j] is complete here: earlier records added their pairs with j in their own rows,
      // and the loop above added the later ones.
      if (counters[j] < condition.min || counters[j] > condition.max) ++failures[j];
    }
  }
  TArrBinChipF kept;
  // Failures add up over the conditions, so with no conditions every record is kept.
  for (size_t i = 0; i < n; ++i)
    if (Kept(failures[i], tolerance)) kept.push_back(records[i]);
  set.Rewrite(kept, static_cast<int64_t>(kept.size()));
  return true;
}

bool ValidateFast(TChipStream& set, int min, int max, base::IProgressSink* progress) {
  const TArrBinChipF records = set.ReadAll();
  Start(progress, static_cast<int64_t>(records.size()), kProgressText);
  bool cancelled = false;
  const std::vector<int> counts = NeighbourCounts(records, progress, cancelled);
  if (cancelled) return false;
  TArrBinChipF kept;
  for (size_t i = 0; i < records.size(); ++i)
    if (counts[i] >= min && counts[i] <= max) kept.push_back(records[i]);
  set.Rewrite(kept, static_cast<int64_t>(kept.size()));
  return true;
}

std::array<int64_t, 29> FastStatistics(const TChipStream& set, base::IProgressSink* progress) {
  std::array<int64_t, 29> counts{};
  const TArrBinChipF records = set.ReadAll();
  Start(progress, static_cast<int64_t>(records.size()), "正在进行28注校验统计，请稍等 ...");
  bool cancelled = false;
  for (int n : NeighbourCounts(records, progress, cancelled))
    if (n >= 0 && n <= 28) ++counts[static_cast<size_t>(n)];
  return counts;
}

std::string FastStatisticsHtml(const std::array<int64_t, 29>& counts, int min, int max) {
  int64_t total = 0;
  int64_t inRange = 0;
  for (int n = 0; n <= 28; ++n) {
    total += counts[static_cast<size_t>(n)];
    if (n >= min && n <= max) inRange += counts[static_cast<size_t>(n)];
  }
  const auto percent = [total](int64_t part) {
    char text[32];
    // Shares are of the total over all bins. An empty histogram shows 0.00% rather than dividing
    // by zero, and 50 of 400 gives "12.50%".
    std::snprintf(text, sizeof text, "%0.2f%%", total > 0 ? static_cast<double>(part) * 100.0 / total : 0.0);
    return std::string(text);
  };
  const auto red = [](const std::string& text) { return "<font color=red>" + text + "</font>"; };
  std::string html =
      "<head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\"><STYLE type=text/css>BODY "
      "{FONT-SIZE: 12px; COLOR: #666666; FONT-FAMILY: 宋体}TD {FONT-SIZE: 12px; COLOR: #666666; FONT-FAMILY: "
      "宋体}</STYLE></head><body>\n<table width=\"92%\" border=\"1\" cellspacing=\"0\" cellpadding=\"3\" "
      "align=\"center\">\n<tr><td rowspan=\"2\">错一场注数</td><td colspan=\"2\">对应的投注结果数</td></tr>\n"
      "<tr><td>注数</td><td>百分比</td></tr>\n";
  for (int n = 0; n <= 28; ++n) {
    const int64_t c = counts[static_cast<size_t>(n)];
    const bool in = n >= min && n <= max;
    const std::string count = std::to_string(c);
    html += "<tr><td>" + std::to_string(n) + "</td><td>" + (in ? red(count) : count) + "</td><td>" +
            (in ? red(percent(c)) : percent(c)) + "</td></tr>\n";
  }
  html += "<tr><td>合计</td><td>" + std::to_string(total) + "</td><td>" + percent(total) + "</td></tr>\n";
  html += "<tr><td>符合条件注</td><td>" + red(std::to_string(inRange)) + "</td><td>" + red(percent(inRange)) +
          "</td></tr>\n</table></body></html>\n";
  return html;
}

std::string Validate26SettingsJson(const TStdShots& shots, int fastMin, int fastMax) {
  nlohmann::json std_ = nlohmann::json::object();
  for (int k = 1; k <= 13; ++k) {
    // Only indices 1 to 13 are written, and index 0 of the arrays is never stored.
    std_["chk-" + std::to_string(k)] = shots.on[k];
    std_["a-" + std::to_string(k)] = shots.min[k];
    std_["b-" + std::to_string(k)] = shots.max[k];
  }
  nlohmann::json all = {{"Fast", {{"min", fastMin}, {"max", fastMax}}}, {"Std", std_}};
  // nlohmann's default object keeps keys sorted, so Fast comes before Std and a-10 before a-2.
  return all.dump();
}

namespace {

// A key that is there must hold a whole number from `low` to `high` (a
// missing key keeps the value).
template <typename T>
bool ReadWhole(const nlohmann::json& object, const std::string& key, int64_t low, int64_t high, T& value) {
  const auto it = object.find(key);
  // A missing key keeps the caller's value and counts as success.
  if (it == object.end()) return true;
  if (!it->is_number_integer()) return false;
  // An unsigned value above high becomes high + 1, so the range check rejects it rather than
  // get<int64_t> wrapping it negative.
  const int64_t number = it->is_number_unsigned() && it->get<uint64_t>() > static_cast<uint64_t>(high)
                             ? high + 1
                             : it->get<int64_t>();
  if (number < low || number > high) return false;
  value = static_cast<T>(number);
  return true;
}

bool ReadFlag(const nlohmann::json& object, const std::string& key, bool& value) {
  const auto it = object.find(key);
  if (it == object.end()) return true;
  if (!it->is_boolean()) return false;
  value = it->get<bool>();
  return true;
}

}  // namespace

bool ReadValidate26Settings(const std::string& text, TStdShots& shots, int& fastMin, int& fastMax) {
  // Parsing without exceptions turns bad text into a discarded value, which fails the object
  // check.
  const nlohmann::json all = nlohmann::json::parse(text, nullptr, false);
  if (!all.is_object()) return false;
  // Read into copies: a file with one wrong value changes nothing.
  TStdShots readShots = shots;
  int readMin = fastMin, readMax = fastMax;
  constexpr int64_t kMostNeighbours = 28;
  constexpr int64_t kMostBets = kBetCount;
  const auto fast = all.find("Fast");
  if (fast != all.end()) {
    if (!fast->is_object() || !ReadWhole(*fast, "min", 0, kMostNeighbours, readMin) ||
        !ReadWhole(*fast, "max", 0, kMostNeighbours, readMax))
      return false;
  }
  const auto std_ = all.find("Std");
  if (std_ != all.end()) {
    if (!std_->is_object()) return false;
    for (int k = 1; k <= 13; ++k) {
      const std::string n = std::to_string(k);
      bool on = readShots.on[k];
      // Any wrong key returns before anything is stored, dropping values already read into the
      // copies.
      if (!ReadFlag(*std_, "chk-" + n, on) || !ReadWhole(*std_, "a-" + n, 0, kMostBets, readShots.min[k]) ||
          !ReadWhole(*std_, "b-" + n, 0, kMostBets, readShots.max[k]))
        return false;
      readShots.on[k] = on;
    }
  }
  // The caller's values change only here, once every key has passed.
  shots = readShots;
  fastMin = readMin;
  fastMax = readMax;
  return true;
}

}  // namespace pd
