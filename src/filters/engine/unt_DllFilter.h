// Plug-in filters ("过滤插件"): a filter whose judgement, preparation and
// settings dialog live in a shared library exporting the entry points of
// include/pooldesk/filter_plugin.h. Libraries are registered in section
// "过滤插件" of "zc.ini" (key = plug-in name, value = version "&_&" author
// "&_&" path); only a registered library is ever loaded by the factory.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "filters/engine/unt_Filter_Base.h"
#include "pooldesk/filter_plugin.h"

namespace pd {

class TExtIniFile;

inline constexpr const char* kPluginSection = "过滤插件";
inline constexpr const char* kPluginFieldSeparator = "&_&";
inline constexpr const char* kPluginDefaultName = "过滤插件";
inline constexpr const char* kPluginLoadFailed = "过滤插件没有成功装入!\r\n";
inline constexpr const char* kPluginEntryFailed = "定位应用入口函数失败!\r\n";
inline constexpr const char* kPluginNotAFilter = "对不起，您所选择的不是正确的过滤插件文件！";
// The fixture caption of a match without a fixture.
inline constexpr const char* kNoFixtureCaption = "主队 VS 客队";

struct TDllFltInfo {
  std::string Name;
  std::string Version;
  std::string Author;
  std::string File;
};

// One entry of section "过滤插件".
struct TPluginEntry {
  std::string Name;
  std::string Version;
  std::string Author;
  std::string Path;  // as stored: relative to the program folder or absolute
};

// Messages of loading (the load and entry failures). The windows put a
// handler that shows them; without one they are only kept in LastMessage.
void SetPluginMessageHandler(std::function<void(const std::string& message)> handler);
// The statistics assistant the plug-ins reach through FilterStatCallback:
// (filter name, condition, help topic) -> the text the user took, empty when cancelled.
void SetFilterStatHandler(
    std::function<std::string(const std::string& name, const std::string& condition, int helpTopic)> handler);
// The settings store holding the registrations; the factory looks plug-ins up
// in it. Null (the start value) means no plug-in is known.
void SetPluginSettings(TExtIniFile* settings);
TExtIniFile* PluginSettings();

// Stored paths: relative to the program folder unless absolute ("\" reads as "/").
std::string ResolvePluginPath(const std::string& storedPath);
// A path inside the program folder is stored relative to it.
std::string StorePluginPath(const std::string& fullPath);
// "version&_&author&_&path" and back; a value with fewer than three fields
// gives false.
std::string EncodePluginEntry(const TPluginEntry& entry);
bool DecodePluginEntry(const std::string& name, const std::string& value, TPluginEntry& entry);
// Every entry of the section, in file order (entries with fewer than three
// fields are skipped).
std::vector<TPluginEntry> ReadPluginEntries(const TExtIniFile& ini);
// The entry whose name equals the name (trimmed, ASCII case ignored).
bool FindPluginEntry(const TExtIniFile& ini, const std::string& name, TPluginEntry& entry);
// True when the path names the library of a registered entry.
bool IsRegisteredPluginPath(const TExtIniFile& ini, const std::string& path);

// Loads the library and reads its information. False, with the message, when
// it cannot be loaded, exports no name or no judging entry, or gives a name
// that cannot be a key of the settings file.
bool ReadPluginInfo(const std::string& file, TDllFltInfo& info, std::string& message);
// ReadPluginInfo, then writes the entry of section "过滤插件" for its name.
bool RegisterFilterPlugin(TExtIniFile& ini, const std::string& file, std::string& message);

// The fixture text handed to FltSetTeamVs: 14 lines "home VS away" each with
// CR LF; a match without both names reads "主队 VS 客队".
std::string FixtureCaptions(const std::vector<std::pair<std::string, std::string>>& teams);

class TDllFilterBase : public TFilter {
 public:
  TDllFilterBase(std::string name, std::string libraryPath);
  ~TDllFilterBase() override;

  void Evaluate(const TCurBet& bet, int& errors, int& superErrors) const override;
  void EvaluateDetailed(const TCurBet& bet, bool allLines, TDebugResult& result) const override;
  bool ParseLines() override;
  bool Available() const override { return true; }
  // The library's dialog over the window; true when the user confirmed, and
  // Condition then holds the library's condition text.
  virtual bool Edit(std::intptr_t window);
  virtual bool LoadLibraryEntries() = 0;
  virtual void ClearEntries();

  const std::string& LibraryPath() const { return libraryPath_; }
  bool Loaded() const { return handle_ != nullptr; }
  // The file actually loaded: the library itself or a private copy of it.
  const std::string& LoadedPath() const { return loadedPath_; }
  // The latest load message; empty after a clean load.
  const std::string& LastMessage() const { return lastMessage_; }

 protected:
  // Loads the library (a copy when another filter has it loaded already).
  bool OpenLibrary();
  void* Entry(const char* name) const;
  void Report(const std::string& message);
  // Gives the bet to the library in the form it takes; caller holds the lock.
  void PassBet(const TCurBet& bet) const;
  void CloseLibrary();

  std::string libraryPath_;
  std::string loadedPath_;
  bool isCopy_ = false;
  void* handle_ = nullptr;
  std::string lastMessage_;
  // One bet at a time: the library keeps the current bet between two calls.
  mutable std::mutex mutex_;

  PdFltExecute fltExecute_ = nullptr;
  PdFltDebug fltDebug_ = nullptr;
  PdFltOpen fltOpen_ = nullptr;
  PdFltPrepare fltPrepare_ = nullptr;
  PdGetFilterStr getFilterStr_ = nullptr;
  PdSetFilterStr setFilterStr_ = nullptr;
  PdFltSetBChipF fltSetBChipF_ = nullptr;
  PdFltSetBChipD fltSetBChipD_ = nullptr;
  PdSetFltStatFunc setFltStatFunc_ = nullptr;
  PdZcExecute zcExecute_ = nullptr;
  PdZcDebug zcDebug_ = nullptr;
  PdZcOpen zcOpen_ = nullptr;
  PdZcPrepare zcPrepare_ = nullptr;
};

class TDllFilter : public TDllFilterBase {
 public:
  // Loads the library at once; a failure is reported and leaves a filter
  // that prepares and passes every bet.
  TDllFilter(std::string name, std::string libraryPath);
  ~TDllFilter() override;

  // What the dialog is told first: the fixture text (FixtureCaptions), the
  // current issue and the current selection text.
  std::string TeamVs;
  std::string CurIssue;
  std::string CurSelection;

  bool Edit(std::intptr_t window) override;
  bool LoadLibraryEntries() override;
  void ClearEntries() override;

 private:
  PdFltSetTeamVs fltSetTeamVs_ = nullptr;
  PdFltSetCurChip fltSetCurChip_ = nullptr;
};

}  // namespace pd

extern "C" {
// Handed to every library that exports SetFltStatFunc.
const char* FilterStatCallback(const char* filterName, const char* condition, int32_t helpTopic);
}
