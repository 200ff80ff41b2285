/*
 * Tests the filter that hands judging to a loaded shared library. Each test gets a temporary
 * program home holding zc.ini. SetUp installs that file as the plug-in settings and adds a handler
 * that collects every plug-in message into messages_; TearDown clears these hooks and restores the
 * previous home. Tests drive the sample library's own hooks by reaching its already loaded
 * instance through dlopen: they script a dialog answer, read the calls it recorded, or force bad
 * return values. The tests cover judging for both interface generations, load failures, dialog
 * editing, per-filter library copies, factory registration, scheme files and the registration
 * entry format.
 */
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/ProgramHome.h"
#include "base/TextCodec.h"
#include "base/unt_ExtIniFile.h"
#include "filters/engine/unt_DllFilter.h"
#include "filters/engine/unt_Filter_Factory.h"
#include "model/unt_AChipFunc.h"

using namespace pd;
namespace fs = std::filesystem;

namespace {

// The current-interface sample. kOlder is the older interface, which only fills the note. kBare
// opens but lacks the entry points, so it yields kPluginEntryFailed.
const std::string kCurrent = SAMPLE_PLUGIN;
const std::string kOlder = SAMPLE_PLUGIN_OLD;
const std::string kBare = SAMPLE_PLUGIN_BARE;
const char* kSampleName = "主胜场数过滤";

// Parses a 14-character bet text into the binary record and loads it into a TCurBet, the form
// Judge and Evaluate take.
TCurBet Bet(const char* text) {
  TBinChipF record{};
  TAChipFunc::StrToBinChipF(text, record);
  TCurBet bet;
  bet.Set(record);
  return bet;
}

// RTLD_NOLOAD makes dlopen return the instance the filter already holds instead of loading a fresh
// one, so a library that failed to load gives a null handle and a failed expectation. The dlclose
// only drops the extra reference taken here, so the symbol stays valid while the filter keeps the
// library open.
template <typename F>
F Sample(const TDllFilterBase& filter, const char* name) {
  // The same file is already loaded by the filter: this reaches its instance.
  void* handle = dlopen(filter.LoadedPath().c_str(), RTLD_NOW | RTLD_NOLOAD);
  EXPECT_NE(handle, nullptr);
  F entry = reinterpret_cast<F>(dlsym(handle, name));
  dlclose(handle);
  return entry;
}

// Sets up the sample's next dialog. In these tests, answer 0 cancels it, 1 confirms it with
// condition as the new text, and 2 hands it over to the statistics handler.
void ScriptDialog(const TDllFilterBase& filter, int answer, const char* condition) {
  Sample<void (*)(int32_t, const char*)>(filter, "SampleScriptDialog")(answer, condition);
}

// A program home of its own with "zc.ini", the plug-in settings and a message
// recorder in place for each test.
class DllFilterTest : public ::testing::Test {
 protected:
  // Uses a per-process folder under the test temp dir and clears it first, so leftovers from an
  // earlier run cannot count. The previous home is kept so TearDown can put it back.
  void SetUp() override {
    home_ = fs::path(::testing::TempDir()) / ("plugin-home-" + std::to_string(::getpid()));
    fs::remove_all(home_);
    fs::create_directories(home_);
    previousHome_ = base::ProgramHome();
    base::SetProgramHome(home_.string());
    ini_ = std::make_unique<TExtIniFile>((home_ / "zc.ini").string());
    ini_->WriteString("SYSTEM", "x", "1");  // the file exists, so its sections can be listed
    // From here on every plug-in message lands in messages_, which lets the tests check that a
    // failure is reported exactly once.
    SetPluginSettings(ini_.get());
    SetPluginMessageHandler([this](const std::string& m) { messages_.push_back(m); });
  }
  // These hooks are global and outlive the fixture, so each one is reset. The stat handler is
  // reset as well because one test installs it.
  void TearDown() override {
    SetPluginSettings(nullptr);
    SetPluginMessageHandler(nullptr);
    SetFilterStatHandler(nullptr);
    base::SetProgramHome(previousHome_);
    fs::remove_all(home_);
  }
  // Stores name in the plug-in section as an encoded entry with version 1.0 and the given path.
  // The factory only builds library-backed filters for names found there.
  void Register(const std::string& name, const std::string& path) {
    ASSERT_TRUE(ini_->WriteString(kPluginSection, name, EncodePluginEntry({name, "1.0", "PoolDesk", path})));
  }

