// pooldesk-cli update matrix against a data service on this machine.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "ArchiveFixture.h"
#include "LocalService.h"
#include "CliRunner.h"
#include "base/ScratchFolder.h"
#include "net/unt_FeedTrust.h"

namespace fs = std::filesystem;

TEST(CliUpdate, MatrixOnlyWithYesAndTheFeedsKey) {
  std::ifstream in(fs::path(POOLDESK_SHARE_DIR) / "Matrix" / "mtxc.dll", std::ios::binary);
  std::stringstream shipped;
  shipped << in.rdbuf();
  const std::string archive = pd::test::Zip({{"Matrix/mtxa.dll", shipped.str()}});
  std::string publicHex, secretHex, signature;
  pd::net::MakeFeedKeyPair(publicHex, secretHex);
  ASSERT_TRUE(pd::net::SignForFeed(archive, secretHex, signature));

  pd::test::LocalService service;
  service.Add("/down/zc/Matrix.zip", archive);
  service.Add("/down/zc/Matrix.zip.sig", signature);
  service.Start();

  pd::test::ScratchFolder home;
  const auto settings = [&](const std::string& key) {
    std::ofstream(home.Path() / "zc.ini", std::ios::binary)
        << "[SYSTEM]\r\nDataServer=" << service.Base() << "\r\nFeedPublicKey=" << key
        << "\r\nrdbUseSysProxy=0\r\n";
  };
  const std::string library = (home.Path() / "Matrix" / "mtxa.dll").string();
  settings(publicHex);
  CliOutcome o = RunCli({"--home", home.Path().string(), "update", "matrix"});
  EXPECT_EQ(o.code, 1);
  EXPECT_EQ(o.err, "缩水库文件尚未下载，是否更新？ 否（用 --yes 下载）\n");
  EXPECT_FALSE(fs::exists(library));

  settings(std::string(64, 'a'));  // not the feed's key
  o = RunCli({"--home", home.Path().string(), "update", "matrix", "--yes"});
  EXPECT_EQ(o.code, 1);
  EXPECT_NE(o.err.find("签名验证失败"), std::string::npos) << o.err;
  EXPECT_FALSE(fs::exists(library));

  settings(publicHex);
  o = RunCli({"--home", home.Path().string(), "update", "matrix", "--yes"});
  ASSERT_EQ(o.code, 0) << o.err;
  EXPECT_EQ(o.out, "缩水库文件已更新：" + (home.Path() / "Matrix").string() + "\n");
  EXPECT_EQ(fs::file_size(library), shipped.str().size());
}
