// The condition list of a filter run: filters in order, at most one per kind,
// and the total tolerance; its sections in scheme files; ".flt" and ".mod".
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "filters/engine/unt_Filter_Base.h"

namespace pd {

class TExtIniFile;

inline constexpr const char* kFilterSection = "过滤";
inline constexpr const char* kToleranceSection = "容错";
inline constexpr const char* kPrepareQuestionSuffix = " 过滤条件设置错误，忽略并继续吗？";
inline constexpr size_t kLongConditionLimit = 2000;

// One kind of the catalogue: its name, its number, and how to make it (null
// while this build has no class for it).
struct TFilterKind {
  const char* name;
  int number;
  std::unique_ptr<TFilter> (*create)();
};
const std::vector<TFilterKind>& FilterKinds();
// The kind number of a name; -1 when it has none.
int FilterKindNumber(const std::string& name);
// The help topic of a kind's settings window; 0 (the help index) when it has none.
int FilterHelpTopic(const std::string& name);

class TFilterFactoryBase {
 public:
  virtual ~TFilterFactoryBase() = default;

  std::vector<std::unique_ptr<TFilter>> Filters;
  bool TotalOn = false;
  int32_t TotalMin = 0;
  int32_t TotalMax = 0;

  void Clear();
  void FreeAll() { Clear(); }
  int Count() const { return static_cast<int>(Filters.size()); }
  TFilter* FilterAt(int index) const;
  TFilter* Add(std::unique_ptr<TFilter> filter);
  void SetTotal(bool on, int32_t min, int32_t max);
  void GetTotal(bool& on, int32_t& min, int32_t& max) const;
  // The filters in list order, for JudgeBet.
  std::vector<TFilter*> List() const;
  int FindFilterIndex(const std::string& name) const;
};

class TFilterFactory : public TFilterFactoryBase {
 public:
  // The filter of that kind, made and appended when missing. A name no class
  // is built for yet gives a filter that never prepares.
  virtual TFilter* FindOrCreate(const std::string& name);
  // The plug-in filter of that name, made and appended when missing. Only a
  // library registered in section "过滤插件" of PluginSettings() is loaded;
  // any other path gives a filter that never prepares (unt_DllFilter.cpp).
  TFilter* CreatePlugin(const std::string& name, const std::string& libraryPath);
  // CreatePlugin for the registration of that name; null when there is none.
  TFilter* FindRegisteredPlugin(const std::string& name);

  // The filter sections of a scheme file. Other sections are kept.
  bool SaveToFile(const std::string& fileName, std::string& message) const;
  // False and a message when a filter's name cannot be a key of the file.
  bool WriteTo(TExtIniFile& ini, std::string& message) const;
  // False, the list unchanged, for a missing file; false with a message for a
  // malformed "总容错".
  bool LoadFromFile(const std::string& fileName, std::string& message);
  bool ReadFrom(const TExtIniFile& ini, std::string& message);

  // Prepares every filter; a failure asks the question (name + suffix):
  // false from ask stops at once.
  bool PrepareAll(const std::function<bool(const std::string& question)>& ask);
  bool JudgeBet(const TCurBet& bet) const;
};

// Long conditions live in ".mod" files of the program's private folder.
std::string StoreLongCondition(const std::string& condition, const std::string& name);
// A field naming a ".mod" file this program wrote gives that file's content
// (empty when it is gone); any other text is the condition itself.
std::string ResolveCondition(const std::string& fieldText);

// Single-filter files: section "过滤", key = the window's caption, the
// condition with line breaks as ";".
bool SaveFltFile(const std::string& fileName, const std::string& caption, const std::string& condition,
                 std::string& message);
bool LoadFltFile(const std::string& fileName, const std::string& caption, std::string& condition,
                 std::string& message);

}  // namespace pd
