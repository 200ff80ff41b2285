/*
 * Runs one bet through one filter for a settings window and records what the filter did.
 * SimulateFilter checks the bet, builds a fresh filter of the named kind from the condition text
 * and copies its level tolerance into the result. It then judges the bet with both tolerances
 * switched off, so the raw failed-line count comes back. ToleranceText, ResultText and Report only
 * format the TSimulation that SimulateFilter filled in.
 */
#include "filters/engine/unt_FltSimulate.h"

#include <cstdio>

#include "filters/engine/unt_Filter_Factory.h"
#include "model/unt_AChipFunc.h"

namespace pd {

std::string TSimulation::ToleranceText() const {
  if (!levelTolOn) return "无容错";
  char text[40];
  std::snprintf(text, sizeof text, "%d - %d", levelTolMin, levelTolMax);
  return text;
}

std::string TSimulation::ResultText() const { return deleted ? "滤除" : "保留"; }

std::string TSimulation::Report() const {
  std::string text = "投注结果：" + bet + "\r\n";
  for (const TOneDebugResult& item : items) text += item.Text + "\t" + item.Value + "\r\n";
  text += "被滤除次数：" + std::to_string(errors) + "\r\n";
  text += "本级容错：" + ToleranceText() + "\r\n";
  text += "本级过滤结果：" + ResultText() + "\r\n";
  return text;
}

TSimulateStatus SimulateFilter(const std::string& kindName, const std::string& condition, std::string_view bet,
                               TSimulation& out) {
  // The result is reset first, so a call that fails leaves no figures from an earlier run.
  out = TSimulation{};
  if (bet.size() != 14 || !TAChipFunc::IsSingleBetStr(bet)) return TSimulateStatus::BadBet;
  TFilterFactory factory;
  TFilter* filter = factory.FindOrCreate(kindName);
  if (filter == nullptr) return TSimulateStatus::BadCondition;
  filter->Condition = condition;
  if (!Prepare(*filter)) return TSimulateStatus::BadCondition;
  out.levelTolOn = filter->LevelTolOn;
  // With tolerance off the range is 0 to 0, so any failed line deletes the bet. For example, with
  // tolerance 1 - 3, 0 errors deletes (0 < 1), 2 errors keeps and 4 errors deletes.
  out.levelTolMin = filter->LevelTolOn ? filter->LevelTolMin : 0;
  out.levelTolMax = filter->LevelTolOn ? filter->LevelTolMax : 0;
  // The lines alone: neither tolerance takes part in the count.
  filter->LevelTolOn = false;
  filter->SuperTolOn = false;
  TCurBet current;
  current.Set(TAChipFunc::PadStrToBinChipF(bet));
  TDebugResult result;
  JudgeDetailed(*filter, current, true, result);
  out.bet = current.Text();
  out.items = std::move(result.Items);
  out.errors = result.Errors;
  // The recorded range is applied here to the raw count, because the filter itself judged with its
  // tolerance switched off.
  out.deleted = out.errors < out.levelTolMin || out.errors > out.levelTolMax;
  return TSimulateStatus::Ok;
}

}  // namespace pd
