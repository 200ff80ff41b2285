#include "base/ProgramHome.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/ScratchFolder.h"

namespace fs = std::filesystem;
using pd::test::EnvOverride;
using pd::test::ReadFile;
using pd::test::ScratchFolder;
using pd::test::WriteFile;

namespace {

// Keeps the process-wide home as it was before the test.
class ProgramHomeTest : public ::testing::Test {
 protected:
  void SetUp() override { savedHome_ = pd::base::ProgramHome(); }
  void TearDown() override { pd::base::SetProgramHome(savedHome_); }

  ScratchFolder scratch_;

 private:
  std::string savedHome_;
};

struct HomeCase {
  const char* what;
  // Values starting with "/" are taken inside the scratch folder.
  std::optional<std::string> option;
  std::optional<std::string> pooldeskHome;
  std::optional<std::string> xdgDataHome;
  std::optional<std::string> userHome;
  std::string expected;  // relative means relative to the working folder
};

TEST_F(ProgramHomeTest, ResolvesInOrderOfPrecedence) {
  const HomeCase cases[] = {
      {"option wins", "/opt", "/ph", "/xdg", "/user", "/opt"},
      {"then POOLDESK_HOME", std::nullopt, "/ph", "/xdg", "/user", "/ph"},
      {"then XDG_DATA_HOME", std::nullopt, std::nullopt, "/xdg", "/user", "/xdg/pooldesk"},
      {"then HOME", std::nullopt, std::nullopt, std::nullopt, "/user",
       "/user/.local/share/pooldesk"},
      {"empty POOLDESK_HOME is unset", std::nullopt, "", "/xdg", "/user", "/xdg/pooldesk"},
      {"relative XDG_DATA_HOME is ignored", std::nullopt, std::nullopt, "rel", "/user",
       "/user/.local/share/pooldesk"},
      {"relative option is made absolute", "rel/home", "/ph", std::nullopt, "/user", "rel/home"},
      {"dots are resolved", "/a/../b", std::nullopt, std::nullopt, "/user", "/b"},
  };
  auto inScratch = [this](const std::optional<std::string>& value) -> std::optional<std::string> {
    if (!value || value->empty() || value->front() != '/') return value;
    return scratch_.Path().string() + *value;
  };
  for (const HomeCase& c : cases) {
    SCOPED_TRACE(c.what);
    EnvOverride pooldeskHome("POOLDESK_HOME", inScratch(c.pooldeskHome));
    EnvOverride xdgDataHome("XDG_DATA_HOME", inScratch(c.xdgDataHome));
    EnvOverride userHome("HOME", inScratch(c.userHome));
    const std::string expected =
        c.expected.front() == '/' ? scratch_.Path().string() + c.expected
                                  : (fs::current_path() / c.expected).lexically_normal().string();
    EXPECT_EQ(pd::base::ResolveHomeFolder(inScratch(c.option)), expected);
  }
}

TEST_F(ProgramHomeTest, PrepareCreatesTheFolderWithParentsAndMakesItCurrent) {
  const std::string home = scratch_ / "a/b/home";
  std::string message;
  ASSERT_TRUE(pd::base::PrepareProgramHome(home, message)) << message;
  EXPECT_TRUE(fs::is_directory(home));
  EXPECT_TRUE(fs::is_directory(home + "/User"));  // where the file dialogs open
  EXPECT_EQ(pd::base::ProgramHome(), home);
}

TEST_F(ProgramHomeTest, PrepareFailsWithAMessageNamingThePath) {
  // A file where a parent folder should be: fails even for root.
  WriteFile(scratch_.Path() / "file", "x");
  const std::string home = scratch_ / "file/home";
  pd::base::SetProgramHome("/before");
  std::string message;
  EXPECT_FALSE(pd::base::PrepareProgramHome(home, message));
  EXPECT_EQ(message.rfind("对不起，", 0), 0u) << message;
  EXPECT_NE(message.find(home), std::string::npos) << message;
  EXPECT_EQ(pd::base::ProgramHome(), "/before");
}

TEST(TakeHomeOption, StripsTheOptionInBothForms) {
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> remaining;
    std::optional<std::string> folder;
  };
  const Case cases[] = {
      {{"prog", "--home", "/x", "a"}, {"prog", "a"}, "/x"},
      {{"prog", "--home=/x", "b"}, {"prog", "b"}, "/x"},
      {{"prog", "--home", "/x", "--home=/y"}, {"prog"}, "/y"},
      {{"prog", "a", "--", "--home", "/x"}, {"prog", "a", "--", "--home", "/x"}, std::nullopt},
      {{"--home=/x", "a"}, {"--home=/x", "a"}, std::nullopt},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c.args;
    std::optional<std::string> folder;
    std::string message;
    ASSERT_TRUE(pd::base::TakeHomeOption(args, folder, message)) << message;
    EXPECT_EQ(args, c.remaining);
    EXPECT_EQ(folder, c.folder);
  }
}

