#include "construct/unt_Chip.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstdio>

#include "base/Progress.h"
#include "construct/unt_ShrinkUnit.h"
#include "base/unt_ExtIniFile.h"
#include "model/unt_AChipFunc.h"
#include "model/unt_BinChip.h"
#include "results/unt_ChipStream.h"
#include "model/unt_TextUtil.h"

namespace pd {
namespace {

std::vector<std::string> Split(std::string_view text, char separator) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (true) {
    const size_t at = text.find(separator, start);
    parts.emplace_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
    if (at == std::string_view::npos) break;
    start = at + 1;
  }
  return parts;
}

TBinChipF ParseSelection(std::string_view text) {
  TBinChipF chip;
  TAChipFunc::StrToBinChipF(text, chip);
  return chip;
}

// "mask:a-b" groups; a mask shorter than asked counts its missing characters
// as not chosen, so a short mask read from a scheme can never index past it.
struct Group {
  uint32_t positions = 0;       // dan-tuo: positions of the group
  TBinChipF codes;              // overlay: codes of the group per position
  int min = 0, max = 0;
};

bool ParseGroups(const std::string& settings, int n, bool overlay, const std::vector<std::string>& items,
                 std::vector<Group>& groups) {
  for (const auto& raw : Split(settings, ';')) {
    const std::string part = std::string(TrimBlanks(raw));
    if (part.empty()) continue;
    const size_t colon = part.find(':');
    if (colon == std::string::npos) return false;
    const std::string mask = part.substr(0, colon);
    Group g;
    if (!ParseCountRange(part.substr(colon + 1), n, g.min, g.max, false)) return false;
    for (int k = 0; k < n; ++k) {
      if (!overlay) {
        if (k < static_cast<int>(mask.size()) && mask[k] == 'Y') g.positions |= 1u << k;
        continue;
      }
      const std::string& item = k < static_cast<int>(items.size()) ? items[k] : std::string();
      for (int l = 0; l < 3; ++l) {
        const size_t at = static_cast<size_t>(3 * k + l);
        if (at < mask.size() && mask[at] == 'Y' && static_cast<int>(item.size()) > l)
          g.codes[k] |= CharToBit(item[l]) & kAllCodes;
      }
    }
    groups.push_back(g);
  }
  return !groups.empty();
}

// The codes of an item in the order written, each once.
int WrittenChoices(const std::string& item, uint8_t out[3]) {
  int n = 0;
  uint8_t seen = 0;
  for (char c : item) {
    if (c != '0' && c != '1' && c != '3') continue;
    const uint8_t bit = CharToBit(c);
    if (seen & bit) continue;
    seen |= bit;
    out[n++] = bit;
  }
  return n;
}

bool Cancelled() { return base::CancelFlag().load(std::memory_order_relaxed); }

}  // namespace

bool ParseCountRange(const std::string& text, int n, int& min, int& max, bool twoDigits) {
  const size_t dash = text.find('-');
  if (dash == std::string::npos) return false;
  std::string after = text.substr(dash + 1);
  if (twoDigits) after = after.substr(0, 2);
  int a = 0, b = 0;
  if (!ToInt32(text.substr(0, dash), a) || !ToInt32(after, b)) return false;
  min = std::clamp(a, 0, n);
  max = std::clamp(b, 0, n);
  return true;
}

// ---- TChipBase ------------------------------------------------------------------

int64_t TChipBase::GetBetTotal() const { return target_ ? target_->BetTotal() : 0; }

bool TChipBase::PrepareSelection() {
  const std::string number = TAChipFunc::StdToNumStr(selection);
  items_ = Split(number, ',');
  if (items_.size() > static_cast<size_t>(kMatchCount)) items_.resize(kMatchCount);
  n_ = kMatchCount;
  return true;
}

void TChipBase::ResetSettings() {
  selectionCopy.clear();
  matchMask.clear();
  selection.clear();
  modeName.clear();
  modeSettings.clear();
  extension = "{}";
  selectMethod = 0;
  keptMultiples.clear();
  issue.clear();
  workSetName.clear();
  oddsText.clear();
  matrixFolder.clear();
  error_.clear();
}

