// The matrix library fetched as "Matrix.zip": only its three files land, each
// checked by the matrix reader, and only when the feed signed the archive.
#include "net/unt_Components.h"

#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "base/ScratchFolder.h"

namespace fs = std::filesystem;
using namespace pd::net;

namespace {

std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

struct Entry {
  std::string path;
  std::string bytes;
  bool link = false;
};

std::string Zip(const std::vector<Entry>& entries) {
  struct archive* writer = archive_write_new();
  archive_write_set_format_zip(writer);
  std::string out(16 << 20, '\0');
  size_t used = 0;
  archive_write_open_memory(writer, out.data(), out.size(), &used);
  for (const Entry& e : entries) {
    struct archive_entry* entry = archive_entry_new();
    archive_entry_set_pathname(entry, e.path.c_str());
    if (e.link) {
      archive_entry_set_filetype(entry, AE_IFLNK);
      archive_entry_set_symlink(entry, "/etc/passwd");
      archive_entry_set_size(entry, 0);
    } else {
      archive_entry_set_filetype(entry, AE_IFREG);
      archive_entry_set_size(entry, static_cast<la_int64_t>(e.bytes.size()));
    }
    archive_entry_set_perm(entry, 0644);
    archive_write_header(writer, entry);
    if (!e.link) archive_write_data(writer, e.bytes.data(), e.bytes.size());
    archive_entry_free(entry);
  }
  archive_write_close(writer);
  archive_write_free(writer);
  out.resize(used);
  return out;
}

const std::string& Shipped(const char* name) {
  static std::map<std::string, std::string> files;
  auto& bytes = files[name];
  if (bytes.empty()) bytes = ReadAll(fs::path(POOLDESK_SHARE_DIR) / "Matrix" / name);
  return bytes;
}

}  // namespace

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
      {"the library", Zip({{"Matrix/mtxa.dll", a}, {"Matrix/mtxb.dll", b}, {"Matrix/mtxc.dll", c}}), true},
      {"at the top", Zip({{"mtxa.dll", a}}), true},
      {"a path out of the folder", Zip({{"mtxa.dll", a}, {"../x", "x"}}), false},
      {"an absolute path", Zip({{"/tmp/mtxa.dll", a}}), false},
      {"a link", Zip({{"mtxa.dll", a}, {"Matrix/mtxb.dll", "", true}}), false},
      {"another file", Zip({{"mtxa.dll", a}, {"readme.txt", "hello"}}), false},
      {"a damaged design file", Zip({{"mtxa.dll", a}, {"mtxb.dll", damaged}}), false},
      {"no library in it", Zip({{"mtxb.dll", b}}), false},
      {"not an archive", std::string("PK\x03\x04 broken"), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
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

TEST(MatrixArchive, DownloadedOnlyWhenAskedAndSigned) {
  std::string publicHex, secretHex, otherPublic, otherSecret;
  MakeFeedKeyPair(publicHex, secretHex);
  MakeFeedKeyPair(otherPublic, otherSecret);
  const std::string archive = Zip({{"Matrix/mtxa.dll", Shipped("mtxa.dll")}});
  std::string signature;
  ASSERT_TRUE(SignForFeed(archive, secretHex, signature));

  httplib::Server server;
  server.Get("/down/zc/Matrix.zip", [&](const httplib::Request&, httplib::Response& r) {
    r.set_content(archive, "application/zip");
  });
  server.Get("/down/zc/Matrix.zip.sig", [&](const httplib::Request&, httplib::Response& r) {
    r.set_content(signature, "text/plain");
  });
  const int port = server.bind_to_any_port("127.0.0.1");
  std::thread thread([&] { server.listen_after_bind(); });
  while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  const std::string base = "http://127.0.0.1:" + std::to_string(port) + "/";
  TNetOptions options;
  options.proxy = TNetOptions::Proxy::None;

  pd::test::ScratchFolder folder;
  const std::string target = (folder.Path() / "Matrix").string();
  std::string asked, message;
  const auto no = [&](const std::string& question) { asked = question; return false; };
  const auto yes = [](const std::string&) { return true; };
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
  EXPECT_TRUE(EnsureMatrixLibrary(target, "", "", options, no, message));  // present: nothing asked
  EXPECT_TRUE(asked.empty());
  server.stop();
  thread.join();
}
