/*
 * Plug-in filters whose judgement lives in a shared library. The library's texts cross in GBK, and
 * the global hooks (message handler, statistics handler, settings store) are read under one mutex.
 * A TDllFilter opens its library on construction. OpenLibrary hands a second filter on the same
 * file a private copy, so no library state is shared, and CloseLibrary releases either the copy or
 * the use count. Judgement, debugging, preparation and the dialog each go through whichever of the
 * two entry sets the library exports, one call at a time under the filter's own mutex. The factory
 * builds a TDllFilter only for a path found registered in the settings store.
 */
#include "filters/engine/unt_DllFilter.h"

#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <map>

#include "base/ProgramHome.h"
#include "base/TempFolder.h"
#include "base/TextCodec.h"
#include "base/unt_ExtIniFile.h"
#include "filters/engine/unt_Filter_Factory.h"
#include "model/unt_AChipFunc.h"
#include "model/unt_TextUtil.h"

namespace fs = std::filesystem;

namespace pd {
namespace {

// A text from a library: copied at once; null reads as empty.
std::string Copy(const char* text) { return text != nullptr ? std::string(text) : std::string(); }
// Texts cross the library boundary in GBK, as the program's files do.
std::string FromLibrary(const char* text) { return base::GbkToUtf8(Copy(text)); }
std::string ToLibrary(const std::string& text) { return base::Utf8ToGbk(text); }

// A failure count from a library: negative means nothing failed (a bad value
// must not let other filters' failures pass under the total tolerance).
int Count(int32_t value) { return std::clamp<int32_t>(value, 0, kUntoleratedFailure); }

// Only ASCII letters are folded, so names that differ only in the case of other characters still
// compare unequal.
std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// Shared by every filter and library, and guarded by its mutex. statAnswer keeps the text whose
// pointer FilterStatCallback returns, so that pointer stays valid until the next call.
struct THooks {
  std::mutex mutex;
  std::function<void(const std::string&)> message;
  std::function<std::string(const std::string&, const std::string&, int)> stat;
  std::string statAnswer;
  TExtIniFile* settings = nullptr;
};

THooks& Hooks() {
  static THooks hooks;
  return hooks;
}

// Libraries loaded by live filters: a second filter on the same library loads
// a private copy, so no two filters share a library's state.
struct TInstances {
  std::mutex mutex;
  // Canonical path mapped to the number of filters that hold the original file; copies are never
  // counted here.
  std::map<std::string, int> inUse;
  // Grows on every open and makes each copy's file name distinct.
  int counter = 0;
};

TInstances& Instances() {
  static TInstances instances;
  return instances;
}

std::string Key(const std::string& path) {
  std::error_code ec;
  const fs::path canonical = fs::weakly_canonical(path, ec);
  // When canonicalising fails, the path as given is the key, so two spellings of one file may then
  // count as different libraries.
  return ec ? path : canonical.string();
}

// A name that can be a key of the settings file and a row of the window.
bool UsableName(const std::string& name) {
  // A leading '[' would read as a section header, and '=' would split the key from its value in
  // the settings file.
  if (name.empty() || name.size() > 200 || name.front() == '[' || !base::IsValidUtf8(name)) return false;
  if (name.find(kPluginFieldSeparator) != std::string::npos) return false;
  return std::none_of(name.begin(), name.end(),
                      [](char c) { return c == '=' || (static_cast<unsigned char>(c) < 0x20); });
}

// Version and author: cut to what fits in one value of the entry.
std::string CleanField(std::string text) {
  if (!base::IsValidUtf8(text)) return {};
  size_t at;
  while ((at = text.find(kPluginFieldSeparator)) != std::string::npos) text.erase(at, 3);
  std::erase_if(text, [](char c) { return static_cast<unsigned char>(c) < 0x20; });
  // Text longer than 200 bytes is dropped whole, not shortened.
  if (text.size() > 200) text.clear();
  return text;
}

// Called by the library during FltDebug, with the TDebugResult handed to it as the context; a
// state outside 0 to 2 is clamped into that range.
void AddDebugItem(void* context, const char* text, const char* value, int state) {
  if (context == nullptr) return;
  auto* result = static_cast<TDebugResult*>(context);
  if (result->Items.size() >= 10000) return;  // a runaway library
  result->Items.push_back({FromLibrary(text), FromLibrary(value), std::clamp(state, 0, 2)});
}

}  // namespace

void SetPluginMessageHandler(std::function<void(const std::string&)> handler) {
  std::lock_guard lock(Hooks().mutex);
  Hooks().message = std::move(handler);
}

void SetFilterStatHandler(std::function<std::string(const std::string&, const std::string&, int)> handler) {
  std::lock_guard lock(Hooks().mutex);
  Hooks().stat = std::move(handler);
}

void SetPluginSettings(TExtIniFile* settings) {
  std::lock_guard lock(Hooks().mutex);
  Hooks().settings = settings;
}

TExtIniFile* PluginSettings() {
  std::lock_guard lock(Hooks().mutex);
  return Hooks().settings;
}

// ---- registration entries -----------------------------------------------------

std::string ResolvePluginPath(const std::string& storedPath) {
  const std::string path(TrimBlanks(storedPath));
  if (path.empty()) return {};
  if (path.front() == '/') return path;
  // Without a program folder a relative path is returned as it stands. Otherwise base::Path takes
  // it as relative to that folder.
  if (base::ProgramHome().empty()) return path;
  return base::Path(path);
}

std::string StorePluginPath(const std::string& fullPath) {
  const std::string home = base::ProgramHome();
  if (home.empty()) return fullPath;
  const std::string prefix = home.back() == '/' ? home : home + "/";
  // Example: home "/opt/pd" gives prefix "/opt/pd/", and "/opt/pd/plug/a.so" is stored as
  // "plug/a.so". A path equal to the prefix itself stays whole.
  if (fullPath.size() > prefix.size() && fullPath.compare(0, prefix.size(), prefix) == 0)
    return fullPath.substr(prefix.size());
  return fullPath;
}

std::string EncodePluginEntry(const TPluginEntry& entry) {
  return entry.Version + kPluginFieldSeparator + entry.Author + kPluginFieldSeparator + entry.Path;
}

bool DecodePluginEntry(const std::string& name, const std::string& value, TPluginEntry& entry) {
  const size_t first = value.find(kPluginFieldSeparator);
  if (first == std::string::npos) return false;
  // Example: "1.0&_&me&_&lib/a.so" gives first = 3 and second = 8, so Author = substr(6, 2) = "me"
  // and Path = "lib/a.so". Only two separators are looked for, so later ones remain part of the
  // path.
  const size_t second = value.find(kPluginFieldSeparator, first + 3);
  if (second == std::string::npos) return false;
  entry.Name = name;
  entry.Version = value.substr(0, first);
  entry.Author = value.substr(first + 3, second - first - 3);
  // A path holding the separator itself stays whole.
  entry.Path = std::string(TrimBlanks(std::string_view(value).substr(second + 3)));
  return true;
}

std::vector<TPluginEntry> ReadPluginEntries(const TExtIniFile& ini) {
  std::vector<std::string> keys;
  ini.ReadSection(kPluginSection, keys);
  std::vector<TPluginEntry> entries;
  for (const auto& key : keys) {
    TPluginEntry entry;
    // A missing value reads as "", which has no separator, so that key is skipped.
    if (DecodePluginEntry(key, ini.ReadString(kPluginSection, key, ""), entry)) entries.push_back(entry);
  }
  return entries;
}

bool FindPluginEntry(const TExtIniFile& ini, const std::string& name, TPluginEntry& entry) {
  const std::string key = Lower(std::string(TrimBlanks(name)));
  if (key.empty()) return false;
  // The first match in file order wins when two names differ only in case.
  for (const auto& e : ReadPluginEntries(ini))
    if (Lower(std::string(TrimBlanks(e.Name))) == key) {
      entry = e;
      return true;
    }
  return false;
}

bool IsRegisteredPluginPath(const TExtIniFile& ini, const std::string& path) {
  // Both sides are resolved and canonicalised, so a stored relative path matches the absolute path
  // the factory passes.
  const std::string wanted = Key(ResolvePluginPath(path));
  for (const auto& e : ReadPluginEntries(ini))
    if (!e.Path.empty() && Key(ResolvePluginPath(e.Path)) == wanted) return true;
  return false;
}

bool ReadPluginInfo(const std::string& file, TDllFltInfo& info, std::string& message) {
  info = {};
  // Always by its full path: a bare name would be searched for in the system's folders.
  std::error_code ec;
  const std::string full = file.empty() ? file : fs::absolute(file, ec).string();
  // RTLD_NOW resolves every symbol at load time, so a library with unresolved symbols already
  // fails here.
  void* handle = full.empty() ? nullptr : dlopen(full.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    message = kPluginLoadFailed + file;
    return false;
  }
  const auto name = reinterpret_cast<PdGetFilterName>(dlsym(handle, "GetFilterName"));
  const auto version = reinterpret_cast<PdGetVersion>(dlsym(handle, "GetVersion"));
  const auto author = reinterpret_cast<PdGetAuthor>(dlsym(handle, "GetAuthor"));
  const bool judges = dlsym(handle, "FltExecute") != nullptr || dlsym(handle, "ZcExecute") != nullptr;
  // Every text is copied before dlclose below, since the pointers point into the library's memory.
  if (name != nullptr) info.Name = std::string(TrimBlanks(FromLibrary(name())));
  if (version != nullptr) info.Version = CleanField(FromLibrary(version()));
  if (author != nullptr) info.Author = CleanField(FromLibrary(author()));
  info.File = full;
  dlclose(handle);
  // The missing-entry check comes before the name check, so a library without GetFilterName gets
  // kPluginEntryFailed.
  if (name == nullptr || !judges) {
    message = kPluginEntryFailed + file;
    return false;
  }
  if (!UsableName(info.Name)) {
    message = kPluginNotAFilter;
    return false;
  }
  return true;
}

bool RegisterFilterPlugin(TExtIniFile& ini, const std::string& file, std::string& message) {
  TDllFltInfo info;
  if (!ReadPluginInfo(file, info, message)) return false;
  // The entry is keyed by the library's own name, not the file name, and its path is stored
  // relative to the program folder when it lies inside it.
  const TPluginEntry entry{info.Name, info.Version, info.Author, StorePluginPath(file)};
  if (!ini.WriteString(kPluginSection, info.Name, EncodePluginEntry(entry))) {
    message = ini.LastError();
    return false;
  }
  return true;
}

std::string FixtureCaptions(const std::vector<std::pair<std::string, std::string>>& teams) {
  std::string text;
  // There are always kMatchCount lines; a match missing from teams, or missing either name, gets
  // the default caption.
  for (size_t i = 0; i < static_cast<size_t>(kMatchCount); ++i) {
    if (i < teams.size() && !teams[i].first.empty() && !teams[i].second.empty())
      text += teams[i].first + " VS " + teams[i].second;
    else
      text += kNoFixtureCaption;
    text += "\r\n";
  }
  return text;
}

// ---- TDllFilterBase -------------------------------------------------------------

TDllFilterBase::TDllFilterBase(std::string name, std::string libraryPath) : libraryPath_(std::move(libraryPath)) {
  Name = name.empty() ? kPluginDefaultName : std::move(name);
}

TDllFilterBase::~TDllFilterBase() { CloseLibrary(); }

void TDllFilterBase::CloseLibrary() {
  // The entries are cleared before the library goes, so no entry pointer outlives the code it
  // points into. The call is qualified because this also runs from the destructor.
  TDllFilterBase::ClearEntries();
  if (handle_ == nullptr) return;
  dlclose(handle_);
  handle_ = nullptr;
  std::lock_guard lock(Instances().mutex);
  // A copy's file is removed once unloaded; the original's use count drops and its key is erased
  // at zero.
  if (isCopy_) {
    std::error_code ec;
    fs::remove(loadedPath_, ec);
  } else if (auto it = Instances().inUse.find(Key(loadedPath_)); it != Instances().inUse.end() && --it->second <= 0) {
    Instances().inUse.erase(it);
  }
}

void TDllFilterBase::ClearEntries() {
  fltExecute_ = nullptr;
  fltDebug_ = nullptr;
  fltOpen_ = nullptr;
  fltPrepare_ = nullptr;
  getFilterStr_ = nullptr;
  setFilterStr_ = nullptr;
  fltSetBChipF_ = nullptr;
  fltSetBChipD_ = nullptr;
  setFltStatFunc_ = nullptr;
  zcExecute_ = nullptr;
  zcDebug_ = nullptr;
  zcOpen_ = nullptr;
  zcPrepare_ = nullptr;
}

void TDllFilterBase::Report(const std::string& message) {
  lastMessage_ = message;
  // The handler is copied under the lock and called outside it, so a handler that sets a hook does
  // not block on the same mutex.
  std::function<void(const std::string&)> handler;
  {
    std::lock_guard lock(Hooks().mutex);
    handler = Hooks().message;
  }
  if (handler) handler(message);
}

bool TDllFilterBase::OpenLibrary() {
  // Opening twice is harmless: a loaded filter keeps its handle.
  if (handle_ != nullptr) return true;
  // A bare or relative name would be searched for in the system's folders.
  if (!fs::path(libraryPath_).is_absolute()) {
    Report(kPluginLoadFailed + libraryPath_);
    return false;
  }
  std::string path = libraryPath_;
  const std::string key = Key(path);
  bool copy = false;
  {
    std::lock_guard lock(Instances().mutex);
    const int counter = ++Instances().counter;
    // The first filter for a key moves the count from 0 to 1 and loads the original. Any later one
    // undoes its increment and loads a copy instead.
    if (Instances().inUse[key]++ > 0) {
      // Already loaded by another filter: this one gets a copy of its own in
      // the program folder (a private one when there is no program folder).
      --Instances().inUse[key];
      // Example: the third open overall, with the file in use, copies to "~dll3-<unique id>.tmp".
      const std::string base = "~dll" + std::to_string(counter) + "-" + base::UniqueId() + ".tmp";
      std::error_code ec;
      path = base::ProgramHome().empty() ? base::NewTempName(base) : base::Path(base);
      // A failed copy clears the path, so the dlopen below is skipped and the failure branch runs.
      if (!fs::copy_file(libraryPath_, path, fs::copy_options::overwrite_existing, ec)) path.clear();
      copy = true;
    }
  }
  if (!path.empty()) handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle_ == nullptr) {
    std::error_code ec;
    if (copy && !path.empty()) fs::remove(path, ec);
    // Only an original load took a use count, so only that is given back on failure.
    if (!copy) {
      std::lock_guard lock(Instances().mutex);
      if (--Instances().inUse[key] <= 0) Instances().inUse.erase(key);
    }
    Report(kPluginLoadFailed + libraryPath_);
    return false;
  }
  if (copy) base::RegisterTempFile(path);
  // For the original, the canonical key is kept, which CloseLibrary looks up again in inUse.
  loadedPath_ = copy ? path : key;
  isCopy_ = copy;
  return true;
}

