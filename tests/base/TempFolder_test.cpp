#include "base/TempFolder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "base/ScratchFolder.h"

namespace fs = std::filesystem;
using pd::test::EnvOverride;
using pd::test::ScratchFolder;
using pd::test::WriteFile;

namespace {

// Each test starts without a folder, made under a scratch $TMPDIR.
class TempFolderTest : public ::testing::Test {
 protected:
  void SetUp() override { pd::base::CleanupTemporaryFiles(); }
  void TearDown() override { pd::base::CleanupTemporaryFiles(); }

  ScratchFolder scratch_;
  EnvOverride tmpDir_{"TMPDIR", scratch_.Path().string()};
};

TEST_F(TempFolderTest, IsMadeUnderTmpDirForThisUserOnly) {
  const fs::path folder = pd::base::TempFolderPath();
  EXPECT_EQ(folder.parent_path(), scratch_.Path());
  struct stat info {};
  ASSERT_EQ(stat(folder.c_str(), &info), 0);
  EXPECT_TRUE(S_ISDIR(info.st_mode));
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  EXPECT_EQ(pd::base::TempFolderPath(), folder.string()) << "made once, then reused";
}

TEST_F(TempFolderTest, NewNamesAreUniqueAndInsideTheFolder) {
  std::vector<std::string> names;
  std::thread other([&] {
    for (int i = 0; i < 100; ++i) names.push_back(pd::base::NewTempName("x.db"));
  });
  other.join();
  for (int i = 0; i < 100; ++i) names.push_back(pd::base::NewTempName("x.db"));

  EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size());
  const fs::path folder = pd::base::TempFolderPath();
  for (const fs::path name : names) {
    EXPECT_EQ(name.parent_path(), folder);
    const std::string file = name.filename().string();
    EXPECT_EQ(file.front(), '~') << file;
    EXPECT_EQ(file.substr(file.size() - 5), "_x.db") << file;
  }
  EXPECT_EQ(fs::path(pd::base::NewTempName("../escape")).parent_path(), folder);
}

TEST_F(TempFolderTest, CleanupRemovesTheFolderAndRegisteredFiles) {
  const std::string folder = pd::base::TempFolderPath();
  WriteFile(pd::base::NewTempName("inside.txt"), "x");
  const fs::path outside = scratch_.Path() / "outside.tmp";
  WriteFile(outside, "x");
  pd::base::RegisterTempFile(outside.string());

  pd::base::CleanupTemporaryFiles();

  EXPECT_FALSE(fs::exists(folder));
  EXPECT_FALSE(fs::exists(outside));
  EXPECT_NE(pd::base::TempFolderPath(), folder) << "a later use makes a new folder";
}

TEST_F(TempFolderTest, EnsureReportsAFolderThatCannotBeMade) {
  EnvOverride badTmpDir("TMPDIR", scratch_ / "missing/deeper");
  std::string message;
  EXPECT_FALSE(pd::base::EnsureTempFolder(message));
  EXPECT_EQ(message.rfind("对不起，", 0), 0u) << message;
}

}  // namespace
