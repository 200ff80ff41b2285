// pooldesk-dataserver end to end: a key, a published folder, the server on an
// ephemeral port of this machine, and pooldesk-cli updating an empty home.
#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "ArchiveFixture.h"
#include "DataServerProcess.h"
#include "CliRunner.h"
#include "base/ScratchFolder.h"

extern char** environ;
namespace fs = std::filesystem;

namespace {

CliOutcome RunServer(const std::vector<std::string>& args) {
  std::string command = ShellQuote(POOLDESK_DATASERVER);
  for (const auto& a : args) command += " " + ShellQuote(a);
  CliOutcome outcome;
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) outcome.out.append(buffer, n);
  const int status = pclose(pipe);
  outcome.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return outcome;
}

}  // namespace

TEST(CliDataServer, PublishServeAndUpdateAnEmptyHome) {
  pd::test::ScratchFolder work;
  const fs::path root = work.Path() / "feed";
  fs::create_directories(root / "down/zc");
  fs::create_directories(root / "Data/PL");
  std::ifstream in(fs::path(POOLDESK_SHARE_DIR) / "Matrix" / "mtxc.dll", std::ios::binary);
  std::stringstream shipped;
  shipped << in.rdbuf();
  std::ofstream(root / "down/zc/Matrix.zip", std::ios::binary) << pd::test::Zip({{"Matrix/mtxa.dll", shipped.str()}});
  std::ofstream(root / "Data/PL/2024001.pl", std::ios::binary) << "2.10#3.20#3.50#";
  std::ofstream(work.Path() / "secret.txt") << "not a feed file";

  const std::string key = (work.Path() / "feed.key").string();
  CliOutcome o = RunServer({"keygen", "--out", key});
  ASSERT_EQ(o.code, 0) << o.out;
  const std::string publicHex = o.out.substr(0, o.out.find('\n'));
  ASSERT_EQ(publicHex.size(), 64u);
  EXPECT_EQ(fs::status(key).permissions() & fs::perms::others_read, fs::perms::none);
  o = RunServer({"publish", "--root", root.string(), "--key", key});
  ASSERT_EQ(o.code, 0) << o.out;
  EXPECT_EQ(o.out.substr(0, o.out.find(',')), "published 2 files");
  EXPECT_TRUE(fs::exists(root / "manifest.json.sig"));
  EXPECT_TRUE(fs::exists(root / "down/zc/Matrix.zip.sig"));

  pd::test::DataServerProcess server(root.string());
  ASSERT_GT(server.Port(), 0);
  httplib::Client client("127.0.0.1", server.Port());
  const struct {
    const char* path;
    int status;
  } requests[] = {
      {"/status", 200},          {"/manifest.json", 200},    {"/Data/PL/2024001.pl", 200},
      {"/../secret.txt", 400},   {"/%2e%2e/secret.txt", 400}, {"/missing", 404},
      {"/Data/PL/", 404},
  };
  for (const auto& r : requests) {
    const auto answer = client.Get(r.path);
    ASSERT_TRUE(answer) << r.path;
    EXPECT_EQ(answer->status, r.status) << r.path;
    EXPECT_EQ(answer->body.find("not a feed file"), std::string::npos);
  }

  pd::test::ScratchFolder home;
  std::ofstream(home.Path() / "zc.ini", std::ios::binary)
      << "[SYSTEM]\r\nDataServer=http://127.0.0.1:" << server.Port() << "/\r\nFeedPublicKey=" << publicHex
      << "\r\nrdbUseSysProxy=0\r\n";
  o = RunCli({"--home", home.Path().string(), "update", "matrix", "--yes"});
  ASSERT_EQ(o.code, 0) << o.err;
  EXPECT_EQ(fs::file_size(home.Path() / "Matrix/mtxa.dll"), shipped.str().size());
}