void* TDllFilterBase::Entry(const char* name) const { return handle_ != nullptr ? dlsym(handle_, name) : nullptr; }

// Only one form reaches the library: the F form when exported, else the D form.
void TDllFilterBase::PassBet(const TCurBet& bet) const {
  if (fltSetBChipF_ != nullptr)
    fltSetBChipF_(bet.chipF.data());
  else if (fltSetBChipD_ != nullptr)
    fltSetBChipD_(bet.chipD.data());
}

void TDllFilterBase::Evaluate(const TCurBet& bet, int& errors, int& superErrors) const {
  errors = 0;
  superErrors = 0;
  // With no judging entry, as after a failed load, every bet passes with zero errors.
  if (fltExecute_ == nullptr && zcExecute_ == nullptr) return;
  // The bet's text on the stack: a run calls this once per bet.
  char text[kMatchCount * 6 + 1];  // "(0123)" at most per match
  size_t length = 0;
  // Each match adds the display text picked by the low four bits of its chipF byte.
  for (int i = 0; i < kMatchCount; ++i)
    for (const char* c = kDisplayText[bet.chipF[i] & 15]; *c != '\0'; ++c) text[length++] = *c;
  text[length] = '\0';
  // The lock covers both PassBet and execute, since the library keeps the bet passed between the
  // two calls. superErrors always stays 0 on this path.
  std::lock_guard lock(mutex_);
  if (fltExecute_ != nullptr) {
    PassBet(bet);
    errors = Count(fltExecute_(text));
  } else {
    errors = Count(zcExecute_(text));
  }
}

