#include "dataserver/CloudStore.h"

#include <sodium.h>

#include <chrono>
#include <ctime>

#include "base/Sha1.h"
#include "base/TextCodec.h"

namespace pd::feed {

namespace fs = std::filesystem;

namespace {

nlohmann::json Error(const std::string& message) { return {{"error", {{"message", message}}}}; }

bool ValidMobile(const std::string& mobile) {
  return mobile.size() >= 5 && mobile.size() <= 20 && mobile.find_first_not_of("0123456789") == std::string::npos;
}

std::string Now() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
  return text;
}

std::string Read(const fs::path& file) {
  std::string bytes, message;
  return base::ReadFileBytes(file.string(), bytes, message) ? bytes : std::string();
}

}  // namespace

TCloudStore::TCloudStore(fs::path root, TCloudLimits limits) : root_(std::move(root)), limits_(limits) {
  if (sodium_init() < 0) throw std::runtime_error("libsodium cannot start");
}

fs::path TCloudStore::Folder(const std::string& mobile) const { return root_ / "cloud" / mobile; }

bool TCloudStore::Verify(const fs::path& folder, const std::string& key) const {
  const std::string hash = Read(folder / "account");
  return !hash.empty() && crypto_pwhash_str_verify(hash.c_str(), key.data(), key.size()) == 0;
}

nlohmann::json TCloudStore::Entries(const fs::path& folder) const {
  nlohmann::json entries = nlohmann::json::parse(Read(folder / "entries.json"), nullptr, false);
  return entries.is_array() ? entries : nlohmann::json::array();
}

void TCloudStore::DropExpired(const fs::path& folder, nlohmann::json& entries) const {
  const std::time_t limit = std::time(nullptr) - static_cast<std::time_t>(limits_.keepDays) * 86400;
  std::tm local{};
  localtime_r(&limit, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
  nlohmann::json kept = nlohmann::json::array();
  for (const nlohmann::json& entry : entries) {
    if (entry.value("update", std::string()) >= text) {
      kept.push_back(entry);
    } else {
      std::error_code error;
      fs::remove(folder / (entry.value("id", std::string("-")) + ".7z"), error);
    }
  }
  entries = std::move(kept);
}

nlohmann::json TCloudStore::Upload(const TUpload& upload) {
  if (!ValidMobile(upload.mobile)) return Error("手机号格式错误！");
  if (upload.file.empty()) return Error("请选择要提交的号码文件!");
  if (static_cast<std::int64_t>(upload.file.size()) > limits_.maxUpload)
    return Error("号码文件过大（超过 " + std::to_string(limits_.maxUpload >> 20) + " MB），未能保存！");
  if (base::Sha1Hex(upload.file) != upload.hash) return Error("号码文件校验失败，请重新提交！");
  std::lock_guard lock(mutex_);
  const fs::path folder = Folder(upload.mobile);
  std::error_code error;
  fs::create_directories(folder, error);
  std::string message;
  if (fs::exists(folder / "account")) {
    if (!Verify(folder, upload.key)) return Error("密码错误，该手机号已设置了其他密码！");
  } else {
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(hash, upload.key.data(), upload.key.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0 ||
        !base::WriteFileAtomic((folder / "account").string(), hash, message))
      return Error("服务器忙，请稍候再试！");
  }
  nlohmann::json entries = Entries(folder);
  DropExpired(folder, entries);
  std::int64_t used = static_cast<std::int64_t>(upload.file.size());
  for (const nlohmann::json& entry : entries) used += entry.value("size", std::int64_t{0});
  if (static_cast<int>(entries.size()) >= limits_.maxEntries || used > limits_.quota)
    return Error("云端空间已满，请删除旧的号码后再试！");
  unsigned char random[8];
  randombytes_buf(random, sizeof random);
  std::string id;
  static const char digits[] = "0123456789abcdef";
  for (const unsigned char byte : random) {
    id += digits[byte >> 4];
    id += digits[byte & 15];
  }
  if (!base::WriteFileAtomic((folder / (id + ".7z")).string(), upload.file, message))
    return Error("服务器忙，请稍候再试！");
  std::string name = fs::path(upload.fileName).filename().replace_extension(".txt").string();
  entries.push_back({{"id", id},
                     {"update", Now()},
                     {"size", upload.file.size()},
                     {"meta",
                      {{"lot", upload.lot},
                       {"issue", upload.issue},
                       {"count", upload.count},
                       {"filename", name},
                       {"note", upload.note}}}});
  if (!base::WriteFileAtomic((folder / "entries.json").string(), entries.dump(1), message))
    return Error("服务器忙，请稍候再试！");
  return {{"result", "ok"}};
}

nlohmann::json TCloudStore::Query(const std::string& mobile, const std::string& key) {
  if (!ValidMobile(mobile)) return {{"result", nullptr}};
  std::lock_guard lock(mutex_);
  const fs::path folder = Folder(mobile);
  if (!Verify(folder, key)) return {{"result", nullptr}};
  nlohmann::json entries = Entries(folder);
  DropExpired(folder, entries);
  nlohmann::json result = nlohmann::json::array();
  for (nlohmann::json entry : entries) {
    entry.erase("size");
    result.push_back(std::move(entry));
  }
  return {{"result", result}};
}

bool TCloudStore::Download(const std::string& mobile, const std::string& key, const std::string& id,
                           std::string& bytes) {
  if (!ValidMobile(mobile) || id.size() != 16 || id.find_first_not_of("0123456789abcdef") != std::string::npos)
    return false;
  std::lock_guard lock(mutex_);
  const fs::path folder = Folder(mobile);
  if (!Verify(folder, key)) return false;
  for (const nlohmann::json& entry : Entries(folder))
    if (entry.value("id", std::string()) == id) {
      bytes = Read(folder / (id + ".7z"));
      return !bytes.empty();
    }
  return false;
}

}  // namespace pd::feed
