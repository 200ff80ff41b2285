#include "base/Config.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/ProgramHome.h"
#include "base/ScratchFolder.h"
#include "base/TextCodec.h"
#include "base/unt_ExtIniFile.h"

using pd::TExtIniFile;
using pd::base::LoadConfig;
using pd::base::SettingValueText;
using pd::test::EnvOverride;
using pd::test::ReadFile;
using pd::test::ScratchFolder;
using pd::test::WriteFile;

namespace {

// A program home in a fresh folder, and no pass phrase from the environment.
class ConfigTest : public ::testing::Test {
 protected:
  ConfigTest() : oldHome_(pd::base::ProgramHome()) { pd::base::SetProgramHome(home.Path().string()); }
  ~ConfigTest() override { pd::base::SetProgramHome(oldHome_); }

  ScratchFolder home;
  EnvOverride noPhrase{pd::base::kKvPassPhraseEnv, std::nullopt};

 private:
  std::string oldHome_;
};

std::string SystemText(const std::string& lines) { return "[SYSTEM]\r\n" + lines; }

}  // namespace

TEST_F(ConfigTest, AFreshFileGivesEveryDefault) {
  const std::string userFolder = home / "User/";
  struct Case {
    const char* key;
    std::string expected;
    pd::base::SettingType type;
  };
  using enum pd::base::SettingType;
  const std::vector<Case> cases = {
      {"pageConfig", "0", Integer},     {"chkShowExceed", "1", Bool},     {"DefaultChipDir", userFolder, Folder},
      {"ShowChipInfo", "1", Bool},      {"ShowFltInfo", "1", Bool},       {"AutoLoadProj", "1", Bool},
      {"chkReDo", "1", Bool},           {"edtRedoTimes", "5", Integer},   {"ClearFlt4Load", "0", Integer},
      {"rdbUseProxy", "0", Bool},       {"edtProxyIP", "", Text},         {"edtProxyPort", "", Text},
      {"rdbUseSysProxy", "1", Bool},    {"rdbNotUseProxy", "0", Bool},    {"autoupdate", "1", Bool},
      {"DataServer", "", Text},         {"DataServer2", "", Text},        {"AllowPlainHttp", "0", Bool},
      {"FeedPublicKey", "", Text},      {"RemovableDir", "", Text},
  };
  TExtIniFile ini(home / "zc.ini");
  const pd::base::TConfig config = LoadConfig(ini);
  EXPECT_EQ(config, pd::base::DefaultConfig());

  const auto settings = pd::base::SystemSettings();
  ASSERT_EQ(settings.size(), cases.size() + 2);  // the database password, then the pass phrase, come last
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].key);
    EXPECT_EQ(SettingValueText(config, cases[i].key), cases[i].expected);
    EXPECT_EQ(settings[i].key, cases[i].key);
    EXPECT_EQ(settings[i].defaultText, cases[i].expected);
    EXPECT_EQ(settings[i].type, cases[i].type);
    EXPECT_FALSE(settings[i].secret);
  }
  EXPECT_EQ(settings[7].minValue, 1);
  EXPECT_EQ(settings[7].maxValue, 100);

  // The pass phrase: listed as a secret with nothing to show, never given out as text.
  EXPECT_EQ(settings.back().key, "KvPassPhrase");
  EXPECT_TRUE(settings.back().secret);
  EXPECT_EQ(settings.back().defaultText, "");
  EXPECT_EQ(SettingValueText(config, "KvPassPhrase"), std::nullopt);
  EXPECT_EQ(SettingValueText(config, "NoSuchKey"), std::nullopt);
  EXPECT_EQ(config.kvPassPhrase.size(), 38u);
}