void TDllFilterBase::EvaluateDetailed(const TCurBet& bet, bool allLines, TDebugResult& result) const {
  // The base class fills the result first; the library then adds its items and counts, or only a
  // note.
  TFilter::EvaluateDetailed(bet, allLines, result);
  const std::string text = TAChipFunc::BinChipFToStr(bet.chipF);
  std::lock_guard lock(mutex_);
  if (fltDebug_ != nullptr) {
    PassBet(bet);
    const std::string filterName = ToLibrary(result.FilterName);
    // filterName must outlive the fltDebug_ call, because the record holds its pointer.
    PdFltDebugRecord record{filterName.c_str(), &result, AddDebugItem, 0, 0};
    fltDebug_(&record, text.c_str(), allLines ? 1 : 0);
    result.Errors = Count(record.errors);
    result.SuperErrors = Count(record.super_errors);
  } else if (zcDebug_ != nullptr) {
    result.Note = FromLibrary(zcDebug_(text.c_str(), allLines ? 1 : 0));
  }
}

bool TDllFilterBase::ParseLines() {
  std::lock_guard lock(mutex_);
  // The condition is handed over before preparing, so the library prepares the current text; any
  // nonzero answer means success.
  if (setFilterStr_ != nullptr) setFilterStr_(ToLibrary(Condition).c_str());
  if (fltPrepare_ != nullptr) return fltPrepare_() != 0;
  if (zcPrepare_ != nullptr) return zcPrepare_() != 0;
  return true;
}

