// A sample filter plug-in: "主胜场数过滤" deletes every bet with more than N
// home wins ("3"); its condition text is N. It has no window of its own: its
// dialog answers what SampleScriptDialog queued, so it can be driven headless.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "pooldesk/filter_plugin.h"

namespace {

std::string condition;
std::string conditionOut;
std::string teamVs, issue, selection, lastCalls, debugNote;
uint8_t bet[14] = {};
bool betSet = false;
int limit = -1;
int scriptedAnswer = -1;  // -1 nothing queued, 0 cancel, 1 confirm, 2 ask the statistics assistant
std::string scriptedCondition;
// Texts the program reads are GBK: "主胜场数过滤" and "主胜场数".
constexpr char kName[] = "\xd6\xf7\xca\xa4\xb3\xa1\xca\xfd\xb9\xfd\xc2\xcb";
constexpr char kItem[] = "\xd6\xf7\xca\xa4\xb3\xa1\xca\xfd";
bool badValues = false;
PdFilterStatCallback statCallback = nullptr;

// Home wins of the bet: from the record when the program gave one, else from the text.
int HomeWins(const char* text) {
  int wins = 0;
  if (betSet) {
    for (uint8_t b : bet) wins += (b & 8) != 0 ? 1 : 0;
    return wins;
  }
  for (const char* p = text; p != nullptr && *p != '\0'; ++p) wins += *p == '3' ? 1 : 0;
  return wins;
}

[[maybe_unused]] bool ParseLimit() {
  limit = -1;
  if (condition.empty() || condition.size() > 2) return false;
  for (char c : condition)
    if (c < '0' || c > '9') return false;
  limit = std::atoi(condition.c_str());
  return limit <= 14;
}

[[maybe_unused]] int32_t Execute(const char* text) {
  if (badValues) return -7;
  return limit >= 0 && HomeWins(text) > limit ? 1 : 0;
}

[[maybe_unused]] int32_t Open(intptr_t window) {
  lastCalls = teamVs + "|" + issue + "|" + selection + "|" + (window != 0 ? "window" : "none");
  const int answer = scriptedAnswer;
  scriptedAnswer = -1;
  if (answer == 2 && statCallback != nullptr) {
    const char* text = statCallback(kName, condition.c_str(), 2002);
    if (text == nullptr || *text == '\0') return 0;
    condition = text;
    return 1;
  }
  if (answer != 1) return 0;
  condition = scriptedCondition;
  return 1;
}

}  // namespace

extern "C" {

PD_PLUGIN_EXPORT const char* GetFilterName(void) { return kName; }

#ifndef SAMPLE_BARE
PD_PLUGIN_EXPORT const char* GetVersion(void) { return "1.0"; }
PD_PLUGIN_EXPORT const char* GetAuthor(void) { return "PoolDesk"; }

PD_PLUGIN_EXPORT const char* GetFilterStr(void) {
  if (badValues) return nullptr;
  conditionOut = condition;
  return conditionOut.c_str();
}
PD_PLUGIN_EXPORT void SetFilterStr(const char* text) { condition = text != nullptr ? text : ""; }

// For the tests: the next dialog's answer, and bad return values on demand.
PD_PLUGIN_EXPORT void SampleScriptDialog(int32_t answer, const char* newCondition) {
  scriptedAnswer = answer;
  scriptedCondition = newCondition != nullptr ? newCondition : "";
}
PD_PLUGIN_EXPORT void SampleSetBadValues(int32_t on) { badValues = on != 0; }
// What the latest dialog was told: fixtures | issue | selection | window.
PD_PLUGIN_EXPORT const char* SampleLastCalls(void) { return lastCalls.c_str(); }
#endif

#ifdef SAMPLE_CURRENT
PD_PLUGIN_EXPORT void FltSetBChipF(const uint8_t* record) {
  betSet = record != nullptr;
  if (betSet) std::memcpy(bet, record, sizeof bet);
}
PD_PLUGIN_EXPORT int32_t FltExecute(const char* text) { return Execute(text); }
PD_PLUGIN_EXPORT void FltDebug(PdFltDebugRecord* record, const char* text, int32_t allLines) {
  if (record == nullptr) return;
  const int wins = HomeWins(text);
  const int failed = Execute(text) > 0 ? 1 : 0;
  if (badValues) {
    record->add_item(record->context, nullptr, nullptr, 9);
    record->errors = -3;
    record->super_errors = -1;
    return;
  }
  if (failed != 0 || allLines != 0)
    record->add_item(record->context, kItem, std::to_string(wins).c_str(), failed);
  record->errors = failed;
}
PD_PLUGIN_EXPORT int32_t FltOpen(intptr_t window) { return Open(window); }
PD_PLUGIN_EXPORT int32_t FltPrepare(void) { return ParseLimit() ? 1 : 0; }
PD_PLUGIN_EXPORT void FltSetTeamVs(const char* text) { teamVs = text != nullptr ? text : ""; }
PD_PLUGIN_EXPORT void FltSetCurChip(const char* currentIssue, const char* currentSelection) {
  issue = currentIssue != nullptr ? currentIssue : "";
  selection = currentSelection != nullptr ? currentSelection : "";
}
PD_PLUGIN_EXPORT void SetFltStatFunc(PdFilterStatCallback callback) { statCallback = callback; }
#endif

#ifdef SAMPLE_OLDER
PD_PLUGIN_EXPORT int32_t ZcExecute(const char* text) { return Execute(text); }
PD_PLUGIN_EXPORT const char* ZcDebug(const char* text, int32_t) {
  debugNote = std::string(kItem) + ":" + std::to_string(HomeWins(text));
  return debugNote.c_str();
}
PD_PLUGIN_EXPORT int32_t ZcOpen(intptr_t window) { return Open(window); }
PD_PLUGIN_EXPORT int32_t ZcPrepare(void) { return ParseLimit() ? 1 : 0; }
#endif

}  // extern "C"
