// Feeds one input to the readers of what the data service sends: the matrix
// archive ("Matrix.zip"), a signed manifest (the input signed here with a key
// of the run, so that the JSON reader is reached) and the statement
// normalisation of its scripts, the update engine's index and deliveries, and
// the odds and media file list, the cloud bets archive, the notices.
//
// Promises checked: an archive lands nothing but "mtxa.dll", "mtxb.dll",
// "mtxc.dll" in its folder, and nothing at all unless it is accepted; every
// manifest entry accepted names a place files may land; the normalisation is
// stable (normalising twice changes nothing) and keeps every quoted value.

#include <cstdint>
#include <filesystem>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzSupport.h"
#include "data/AdoBaseDM.h"
#include "net/unt_CloudBets.h"
#include "net/unt_Components.h"
#include "net/unt_SoftUpdate.h"
#include "net/unt_DataUpdate.h"
#include "net/unt_FeedTrust.h"
#include "net/unt_UpdateEngine.h"

namespace fs = std::filesystem;
using pd::fuzz::Broken;

namespace {

void CheckArchive(std::string_view bytes) {
  static const std::string folder = pd::fuzz::WorkFile("feed-matrix");
  std::error_code error;
  fs::remove_all(fs::path(folder).parent_path() / "~fuzz-feed-out", error);
  fs::remove_all(folder, error);
  std::string message;
  const bool installed = pd::net::InstallMatrixArchive(bytes, folder, message);
  if (!installed && message.empty()) Broken("an archive was refused without a message");
  std::vector<std::string> landed;
  for (const auto& entry : fs::directory_iterator(folder, error)) landed.push_back(entry.path().filename().string());
  if (!installed && !landed.empty()) Broken("a refused archive left files", landed.front());
  for (const std::string& name : landed)
    if (name != "mtxa.dll" && name != "mtxb.dll" && name != "mtxc.dll") Broken("an archive landed a file", name);
  if (fs::exists(fs::path(folder).parent_path() / "x", error)) Broken("an archive wrote beside its folder");
}

void CheckManifest(std::string_view bytes) {
  static std::string publicHex, secretHex;
  static pd::net::TFeedKey key{};
  if (publicHex.empty()) {
    pd::net::MakeFeedKeyPair(publicHex, secretHex);
    std::string message;
    if (!pd::net::ParseFeedKey(publicHex, key, message)) Broken("the run's key does not parse", message);
  }
  std::string signature, message;
  if (!pd::net::SignForFeed(bytes, secretHex, signature)) Broken("the input could not be signed");
  std::vector<pd::net::TManifestEntry> entries;
  if (pd::net::ReadSignedManifest(bytes, signature, key, entries, message)) {
    for (const auto& entry : entries)
      if (!pd::net::FeedFileName(entry.name) || entry.size < 0) Broken("a manifest entry out of bounds", entry.name);
  } else if (!entries.empty()) {
    Broken("a refused manifest gave entries");
  }
}

// The quoted values of a statement, as its quotes delimit them.
std::vector<std::string> QuotedValues(std::string_view sql) {
  std::vector<std::string> values;
  bool quoted = false;
  std::string value;
  for (size_t i = 0; i < sql.size(); ++i) {
    if (!quoted) {
      if (sql[i] == '\'') quoted = true;
      continue;
    }
    if (sql[i] == '\'' && i + 1 < sql.size() && sql[i + 1] == '\'') {
      value += "''";
      ++i;
    } else if (sql[i] == '\'') {
      values.push_back(value);
      value.clear();
      quoted = false;
    } else {
      value += sql[i];
    }
  }
  if (quoted) values.push_back(value);
  return values;
}

// The statement without the blanks at its ends, which the normalisation drops
// first (in an unterminated quote too).
std::string_view Trimmed(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

void CheckNormalize(std::string_view bytes) {
  const std::string once = pd::NormalizeSql(bytes);
  if (pd::NormalizeSql(once) != once) Broken("normalising twice changes a statement", once);
  if (QuotedValues(once) != QuotedValues(Trimmed(bytes))) Broken("normalising changed a quoted value", once);
}

// The update engine over the input as its index and as every delivery: it
// asks only for its own files, and hands on only what a delivery holds.
void CheckEngine(std::string_view bytes) {
  static const std::regex asked(R"((index|t[0-9]+_[0-9A-Za-z]{1,16})\.json)");
  pd::net::TUpdateEngine engine;
  engine.SetGameType(11);
  engine.SetParamHandler([](int type, bool, pd::TDateTime, pd::TDateTime) {
    return type % 2 == 0 ? std::string("2024001\r2024\rx y\r../a\r") : std::string();
  });
  engine.SetFetchHandler([bytes](const std::string& name, std::string& out, std::string&) {
    if (!std::regex_match(name, asked)) Broken("the engine asked for a file of another name", name);
    out.assign(bytes);
    return true;
  });
  engine.SetDataHandler([bytes](int, const std::string&, const std::string& text, std::string&) {
    if (text.size() > bytes.size()) Broken("a delivery larger than its file");
    return true;
  });
  std::string message;
  if (!engine.Run(0, nullptr, nullptr, message) && message.empty()) Broken("the engine failed without a message");
}

void CheckFileList(std::string_view bytes) {
  std::vector<pd::net::TUpdateFile> rows;
  const bool listed = pd::net::ParseFileList(std::string(bytes), rows);
  if (!listed && !rows.empty()) Broken("an answer that is no list gave rows");
  for (const auto& row : rows)
    if (row.url.size() > bytes.size() || row.localPath.size() > bytes.size()) Broken("a row longer than its list");
}

// The cloud bets archive: a text at most the limit, or a refusal with a message.
void CheckCloudArchive(std::string_view bytes) {
  std::string text, message;
  if (pd::net::UnpackBets(bytes, text, message)) {
    if (static_cast<std::int64_t>(text.size()) > pd::net::kMaxCloudText) Broken("a cloud text above the limit");
  } else if (message.empty() || !text.empty()) {
    Broken("a refused cloud archive without a message or with a text");
  }
}

// Notices and the picture list: parsed without a crash, links checked.
void CheckNotices(std::string_view bytes) {
  std::vector<pd::net::TTextNotice> notices;
  pd::net::ParseTextNotices(bytes, "zc", notices);
  for (const auto& entry : pd::net::ParsePictureList(bytes))
    if (entry.image.empty() || entry.name.find('/') != std::string::npos) Broken("a picture entry out of bounds");
  pd::net::OpenableLink(std::string(bytes));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  CheckArchive(bytes);
  CheckManifest(bytes);
  CheckNormalize(bytes);
  CheckEngine(bytes);
  CheckFileList(bytes);
  CheckCloudArchive(bytes);
  CheckNotices(bytes);
  return 0;
}
