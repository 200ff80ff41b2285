// pooldesk-dataserver end to end: a key, a published folder, the server on an
// ephemeral port of this machine, and pooldesk-cli updating an empty home.
#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "ArchiveFixture.h"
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

// The server in the background; its port from its first line.
class ServerProcess {
 public:
  explicit ServerProcess(const std::string& root) {
    int fds[2];
    EXPECT_EQ(pipe(fds), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    std::vector<std::string> args = {POOLDESK_DATASERVER, "serve", "--root", root, "--port", "0"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    EXPECT_EQ(posix_spawn(&pid_, POOLDESK_DATASERVER, &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    std::string line;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n') line += c;
    close(fds[0]);
    const size_t colon = line.rfind(':');
    port_ = colon == std::string::npos ? 0 : std::stoi(line.substr(colon + 1));
  }
  ~ServerProcess() {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
  int Port() const { return port_; }

 private:
  pid_t pid_ = 0;
  int port_ = 0;
};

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
  EXPECT_EQ(o.out, "published 1 files\n");
  EXPECT_TRUE(fs::exists(root / "manifest.json.sig"));
  EXPECT_TRUE(fs::exists(root / "down/zc/Matrix.zip.sig"));

  ServerProcess server(root.string());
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
