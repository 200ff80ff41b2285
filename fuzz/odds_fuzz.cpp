// Feeds one input to the readers of odds: the odds text as the user types it
// (ParseOdds, CheckOddsText) and the ".pl" file (ReadOddsFile, from a file).
// Each odds record read is then used as the filters, statistics and sorts use
// it: favourite order, implied probabilities, the sums, products, averages and
// indicators 91 to 100 of a few bets over a mask taken from the input, the
// prize estimate, and the odds sorts of a small result set.

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzSupport.h"
#include "base/TextCodec.h"
#include "data/unt_OddsData.h"
#include "model/unt_AChipFunc.h"
#include "model/unt_EuroBet.h"
#include "results/unt_ChipStream.h"

namespace {

using pd::TEuroBet;
using pd::fuzz::Broken;

void CheckRecord(const pd::TOddsRecord& odds, const std::string& text) {
  for (int m = 0; m < pd::kMatchCount; ++m) {
    const bool none = odds[m][0] == 0 && odds[m][1] == 0 && odds[m][2] == 0;
    bool inRange = true;
    for (int64_t v : odds[m]) inRange = inRange && v >= pd::kOddsMin && v <= pd::kOddsMax;
    if (!none && !inRange) Broken("ParseOdds kept odds outside their bounds", text);
  }
  std::string message;
  if (TEuroBet::CheckOddsText(text, message)) {
    bool any = false;
    for (int m = 0; m < pd::kMatchCount; ++m) any = any || TEuroBet::HasOdds(odds, m);
    if (!any) Broken("CheckOddsText took a text ParseOdds finds no odds in", text);
  }
}

void UseOdds(const std::string& text, std::string_view bytes) {
  const pd::TOddsRecord odds = TEuroBet::ParseOdds(text);
  CheckRecord(odds, text);
  const pd::TFavouriteOrder order = TEuroBet::GetFavouriteOrder(odds);
  const pd::TOddsProbabilities probabilities = TEuroBet::ImpliedProbabilities(odds);

  pd::TOddsMask mask{};
  for (int m = 0; m < pd::kMatchCount; ++m) mask[m] = m < static_cast<int>(bytes.size()) && (bytes[m] & 1);
  const pd::TOddsMask full = TEuroBet::FullMask();
  (void)TEuroBet::LowestOddsAvg(text, mask);

  std::vector<std::string> bets;
  for (const pd::TBinChipF& b : pd::fuzz::SampleBets(bytes, 6)) bets.push_back(pd::TAChipFunc::BinChipFToStdStr(b));
  bets.push_back(std::string(bytes.substr(0, 14)));  // whatever the input holds, also not a bet
  const int64_t jackpot = bytes.size() > 4 ? static_cast<uint8_t>(bytes[4]) * 1000003LL : 0;
  for (const std::string& bet : bets) {
    const pd::TBetCodes codes = TEuroBet::CodesOf(bet);
    const int64_t sum = TEuroBet::BetOddsSum(odds, codes);
    if (sum != TEuroBet::BetOddsSumMasked(odds, codes, full)) Broken("the full mask changes the odds sum", text);
    if (sum < 0 || sum > pd::kMatchCount * pd::kOddsMax) Broken("an odds sum outside its bounds", text);
    const int64_t product = TEuroBet::BetProduct(odds, codes);
    if (product != TEuroBet::BetProductMasked(odds, codes, full)) Broken("the full mask changes the odds product", text);
    (void)TEuroBet::BetOddsSumMasked(odds, codes, mask);
    (void)TEuroBet::BetProductMasked(odds, codes, mask);
    (void)TEuroBet::BetOddsAvgMasked(odds, codes, mask);
    (void)TEuroBet::BetOddsAvgWhereEqual(odds, codes, mask, TEuroBet::CodesOf(order.first));
    for (uint8_t outcome : {3, 1, 0}) (void)TEuroBet::BetOddsAvgOfOutcome(odds, codes, outcome, mask);
    (void)TEuroBet::BetProbability(odds, codes, mask);
    for (int id = 91; id <= 100; ++id) (void)TEuroBet::IndicatorValue(id, odds, order, codes, mask);
    const int64_t estimate =
        TEuroBet::BonusEstimate(codes, probabilities, jackpot, pd::kDefaultSales, pd::kDefaultPrizeShare);
    if (estimate < 0 || estimate > 2147483647) Broken("a prize estimate outside its bounds", text);
    const int zone = TEuroBet::BonusZone(estimate);
    if (zone < 1 || zone > 51) Broken("a prize zone outside 1 to 51", text);
    (void)pd::OddsText(sum);
  }

  // The odds sorts of a small set: ascending for odd tags, by sum or product.
  for (int tag = 23; tag <= 26; ++tag) {
    pd::TChipStream set;
    for (const pd::TBinChipF& b : pd::fuzz::SampleBets(bytes, 8)) set.AddChipF(b);
    const int64_t before = set.BetTotal();
    if (!set.SortRecords(tag, nullptr, text)) continue;
    if (set.BetTotal() != before) Broken("an odds sort changed the bets", text);
    int64_t last = 0;
    for (int32_t k = 0; k < set.RecordCount(); ++k) {
      const pd::TBetCodes codes = TEuroBet::CodesOf(pd::TAChipFunc::BinChipFToStdStr(set.ReadRecord(k)));
      const int64_t key = tag <= 24 ? TEuroBet::BetOddsSum(odds, codes) : TEuroBet::BetProduct(odds, codes);
      if (k > 0 && (tag % 2 == 1 ? key < last : key > last)) Broken("an odds sort is out of order", text);
      last = key;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  UseOdds(pd::base::DecodeFileText(bytes), bytes);

  static const std::string file = pd::fuzz::WorkFile("odds.pl");
  pd::fuzz::WriteBytes(file, bytes);
  const std::string fromFile = pd::ReadOddsFile(file);
  if (!pd::base::IsValidUtf8(fromFile)) Broken("ReadOddsFile gave text that is not UTF-8");
  UseOdds(fromFile, bytes);
  return 0;
}
