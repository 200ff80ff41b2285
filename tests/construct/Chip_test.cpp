#include <gtest/gtest.h>

#include "TestBets.h"

#include <algorithm>
#include <bit>
#include <filesystem>
#include <functional>

#include "construct/unt_Chip.h"
#include "model/unt_EuroBet.h"
#include "model/unt_AChipFunc.h"
#include "model/unt_BinChip.h"
#include "results/unt_ChipStream.h"

using namespace pd;

namespace {

// The bets a set stands for, by index, each as often as it occurs.
std::vector<int32_t> BetsOf(const TChipStream& set) {
  std::vector<int32_t> bets;
  for (const auto& record : set.ReadAll()) {
    TArrBinChipF singles;
    TChipStream::ExpandToArray(record, singles, 0);
    for (const auto& s : singles) bets.push_back(TLotChip::IndexOfChipD(TAChipFunc::BinChipFToBinChipD(s)));
  }
  std::sort(bets.begin(), bets.end());
  return bets;
}

// Every bet of the whole space that the rule accepts, by index (in the
// sanitizer build only the bets of every WholeSpaceStep()-th index).
std::vector<int32_t> BruteForce(const std::function<bool(const TBinChipF&)>& accept) {
  std::vector<int32_t> bets;
  static const TArrBinChipF all = [] {
    TArrBinChipF every(kBetCount);
    for (int32_t i = 0; i < kBetCount; ++i) every[i] = TLotChip::IndexToChipF(i);
    return every;
  }();
  for (int32_t i = 0; i < kBetCount; i += pd::test::WholeSpaceStep())
    if (accept(all[i])) bets.push_back(i);
  return bets;
}

// The bets of a list that BruteForce looks at: all of them, except in the
// sanitizer build.
std::vector<int32_t> Sampled(std::vector<int32_t> bets) {
  std::erase_if(bets, [](int32_t i) { return i % pd::test::WholeSpaceStep() != 0; });
  return bets;
}

int CountWhere(const TBinChipF& bet, const std::function<bool(int, uint8_t)>& holds) {
  int n = 0;
  for (int p = 0; p < kMatchCount; ++p) n += holds(p, bet[p]);
  return n;
}

struct Outcome {
  int64_t total;
  std::string error;
  std::vector<int32_t> bets;
  int32_t records;
};

Outcome Construct(const std::string& selection, const std::string& mode, const std::string& settings,
                  const std::string& odds = {}) {
  TChipStream set;
  TChip chip;
  chip.SetTarget(&set);
  chip.oddsText = odds;
  chip.selection = TAChipFunc::StdToNumStr(selection);
  chip.modeName = mode;
  chip.modeSettings = settings;
  Outcome run;
  run.total = chip.CheckSettings() ? chip.Execute() : -2;
  run.error = chip.GetError();
  run.bets = BetsOf(set);
  run.records = set.RecordCount();
  if (run.total >= 0) {
    EXPECT_EQ(set.BetTotal(), static_cast<int64_t>(run.bets.size())) << mode;
  }
  return run;
}

const std::string kSel = "0(103)3(01)31(03)10(013)1(03)33";
const std::string kWide = "(310)(31)(30)(10)(310)(31)(30)(10)(310)3(31)0(30)(10)";

// Position p's first written code and its codes.
uint8_t FirstOf(const std::string& selection, int p) {
  return CharToBit(TAChipFunc::SplitChipItems(selection)[p][0]);
}

}  // namespace

