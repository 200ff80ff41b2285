// Keeping the lottery database by hand: an issue's row, its fixtures, the
// primary bookmaker's odds and the newspapers' picks; and the two back-fill
// rules that turn odds or picks into a selection.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "data/AdoBaseDM.h"

namespace pd {

class TdmLottery;

struct TIssueRow {
  std::string issue;     // year + serial, "2024001"
  std::string endDate;   // "yyyy-mm-dd"
  std::string result;
  std::string sale;      // whole numbers as typed
  std::string count1;
  std::string bonus1;
  std::string count2;
  std::string bonus2;
};

inline constexpr const char* kSaleNotNumberMessage = "对不起，销售金额必须为一整数！";

// The result box's rule: only "#", "*", "0", "1", "3", at most 14.
std::string FilterResultText(const std::string& typed);

class TDataMaintenance {
 public:
  explicit TDataMaintenance(TdmLottery& dm) : dm_(dm) {}

  // "添 加" / "保 存" of the issue tab; false with the message.
  bool AddIssue(const TIssueRow& row, std::string& message);
  bool SaveIssue(const TIssueRow& row, std::string& message);

  // The fixtures of positions 1 to 14 ("home", "away", match number as typed).
  struct TFixtureRow {
    std::string home;
    std::string away;
    std::string matchId = "0";
  };
  // Replaces the issue's fixtures in one transaction; false with the message
  // when the issue is not stored.
  bool SaveFixtures(const std::string& issue, const std::array<TFixtureRow, 14>& rows, std::string& message);
  bool DeleteFixtures(const std::string& issue);

  // The primary bookmaker's odds of an issue, dated today.
  bool SaveOdds(const std::string& issue, const std::string& oddsText, const std::string& today);
  bool DeleteOdds(const std::string& issue);

  // Newspaper picks: (name, pick) of an issue by name.
  std::vector<std::pair<std::string, std::string>> Picks(const std::string& issue);
  // Adds a pick; with `withCount` the name becomes name + "_" + its bet count.
  // False when the issue already has a pick of that name.
  bool AddPick(const std::string& issue, std::string name, const std::string& pick, bool withCount);
  // Rewrites a pick (its hit count is computed again by the next pass).
  bool EditPick(const std::string& issue, const std::string& name, const std::string& pick);
  bool DeletePick(const std::string& issue, const std::string& name);
  bool ClearPicks(const std::string& issue);

 private:
  TdmLottery& dm_;
};

// The odds back-fill: per match the outcomes in favourite order whose bar
// value round(90 / odds) (empty odds count as 1.20) is at least the
// threshold; none reaching it gives the favourite alone.
std::string OddsBackFill(const std::string& oddsText, int threshold);
// The bar value of each match and outcome ("3", "1", "0").
std::array<std::array<int, 3>, 14> OddsBars(const std::string& oddsText);

// The media back-fill: per match the outcomes in vote order whose share of the
// match's votes (rounded percent) is above 0 and at least the threshold; none
// gives the most voted alone.
std::string MediaBackFill(const std::vector<std::string>& picks, int threshold);
// The share of each match and outcome, in the order "0", "1", "3".
std::array<std::array<int, 3>, 14> MediaShares(const std::vector<std::string>& picks);

}  // namespace pd
