#include "base/ShareDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "base/ScratchFolder.h"

namespace fs = std::filesystem;
using pd::test::ScratchFolder;
using pd::test::WriteFile;

namespace {

constexpr char kFromProgram[] = "../../share/pooldesk";
constexpr char kFallback[] = "/nowhere/source/share/pooldesk";

struct ShareCase {
  const char* what;
  const char* program;   // inside the scratch folder; empty means unknown
  bool installedShare;   // share/pooldesk is a folder
  bool shareIsFile;      // share/pooldesk is a plain file
  bool expectInstalled;  // else the fallback
};

TEST(ShareDir, InstalledFolderElseFallback) {
  const ShareCase cases[] = {
      {"installed layout", "lib/pooldesk/pooldesk", true, false, true},
      {"through the link in bin/", "bin/pooldesk", true, false, true},
      {"installed resources missing", "lib/pooldesk/pooldesk", false, false, false},
      {"a file where the folder belongs", "lib/pooldesk/pooldesk", false, true, false},
      {"run from a build tree", "build/release/src/pooldesk", true, false, false},
      {"program unknown", "", true, false, false},
  };
  for (const ShareCase& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchFolder root;
    WriteFile(root.Path() / "lib/pooldesk/pooldesk", "program");
    WriteFile(root.Path() / "build/release/src/pooldesk", "program");
    fs::create_directories(root.Path() / "bin");
    fs::create_symlink("../lib/pooldesk/pooldesk", root.Path() / "bin/pooldesk");
    if (c.installedShare) fs::create_directories(root.Path() / "share/pooldesk/Matrix");
    if (c.shareIsFile) WriteFile(root.Path() / "share/pooldesk", "not a folder");

    const std::string program = *c.program ? root / c.program : std::string();
    const std::string found = pd::base::ShareDir(program, kFromProgram, kFallback);
    if (c.expectInstalled)
      EXPECT_EQ(found, fs::canonical(root.Path() / "share/pooldesk").string());
    else
      EXPECT_EQ(found, kFallback);
  }
}

// The test program runs from the build tree, where nothing is installed beside it.
TEST(ShareDir, RunningFromTheBuildTreeGivesTheSourceFolder) {
  EXPECT_EQ(pd::base::ShareDir(), POOLDESK_SHARE_DIR);
  EXPECT_TRUE(fs::is_directory(fs::path(pd::base::ShareDir()) / "Matrix"));
}

}  // namespace