// A feed built from the publisher's sources: a season file, the fixtures made
// of it, a media file and the rules; then an empty home brought up to date.
TEST(CliDataServer, IssueDataLeaguesRulesAndFilesFromPublishedSources) {
  pd::test::ScratchFolder work;
  const fs::path src = work.Path() / "src", root = work.Path() / "feed";
  fs::create_directories(src / "seasons/2023-24");
  fs::create_directories(src / "media");
  {
    std::ofstream csv(src / "seasons/2023-24/E0.csv", std::ios::binary);
    csv << "Div,Date,HomeTeam,AwayTeam,FTHG,FTAG,FTR,B365H,B365D,B365A\r\n";
    for (int i = 0; i < 14; ++i)
      csv << "E0,12/08/2023,Home " << i << ",Away " << i << "," << i % 3 << ",1,x,2." << i << ",3.3,3.9\r\n";
  }
  std::ofstream(src / "media/2023001.zsm", std::ios::binary) << "1|Daily|31031031031031\r\n";
  std::ofstream(src / "LotRule.sql", std::ios::binary) << "insert or replace into BetInfo (BetID, BetName) values (9, 'x')\r\n";
  const std::string key = (work.Path() / "feed.key").string();
  CliOutcome o = RunServer({"keygen", "--out", key});
  ASSERT_EQ(o.code, 0) << o.out;
  const std::string publicHex = o.out.substr(0, o.out.find('\n'));
  o = RunServer({"make-issues", "--seasons", (src / "seasons").string(), "--out", (src / "fixtures.json").string()});
  ASSERT_EQ(o.code, 0) << o.out;
  EXPECT_EQ(o.out, "14 matches, 1 issues\n");
  o = RunServer({"publish", "--root", root.string(), "--key", key, "--fixtures", (src / "fixtures.json").string(),
                 "--seasons", (src / "seasons").string(), "--media", (src / "media").string(), "--rules",
                 (src / "LotRule.sql").string()});
  ASSERT_EQ(o.code, 0) << o.out;
  EXPECT_NE(o.out.find("issues 1, drawn 1, with fixtures 1, with odds 1, with media 1"), std::string::npos) << o.out;

  pd::test::DataServerProcess server(root.string());
  ASSERT_GT(server.Port(), 0);
  pd::test::ScratchFolder home;
  std::ofstream(home.Path() / "zc.ini", std::ios::binary)
      << "[SYSTEM]\r\nDataServer=http://127.0.0.1:" << server.Port() << "/\r\nFeedPublicKey=" << publicHex
      << "\r\nrdbUseSysProxy=0\r\n";
  const std::string h = home.Path().string();
  o = RunCli({"--home", h, "update"});
  ASSERT_EQ(o.code, 0) << o.err;
  EXPECT_NE(o.out.find("fixtures: 1\nodds: 1\nmedia picks: 1"), std::string::npos) << o.out;
  o = RunCli({"--home", h, "db", "issues", "--all"});
  EXPECT_NE(o.out.find("2023001\t2023-08-12 12:00:00\t01301301301301"), std::string::npos) << o.out;
  o = RunCli({"--home", h, "db", "odds", "2023001"});
  EXPECT_EQ(o.out.substr(0, 12), "2.0#3.3#3.9#") << o.out;
  EXPECT_TRUE(fs::is_regular_file(home.Path() / "Data/MT/2023001.zsm"));
  // Again: only the feed's recent picks come again, and replace themselves.
  o = RunCli({"--home", h, "update"});
  ASSERT_EQ(o.code, 0) << o.err;
  EXPECT_NE(o.out.find("fixtures: 0\nodds: 0\nmedia picks: 1"), std::string::npos) << o.out;
  o = RunCli({"--home", h, "db", "media", "2023001"});
  EXPECT_EQ(std::count(o.out.begin(), o.out.end(), '\n'), 1) << o.out;

  o = RunCli({"--home", h, "update", "leagues"});
  ASSERT_EQ(o.code, 0) << o.err;
  EXPECT_NE(o.out.find("statements: 43"), std::string::npos) << o.out;  // a league, 28 teams, 14 matches
  o = RunCli({"--home", h, "update", "rules"});
  ASSERT_EQ(o.code, 0) << o.err;
  EXPECT_NE(o.out.find("statements: 1"), std::string::npos) << o.out;
  fs::remove(home.Path() / "Data/MT/2023001.zsm");
  o = RunCli({"--home", h, "update", "odds", "--from", "2023-08-01", "--to", "2023-08-31"});
  ASSERT_EQ(o.code, 0) << o.err;
  EXPECT_NE(o.out.find("Data/MT/2023001.zsm"), std::string::npos) << o.out;
  EXPECT_TRUE(fs::is_regular_file(home.Path() / "Data/MT/2023001.zsm"));

  // A delivery changed on the server after signing: refused, nothing written.
  std::ofstream(root / "data/xml/t5_2023001.json", std::ios::binary) << "{}";
  o = RunCli({"--home", h, "update", "--from", "2023-08-01", "--to", "2023-08-31"});
  EXPECT_EQ(o.code, 1);
  EXPECT_NE(o.err.find("与数据清单不符"), std::string::npos) << o.err;
}

