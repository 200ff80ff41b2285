/*
 * Checks each single bet of a stored set against a drawn result. It builds a prize table with one
 * level per hit count and marks the levels in the requested hit range. Each record is then
 * expanded into single bets, whose hit counts select a level, and matching bets are collected with
 * tallies per level. The entries then feed a summary message and two text exports.
 */
#include "verify/unt_ShotQuery.h"

#include <algorithm>

#include "base/Progress.h"
#include "model/unt_AChipFunc.h"
#include "model/unt_LotFunc.h"
#include "results/unt_ChipStream.h"

namespace pd {

std::vector<TPrizeLevel> PrizeTemplate(int64_t bonus1, int64_t bonus2, int64_t bonus3) {
  std::vector<TPrizeLevel> levels;
  for (int i = 0; i <= kMatchCount; ++i) {
    TPrizeLevel level;
    // Level i stands for kMatchCount - i hits, so index 0 is the first prize. Only the first three
    // levels get a bonus, and the rest pay 0.
    level.hits = kMatchCount - i;
    level.number = i + 1;
    level.name = i == 0 ? "一等奖" : i == 1 ? "二等奖" : "中 " + std::to_string(level.hits) + " 场";
    level.amount = i == 0 ? bonus1 : i == 1 ? bonus2 : i == 2 ? bonus3 : 0;
    levels.push_back(level);
  }
  return levels;
}

TShotQuery RunShotQuery(const TChipStream& set, const std::string& code, int minHits, int maxHits, int64_t bonus1,
                        int64_t bonus2, int64_t bonus3, base::IProgressSink* progress) {
  TShotQuery query;
  query.levels = PrizeTemplate(bonus1, bonus2, bonus3);
  if (set.BetTotal() < 1) {
    query.message = kShotNoBetsMessage;
    return query;
  }
  // The level of each hit count, or -1 when that count is not queried.
  int levelOf[kMatchCount + 1];
  std::fill(std::begin(levelOf), std::end(levelOf), -1);
  for (size_t i = 0; i < query.levels.size(); ++i) {
    TPrizeLevel& level = query.levels[i];
    level.queried = level.hits >= minHits && level.hits <= maxHits;
    // Only queried levels enter the table, so each bet below costs one lookup instead of a scan of
    // the levels.
    if (level.queried && levelOf[level.hits] < 0) levelOf[level.hits] = static_cast<int>(i);
  }

  const int32_t records = set.RecordCount();
  if (progress != nullptr) {
    progress->SetMaximum(records);
    progress->SetPosition(0);
    progress->SetText(kShotProgressText);
  }
  TBinChipF drawn{};
  TAChipFunc::StrToBinChipF(code, drawn);
  TArrBinChipF singles;
  for (int32_t j = 1; j <= records; ++j) {
    if (j % 100 == 0) {
      if (progress != nullptr) progress->SetPosition(j);
      // A cancel stops the scan but keeps the entries and counts found so far, and the message
      // below still reports them.
      if (base::CancelFlag().load(std::memory_order_relaxed)) {
        query.cancelled = true;
        break;
      }
    }
    singles.clear();
    // All singles from record j share betNo j, the record's 1-based number.
    TChipStream::ExpandToArray(set.ReadRecord(j - 1), singles, kMatchCount);
    for (const TBinChipF& bet : singles) {
      const int level = levelOf[TLotFunc::HitCount(bet, drawn)];
      if (level < 0) continue;
      query.entries.push_back({j, bet, level});
      ++query.levels[static_cast<size_t>(level)].found;
    }
  }
  if (progress != nullptr && !query.cancelled) progress->SetPosition(records);

  std::string lines;
  int64_t total = 0;
  for (const TPrizeLevel& level : query.levels) {
    if (!level.queried) continue;
    lines += level.name + "  " + std::to_string(level.found) + " 个，共 " + std::to_string(level.found * level.amount) +
             " 元 \r\n";
    total += level.found * level.amount;
  }
  // Every queried level adds a line even when found is 0, so the no-result message appears only
  // when no level lies in minHits..maxHits.
  query.message = lines.empty() ? std::string(kShotNothingFoundMessage)
                                : "本次查询结果如下：\r\n\r\n" + lines + "\r\n奖金合计：" + std::to_string(total) + " 元 ";
  // Entries already arrive in record order. Sorting groups them by level, and stability keeps the
  // expansion order of singles from one record.
  std::stable_sort(query.entries.begin(), query.entries.end(), [](const TShotEntry& a, const TShotEntry& b) {
    return a.level != b.level ? a.level < b.level : a.betNo < b.betNo;
  });
  return query;
}

std::string ShotQueryText(const TShotQuery& query) {
  std::string text = "注号,投注结果,中奖等级,中奖金额\r\n";
  for (const TShotEntry& entry : query.entries) {
    // The amount written is the level's prize for one bet, not a total.
    const TPrizeLevel& level = query.levels[static_cast<size_t>(entry.level)];
    text += std::to_string(entry.betNo) + "," + TAChipFunc::BinChipFToStdStr(entry.bet) + "," + level.name + "," +
            std::to_string(level.amount) + "\r\n";
  }
  return text;
}

std::string ShotQueryBetsText(const TShotQuery& query) {
  std::string text;
  for (const TShotEntry& entry : query.entries) text += TAChipFunc::BinChipFToStdStr(entry.bet) + "\r\n";
  return text;
}

}  // namespace pd