bool TDllFilterBase::Edit(std::intptr_t window) {
  std::lock_guard lock(mutex_);
  // The current interface's dialog is preferred; the older one is used only when fltOpen_ is null.
  const PdFltOpen open = fltOpen_ != nullptr ? fltOpen_ : zcOpen_;
  if (setFilterStr_ != nullptr) setFilterStr_(ToLibrary(Condition).c_str());
  if (open == nullptr) return false;
  // A zero answer means the user cancelled, and Condition is left unchanged.
  if (open(window) == 0) return false;
  if (getFilterStr_ != nullptr) Condition = FromLibrary(getFilterStr_());
  return true;
}

// ---- TDllFilter -------------------------------------------------------------------

TDllFilter::TDllFilter(std::string name, std::string libraryPath)
    : TDllFilterBase(std::move(name), std::move(libraryPath)) {
  // Qualified calls are used because virtual dispatch does not reach past TDllFilter inside its
  // own constructor. A failed load leaves every entry null.
  TDllFilter::ClearEntries();
  TDllFilter::LoadLibraryEntries();
}

TDllFilter::~TDllFilter() { TDllFilter::ClearEntries(); }

void TDllFilter::ClearEntries() {
  TDllFilterBase::ClearEntries();
  fltSetTeamVs_ = nullptr;
  fltSetCurChip_ = nullptr;
}

