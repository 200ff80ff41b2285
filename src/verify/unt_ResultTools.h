// The result editing tools: random selection, putting deleted bets back,
// merging several sets by how often each bet occurs, the code distribution of
// a set, and random match masks for the export of chosen matches.
#pragma once

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "model/unt_LotteryDef.h"

namespace pd {

class TChipStream;
namespace base {
class IProgressSink;
}

// "自由选注": page 0 picks single bets, page 1 keeps whole records.
struct TRandSelectOptions {
  int page = 0;
  // Page 0.
  bool moneyLimit = true;  // "限定投注金额为" with `money`, else a random count
  std::string money = "2000";
  enum Scope { All, Odd, Even, Evenly } scope = All;
  // Page 1.
  bool byPosition = true;  // records from..to, else by bets per record
  std::string from = "1";
  std::string to = "1";
  uint32_t seed = 0;
};
struct TRandSelectOutcome {
  bool done = false;
  std::string warning;  // when not done
  int64_t before = 0;
  int64_t after = 0;
  std::string message;  // the report when done
};
inline constexpr const char* kRandMoneyWarning = "对不起，请正确设置投注金额！";
inline constexpr const char* kRandBoundsWarning = "对不起，请正确设置选注参数！";
TRandSelectOutcome RandomSelect(TChipStream& set, const TRandSelectOptions& options);

// "回 收": each bet (standard notation) appended to the set as a single
// record; gives how many were appended.
int64_t PutBackBets(TChipStream& set, const std::vector<std::string>& bets);
// Whether a bet lies within a pattern of 14 characters, "*" meaning any code.
bool BetMatchesPattern(const std::string& bet, const std::string& pattern);

// "合并投注": every single bet the lines stand for, counted; one entry per bet
// in bet-index order. False when cancelled.
struct TMergedBet {
  std::string bet;
  int32_t count = 0;
};
bool MergeBets(const std::vector<std::string>& lines, std::vector<TMergedBet>& merged,
               base::IProgressSink* progress = nullptr);

// "投注结果统计": per match the number of bets holding "3", "1", "0" (in that order).
using TCodeCounts = std::array<std::array<int64_t, 3>, kMatchCount>;
TCodeCounts CountCodes(const TChipStream& set);
// A cell of the table: "%d (%0.2f%%)" of the count and its share of n, or "-" for 0.
std::string CodeCountCell(int64_t count, int64_t n);

// "机选9场": nine "Y" in random places among 14.
std::string RandomNineMask(std::mt19937& rng);

}  // namespace pd
