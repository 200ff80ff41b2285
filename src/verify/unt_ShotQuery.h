// The winning check ("中奖查询"): every single bet of a result set against a
// drawn result, the prize level each reaches, and what the prizes add up to.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/unt_LotteryDef.h"

namespace pd {

class TChipStream;
namespace base {
class IProgressSink;
}

// One level of the prize table: 14 hits down to 0.
struct TPrizeLevel {
  std::string name;   // "一等奖", "二等奖", "中 12 场" … "中 0 场"
  int number = 0;     // 1 to 15
  int hits = 0;
  int64_t amount = 0;  // yuan a bet
  bool queried = false;
  int64_t found = 0;
};

// The 15 levels; the first three take the issue's prizes.
std::vector<TPrizeLevel> PrizeTemplate(int64_t bonus1, int64_t bonus2, int64_t bonus3);

// A single bet that reached a queried level.
struct TShotEntry {
  int32_t betNo = 0;  // 1-based number of the stored record it came from
  TBinChipF bet;      // the single bet
  int level = 0;      // index into the levels
};

struct TShotQuery {
  std::vector<TPrizeLevel> levels;
  std::vector<TShotEntry> entries;  // by level, then bet number
  std::string message;
  bool cancelled = false;
};

inline constexpr const char* kShotNoBetsMessage = "对不起，请先进行投注操作！";
inline constexpr const char* kShotNothingFoundMessage = "本次查询没有找到符合您的查询条件的投注！";
inline constexpr const char* kShotProgressText = "正在进行中奖查询，请稍等 ...";

// Checks every single bet of the set against `code` (14 characters; "#" hits
// nothing, "*" everything) for the levels with minHits <= hits <= maxHits.
// A cancel keeps the entries found so far (`cancelled` set).
TShotQuery RunShotQuery(const TChipStream& set, const std::string& code, int minHits, int maxHits, int64_t bonus1,
                        int64_t bonus2, int64_t bonus3, base::IProgressSink* progress = nullptr);

// "注号,投注结果,中奖等级,中奖金额" and one line per entry, each ended by CR LF.
std::string ShotQueryText(const TShotQuery& query);
// One line per entry: the single bet's 14 codes.
std::string ShotQueryBetsText(const TShotQuery& query);

}  // namespace pd