bool TDllFilter::LoadLibraryEntries() {
  if (!OpenLibrary()) return false;
  fltExecute_ = reinterpret_cast<PdFltExecute>(Entry("FltExecute"));
  fltDebug_ = reinterpret_cast<PdFltDebug>(Entry("FltDebug"));
  fltOpen_ = reinterpret_cast<PdFltOpen>(Entry("FltOpen"));
  fltPrepare_ = reinterpret_cast<PdFltPrepare>(Entry("FltPrepare"));
  getFilterStr_ = reinterpret_cast<PdGetFilterStr>(Entry("GetFilterStr"));
  setFilterStr_ = reinterpret_cast<PdSetFilterStr>(Entry("SetFilterStr"));
  fltSetBChipF_ = reinterpret_cast<PdFltSetBChipF>(Entry("FltSetBChipF"));
  fltSetBChipD_ = reinterpret_cast<PdFltSetBChipD>(Entry("FltSetBChipD"));
  fltSetTeamVs_ = reinterpret_cast<PdFltSetTeamVs>(Entry("FltSetTeamVs"));
  fltSetCurChip_ = reinterpret_cast<PdFltSetCurChip>(Entry("FltSetCurChip"));
  setFltStatFunc_ = reinterpret_cast<PdSetFltStatFunc>(Entry("SetFltStatFunc"));
  // The callback is handed over whichever interface the library uses.
  if (setFltStatFunc_ != nullptr) setFltStatFunc_(FilterStatCallback);
  // getFilterStr_, setFilterStr_ and the bet-passing entries stay set for the older interface too.
  if (fltExecute_ == nullptr) {
    // The older interface; the current one's other entries are not used with it.
    fltDebug_ = nullptr;
    fltOpen_ = nullptr;
    fltPrepare_ = nullptr;
    zcExecute_ = reinterpret_cast<PdZcExecute>(Entry("ZcExecute"));
    zcDebug_ = reinterpret_cast<PdZcDebug>(Entry("ZcDebug"));
    zcOpen_ = reinterpret_cast<PdZcOpen>(Entry("ZcOpen"));
    zcPrepare_ = reinterpret_cast<PdZcPrepare>(Entry("ZcPrepare"));
    // A library that judges nothing: said once, then it passes every bet.
    if (zcExecute_ == nullptr) Report(kPluginEntryFailed + libraryPath_);
  }
  // True even when nothing judges; only a failed open returns false.
  return true;
}

