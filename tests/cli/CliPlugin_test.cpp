// A plug-in filter registered in the home, used by a scheme through pooldesk-cli.
#include <gtest/gtest.h>

#include <fstream>

#include "CliRunner.h"
#include "base/ScratchFolder.h"
#include "base/unt_ExtIniFile.h"
#include "filters/engine/unt_DllFilter.h"
#include "filters/engine/unt_Filter_Factory.h"

TEST(CliPlugin, ASchemeUsesThePluginRegisteredInTheHome) {
  pd::test::ScratchFolder home;
  const std::string name = "主胜场数过滤";
  const std::string scheme = home / "plugin.zcp";
  {
    pd::TExtIniFile ini(home / "zc.ini");
    ASSERT_TRUE(ini.WriteString(pd::kPluginSection, name,
                                pd::EncodePluginEntry({name, "1.0", "PoolDesk", SAMPLE_PLUGIN})));
    pd::SetPluginSettings(&ini);
    pd::TFilterFactory factory;
    factory.CreatePlugin(name, SAMPLE_PLUGIN)->Condition = "1";
    std::string message;
    ASSERT_TRUE(factory.SaveToFile(scheme, message)) << message;
    pd::SetPluginSettings(nullptr);
  }
  const struct {
    const char* bet;
    const char* verdict;
  } cases[] = {{"33111111111111", "滤除"}, {"31111111111111", "保留"}};
  for (const auto& c : cases) {
    const CliOutcome o = RunCli({"--home", home.Path().string(), "judge", "--scheme", scheme, c.bet});
    ASSERT_EQ(o.code, 0) << o.err;
    EXPECT_NE(o.out.find("[" + name + "]"), std::string::npos) << o.out;
    EXPECT_EQ(o.out.substr(o.out.rfind('\n', o.out.size() - 2) + 1), std::string(c.verdict) + "\n") << o.out;
  }
  // Without the registration the scheme's plug-in cannot be prepared.
  std::ofstream(home / "zc.ini", std::ios::trunc) << "[SYSTEM]\r\n";
  const CliOutcome o = RunCli({"--home", home.Path().string(), "judge", "--scheme", scheme, "33111111111111"});
  EXPECT_EQ(o.code, 1) << o.out;
}