bool TChipBase::CheckSettings() {
  const bool needsSettings = modeName == kModeGroupOverlay || modeName == kModeGroupDanTuo ||
                             modeName == kModeColdImmit || modeName == kModeImmit ||
                             modeName == kModeTailOverlay || modeName == kModeDanPerm;
  if ((needsSettings && modeSettings.empty()) ||
      (modeName == kModeMultiShrink && modeSettings.find("复") == std::string::npos)) {
    error_ = kChipBadSettingsMessage;
    return false;
  }
  return true;
}

int64_t TChipBase::RunMode() { return -1; }

int64_t TChipBase::Execute(base::IProgressSink* progress) {
  error_ = kChipFailedMessage;
  if (TrimBlanks(selection).empty()) {
    error_ = kChipBadSelectionMessage;
    return -1;
  }
  if (target_ == nullptr) return -1;
  if (progress) {
    progress->SetPosition(0);
    progress->ShowStep("进行投注操作");
  }
  if (!PrepareSelection() || !PrepareSettings()) return -1;
  target_->Clear();
  target_->ClearLastError();  // only a failure of this run may speak
  const int64_t total = RunMode();
  if (total < 0) {
    if (!target_->LastError().empty()) error_ = target_->LastError();
    target_->Clear();
    return -1;
  }
  target_->SetBetTotal(total);
  return target_->BetTotal();
}

bool TChipBase::LoadSettings(const std::string& fileName) {
  TExtIniFile ini(fileName, false);
  issue = ini.ReadString(kChipSection, "彩票期号", "");
  if (issue.empty()) issue = ini.ReadString(kChipSection, "足彩期号", "");
  selectMethod = ini.ReadInteger(kChipSection, "选号方式", 0);
  selection = ini.ReadString(kChipSection, "投注复式", "");
  modeName = ini.ReadString(kChipSection, "投注方式", "");
  modeSettings = ini.ReadString(kChipSection, "投注设置", "");
  keptMultiples = ini.ReadString(kChipSection, "复式保留", "");
  matchMask = ini.ReadString(kChipSection, "场次选择", "");
  extension = ini.ReadString(kChipSection, "附加", "{}");
  return true;
}

bool TChipBase::SaveSettings(const std::string& fileName, std::string& message) const {
  TExtIniFile ini(fileName, false);
  ini.WriteString(kChipSection, "彩票期号", issue);
  ini.WriteInteger(kChipSection, "选号方式", selectMethod);
  ini.WriteString(kChipSection, "投注复式", selection);
  ini.WriteString(kChipSection, "投注方式", modeName);
  ini.WriteString(kChipSection, "投注设置", modeSettings);
  ini.WriteString(kChipSection, "软件", "澜拓胜负彩");
  if (!keptMultiples.empty()) ini.WriteString(kChipSection, "复式保留", keptMultiples);
  ini.WriteString(kChipSection, "场次选择", matchMask);
  ini.WriteString(kChipSection, "附加", extension.empty() ? "{}" : extension);
  return ini.Save(message);
}

// ---- TChip --------------------------------------------------------------------------

TChip::TChip() {
  keptMultiples = kEmptyMask;
  workSetName = kCurrentSetCopyName;
}

void TChip::ResetSettings() {
  TChipBase::ResetSettings();
  keptMultiples = kEmptyMask;
  workSetName = kCurrentSetCopyName;
}

bool TChip::CheckSettings() {
  if (selection.find('#') != std::string::npos) {
    error_ = kChipIncompleteMessage;
    return false;
  }
  const bool needsSettings = modeName == kModeGroupOverlay || modeName == kModeGroupDanTuo ||
                             modeName == kModeColdImmit || modeName == kModeImmit ||
                             modeName == kModeDanPerm || modeName == kModeDanShrink ||
                             modeName == kModeProbZone || modeName == kModePrizeZone;
  if (needsSettings && TrimBlanks(modeSettings).empty()) {
    error_ = kChipBadSettingsMessage;
    return false;
  }
  if (modeName == kModeColdImmit) {
    const size_t colon = modeSettings.find(':');
    const std::string cold = modeSettings.substr(0, colon);
    const TBinChipF shared = TAChipFunc::IntersectChipF(ParseSelection(selection), ParseSelection(cold));
    if (TAChipFunc::OrAllPositions(shared) != 0) {
      error_ = "对不起，所选冷号不能包含投注复式中的投注结果！\r\n\r\n投注复式: " + selection +
               "\r\n冷号复式: " + cold;
      return false;
    }
  }
  if (modeName == kModeProbZone || modeName == kModePrizeZone) {
    const std::string odds = std::string(TrimBlanks(oddsText));
    if (odds.empty() || odds[0] == '#' || odds.find("##") != std::string::npos ||
        odds.find("# #") != std::string::npos) {
      error_ = kChipNoOddsMessage;
      return false;
    }
  }
  return true;
}