bool TDllFilter::Edit(std::intptr_t window) {
  {
    std::lock_guard lock(mutex_);
    if (fltSetTeamVs_ != nullptr) fltSetTeamVs_(ToLibrary(TeamVs).c_str());
    if (fltSetCurChip_ != nullptr) fltSetCurChip_(ToLibrary(CurIssue).c_str(), ToLibrary(CurSelection).c_str());
  }
  return TDllFilterBase::Edit(window);
}

// ---- the factory's plug-ins ----------------------------------------------------------

TFilter* TFilterFactory::CreatePlugin(const std::string& name, const std::string& libraryPath) {
  const std::string key = Lower(std::string(TrimBlanks(name)));
  // A filter already in the factory with the same trimmed, case-folded name is returned as it is,
  // whatever its library.
  for (const auto& f : Filters)
    if (Lower(std::string(TrimBlanks(f->Name))) == key) return f.get();
  const std::string path = ResolvePluginPath(libraryPath);
  // Only a library the user registered is ever loaded.
  const TExtIniFile* settings = PluginSettings();
  // An unregistered or unresolvable library yields a plain TFilter that keeps the name.
  if (settings == nullptr || path.empty() || !IsRegisteredPluginPath(*settings, path)) {
    auto plain = std::make_unique<TFilter>();
    plain->Name = std::string(TrimBlanks(name));
    return Add(std::move(plain));
  }
  return Add(std::make_unique<TDllFilter>(std::string(TrimBlanks(name)), path));
}

TFilter* TFilterFactory::FindRegisteredPlugin(const std::string& name) {
  const TExtIniFile* settings = PluginSettings();
  TPluginEntry entry;
  // Null when there is no settings store, no entry with that name, or the entry has an empty path.
  if (settings == nullptr || !FindPluginEntry(*settings, name, entry) || entry.Path.empty()) return nullptr;
  return CreatePlugin(entry.Name, entry.Path);
}

}  // namespace pd

const char* FilterStatCallback(const char* filterName, const char* condition, int32_t helpTopic) {
  auto& hooks = pd::Hooks();
  std::function<std::string(const std::string&, const std::string&, int)> handler;
  {
    std::lock_guard lock(hooks.mutex);
    // The handler may show a dialog, so it runs outside the lock; without a handler the answer is
    // empty.
    handler = hooks.stat;
  }
  std::string answer =
      handler ? handler(pd::FromLibrary(filterName), pd::FromLibrary(condition), helpTopic) : std::string();
  std::lock_guard lock(hooks.mutex);
  // All libraries share one answer buffer, which the next call overwrites.
  hooks.statAnswer = pd::ToLibrary(answer);
  return hooks.statAnswer.c_str();
}