TEST(TakeHomeOption, MissingFolderIsAnError) {
  for (const std::vector<std::string>& given :
       {std::vector<std::string>{"prog", "--home"}, std::vector<std::string>{"prog", "--home="}}) {
    std::vector<std::string> args = given;
    std::optional<std::string> folder;
    std::string message;
    EXPECT_FALSE(pd::base::TakeHomeOption(args, folder, message));
    EXPECT_NE(message.find("--home"), std::string::npos);
  }
}

TEST_F(ProgramHomeTest, PathReadsBackslashAsSlash) {
  pd::base::SetProgramHome("/home/u/pd");
  const std::pair<std::string, std::string> cases[] = {
      {"Data\\zc.db", "/home/u/pd/Data/zc.db"},
      {"Data/sub\\a.txt", "/home/u/pd/Data/sub/a.txt"},
      {"\\Data\\zc.db", "/home/u/pd/Data/zc.db"},
      {"error.log", "/home/u/pd/error.log"},
      {"/var/abs.db", "/var/abs.db"},
  };
  for (const auto& [stored, expected] : cases) EXPECT_EQ(pd::base::Path(stored), expected) << stored;
}

TEST_F(ProgramHomeTest, PathWithoutHomeIsAProgrammingError) {
  pd::base::SetProgramHome("");
  EXPECT_THROW(pd::base::Path("Data\\zc.db"), std::logic_error);
}

TEST_F(ProgramHomeTest, InstallCopiesMissingFilesAndKeepsExistingOnes) {
  const fs::path share = scratch_.Path() / "share";
  const fs::path home = scratch_.Path() / "home";
  WriteFile(share / "a.txt", "shipped a");
  WriteFile(share / "Data/b.txt", "shipped b");
  WriteFile(share / "Data/deeper/c.txt", "shipped c");
  fs::permissions(share / "Data/b.txt", fs::perms::owner_read | fs::perms::group_read);
  WriteFile(home / "a.txt", "user's a");
  pd::base::SetProgramHome(home.string());

  std::string message;
  ASSERT_TRUE(pd::base::InstallResources(share.string(), message)) << message;

  EXPECT_EQ(ReadFile(home / "a.txt"), "user's a");
  EXPECT_EQ(ReadFile(home / "Data/b.txt"), "shipped b");
  EXPECT_EQ(ReadFile(home / "Data/deeper/c.txt"), "shipped c");
  EXPECT_NE(fs::status(home / "Data/b.txt").permissions() & fs::perms::owner_write,
            fs::perms::none);
  int files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(home))
    if (entry.is_regular_file()) ++files;
  EXPECT_EQ(files, 3) << "no half-installed files are left behind";

  // A second run finds nothing to do and changes nothing.
  WriteFile(home / "Data/b.txt", "user's b");
  ASSERT_TRUE(pd::base::InstallResources(share.string(), message)) << message;
  EXPECT_EQ(ReadFile(home / "Data/b.txt"), "user's b");
}

TEST_F(ProgramHomeTest, InstallFromMissingFolderFails) {
  pd::base::SetProgramHome(scratch_ / "home");
  std::string message;
  EXPECT_FALSE(pd::base::InstallResources(scratch_ / "no-such-share", message));
  EXPECT_EQ(message.rfind("对不起，", 0), 0u) << message;
}

}  // namespace