int64_t TChip::RunMode() {
  const std::string& m = modeName;
  if (m == kModeDanTuo || m == kModeGroupDanTuo) return ChipDanTuo();
  if (m == kModeMultiDanTuo) return ChipMultiDanTuo();
  if (m == kModeImmit || m == kModeColdImmit) return ChipImmit();
  if (m == kModeFullPerm) return ChipFullPerm();
  if (m == kModeDanPerm) return ChipDanPerm();
  if (m == kModeGroupOverlay || m == kModeOverlay || m == kModeTailOverlay) return ChipOverlay();
  if (m == kModePermConvert) return ChipPermConvert();
  if (m == kModeSmartDanTuo) return ChipSmartDanTuo();
  if (m == kModeShrink || m == kModeDanShrink || m == kModeMultiShrink) return ChipShrink();
  if (m == kModeProbZone) return ChipProbZone();
  if (m == kModePrizeZone) return ChipPrizeZone();
  return -1;
}

void TChip::FirstAndRest(TBinChipF& first, TBinChipF& rest) const {
  first = TBinChipF{};
  rest = TBinChipF{};
  for (int k = 0; k < n_ && k < static_cast<int>(items_.size()); ++k) {
    const std::string& item = items_[k];
    uint8_t head = 0, tail = 0;
    for (size_t i = 0; i < item.size(); ++i) {
      const uint8_t bits = CharToBit(item[i]) & kAllCodes;
      if (i == 0)
        head = item[i] == '*' ? 0 : bits;
      else
        tail |= bits;
    }
    if (!item.empty() && item[0] == '*') tail = kAllCodes;
    // An item is a set of codes: a repeated first code is not a rest code.
    first[k] = head;
    rest[k] = tail & static_cast<uint8_t>(~head);
  }
}

int64_t TChip::SubsetEnumeration(const TBinChipF& x, const TBinChipF& y, int min, int max) {
  TArrBinChipF records;
  const uint32_t masks = 1u << n_;
  for (uint32_t m = 0; m < masks; ++m) {
    const int bits = std::popcount(m);
    if (bits < min || bits > max) continue;
    TBinChipF record;
    bool empty = false;
    for (int i = 0; i < n_; ++i) {
      record[i] = (m >> i) & 1u ? x[i] : y[i];
      empty |= record[i] == 0;
    }
    if (!empty) records.push_back(record);
    if ((m & 1023u) == 0 && Cancelled()) return -1;
  }
  return target_->AppendExpanded(records.data(), records.size());
}

int64_t TChip::DanTuoRecords(int min, int max, bool grouped, const std::string& groupText) {
  std::vector<Group> groups;
  if (grouped && !ParseGroups(groupText, n_, false, items_, groups)) return -1;
  TBinChipF first, rest;
  FirstAndRest(first, rest);
  TArrBinChipF records;
  int64_t bets = 0;
  int32_t multiples = 0;
  const uint32_t masks = 1u << n_;
  for (uint32_t m = 0; m < masks; ++m) {
    const int dans = std::popcount(m);
    if (dans < min || dans > max) continue;
    bool accepted = true;
    for (const auto& g : groups) {
      const int inGroup = std::popcount(m & g.positions);
      accepted &= inGroup >= g.min && inGroup <= g.max;
    }
    if (!accepted) continue;
    TBinChipF record;
    bool empty = false;
    for (int i = 0; i < n_; ++i) {
      record[i] = (m >> i) & 1u ? first[i] : rest[i];
      empty |= record[i] == 0;
    }
    if (empty) continue;
    const int64_t count = TAChipFunc::ChipCountF(record);
    bets += count;
    multiples += count > 1;
    records.push_back(record);
  }
  if (!target_->AppendRecords(records.data(), records.size(), bets, multiples)) return -1;
  return bets;
}

