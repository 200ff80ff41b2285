// pooldesk-cli cloud: bets kept by the data service under a mobile number.
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>

#include "base/Config.h"
#include "base/TextCodec.h"
#include "base/unt_ExtIniFile.h"
#include "cli/CliCommon.h"
#include "net/unt_CloudBets.h"

namespace pd::cli {

namespace {

struct Options {
  std::string mobile, note, issue, file, id, out;
};

// Prints the message with its CR line breaks turned into LF and gives exit code 1 (kExitFound),
// not the bad-input code the db commands use.
int Fail(const std::string& message) {
  std::cerr << PlainLines(message) << '\n';
  return kExitFound;
}

// POOLDESK_CLOUD_PASSWORD, else asked on the terminal without echo.
std::string Password() {
  if (const char* value = std::getenv("POOLDESK_CLOUD_PASSWORD")) return value;
  // The prompt goes to stderr so stdout carries only the command's output.
  std::cerr << "密码（可为空）: " << std::flush;
  termios saved{};
  // tcgetattr fails when stdin is not a terminal, such as a pipe or a file; then echo is left
  // alone and the line is read as it comes.
  const bool terminal = tcgetattr(STDIN_FILENO, &saved) == 0;
  if (terminal) {
    termios quiet = saved;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
  }
  std::string line;
  std::getline(std::cin, line);
  // Echo is restored right after the read, before anything else is printed.
  if (terminal) tcsetattr(STDIN_FILENO, TCSANOW, &saved);
  // The user's Enter was not echoed, so the newline is written here.
  std::cerr << '\n';
  return line;
}

}  // namespace

void RegisterCloudCommands(CLI::App& app, CommandResult& result) {
  auto* cloud = app.add_subcommand("cloud", "bets kept by the data service under a mobile number (the password "
                                            "from POOLDESK_CLOUD_PASSWORD or asked)");
  // require_subcommand(1) makes exactly one of put, list and get required, so only that
  // subcommand's fields of the shared Options are filled.
  cloud->require_subcommand(1);
  auto o = std::make_shared<Options>();

  auto* put = cloud->add_subcommand("put", "upload a bets text file");
  put->add_option("file", o->file, "the bets file (one bet a line)")->required();
  put->add_option("--mobile", o->mobile, "mobile number")->required();
  put->add_option("--note", o->note, "a note");
  put->add_option("--issue", o->issue, "the issue");
  put->callback([o, &result] {
    base::TConfig config;
    net::TFeedAccess feed;
    if (!PrepareFeed("", config, feed, result.code)) return;
    std::string bytes, message;
    if (!base::ReadFileBytes(o->file, bytes, message)) {
      result.code = Fail(message);
      return;
    }
    net::TCloudUpload upload;
    upload.mobile = o->mobile;
    upload.key = Password();
    upload.issue = o->issue;
    upload.note = o->note;
    upload.fileName = std::filesystem::path(o->file).filename().string();
    upload.text = bytes;
    // Bets are counted as lines: each LF counts one and a last line without LF counts one more, so
    // "a\nb" and "a\nb\n" both give 2, and an empty file gives 0.
    for (const char c : bytes) upload.count += c == '\n';
    if (!bytes.empty() && bytes.back() != '\n') ++upload.count;
    // The money is twice the count, e.g. 3 bets give 6.
    upload.money = 2 * upload.count;
    const auto store = net::OpenUserStore(config.kvPassPhrase);
    const auto user = store->GetIniFile(net::kUserStoreName);
    std::string shown;
    // The installation id is read from the user store, which is opened with the configured pass
    // phrase.
    if (!net::UploadBets(feed, net::InstallationId(*user), upload, shown, message)) {
      // An empty failure message is replaced with the network-failure text, so stderr is never
      // blank.
      result.code = Fail(message.empty() ? std::string(net::kNetworkFailedMessage) : message);
      return;
    }
    std::cout << shown << '\n';
  });

  auto* list = cloud->add_subcommand("list", "list what is kept under the number");
  list->add_option("--mobile", o->mobile, "mobile number")->required();
  list->callback([o, &result] {
    base::TConfig config;
    net::TFeedAccess feed;
    if (!PrepareFeed("", config, feed, result.code)) return;
    std::vector<net::TCloudEntry> entries;
    std::string message;
    if (!net::QueryBets(feed, o->mobile, Password(), "胜负彩", entries, message)) {
      result.code = Fail(message);
      return;
    }
    std::cout << "id\t时间\t期号\t注数\t文件名\t备注\n";
    for (const net::TCloudEntry& e : entries)
      std::cout << e.id << '\t' << e.Time() << '\t' << e.issue << '\t' << e.count << '\t' << e.filename << '\t'
                << e.note << '\n';
  });

  auto* get = cloud->add_subcommand("get", "download one entry's bets into a text file");
  get->add_option("id", o->id, "the entry's id (see list)")->required();
  get->add_option("--mobile", o->mobile, "mobile number")->required();
  get->add_option("-o,--out", o->out, "the file to write")->required();
  get->callback([o, &result] {
    base::TConfig config;
    net::TFeedAccess feed;
    if (!PrepareFeed("", config, feed, result.code)) return;
    std::string text, message;
    // The file is written only after a successful fetch, and either failure leaves its text in
    // message.
    if (!net::FetchBets(feed, o->mobile, Password(), o->id, text, message) ||
        !base::WriteFileAtomic(o->out, text, message)) {
      result.code = Fail(message);
      return;
    }
    // On success only the path that was written is printed.
    std::cout << o->out << '\n';
  });
}

}  // namespace pd::cli