  fs::path home_;
  std::string previousHome_;
  // SetPluginSettings receives a raw pointer to this file, so TearDown resets it before the
  // fixture destroys the file.
  std::unique_ptr<TExtIniFile> ini_;
  std::vector<std::string> messages_;
};

}  // namespace

// In these cases the sample counts the 3s in a bet and fails it when the count exceeds the
// condition. With "2", 33311111111111 has three 3s and is judged 1, while 10101013010103 has two
// and passes.
TEST_F(DllFilterTest, CurrentInterfaceJudgesThroughTheRecord) {
  TDllFilter filter(kSampleName, kCurrent);
  ASSERT_TRUE(filter.Loaded());
  EXPECT_TRUE(messages_.empty());
  filter.Condition = "2";
  ASSERT_TRUE(Prepare(filter));
  const struct {
    const char* bet;
    int expected;
  } cases[] = {
      {"11111111111111", 0}, {"31111111111111", 0}, {"33111111111111", 0},
      {"33311111111111", 1}, {"33333333333333", 1}, {"10101013010103", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(Judge(filter, Bet(c.bet)), c.expected) << c.bet;

  // Note is filled in beforehand, so the check below shows the current interface clears it.
  TDebugResult detail;
  detail.Note = "old";
  // The library reports a single item: the count "3", state 1 and one error for this failing bet.
  filter.EvaluateDetailed(Bet("33311111111111"), true, detail);
  EXPECT_EQ(detail.FilterName, kSampleName);
  ASSERT_EQ(detail.Items.size(), 1u);
  EXPECT_EQ(detail.Items[0].Value, "3");
  EXPECT_EQ(detail.Items[0].State, 1);
  EXPECT_EQ(detail.Errors, 1);
  EXPECT_TRUE(detail.Note.empty());
}

// Prepare succeeds only for conditions the library accepts. Here "0" and "14" are accepted, while
// an empty text, a non-number and "15" are refused.
TEST_F(DllFilterTest, PreparationHandsTheConditionToTheLibrary) {
  TDllFilter filter(kSampleName, kCurrent);
  const struct {
    const char* condition;
    bool ready;
  } cases[] = {{"0", true}, {"14", true}, {"", false}, {"x", false}, {"15", false}};
  for (const auto& c : cases) {
    filter.Condition = c.condition;
    EXPECT_EQ(Prepare(filter), c.ready) << c.condition;
  }
  filter.Condition = "0";
  ASSERT_TRUE(Prepare(filter));
  EXPECT_EQ(Judge(filter, Bet("31111111111111")), 1);
  // No tolerance lines of its own: any failure fails the filter.
  EXPECT_FALSE(filter.LevelTolOn);
}

// The older interface returns no items and shows its result only in the note. Detailed judging
// records no error even though this bet has three 3s against a condition of 1.
TEST_F(DllFilterTest, OlderInterfaceJudgesAndFillsOnlyTheNote) {
  TDllFilter filter(kSampleName, kOlder);
  ASSERT_TRUE(filter.Loaded());
  filter.Condition = "1";
  ASSERT_TRUE(Prepare(filter));
  EXPECT_EQ(Judge(filter, Bet("33111111111111")), 1);
  EXPECT_EQ(Judge(filter, Bet("31111111111111")), 0);
  TDebugResult detail;
  filter.EvaluateDetailed(Bet("33311111111111"), true, detail);
  EXPECT_TRUE(detail.Items.empty());
  EXPECT_EQ(detail.Note, "主胜场数:3");
  EXPECT_EQ(detail.Errors, 0);
}

// Three ways a library can be unusable: a missing file, one without entry points, and a bare file
// name. Each is reported once at creation and kept as LastMessage. After that the filter still
// prepares, passes every bet, refuses to edit and adds no further message.
TEST_F(DllFilterTest, LibrariesThatCannotJudgePassEveryBet) {
  const std::string missing = (home_ / "nothing.so").string();
  const struct {
    std::string path;
    std::string message;
  } cases[] = {
      {missing, std::string(kPluginLoadFailed) + missing},
      {kBare, std::string(kPluginEntryFailed) + kBare},
      // Never searched for in the system's folders.
      {fs::path(kCurrent).filename().string(),
       std::string(kPluginLoadFailed) + fs::path(kCurrent).filename().string()},
  };
  for (const auto& c : cases) {
    messages_.clear();
    TDllFilter filter(kSampleName, c.path);
    ASSERT_EQ(messages_.size(), 1u) << c.path;  // said once, at creation
    EXPECT_EQ(messages_[0], c.message);
    EXPECT_EQ(filter.LastMessage(), c.message);
    filter.Condition = "0";
    EXPECT_TRUE(Prepare(filter));
    EXPECT_EQ(Judge(filter, Bet("33333333333333")), 0);
    EXPECT_FALSE(filter.Edit(0));
    EXPECT_EQ(filter.Condition, "0");
    EXPECT_EQ(messages_.size(), 1u);
  }
}

// Both interfaces behave the same way: a cancelled dialog keeps the condition and a confirmed one
// replaces it. The number passed to Edit makes no difference in these cases.
TEST_F(DllFilterTest, DialogReplacesTheConditionOnlyWhenConfirmed) {
  for (const std::string& path : {kCurrent, kOlder}) {
    TDllFilter filter(kSampleName, path);
    filter.Condition = "4";
    ScriptDialog(filter, 0, "9");
    EXPECT_FALSE(filter.Edit(0)) << path;
    EXPECT_EQ(filter.Condition, "4");
    ScriptDialog(filter, 1, "7");
    EXPECT_TRUE(filter.Edit(1234)) << path;
    EXPECT_EQ(filter.Condition, "7");
  }
}

// The library records what its dialog was given: one caption per match, each ending in CRLF and
// encoded in GBK, with unset matches shown as the placeholder caption. Then come the issue, the
// selection and "window", joined by |.
TEST_F(DllFilterTest, DialogIsToldTheFixturesAndTheSelection) {
  TDllFilter filter(kSampleName, kCurrent);
  filter.TeamVs = FixtureCaptions({{"甲", "乙"}});
  filter.CurIssue = "26001";
  filter.CurSelection = "3,1,0";
  ScriptDialog(filter, 0, "");
  filter.Edit(99);
  const std::string calls = Sample<const char* (*)()>(filter, "SampleLastCalls")();
  std::string fixtures = "甲 VS 乙\r\n";
  for (int i = 1; i < kMatchCount; ++i) fixtures += "主队 VS 客队\r\n";
  // The library is told in GBK.
  EXPECT_EQ(calls, pd::base::Utf8ToGbk(fixtures) + "|26001|3,1,0|window");
}

// Answer 2 sends the dialog to the stat handler with the filter name, the current condition and a
// topic number. A non-empty answer becomes the condition; an empty answer counts as a cancel and
// keeps the old condition.
TEST_F(DllFilterTest, StatisticsAssistantAnswersTheDialog) {
  std::vector<std::string> asked;
  std::string answer = "5";
  SetFilterStatHandler([&](const std::string& name, const std::string& condition, int topic) {
    asked.push_back(name + "|" + condition + "|" + std::to_string(topic));
    return answer;
  });
  TDllFilter filter(kSampleName, kCurrent);
  filter.Condition = "2";
  ScriptDialog(filter, 2, "");
  EXPECT_TRUE(filter.Edit(0));
  EXPECT_EQ(filter.Condition, "5");
  answer.clear();  // cancelled in the assistant
  ScriptDialog(filter, 2, "");
  EXPECT_FALSE(filter.Edit(0));
  EXPECT_EQ(filter.Condition, "5");
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[0], "主胜场数过滤|2|2002");
}

TEST_F(DllFilterTest, BadReturnValuesAreChecked) {
  TDllFilter filter(kSampleName, kCurrent);
  filter.Condition = "0";
  ASSERT_TRUE(Prepare(filter));
  // Makes the library return a negative failure count and a null condition text. It is switched
  // off again at the end so the instance behaves normally afterwards.
  Sample<void (*)(int32_t)>(filter, "SampleSetBadValues")(1);
  // A negative count passes the bet and cannot offset other failures.
  int errors = -1, super = -1;
  // Both counts start at -1, so the checks below show that Evaluate writes both of them.
  filter.Evaluate(Bet("33333333333333"), errors, super);
  EXPECT_EQ(errors, 0);
  EXPECT_EQ(super, 0);
  TDebugResult detail;
  filter.EvaluateDetailed(Bet("33333333333333"), true, detail);
  ASSERT_EQ(detail.Items.size(), 1u);
  EXPECT_EQ(detail.Items[0].Text, "");
  // The bad result still produces an item, but with empty text and state 2, and it counts no
  // error.
  EXPECT_EQ(detail.Items[0].State, 2);
  EXPECT_EQ(detail.Errors, 0);
  EXPECT_EQ(detail.SuperErrors, 0);
  // A null condition text reads as empty.
  ScriptDialog(filter, 1, "3");
  EXPECT_TRUE(filter.Edit(0));
  EXPECT_EQ(filter.Condition, "");
  Sample<void (*)(int32_t)>(filter, "SampleSetBadValues")(0);
}

// A second filter on an already loaded library gets its own copy of the file, named ~dll..., in
// the program home. The two filters therefore keep separate state: condition 0 fails the bet with
// five 3s while 14 passes it. Each copy is deleted when its filter goes away.
TEST_F(DllFilterTest, TwoFiltersOnOneLibraryHaveSeparateInstances) {
  std::string copyPath;
  {
    TDllFilter first("甲", kCurrent);
    TDllFilter second("乙", kCurrent);
    ASSERT_TRUE(first.Loaded());
    ASSERT_TRUE(second.Loaded());
    EXPECT_NE(first.LoadedPath(), second.LoadedPath());
    copyPath = second.LoadedPath();
    EXPECT_EQ(fs::path(copyPath).parent_path(), home_);
    EXPECT_TRUE(fs::path(copyPath).filename().string().starts_with("~dll"));
    first.Condition = "0";
    second.Condition = "14";
    ASSERT_TRUE(Prepare(first));
    ASSERT_TRUE(Prepare(second));
    const TCurBet bet = Bet("33333111111111");
    EXPECT_EQ(Judge(first, bet), 1);
    EXPECT_EQ(Judge(second, bet), 0);
  }
  EXPECT_FALSE(fs::exists(copyPath));
  // Once both are gone the library itself is free again.
  TDllFilter again("丙", kCurrent);
  EXPECT_EQ(fs::path(again.LoadedPath()), fs::weakly_canonical(kCurrent));
}

// The factory builds a library-backed filter only for a name registered in the plug-in settings.
// The stored backslash path is relative and resolves under the program home. Lookups trim the
// name, and repeating FindOrCreate, or calling CreatePlugin with any path, returns the same
// filter.
TEST_F(DllFilterTest, FactoryLoadsOnlyRegisteredLibraries) {
  // Registered relative to the program folder.
  fs::create_directories(home_ / "Com/Flt/flt");
  fs::copy_file(kCurrent, home_ / "Com/Flt/flt/sample.so");
  Register(kSampleName, "Com\\Flt\\flt\\sample.so");

  TFilterFactory factory;
  TFilter* found = factory.FindOrCreate(std::string(" ") + kSampleName + " ");
  auto* plugin = dynamic_cast<TDllFilter*>(found);
  ASSERT_NE(plugin, nullptr);
  EXPECT_EQ(plugin->Name, kSampleName);
  EXPECT_EQ(plugin->LibraryPath(), (home_ / "Com/Flt/flt/sample.so").string());
  EXPECT_TRUE(plugin->Loaded());
  EXPECT_EQ(factory.FindOrCreate(kSampleName), found);
  EXPECT_EQ(factory.CreatePlugin(kSampleName, "whatever"), found);

  // An unregistered path, and a name without registration, load nothing.
  TFilter* stray = factory.CreatePlugin("外来", kOlder);
  // Both fall back to filters that are not library-backed: the stray one fails to prepare and the
  // unknown one reports itself unavailable.
  EXPECT_EQ(dynamic_cast<TDllFilter*>(stray), nullptr);
  EXPECT_FALSE(Prepare(*stray));
  TFilter* unknown = factory.FindOrCreate("没有这个插件");
  EXPECT_EQ(dynamic_cast<TDllFilter*>(unknown), nullptr);
  EXPECT_FALSE(unknown->Available());

  // Without settings nothing is loaded at all.
  SetPluginSettings(nullptr);
  TFilterFactory bare;
  EXPECT_EQ(dynamic_cast<TDllFilter*>(bare.FindOrCreate(kSampleName)), nullptr);
  // Without settings no load is attempted, so no message is produced either.
  EXPECT_TRUE(messages_.empty());
}

// A plug-in row survives a save and reload with its condition and total flag intact. The reloaded
// scheme still judges through the library: with condition 1, a bet with two 3s is deleted and one
// with a single 3 is kept.
TEST_F(DllFilterTest, FactoryReadsPluginRowsFromSchemeFiles) {
  Register(kSampleName, kCurrent);
  const std::string scheme = (home_ / "scheme.zcp").string();
  {
    TFilterFactory factory;
    TFilter* f = factory.CreatePlugin(kSampleName, kCurrent);
    f->Condition = "1";
    f->InTotal = true;
    std::string message;
    ASSERT_TRUE(factory.SaveToFile(scheme, message)) << message;
  }
  TFilterFactory loaded;
  std::string message;
  ASSERT_TRUE(loaded.LoadFromFile(scheme, message)) << message;
  ASSERT_EQ(loaded.Count(), 1);
  auto* plugin = dynamic_cast<TDllFilter*>(loaded.FilterAt(0));
  ASSERT_NE(plugin, nullptr);
  EXPECT_EQ(plugin->Condition, "1");
  EXPECT_TRUE(plugin->InTotal);
  ASSERT_TRUE(loaded.PrepareAll(nullptr));
  EXPECT_TRUE(loaded.JudgeBet(Bet("33111111111111")));
  EXPECT_FALSE(loaded.JudgeBet(Bet("31111111111111")));
}

// An entry is version, author and path joined by &_&. The path is trimmed, a value with fewer than
// three fields is refused, and a decoded entry encodes back to one that decodes again.
TEST_F(DllFilterTest, RegistrationEntries) {
  const struct {
    std::string value;
    bool ok;
    std::string version, author, path;
  } cases[] = {
      {"1.0&_&某人&_&Com\\Flt\\a.so", true, "1.0", "某人", "Com\\Flt\\a.so"},
      {"&_&&_& /opt/x.so ", true, "", "", "/opt/x.so"},
      {"1.0&_&某人", false, "", "", ""},
      {"", false, "", "", ""},
  };
  for (const auto& c : cases) {
    TPluginEntry e;
    ASSERT_EQ(DecodePluginEntry("n", c.value, e), c.ok) << c.value;
    if (!c.ok) continue;
    EXPECT_EQ(e.Version, c.version);
    EXPECT_EQ(e.Author, c.author);
    EXPECT_EQ(e.Path, c.path);
    EXPECT_EQ(DecodePluginEntry("n", EncodePluginEntry(e), e), true);
  }
  const std::string inside = (home_ / "Com/Flt/a.so").string();
  // Paths under the home become relative and others stay whole. This includes a sibling folder
  // whose name only shares the home's text as a prefix.
  EXPECT_EQ(StorePluginPath(inside), "Com/Flt/a.so");
  EXPECT_EQ(StorePluginPath("/opt/a.so"), "/opt/a.so");
  EXPECT_EQ(StorePluginPath(home_.string() + "x/a.so"), home_.string() + "x/a.so");
  EXPECT_EQ(ResolvePluginPath("Com\\Flt\\a.so"), inside);
  EXPECT_EQ(ResolvePluginPath("/opt/a.so"), "/opt/a.so");
}

// ReadPluginInfo loads the file and reads its name, version and author. RegisterFilterPlugin
// stores these under that name with a home-relative path. Files that fail report the same messages
// as filter creation does and register nothing, so the section ends up holding only the sample's
// key.
TEST_F(DllFilterTest, ReadAndRegisterPluginInformation) {
  fs::create_directories(home_ / "Com/Flt/flt");
  const std::string inside = (home_ / "Com/Flt/flt/s.so").string();
  fs::copy_file(kCurrent, inside);
  TDllFltInfo info;
  std::string message;
  ASSERT_TRUE(ReadPluginInfo(inside, info, message)) << message;
  EXPECT_EQ(info.Name, kSampleName);
  EXPECT_EQ(info.Version, "1.0");
  EXPECT_EQ(info.Author, "PoolDesk");
  EXPECT_EQ(info.File, inside);
  ASSERT_TRUE(RegisterFilterPlugin(*ini_, inside, message)) << message;
  EXPECT_EQ(ini_->ReadString(kPluginSection, kSampleName, ""), "1.0&_&PoolDesk&_&Com/Flt/flt/s.so");

  const std::string missing = (home_ / "none.so").string();
  const struct {
    std::string file;
    std::string message;
  } failures[] = {
      {missing, std::string(kPluginLoadFailed) + missing},
      {kBare, std::string(kPluginEntryFailed) + kBare},
  };
  for (const auto& f : failures) {
    EXPECT_FALSE(ReadPluginInfo(f.file, info, message));
    EXPECT_EQ(message, f.message);
    EXPECT_FALSE(RegisterFilterPlugin(*ini_, f.file, message));
  }
  std::vector<std::string> keys;
  ini_->ReadSection(kPluginSection, keys);
  EXPECT_EQ(keys, std::vector<std::string>{kSampleName});
}