// A release and notices published beside the issue data, which stays.
TEST(CliDataServer, ReleaseAndNoticesArePublishedAndChecked) {
  pd::test::ScratchFolder work;
  const fs::path root = work.Path() / "feed", notices = work.Path() / "notices";
  fs::create_directories(root / "data/xml");
  fs::create_directories(notices);
  std::ofstream(root / "data/xml/index.json", std::ios::binary) << R"({"format":1,"game":11,"types":[]})";
  std::ofstream(work.Path() / "pooldesk_1.7_amd64.deb", std::ios::binary) << "release bytes";
  std::ofstream(notices / "msg.json", std::ios::binary) << R"([{"msg":"新版发布"}])";
  const std::string key = (work.Path() / "feed.key").string();
  CliOutcome o = RunServer({"keygen", "--out", key});
  ASSERT_EQ(o.code, 0) << o.out;
  const std::string publicHex = o.out.substr(0, o.out.find('\n'));
  o = RunServer({"publish", "--root", root.string(), "--key", key, "--release",
                 (work.Path() / "pooldesk_1.7_amd64.deb").string(), "--release-version", "1.7", "--release-time",
                 "2099-01-01", "--notices", notices.string()});
  ASSERT_EQ(o.code, 0) << o.out;
  EXPECT_TRUE(fs::exists(root / "data/xml/index.json"));
  EXPECT_TRUE(fs::exists(root / "cfg/updater.zc.sig"));

  pd::test::DataServerProcess server(root.string());
  ASSERT_GT(server.Port(), 0);
  httplib::Client client("127.0.0.1", server.Port());
  const auto msg = client.Get("/cfg/msg?app=zc");
  ASSERT_TRUE(msg);
  EXPECT_EQ(msg->body, R"([{"msg":"新版发布"}])");
  const auto time = client.Get("/data/soft/SoftOpen.asp?softid=98&ver=1.6");
  ASSERT_TRUE(time);
  EXPECT_EQ(time->body.substr(0, 5), "time=");

  pd::test::ScratchFolder home;
  std::ofstream(home.Path() / "zc.ini", std::ios::binary)
      << "[SYSTEM]\r\nDataServer=http://127.0.0.1:" << server.Port() << "/\r\nFeedPublicKey=" << publicHex
      << "\r\nrdbUseSysProxy=0\r\n";
  const std::string into = (work.Path() / "downloads").string();
  o = RunCli({"--home", home.Path().string(), "update", "check", "--download", into});
  ASSERT_EQ(o.code, 0) << o.err;
  EXPECT_NE(o.out.find("newest: 1.7 (2099-01-01)"), std::string::npos) << o.out;
  EXPECT_NE(o.out.find("newer: yes"), std::string::npos) << o.out;
  EXPECT_EQ(fs::file_size(fs::path(into) / "pooldesk_1.7_amd64.deb"), std::string("release bytes").size());
}

// Cloud bets through the real programs: put, list, get, and a wrong password.
TEST(CliDataServer, CloudBetsRoundTrip) {
  pd::test::ScratchFolder work;
  const fs::path root = work.Path() / "feed";
  fs::create_directories(root);
  pd::test::DataServerProcess server(root.string());
  ASSERT_GT(server.Port(), 0);
  pd::test::ScratchFolder home;
  std::ofstream(home.Path() / "zc.ini", std::ios::binary)
      << "[SYSTEM]\r\nDataServer=http://127.0.0.1:" << server.Port() << "/\r\nrdbUseSysProxy=0\r\n";
  const std::string bets = "31031031031031\r\n33333333333333\r\n";
  std::ofstream(work.Path() / "bets.txt", std::ios::binary) << bets;
  const std::string h = home.Path().string();
  setenv("POOLDESK_CLOUD_PASSWORD", "s3cret", 1);
  CliOutcome o = RunCli({"--home", h, "cloud", "put", (work.Path() / "bets.txt").string(), "--mobile", "13800138000",
                         "--note", "周末", "--issue", "2024019"});
  ASSERT_EQ(o.code, 0) << o.err;
  EXPECT_EQ(o.out, "号码保存完毕!\n");
  o = RunCli({"--home", h, "cloud", "list", "--mobile", "13800138000"});
  ASSERT_EQ(o.code, 0) << o.err;
  const std::string row = o.out.substr(o.out.find('\n') + 1);
  EXPECT_NE(row.find("\t2024019\t2\tbets.txt\t周末"), std::string::npos) << o.out;
  const std::string id = row.substr(0, row.find('\t'));
  const std::string out = (work.Path() / "got.txt").string();
  o = RunCli({"--home", h, "cloud", "get", id, "--mobile", "13800138000", "-o", out});
  ASSERT_EQ(o.code, 0) << o.err;
  std::ifstream got(out, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(got), {}), bets);
  // The password never appears in an address of the log.
  std::ifstream log(home.Path() / "info.log", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(log), {}).find("s3cret"), std::string::npos);

  setenv("POOLDESK_CLOUD_PASSWORD", "wrong", 1);
  o = RunCli({"--home", h, "cloud", "list", "--mobile", "13800138000"});
  EXPECT_EQ(o.code, 1);
  EXPECT_NE(o.err.find("无法查询到方案"), std::string::npos) << o.err;
  o = RunCli({"--home", h, "cloud", "get", id, "--mobile", "13800138000", "-o", out + "2"});
  EXPECT_EQ(o.code, 1);
  EXPECT_FALSE(fs::exists(out + "2"));
  unsetenv("POOLDESK_CLOUD_PASSWORD");
}
