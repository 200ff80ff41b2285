// Construction: a selection and a construction mode turn into the bets of the
// current result set.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/unt_LotteryDef.h"

namespace pd::base {
class IProgressSink;
}

namespace pd {

class TChipStream;

// Messages of construction.
inline constexpr const char* kChipFailedMessage = "执行投注操作时出错或投注结果为0注！";
inline constexpr const char* kChipBadSelectionMessage = "对不起，投注复式错误！";
// "投注" with nothing selected.
inline constexpr const char* kChipNoSelectionMessage =
    "请先选号：在选号区为14场比赛各选至少一个结果（3 胜、1 平、0 负），或点“数字”输入一个复式，再点“投注”。";
inline constexpr const char* kChipIncompleteMessage = "对不起，投注复式不完整，请重新设置！";
inline constexpr const char* kChipBadSettingsMessage = "对不起，投注条件设置错误或不完整！";
inline constexpr const char* kChipCheckFailedMessage = "对不起，投注条件设置错误！";
inline constexpr const char* kChipNoOddsMessage = "本期胜负赔率数据为空或不完整，请下载或录入后再试！";
inline constexpr const char* kChipSection = "投注";

// The construction modes by name.
inline constexpr const char* kModeDanTuo = "普通胆拖";
inline constexpr const char* kModeGroupDanTuo = "分组胆拖";
inline constexpr const char* kModeSmartDanTuo = "智能胆拖";
inline constexpr const char* kModeMultiDanTuo = "复式胆拖";
inline constexpr const char* kModeImmit = "标准注水";
inline constexpr const char* kModeColdImmit = "冷号注水";
inline constexpr const char* kModeFullPerm = "全排列";
inline constexpr const char* kModeDanPerm = "设胆全排";
inline constexpr const char* kModeGroupOverlay = "分组叠加";
inline constexpr const char* kModeOverlay = "标准叠加";
inline constexpr const char* kModeTailOverlay = "尾号叠加";
inline constexpr const char* kModePermConvert = "全排转换";
inline constexpr const char* kModeShrink = "标准缩水";
inline constexpr const char* kModeDanShrink = "加胆缩水";
inline constexpr const char* kModeMultiShrink = "复式缩水";
inline constexpr const char* kModeProbZone = "概率区间";
inline constexpr const char* kModePrizeZone = "理论奖金";
// Every construction mode, in the order of the mode pages.
inline constexpr const char* kModeNames[] = {
    kModeDanTuo,     kModeGroupDanTuo, kModeSmartDanTuo,  kModeMultiDanTuo, kModeImmit,     kModeColdImmit,
    kModeFullPerm,   kModeDanPerm,     kModeGroupOverlay, kModeOverlay,     kModeTailOverlay, kModePermConvert,
    kModeShrink,     kModeDanShrink,   kModeMultiShrink,  kModeProbZone,    kModePrizeZone};

class TChipBase {
 public:
  TChipBase() = default;
  virtual ~TChipBase() = default;

  // Settings the owner fills before a run (keys of the "投注" section).
  std::string selectionCopy;
  std::string matchMask = kFullMask;   // "场次选择"
  std::string selection;               // "投注复式", number notation
  std::string modeName;                // "投注方式"
  std::string modeSettings;            // "投注设置"
  std::string extension = "{}";        // "附加", kept as it is
  int selectMethod = 0;                // "选号方式"
  std::string keptMultiples;           // "复式保留"
  std::string issue;                   // "彩票期号"
  std::string workSetName;
  std::string oddsText;                // the issue's odds, for the odds modes
  std::string matrixFolder;            // the matrix library; empty: "Matrix" in the program home

  // The result set the run fills.
  void SetTarget(TChipStream* target) { target_ = target; }
  TChipStream* Target() const { return target_; }

  virtual int64_t GetBetTotal() const;
  virtual bool PrepareSettings() { return true; }
  virtual bool PrepareSelection();
  virtual void ResetSettings();
  virtual bool CheckSettings();
  // The bet total of the run, or -1; GetError() tells why.
  int64_t Execute(base::IProgressSink* progress = nullptr);
  const std::string& GetError() const { return error_; }

  // Section "投注" of a scheme file.
  bool LoadSettings(const std::string& fileName);
  bool SaveSettings(const std::string& fileName, std::string& message) const;

  const std::vector<std::string>& Items() const { return items_; }
  int PositionCount() const { return n_; }

 protected:
  // Runs the mode routine of modeName; -1 for an unknown mode.
  virtual int64_t RunMode();

  TChipStream* target_ = nullptr;
  std::vector<std::string> items_;
  int n_ = kMatchCount;
  std::string error_;
};

class TChip : public TChipBase {
 public:
  TChip();

  bool CheckSettings() override;
  void ResetSettings() override;

  int64_t ChipDanTuo();        // "普通胆拖", "分组胆拖"
  int64_t ChipMultiDanTuo();   // "复式胆拖"
  int64_t ChipImmit();         // "标准注水", "冷号注水"
  int64_t ChipFullPerm();      // "全排列"
  int64_t ChipDanPerm();       // "设胆全排"
  int64_t ChipOverlay();       // "分组叠加", "标准叠加", "尾号叠加"
  int64_t ChipPermConvert() { return 0; }  // "全排转换" builds no bets
  // "智能胆拖": its first stage; the single bets as sorted texts.
  bool SmartDanTuoStage1(std::vector<std::string>& bets);
  int64_t ChipSmartDanTuo();
  int64_t ChipShrink();        // "标准缩水", "加胆缩水", "复式缩水"
  int64_t ChipProbZone();      // "概率区间" (unt_ChipOdds.cpp)
  int64_t ChipPrizeZone();     // "理论奖金" (unt_ChipOdds.cpp)
  // "加胆缩水" settings "G:M": G stays the settings, M becomes the kept mask.
  bool PrepareSettings() override;

  // Reduction of the target set by menu tag (see ShrinkResult of the shrink
  // unit); the error text tells why it failed.
  int64_t ShrinkResult(int tag, base::IProgressSink* progress = nullptr);

 protected:
  int64_t RunMode() override;

 private:
  // The first code of every item and the rest of its codes, as sets.
  void FirstAndRest(TBinChipF& first, TBinChipF& rest) const;
  // Appends every single bet of the records that mixes x and y per mask.
  int64_t SubsetEnumeration(const TBinChipF& x, const TBinChipF& y, int min, int max);
  // Appends one record per accepted dan-tuo mask.
  int64_t DanTuoRecords(int min, int max, bool grouped, const std::string& groups);
};

// Seconds with up to four decimals, trailing zeros dropped: "1.25".
std::string SecondsText(double seconds);

// The text shown after a successful construction.
std::string ConstructionReport(const std::string& selection, int64_t betTotal, double seconds);

// Two integers "a-b" (after "-" at most two characters count), clamped to 0..n.
bool ParseCountRange(const std::string& text, int n, int& min, int& max, bool twoDigits);

}  // namespace pd
