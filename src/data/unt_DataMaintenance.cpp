#include "data/unt_DataMaintenance.h"

#include <charconv>
#include <cmath>

#include "data/LotAdoDM.h"
#include "data/unt_MediaData.h"
#include "model/unt_AChipFunc.h"
#include "data/unt_ResultsFile.h"
#include "model/unt_EuroBet.h"

namespace pd {

namespace {

bool WholeNumber(const std::string& text, long long& value) {
  const std::string t = text.empty() ? "0" : text;
  const auto [end, error] = std::from_chars(t.data(), t.data() + t.size(), value);
  return error == std::errc() && end == t.data() + t.size();
}

// Codes joined as an item: one as itself, several in parentheses.
std::string Item(const std::string& codes) { return codes.size() > 1 ? "(" + codes + ")" : codes; }

}  // namespace

std::string FilterResultText(const std::string& typed) {
  std::string out;
  for (char c : typed)
    if ((c == '#' || c == '*' || c == '0' || c == '1' || c == '3') && out.size() < 14) out += c;
  return out;
}

bool TDataMaintenance::AddIssue(const TIssueRow& row, std::string& message) {
  if (!ValidIssueNumber(row.issue)) {
    message = kBadIssueNumberMessage;
    return false;
  }
  if (!ValidDrawResult(row.result)) {
    message = kBadDrawResultMessage;
    return false;
  }
  long long sale = 0, count1 = 0, bonus1 = 0, count2 = 0, bonus2 = 0;
  if (!WholeNumber(row.sale, sale)) {
    message = kSaleNotNumberMessage;
    return false;
  }
  WholeNumber(row.count1, count1);
  WholeNumber(row.bonus1, bonus1);
  WholeNumber(row.count2, count2);
  WholeNumber(row.bonus2, bonus2);
  if (!dm_.ExecSQL("INSERT INTO FL_Issue (LotIssue, EndTime, Result, Sale, Count1, Bonus1, Count2, Bonus2) "
                   "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)",
                   {row.issue, row.endDate + " 00:00:00", row.result, sale, count1, bonus1, count2, bonus2})) {
    message = "对不起，彩票期号信息添加失败！\r\n请检查是否该期数据已经存在，或者数据输入错误。";
    return false;
  }
  return true;
}

bool TDataMaintenance::SaveIssue(const TIssueRow& row, std::string& message) {
  if (!ValidDrawResult(row.result)) {
    message = kBadDrawResultMessage;
    return false;
  }
  long long sale = 0, count1 = 0, bonus1 = 0, count2 = 0, bonus2 = 0;
  if (!WholeNumber(row.sale, sale)) {
    message = kSaleNotNumberMessage;
    return false;
  }
  WholeNumber(row.count1, count1);
  WholeNumber(row.bonus1, bonus1);
  WholeNumber(row.count2, count2);
  WholeNumber(row.bonus2, bonus2);
  // The figures derived from the result (the odds figures, the newspapers'
  // hits) are marked for computing with it, in one transaction: a corrected
  // result never leaves them standing for the old one.
  TDbTransaction transaction(dm_);
  if (!transaction.Begun() ||
      !dm_.ExecSQL("UPDATE FL_Issue SET EndTime = ?2, Result = ?3, Sale = ?4, Count1 = ?5, Bonus1 = ?6, "
                   "Count2 = ?7, Bonus2 = ?8 WHERE LotIssue = ?1",
                   {row.issue, row.endDate + " 00:00:00", row.result, sale, count1, bonus1, count2, bonus2}) ||
      !dm_.ExecSQL("UPDATE FL_LossRatio SET LossRatioAvg = NULL WHERE LotIssue = ?1", {row.issue}) ||
      !dm_.ExecSQL("UPDATE FL_MediaCommend SET MatchNum = NULL WHERE LotIssue = ?1", {row.issue}) ||
      !transaction.Commit()) {
    message = "对不起，本期数据保存失败！";
    return false;
  }
  // The hits are quick to count; the odds figures (long work) come with the
  // next odds pass, which the statistics windows run before they read them.
  TMediaData(dm_).RecalcMediaHits();
  return true;
}

bool TDataMaintenance::SaveFixtures(const std::string& issue, const std::array<TFixtureRow, 14>& rows,
                                    std::string& message) {
  if (dm_.IsEmpty("SELECT LotIssue FROM FL_Issue WHERE LotIssue = ?1", {issue})) {
    message = "对不起，该期数据不存在！";
    return false;
  }
  TDbTransaction transaction(dm_);
  bool ok = transaction.Begun() && dm_.ExecSQL("DELETE FROM FL_Player WHERE LotIssue = ?1", {issue});
  for (int p = 0; ok && p < 14; ++p) {
    const TFixtureRow& row = rows[static_cast<size_t>(p)];
    long long matchId = 0;
    WholeNumber(row.matchId, matchId);
    ok = dm_.ExecSQL("INSERT INTO FL_Player (LotIssue, ItemID, HostTeam, VisitTeam, MatchID) VALUES (?1, ?2, ?3, ?4, ?5)",
                     {issue, p + 1, row.home.empty() ? std::string("主队") : row.home,
                      row.away.empty() ? std::string("客队") : row.away, matchId});
  }
  if (!ok || !transaction.Commit()) {
    message = dm_.LastError();
    return false;
  }
  message = issue + " 期足彩对阵表更新成功！";
  return true;
}

bool TDataMaintenance::DeleteFixtures(const std::string& issue) {
  return dm_.ExecSQL("DELETE FROM FL_Player WHERE LotIssue = ?1", {issue});
}

bool TDataMaintenance::SaveOdds(const std::string& issue, const std::string& oddsText, const std::string& today) {
  std::string message;
  if (!TEuroBet::CheckOddsText(oddsText, message)) return false;
  TDbTransaction transaction(dm_);
  if (!transaction.Begun()) return false;
  if (!dm_.ExecSQL("DELETE FROM FL_LossRatio WHERE PubCompany = 1 AND LotIssue = ?1", {issue})) return false;
  if (!dm_.ExecSQL("INSERT INTO FL_LossRatio (LotIssue, PubCompany, LossRatio, PubDate) VALUES (?1, 1, ?2, ?3)",
                   {issue, oddsText, today}))
    return false;
  return transaction.Commit();
}

bool TDataMaintenance::DeleteOdds(const std::string& issue) {
  return dm_.ExecSQL("DELETE FROM FL_LossRatio WHERE PubCompany = 1 AND LotIssue = ?1", {issue});
}

std::vector<std::pair<std::string, std::string>> TDataMaintenance::Picks(const std::string& issue) {
  std::vector<std::pair<std::string, std::string>> picks;
  dm_.ForEachRow("SELECT MediaName, Commend FROM FL_MediaCommend WHERE LotIssue = ?1 ORDER BY MediaName", {issue},
                 [&](const TDbRow& row) {
                   picks.emplace_back(row.Value(0).AsText(), row.Value(1).AsText());
                   return true;
                 });
  return picks;
}

bool TDataMaintenance::AddPick(const std::string& issue, std::string name, const std::string& pick, bool withCount) {
  const int64_t count = TAChipFunc::ChipCountStr(pick);
  if (withCount) name += "_" + std::to_string(count);
  // The table allows one pick of a name for an issue: a second one fails.
  return dm_.ExecSQL("INSERT INTO FL_MediaCommend (LotIssue, MediaName, Commend, FsCount) VALUES (?1, ?2, ?3, ?4)",
                     {issue, name, pick, count});
}

bool TDataMaintenance::EditPick(const std::string& issue, const std::string& name, const std::string& pick) {
  return dm_.ExecSQL(
      "UPDATE FL_MediaCommend SET Commend = ?3, MatchNum = 0, FsCount = ?4 WHERE LotIssue = ?1 AND MediaName = ?2",
      {issue, name, pick, TAChipFunc::ChipCountStr(pick)});
}

bool TDataMaintenance::DeletePick(const std::string& issue, const std::string& name) {
  return dm_.ExecSQL("DELETE FROM FL_MediaCommend WHERE LotIssue = ?1 AND MediaName = ?2", {issue, name});
}

bool TDataMaintenance::ClearPicks(const std::string& issue) {
  return dm_.ExecSQL("DELETE FROM FL_MediaCommend WHERE LotIssue = ?1", {issue});
}

namespace {

// The odds of each cell: an empty or unreadable cell counts as 1.20.
std::array<std::array<double, 3>, 14> CellOdds(const std::string& oddsText) {
  std::vector<std::string> cells;
  std::string cell;
  for (char c : oddsText + "#") {
    if (c == '#') {
      cells.push_back(cell);
      cell.clear();
    } else {
      cell += c;
    }
  }
  std::array<std::array<double, 3>, 14> odds{};
  for (size_t m = 0; m < 14; ++m)
    for (size_t k = 0; k < 3; ++k) {
      const size_t i = m * 3 + k;
      double value = 0;
      odds[m][k] = 1.20;
      if (i < cells.size()) {
        const std::string& text = cells[i];
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (!text.empty() && error == std::errc() && end == text.data() + text.size() && value > 0) odds[m][k] = value;
      }
    }
  return odds;
}

}  // namespace

std::array<std::array<int, 3>, 14> OddsBars(const std::string& oddsText) {
  const auto odds = CellOdds(oddsText);
  std::array<std::array<int, 3>, 14> bars{};
  for (size_t m = 0; m < 14; ++m)
    for (size_t k = 0; k < 3; ++k) bars[m][k] = static_cast<int>(std::lround(90.0 / odds[m][k]));
  return bars;
}

std::string OddsBackFill(const std::string& oddsText, int threshold) {
  const auto odds = CellOdds(oddsText);
  const auto bars = OddsBars(oddsText);
  TOddsRecord record{};
  for (size_t m = 0; m < 14; ++m)
    for (size_t k = 0; k < 3; ++k) record[m][k] = std::llround(odds[m][k] * kOddsOne);
  const TFavouriteOrder order = TEuroBet::GetFavouriteOrder(record);
  std::string selection;
  for (size_t m = 0; m < 14; ++m) {
    int k = 0;
    for (int v : bars[m]) k += v >= threshold;
    const std::string ranked = {order.first[m], order.second[m], order.third[m]};
    selection += Item(ranked.substr(0, static_cast<size_t>(std::max(k, 1))));
  }
  return selection;
}

std::array<std::array<int, 3>, 14> MediaShares(const std::vector<std::string>& picks) {
  const TMediaVotes votes = TMediaFunc::CountMediaVotes(picks);
  std::array<std::array<int, 3>, 14> shares{};
  for (int m = 0; m < 14; ++m) {
    const int total = votes[0][m] + votes[1][m] + votes[2][m];
    for (int k = 0; k < 3; ++k)
      shares[static_cast<size_t>(m)][static_cast<size_t>(k)] =
          total > 0 ? static_cast<int>(std::lround(votes[k][m] * 100.0 / total)) : 0;
  }
  return shares;
}

std::string MediaBackFill(const std::vector<std::string>& picks, int threshold) {
  const auto shares = MediaShares(picks);
  const TFavouriteOrder order = TMediaFunc::MediaVoteOrder(TMediaFunc::CountMediaVotes(picks));
  std::string selection;
  for (int m = 0; m < 14; ++m) {
    int k = 0;
    for (int s : shares[static_cast<size_t>(m)]) k += s > 0 && s >= threshold;
    const std::string ranked = {order.first[static_cast<size_t>(m)], order.second[static_cast<size_t>(m)],
                                order.third[static_cast<size_t>(m)]};
    selection += Item(ranked.substr(0, static_cast<size_t>(std::max(k, 1))));
  }
  return selection;
}

}  // namespace pd