TEST_F(ConfigTest, BadOrOutOfRangeValuesReadAsTheTableSays) {
  struct Case {
    const char* line;
    const char* key;
    const char* expected;
  };
  const Case cases[] = {
      {"edtRedoTimes=abc", "edtRedoTimes", "5"},
      {"edtRedoTimes=", "edtRedoTimes", "5"},
      {"edtRedoTimes=0", "edtRedoTimes", "1"},
      {"edtRedoTimes=-3", "edtRedoTimes", "1"},
      {"edtRedoTimes=101", "edtRedoTimes", "100"},
      {"edtRedoTimes= 50 ", "edtRedoTimes", "50"},
      {"pageConfig=1x", "pageConfig", "0"},
      {"pageConfig=1", "pageConfig", "1"},
      {"ClearFlt4Load=2", "ClearFlt4Load", "2"},
      {"ClearFlt4Load=7", "ClearFlt4Load", "7"},  // "ask", kept as stored
      {"chkShowExceed=yes", "chkShowExceed", "1"},
      {"chkShowExceed=0", "chkShowExceed", "0"},
      {"rdbUseProxy=2", "rdbUseProxy", "0"},
      {"edtProxyPort=8080", "edtProxyPort", "8080"},
      {"DefaultChipDir=D:\\彩票\\User\\", "DefaultChipDir", "D:/彩票/User/"},
      {"DefaultChipDir=", "DefaultChipDir", nullptr},  // nullptr: the default folder
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    TExtIniFile ini("");
    ini.SetText(SystemText(std::string(c.line) + "\r\n"));
    const std::string expected = c.expected != nullptr ? c.expected : home / "User/";
    EXPECT_EQ(SettingValueText(LoadConfig(ini), c.key), expected);
  }
}

TEST_F(ConfigTest, SavesAndLoadsBackWithBooleansAsOneAndZero) {
  const std::string path = home / "zc.ini";
  WriteFile(path, "[SYSTEM]\r\nFltItemHint=1\r\n[LotStat]\r\nx=1\r\n");
  pd::base::TConfig config = pd::base::DefaultConfig();
  config.pageConfig = 1;
  config.chkShowExceed = false;
  config.defaultChipDir = "/data/彩票/";
  config.chkReDo = false;
  config.edtRedoTimes = 12;
  config.clearFlt4Load = 2;
  config.rdbUseProxy = true;
  config.rdbUseSysProxy = false;
  config.edtProxyIP = "10.0.0.1";
  config.edtProxyPort = "3128";
  config.autoUpdate = false;
  {
    TExtIniFile ini(path);
    std::string message;
    ASSERT_TRUE(pd::base::SaveConfig(config, ini, message)) << message;
  }
  const std::string text = pd::base::DecodeFileText(ReadFile(path));
  for (const char* line : {"chkShowExceed=0\r\n", "ShowChipInfo=1\r\n", "rdbUseProxy=1\r\n", "rdbUseSysProxy=0\r\n",
                           "edtRedoTimes=12\r\n", "ClearFlt4Load=2\r\n", "FltItemHint=1\r\n", "[LotStat]\r\nx=1\r\n"})
    EXPECT_NE(text.find(line), std::string::npos) << line;
  EXPECT_EQ(text.find("KvPassPhrase"), std::string::npos);  // the secret never lands in the file

  TExtIniFile reread(path);
  EXPECT_EQ(LoadConfig(reread), config);
}

TEST_F(ConfigTest, SaveReportsAFileThatCannotBeWritten) {
  TExtIniFile ini(home / "missing-folder/zc.ini");
  std::string message;
  EXPECT_FALSE(pd::base::SaveConfig(pd::base::DefaultConfig(), ini, message));
  EXPECT_TRUE(message.starts_with("对不起，")) << message;
}

TEST_F(ConfigTest, PassPhraseComesFromTheEnvironmentThenTheFileThenTheDefault) {
  TExtIniFile ini("");
  const std::string builtIn = LoadConfig(ini).kvPassPhrase;
  ini.SetText(SystemText("KvPassPhrase=from the file\r\n"));
  EXPECT_EQ(LoadConfig(ini).kvPassPhrase, "from the file");
  {
    EnvOverride env(pd::base::kKvPassPhraseEnv, "from the environment");
    EXPECT_EQ(LoadConfig(ini).kvPassPhrase, "from the environment");
  }
  ini.SetText(SystemText("KvPassPhrase=\r\n"));
  EXPECT_EQ(LoadConfig(ini).kvPassPhrase, builtIn);
}
