// "模拟过滤": one bet judged line by line against the conditions a settings
// window is editing, with the window's own level tolerance shown beside the
// raw count and the super tolerance left out.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "filters/engine/unt_Filter_Base.h"

namespace pd {

inline constexpr const char* kSimulateBetMessage =
    "对不起，所设置的投注结果错误，请重新设置！\r\n\r\n请按数字格式输入一个单式投注结果，例如：\r\n● 31031031031031";
inline constexpr const char* kSimulateConditionMessage = "对不起，过滤条件未设置或设置错误!";

struct TSimulation {
  std::string bet;                      // the bet judged, in standard notation
  std::vector<TOneDebugResult> items;   // every line, passed ones too
  int errors = 0;                       // failed lines, no tolerance applied
  bool levelTolOn = false;              // the window's "本级容错" row
  int levelTolMin = 0;
  int levelTolMax = 0;
  bool deleted = false;                 // "本级过滤结果": errors outside the range

  // "无容错", or "min - max".
  std::string ToleranceText() const;
  // "滤除" or "保留".
  std::string ResultText() const;
  // The page as text: one line per item (text TAB value), then the three figures.
  std::string Report() const;
};

enum class TSimulateStatus { Ok, BadBet, BadCondition };

// Judges `bet` (14 characters of 3, 1 and 0) against `condition` (the
// window's text: its tolerance line, then its lines) with a fresh filter of
// `kindName` (a registered plug-in's name gives that plug-in).
TSimulateStatus SimulateFilter(const std::string& kindName, const std::string& condition, std::string_view bet,
                               TSimulation& out);

}  // namespace pd
