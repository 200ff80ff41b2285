// Cloud bets: a bets text kept by the data service under a mobile number and
// an optional password, as a 7z archive of one file. The password travels in
// the body of a POST (over TLS beyond this machine), never in an address.
//
// The service's answers (JSON, UTF-8):
// - upload, POST "code/uploader/<installation>" with the fields lot, mobile,
//   key, issue, note, count, money, ext, hash (SHA-1 of the archive) and file:
//   {"result":"ok"} or {"error":{"message":"…"}};
// - query, POST "code/q" with mobile and key: {"result":[{"id":"…",
//   "update":"yyyy-mm-ddThh:nn:ss","meta":{"lot","issue","count","filename",
//   "note"}}]}, or {"result":null} when the number or password is wrong;
// - download, POST "code/i/<id>" with mobile and key: the archive.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "net/unt_DataUpdate.h"

namespace pd::net {

inline constexpr char kCloudSaved[] = "号码保存完毕!";
inline constexpr char kCloudQueryFailed[] = "查询失败，请稍候再试！";
inline constexpr char kCloudNotFound[] = "无法查询到方案，请检查手机号或密码是否正确!";
inline constexpr char kCloudFetchFailed[] = "号码获取失败,请稍候再试!";
inline constexpr char kCloudEmpty[] = "号码文件为空,请稍候再试!";
// The largest bets text an archive may unpack to.
inline constexpr std::int64_t kMaxCloudText = 96ll << 20;

// The bets text as a 7z archive of one file named `name`.
bool PackBets(const std::string& name, std::string_view text, std::string& archive, std::string& message);
// The text of the archive's one file: exactly one regular file, no folder
// in its name, at most kMaxCloudText bytes; anything else is refused.
bool UnpackBets(std::string_view archive, std::string& text, std::string& message);

// This installation's identifier in the upload address: 16 random hex
// digits made once and kept in the "user" store ("sys"/"InstallId").
std::string InstallationId(TDBIniFile& user);

// SHA-1 as 40 lower-case hexadecimal digits.
std::string Sha1Hex(std::string_view bytes);

struct TCloudUpload {
  std::string lot = "胜负彩";
  std::string mobile, key, issue, note;
  std::int64_t count = 0, money = 0;
  std::string fileName;  // the uploaded file's name (its extension becomes ".7z")
  std::string text;      // the bets, one per line
};
// Packs and posts. True when the service said "ok" (`shown` = kCloudSaved) or
// gave another result (`shown` = that result); false with the service's error
// message in `message`, or with `message` empty when the answer was no JSON
// object or the transfer failed (nothing is shown then).
bool UploadBets(const TFeedAccess& feed, const std::string& installation, const TCloudUpload& upload,
                std::string& shown, std::string& message);

struct TCloudEntry {
  std::string id, update, lot, issue, filename, note;
  std::int64_t count = 0;
  // "yyyy-mm-dd hh:nn:ss" of `update`.
  std::string Time() const;
};
// The entries of the lottery `lot`; false with the window's message.
bool QueryBets(const TFeedAccess& feed, const std::string& mobile, const std::string& key, const std::string& lot,
               std::vector<TCloudEntry>& entries, std::string& message);
// One entry's bets text; false with the window's message.
bool FetchBets(const TFeedAccess& feed, const std::string& mobile, const std::string& key, const std::string& id,
               std::string& text, std::string& message);

}  // namespace pd::net