TEST(Chip, ModesAgainstBruteForce) {
  const TBinChipF wide = Parse(kWide);
  const auto inWide = [&](const TBinChipF& b) { return TAChipFunc::IntersectChipF(b, wide) == b; };
  const auto dans = [&](const TBinChipF& b) {
    return CountWhere(b, [&](int p, uint8_t code) { return code == FirstOf(kWide, p); });
  };
  const TBinChipF cold = Parse("#013#013#(10)0(31)13");
  const TBinChipF danSel = Parse("3(31)30(31)(31)3(10)33(31)031");

  struct Case {
    const char* name;
    std::string mode, settings;
    std::function<bool(const TBinChipF&)> accept;
  } cases[] = {
      {"full permutation", kModeFullPerm, "", inWide},
      {"dan-tuo 6-9", kModeDanTuo, "6-9", [&](auto& b) { return inWide(b) && dans(b) >= 6 && dans(b) <= 9; }},
      {"dan-tuo reads two digits after the dash", kModeDanTuo, "6-1099",
       [&](auto& b) { return inWide(b) && dans(b) >= 6 && dans(b) <= 10; }},
      {"grouped dan-tuo", kModeGroupDanTuo, "YYYYYYYnnnnnnn:2-3;nnnnnnnYYYYYYY:4-5",
       [&](auto& b) {
         int front = 0, back = 0;
         for (int p = 0; p < 14; ++p) (p < 7 ? front : back) += b[p] == FirstOf(kWide, p);
         return inWide(b) && front >= 2 && front <= 3 && back >= 4 && back <= 5;
       }},
      {"multiple dan-tuo", kModeMultiDanTuo, "3(31)30(31)(31)3(10)33(31)031:9-11",
       [&](auto& b) {
         const int d = CountWhere(b, [&](int p, uint8_t c) { return (c & danSel[p]) != 0; });
         return inWide(b) && d >= 9 && d <= 11;
       }},
      {"water injection", kModeImmit, "12-13",
       [&](auto& b) {
         const int k = CountWhere(b, [&](int p, uint8_t c) { return (c & wide[p]) != 0; });
         return k >= 12 && k <= 13;
       }},
      {"cold water injection", kModeColdImmit, "#013#013#(10)0(31)13:1-2",
       [&](auto& b) {
         int coldCount = 0;
         for (int p = 0; p < 14; ++p) {
           if (!((b[p] & wide[p]) || (b[p] & cold[p]))) return false;
           coldCount += (b[p] & cold[p]) != 0;
         }
         return coldCount >= 1 && coldCount <= 2;
       }},
      {"permutation with dan codes", kModeDanPerm, "13",
       [&](auto& b) { return inWide(b) && TAChipFunc::OrAllPositions(b) & (2 | 8); }},
      {"permutation with dan codes, all required", kModeDanPerm, "13,xx",
       [&](auto& b) { return inWide(b) && (TAChipFunc::OrAllPositions(b) & 10) == 10; }},
      {"overlay", kModeOverlay,
       "YnnYnnYnnYnnYnnYnnYnnYnnYnnYnnYnnYnnYnnYnn:5-8;nYnnYnnYnnYnnYnnYnnYnnYnnYnnYnnYnnYnnYnnYn:2-4",
       [&](auto& b) {
         const auto items = TAChipFunc::SplitChipItems(kWide);
         int firsts = 0, seconds = 0;
         for (int p = 0; p < 14; ++p) {
           firsts += b[p] == CharToBit(items[p][0]);
           seconds += items[p].size() > 1 && b[p] == CharToBit(items[p][1]);
         }
         return inWide(b) && firsts >= 5 && firsts <= 8 && seconds >= 2 && seconds <= 4;
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome run = Construct(kWide, c.mode, c.settings);
    const auto expected = BruteForce(c.accept);
    ASSERT_GT(expected.size(), 0u);
    EXPECT_EQ(run.total, static_cast<int64_t>(run.bets.size())) << run.error;
    EXPECT_TRUE(Sampled(run.bets) == expected);
  }
}

TEST(Chip, EdgeCases) {
  // Every item holds two codes: one record per mask of 6 to 10 dans. A dan
  // takes the first code and any other position the one code left, so each
  // record is a single bet.
  const std::string doubles = "(31)(31)(31)(31)(31)(31)(31)(10)(10)(10)(10)(30)(30)(30)";
  Outcome run = Construct(doubles, kModeDanTuo, "6-10");
  int64_t records = 0;
  for (int k = 6; k <= 10; ++k) {
    int64_t c = 1;
    for (int i = 0; i < k; ++i) c = c * (14 - i) / (i + 1);
    records += c;
  }
  EXPECT_EQ(run.records, records);
  EXPECT_EQ(run.total, records);
  // With three codes per item the rest is a pair: 2^(14 - dans) bets a record.
  run = Construct("(310)(310)(310)(310)(310)(310)(310)(310)(310)(310)(310)(310)(310)(310)", kModeDanTuo, "12-14");
  EXPECT_EQ(run.records, 91 + 14 + 1);
  EXPECT_EQ(run.total, 91 * 4 + 14 * 2 + 1);

  // A one-code item has no rest: such positions are always dan.
  run = Construct("3(31)(31)(31)(31)(31)(31)(31)(31)(31)(31)(31)(31)(31)", kModeDanTuo, "0-2");
  EXPECT_EQ(run.total, 14);

  // Water injection 14-14 is the selection; 13-14 adds every bet one position off.
  run = Construct(kSel, kModeImmit, "14-14");
  EXPECT_EQ(run.total, 72);
  run = Construct(kSel, kModeImmit, "13-14");
  int64_t oneOff = 0;
  for (int p = 0; p < 14; ++p) {
    int64_t rest = 1;
    for (int q = 0; q < 14; ++q)
      if (q != p) rest *= std::popcount(static_cast<unsigned>(Parse(kSel)[q]));
    oneOff += rest * (3 - std::popcount(static_cast<unsigned>(Parse(kSel)[p])));
  }
  EXPECT_EQ(run.total, 72 + oneOff);

  // A repeated code inside an item gives no bet twice.
  run = Construct("(33)(31)3333333333333", kModeFullPerm, "");
  EXPECT_EQ(run.bets, (std::vector<int32_t>{TLotChip::IndexOfStr("31333333333333"),
                                             TLotChip::IndexOfStr("33333333333333")}));

  // Permutation conversion builds no bets.
  run = Construct(kSel, kModePermConvert, "");
  EXPECT_EQ(run.total, 0);
  EXPECT_EQ(run.error, kChipFailedMessage);
}

TEST(Chip, ChecksAndFailures) {
  struct Case {
    std::string selection, mode, settings;
    int64_t total;
    std::string error;
  } cases[] = {
      {kSel, "没有这种方式", "", -1, kChipFailedMessage},
      {"", kModeFullPerm, "", -1, kChipBadSelectionMessage},
      {"0(103)3(01)31(03)10(013)1(03)3#", kModeFullPerm, "", -2, kChipIncompleteMessage},
      {kSel, kModeImmit, "", -2, kChipBadSettingsMessage},
      {kSel, kModeGroupDanTuo, "  ", -2, kChipBadSettingsMessage},
      {kSel, kModeProbZone, "排名|1~10", -2, kChipNoOddsMessage},
      {kSel, kModeColdImmit, "1(03)3(01)31(03)10(013)1(03)33:1-2", -2,
       "对不起，所选冷号不能包含投注复式中的投注结果！\r\n\r\n投注复式: 0,103,3,01,3,1,03,1,0,013,1,03,3,3\r\n"
       "冷号复式: 1(03)3(01)31(03)10(013)1(03)33"},
      // Settings from a scheme that make no sense fail cleanly.
      {kSel, kModeDanTuo, "x-y", -1, kChipFailedMessage},
      {kSel, kModeMultiDanTuo, "no colon", -1, kChipFailedMessage},
      {kSel, kModeSmartDanTuo, "10", -1, "对不起，缩水库文件尚未下载！"},
      {kSel, kModeShrink, "中14保13", -1, "对不起，缩水库文件尚未下载！"},
  };
  for (const auto& c : cases) {
    const Outcome run = Construct(c.selection, c.mode, c.settings);
    EXPECT_EQ(run.total, c.total) << c.mode << " " << c.settings;
    EXPECT_EQ(run.error, c.error) << c.mode << " " << c.settings;
    if (c.total < 0) {
      EXPECT_TRUE(run.bets.empty());
    }
  }
  // Limits beyond the matches are clamped; short group masks count as "n".
  Outcome run = Construct(kSel, kModeDanTuo, "0-99");
  EXPECT_EQ(run.total, 72);
  run = Construct(kSel, kModeGroupDanTuo, "YY:0-2");
  EXPECT_EQ(run.total, 72);
  run = Construct(kSel, kModeOverlay, "YYY:0-14;Y:0-99");
  EXPECT_EQ(run.total, 72);
}

TEST(Chip, SmartDanTuoFirstStage) {
  TChip chip;
  chip.selection = TAChipFunc::StdToNumStr(kSel);
  chip.modeSettings = "13";
  chip.PrepareSelection();
  std::vector<std::string> bets;
  ASSERT_TRUE(chip.SmartDanTuoStage1(bets));
  // 13 or 14 positions on their first codes: the bet of first codes and
  // every bet with exactly one position on another code.
  EXPECT_TRUE(std::is_sorted(bets.begin(), bets.end()));
  EXPECT_EQ(bets.size(), 1u + 7);
  EXPECT_NE(std::find(bets.begin(), bets.end(), "01303101001033"), bets.end());
}

TEST(Chip, ReportAndScheme) {
  EXPECT_EQ(ConstructionReport(kSel, 72, 0.01234),
            "投注原式：2 个三选，3 个双选，共 72 注\r\n处理后为：72 注\r耗时：0.0123秒\r\n\r\n"
            "您可以使用条件过滤对投注结果进行进一步优化。");
  EXPECT_NE(ConstructionReport(kSel, 72, 2.0).find("耗时：2秒"), std::string::npos);

  const std::string file = ::testing::TempDir() + "chip_scheme.zcp";
  std::filesystem::remove(file);
  TChip chip;
  chip.issue = "2024001";
  chip.selection = "310,30,0,31,01,13,3,1,0,3,301,3,01,3";
  chip.modeName = kModeImmit;
  chip.modeSettings = "12-14";
  chip.matchMask = kFullMask;
  std::string message;
  ASSERT_TRUE(chip.SaveSettings(file, message)) << message;
  TChip loaded;
  ASSERT_TRUE(loaded.LoadSettings(file));
  EXPECT_EQ(loaded.issue, "2024001");
  EXPECT_EQ(loaded.selection, chip.selection);
  EXPECT_EQ(loaded.modeName, kModeImmit);
  EXPECT_EQ(loaded.modeSettings, "12-14");
  EXPECT_EQ(loaded.keptMultiples, kEmptyMask);
  EXPECT_EQ(loaded.extension, "{}");
}

TEST(Chip, OddsModesKeepTheBetsOfTheChosenZones) {
  const std::string odds =
      "2.10#3.20#3.50#1.45#4.20#7.00#2.60#3.10#2.75#1.90#3.40#4.20#3.60#3.40#2.05#"
      "2.30#3.10#3.20#1.70#3.60#5.00#2.45#3.20#2.90#2.00#3.30#3.70#5.50#4.00#1.60#"
      "1.30#5.25#9.50#2.20#3.25#3.30#2.80#3.00#2.60#1.85#3.50#4.33#";
  const TOddsRecord record = TEuroBet::ParseOdds(odds);
  const std::vector<int64_t> products = TEuroBet::EnumerateBetProducts(record);
  const auto bounds = TEuroBet::ZoneBounds(products);
  const TOddsProbabilities p = TEuroBet::ImpliedProbabilities(record);
  const auto codes = [](const TBinChipF& bet) { return TEuroBet::CodesOf(TAChipFunc::BinChipFToStdStr(bet)); };
  const auto product = [&](const TBinChipF& bet) {
    int64_t v = kOddsOne;  // rounded at each step, without the "exactly 1" rule of a stored product
    const TBetCodes c = codes(bet);
    for (int m = 0; m < kMatchCount; ++m) v = TEuroBet::Mul(v, record[m][c[m] == 3 ? 0 : c[m] == 1 ? 1 : 2]);
    return v;
  };
  const std::string all = "(310)(310)(310)(310)(310)(310)(310)(310)(310)(310)(310)(310)(310)(310)";

  Outcome run = Construct(all, kModeProbZone, "区间|01,02,27", odds);
  EXPECT_EQ(Sampled(run.bets), BruteForce([&](const TBinChipF& bet) {
              const int zone = TEuroBet::ZoneOf(bounds, product(bet));
              return zone == 1 || zone == 2 || zone == 27;
            }));
  EXPECT_GT(run.total, 2 * 177147 - 10);

  run = Construct(all, kModeProbZone, "排名|1~100;4782000~4782969;x~y", odds);
  EXPECT_EQ(Sampled(run.bets), BruteForce([&](const TBinChipF& bet) {
              const int64_t rank = TEuroBet::ProbRank(products, product(bet));
              return rank <= 100 || rank >= 4782000;
            }));

  run = Construct(all, kModePrizeZone, "01,02,51", odds);
  EXPECT_EQ(Sampled(run.bets), BruteForce([&](const TBinChipF& bet) {
              const int zone = TEuroBet::BonusZone(TEuroBet::BonusEstimate(codes(bet), p, 0, 0, 0));
              return zone == 1 || zone == 2 || zone == 51;
            }));
  EXPECT_GT(run.total, 0);

  // Only the selection's bets are judged, one record each.
  run = Construct(kSel, kModePrizeZone, "51", odds);
  EXPECT_EQ(run.records, static_cast<int32_t>(run.bets.size()));
  const std::vector<int32_t> selection = Construct(kSel, kModeFullPerm, "").bets;
  EXPECT_TRUE(std::includes(selection.begin(), selection.end(), run.bets.begin(), run.bets.end()));
  // Zones nobody asked for keep nothing.
  EXPECT_EQ(Construct(kSel, kModeProbZone, "区间|300", odds).total, 0);
}