int64_t TChip::ChipDanTuo() {
  if (modeName == kModeGroupDanTuo) return DanTuoRecords(0, n_, true, modeSettings);
  int min = 0, max = 0;
  if (!ParseCountRange(modeSettings, n_, min, max, true)) return -1;
  return DanTuoRecords(min, max, false, {});
}

int64_t TChip::ChipMultiDanTuo() {
  const size_t colon = modeSettings.find(':');
  if (colon == std::string::npos) return -1;
  int min = 0, max = 0;
  if (!ParseCountRange(modeSettings.substr(colon + 1), n_, min, max, false)) return -1;
  const TBinChipF dan = ParseSelection(modeSettings.substr(0, colon));
  const TBinChipF rest = TAChipFunc::SubtractChipF(ParseSelection(selection), dan);
  return SubsetEnumeration(dan, rest, min, max);
}

int64_t TChip::ChipImmit() {
  const TBinChipF chosen = ParseSelection(selection);
  int min = 0, max = 0;
  if (modeName == kModeImmit) {
    if (!ParseCountRange(modeSettings, n_, min, max, false)) return -1;
    TBinChipF complement;
    for (int i = 0; i < n_; ++i) complement[i] = static_cast<uint8_t>(chosen[i] ^ kAllCodes) & kAllCodes;
    return SubsetEnumeration(chosen, complement, min, max);
  }
  const size_t colon = modeSettings.find(':');
  if (colon == std::string::npos) return -1;
  if (!ParseCountRange(modeSettings.substr(colon + 1), n_, min, max, false)) return -1;
  const TBinChipF cold = ParseSelection(modeSettings.substr(0, colon));
  // a to b positions take cold codes: n - b to n - a take the selection.
  return SubsetEnumeration(chosen, cold, n_ - max, n_ - min);
}

int64_t TChip::ChipFullPerm() {
  TBinChipF first, rest;
  FirstAndRest(first, rest);
  return SubsetEnumeration(first, rest, 0, n_);
}

int64_t TChip::ChipDanPerm() {
  const std::string settings = std::string(TrimBlanks(modeSettings));
  const uint8_t danCodes = TAChipFunc::CodeSetFromDigits(settings.substr(0, 2));
  const TBinChipF chosen = ParseSelection(selection);
  TBinChipF dan, rest;
  for (int i = 0; i < n_; ++i) {
    dan[i] = chosen[i] & danCodes;
    rest[i] = chosen[i] & static_cast<uint8_t>(~dan[i]);
  }
  // At most n - 1 positions take the rest: every bet holds a dan code somewhere.
  const int64_t total = SubsetEnumeration(rest, dan, 0, n_ - 1);
  if (total <= 0 || settings.size() <= 2) return total;

  // A longer setting also asks for every code of its first item in each bet.
  const uint8_t required = TAChipFunc::CodeSetFromDigits(Split(settings, ',')[0]);
  TArrBinChipF kept;
  for (const auto& bet : target_->ReadAll())
    if ((TAChipFunc::OrAllPositions(bet) & required) == required) kept.push_back(bet);
  target_->Rewrite(kept, static_cast<int64_t>(kept.size()));
  return static_cast<int64_t>(kept.size());
}

int64_t TChip::ChipOverlay() {
  std::vector<Group> groups;
  if (!ParseGroups(modeSettings, n_, true, items_, groups)) return -1;
  // Expand the selection in written order, the first position slowest.
  uint8_t choices[kMatchCount][3];
  int counts[kMatchCount];
  int index[kMatchCount] = {};
  for (int k = 0; k < n_; ++k) {
    counts[k] = WrittenChoices(k < static_cast<int>(items_.size()) ? items_[k] : std::string(), choices[k]);
    if (counts[k] == 0) return 0;
  }
  TArrBinChipF kept;
  TBinChipF bet;
  for (int k = 0; k < n_; ++k) bet[k] = choices[k][0];
  int64_t visited = 0;
  while (true) {
    bool accepted = true;
    for (const auto& g : groups) {
      int hits = 0;
      for (int k = 0; k < n_; ++k) hits += (bet[k] & g.codes[k]) != 0;
      if (hits < g.min || hits > g.max) {
        accepted = false;
        break;
      }
    }
    if (accepted) kept.push_back(bet);
    if ((++visited & 0xFFFF) == 0 && Cancelled()) return -1;
    int k = n_ - 1;
    while (k >= 0) {
      if (++index[k] < counts[k]) {
        bet[k] = choices[k][index[k]];
        break;
      }
      index[k] = 0;
      bet[k] = choices[k][0];
      --k;
    }
    if (k < 0) break;
  }
  const int64_t bets = static_cast<int64_t>(kept.size());
  if (!target_->AppendRecords(kept.data(), kept.size(), bets, 0)) return -1;
  return bets;
}

