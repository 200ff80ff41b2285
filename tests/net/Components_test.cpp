// The matrix library fetched as "Matrix.zip": only its three files land, each
// checked by the matrix reader, and only when the feed signed the archive.
#include "net/unt_Components.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "ArchiveFixture.h"
#include "LocalService.h"
#include "base/ScratchFolder.h"

namespace fs = std::filesystem;
using namespace pd::net;

namespace {

// Reads a whole file as bytes; a missing file yields an empty string.
std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Caches each shipped matrix file by name after its first read. An empty file is read again on
// every call, since empty means not yet loaded.
const std::string& Shipped(const char* name) {
  static std::map<std::string, std::string> files;
  auto& bytes = files[name];
  if (bytes.empty()) bytes = ReadAll(fs::path(POOLDESK_SHARE_DIR) / "Matrix" / name);
  return bytes;
}

}  // namespace

// mtxa.dll may sit under Matrix/ or at the top. Any other entry, a link, an escaping or absolute
// path, or a b file cut to half its size refuses the whole archive. A refusal must begin its
// message with the given prefix and write nothing, not even the escaping "x".
TEST(MatrixArchive, OnlyTheThreeCheckedFilesLand) {
  const std::string a = Shipped("mtxa.dll"), b = Shipped("mtxb.dll"), c = Shipped("mtxc.dll");
  ASSERT_FALSE(a.empty());
  std::string damaged = b;
  damaged.resize(damaged.size() / 2);
  const struct {
    const char* what;
    std::string archive;
    bool ok;
  } cases[] = {
      {"the library", pd::test::Zip({{"Matrix/mtxa.dll", a}, {"Matrix/mtxb.dll", b}, {"Matrix/mtxc.dll", c}}), true},
      {"at the top", pd::test::Zip({{"mtxa.dll", a}}), true},
      {"a path out of the folder", pd::test::Zip({{"mtxa.dll", a}, {"../x", "x"}}), false},
      {"an absolute path", pd::test::Zip({{"/tmp/mtxa.dll", a}}), false},
      {"a link", pd::test::Zip({{"mtxa.dll", a}, {"Matrix/mtxb.dll", "", true}}), false},
      {"another file", pd::test::Zip({{"mtxa.dll", a}, {"readme.txt", "hello"}}), false},
      {"a damaged design file", pd::test::Zip({{"mtxa.dll", a}, {"mtxb.dll", damaged}}), false},
      {"no library in it", pd::test::Zip({{"mtxb.dll", b}}), false},
      {"not an archive", std::string("PK\x03\x04 broken"), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets a fresh folder, so a file from one case cannot satisfy the next case's
    // checks.
    pd::test::ScratchFolder folder;
    const std::string target = (folder.Path() / "Matrix").string();
    std::string message;
    EXPECT_EQ(InstallMatrixArchive(c.archive, target, message), c.ok) << message;
    if (c.ok) {
      EXPECT_EQ(ReadAll(fs::path(target) / "mtxa.dll"), a);
    } else {
      EXPECT_TRUE(message.starts_with("对不起，")) << message;
      EXPECT_FALSE(fs::exists(fs::path(target) / "mtxa.dll"));
      EXPECT_FALSE(fs::exists(folder.Path() / "x"));
    }
  }
}

// Two key pairs: the archive is signed with the first secret, and the second public key plays a
// foreign feed. The local service serves the zip and its .sig file.
TEST(MatrixArchive, DownloadedOnlyWhenAskedAndSigned) {
  std::string publicHex, secretHex, otherPublic, otherSecret;
  MakeFeedKeyPair(publicHex, secretHex);
  MakeFeedKeyPair(otherPublic, otherSecret);
  const std::string archive = pd::test::Zip({{"Matrix/mtxa.dll", Shipped("mtxa.dll")}});
  std::string signature;
  ASSERT_TRUE(SignForFeed(archive, secretHex, signature));

  pd::test::LocalService service;
  service.Add("/down/zc/Matrix.zip", archive);
  service.Add("/down/zc/Matrix.zip.sig", signature);
  service.Start();
  const std::string base = service.Base();
  TNetOptions options;
  options.proxy = TNetOptions::Proxy::None;

  pd::test::ScratchFolder folder;
  const std::string target = (folder.Path() / "Matrix").string();
  std::string asked, message;
  // Records the question and declines.
  const auto no = [&](const std::string& question) { asked = question; return false; };
  const auto yes = [](const std::string&) { return true; };
  // The order matters. Declining returns false with no message. An empty key gives
  // kNoFeedKeyMessage. The foreign key fails the signature check and installs nothing. The right
  // key installs mtxa.dll.
  EXPECT_FALSE(EnsureMatrixLibrary(target, base, publicHex, options, no, message));
  EXPECT_EQ(asked, "缩水库文件尚未下载，是否更新？");
  EXPECT_TRUE(message.empty());
  EXPECT_FALSE(EnsureMatrixLibrary(target, base, "", options, yes, message));
  EXPECT_EQ(message, kNoFeedKeyMessage);
  EXPECT_FALSE(EnsureMatrixLibrary(target, base, otherPublic, options, yes, message));  // another feed's key
  EXPECT_NE(message.find("签名验证失败"), std::string::npos) << message;
  EXPECT_FALSE(fs::exists(fs::path(target) / "mtxa.dll"));
  ASSERT_TRUE(EnsureMatrixLibrary(target, base, publicHex, options, yes, message)) << message;
  EXPECT_EQ(ReadAll(fs::path(target) / "mtxa.dll"), Shipped("mtxa.dll"));
  asked.clear();
  // Once the library is present, no base address or key is needed and nothing is asked.
  EXPECT_TRUE(EnsureMatrixLibrary(target, "", "", options, no, message));  // present: nothing asked
  EXPECT_TRUE(asked.empty());
}
