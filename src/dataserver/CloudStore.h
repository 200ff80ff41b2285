// The cloud bets of the data server: archives kept per mobile number under
// "cloud/<number>/" of the feed folder, with the number's password as a
// salted hash (Argon2id), a size limit per upload, a quota per number and a
// keeping time of 30 days.
#pragma once

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>

#include <nlohmann/json.hpp>

namespace pd::feed {

struct TCloudLimits {
  std::int64_t maxUpload = 8 << 20;    // bytes of one archive
  std::int64_t quota = 32 << 20;       // bytes kept per number
  int maxEntries = 50;                 // archives kept per number
  int keepDays = 30;
};

class TCloudStore {
 public:
  TCloudStore(std::filesystem::path root, TCloudLimits limits = {});

  struct TUpload {
    std::string lot, mobile, key, issue, note, count, money, hash, fileName, file;
  };
  // The answer to an upload: {"result":"ok"} or {"error":{"message":…}}.
  nlohmann::json Upload(const TUpload& upload);
  // {"result":[…]} or {"result":null} when the number or password is wrong.
  nlohmann::json Query(const std::string& mobile, const std::string& key);
  // The archive of an entry; false when the number, password or id is wrong.
  bool Download(const std::string& mobile, const std::string& key, const std::string& id, std::string& bytes);

 private:
  std::filesystem::path Folder(const std::string& mobile) const;
  bool Verify(const std::filesystem::path& folder, const std::string& key) const;
  nlohmann::json Entries(const std::filesystem::path& folder) const;
  void DropExpired(const std::filesystem::path& folder, nlohmann::json& entries) const;

  std::filesystem::path root_;
  TCloudLimits limits_;
  std::mutex mutex_;
};

}  // namespace pd::feed