bool TChip::SmartDanTuoStage1(std::vector<std::string>& bets) {
  bets.clear();
  int k = 0;
  if (!ToInt32(modeSettings, k)) return false;
  k = std::clamp(k, 0, n_);
  TChipStream stage;
  TChipStream* saved = target_;
  target_ = &stage;
  const int64_t total = DanTuoRecords(k, n_, false, {});
  target_ = saved;
  if (total < 0 || !stage.SplitMultiples()) return false;
  for (const auto& bet : stage.ReadAll()) bets.push_back(TAChipFunc::BinChipFToStdStr(bet));
  std::sort(bets.begin(), bets.end());
  return true;
}

int64_t TChip::ChipSmartDanTuo() {
  std::vector<std::string> stage1;
  if (!SmartDanTuoStage1(stage1)) return -1;
  // Stage 2: the whole selection reduced with three misses, nothing kept whole.
  TChipStream wheel;
  std::string error;
  if (LibraryShrink(selection, wheel, 1, kEmptyMask, matrixFolder, error) < 0 || !wheel.SplitMultiples()) {
    error_ = error.empty() ? kChipFailedMessage : error;
    return -1;
  }
  TArrBinChipF bets;
  bets.reserve(stage1.size() + static_cast<size_t>(wheel.RecordCount()));
  for (const auto& text : stage1) {
    TBinChipF bet;
    TAChipFunc::StdStrToBinChipF(text, bet);
    bets.push_back(bet);
  }
  for (const auto& bet : wheel.ReadAll())
    if (!std::binary_search(stage1.begin(), stage1.end(), TAChipFunc::BinChipFToStdStr(bet))) bets.push_back(bet);
  const int64_t total = static_cast<int64_t>(bets.size());
  target_->Clear();
  if (!target_->AppendRecords(bets.data(), bets.size(), total, 0)) return -1;
  return total;
}

bool TChip::PrepareSettings() {
  if (modeName != kModeDanShrink) return true;
  const size_t colon = modeSettings.find(':');
  if (colon == std::string::npos) return false;
  keptMultiples = modeSettings.substr(colon + 1);
  modeSettings = modeSettings.substr(0, colon);
  return true;
}

int64_t TChip::ChipShrink() {
  const bool two = modeSettings.find("中14保12") != std::string::npos;
  const bool three = modeSettings.find("中14保11") != std::string::npos;
  const int kind = two ? 2 : three ? 1 : 3;
  std::string error;
  const int64_t bets = LibraryShrink(selection, *target_, kind, keptMultiples, matrixFolder, error);
  if (bets < 0) error_ = error;
  return bets;
}

int64_t TChip::ShrinkResult(int tag, base::IProgressSink* progress) {
  if (target_ == nullptr) return kShrinkFailed;
  error_.clear();
  return pd::ShrinkResult(*target_, tag, matrixFolder, progress, error_);
}

std::string SecondsText(double seconds) {
  char time[32];
  std::snprintf(time, sizeof time, "%.4f", seconds);
  std::string t = time;
  while (!t.empty() && t.back() == '0') t.pop_back();
  if (!t.empty() && t.back() == '.') t.pop_back();
  return t;
}

std::string ConstructionReport(const std::string& selection, int64_t betTotal, double seconds) {
  const std::string t = SecondsText(seconds);
  return "投注原式：" + TAChipFunc::ChipSummaryStr(selection) + "\r\n" + "处理后为：" +
         std::to_string(betTotal) + " 注" + "\r" + "耗时：" + t + "秒" + "\r\n\r\n" +
         "您可以使用条件过滤对投注结果进行进一步优化。";
}

}  // namespace pd
