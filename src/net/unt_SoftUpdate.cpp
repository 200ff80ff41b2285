/*
 * Covers the feed's software-update and notice traffic: reading the service time from a key=value
 * answer, fetching a signature-checked updater configuration, downloading an install file checked
 * by size and SHA-256 and writing it atomically, and parsing text notices and a picture list.
 * Every request goes through Get with a byte cap: 64 KiB for small texts, the offered size for an
 * install file and 1 MiB per picture. An offer counts as newer only when its day string sorts
 * after the first ten characters of the release date. The picture list is a set of numbered
 * "adN.field" lines, which PictureListText writes back in the form ParsePictureList reads.
 */
#include "net/unt_SoftUpdate.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>

#include "base/TextCodec.h"
#include "data/DbIni.h"
#include "model/unt_TextUtil.h"

#ifndef POOLDESK_RELEASE_DATE
// A build definition of POOLDESK_RELEASE_DATE takes precedence over this fallback; ReleaseDate
// returns it for IsNewer.
#define POOLDESK_RELEASE_DATE "2026-12-14"
#endif

namespace pd::net {

namespace {

// The "key=value" lines of an answer, keys and values trimmed.
std::map<std::string, std::string> KeyValues(std::string_view text) {
  std::map<std::string, std::string> values;
  std::size_t start = 0;
  while (start < text.size()) {
    // Splitting on CR or LF makes a CRLF pair yield an empty line, which has no '=' and is
    // ignored. The value keeps any later '=', so " a = b=c " gives a -> "b=c", and emplace keeps
    // the first of duplicate keys.
    std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(start, end - start);
    const std::size_t eq = line.find('=');
    if (eq != std::string_view::npos)
      values.emplace(std::string(TrimBlanks(line.substr(0, eq))), std::string(TrimBlanks(line.substr(eq + 1))));
    start = end + 1;
  }
  return values;
}

std::string TextField(const nlohmann::json& object, const char* name) {
  const auto found = object.find(name);
  // A field that is missing or not a string reads as empty, so a number given for a text field
  // counts as absent.
  return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}

bool ValidDay(const std::string& day) {
  TDateTime value{};
  // The ten-character requirement rules out values that carry a time part.
  return day.size() == 10 && ParseDbDateTime(day, value);
}

constexpr std::int64_t kMaxPicture = 1 << 20;

}  // namespace

std::string ReleaseDate() { return POOLDESK_RELEASE_DATE; }

std::optional<TDateTime> ParseServiceTime(std::string_view answer) {
  const auto values = KeyValues(answer);
  const auto found = values.find("time");
  // The first ten characters are the date and characters 12 to 19 the time; character 11, the
  // separator, becomes a blank, and anything after character 19 is ignored.
  if (found == values.end() || found->second.size() < 19) return std::nullopt;
  const std::string text = found->second.substr(0, 10) + " " + found->second.substr(11, 8);
  TDateTime value{};
  if (!ParseDbDateTime(text, value)) return std::nullopt;
  return value;
}

std::optional<TDateTime> FetchServiceTime(const TFeedAccess& feed) {
  // With no server set no request is made, and callers fall back to their own time.
  if (feed.baseAddress.empty()) return std::nullopt;
  TNetOptions options = feed.options;
  options.maxBytes = 64 << 10;
  const TFetchAnswer answer = Get(
      JoinUrl(feed.baseAddress, std::string("data/soft/SoftOpen.asp?softid=") + kSoftId + "&ver=" + kAppVersion),
      options);
  if (!answer.ok) return std::nullopt;
  return ParseServiceTime(answer.body);
}

bool ParseUpdateConfig(std::string_view json, TUpdateOffer& offer) {
  // The offer is reset first, so a failure leaves it empty.
  offer = {};
  const nlohmann::json parsed = nlohmann::json::parse(json, nullptr, false);
  if (!parsed.is_object()) return false;
  TUpdateOffer read;
  // Cutting time to ten characters lets a full date-time value pass as its day.
  read.time = TextField(parsed, "time").substr(0, 10);
  read.version = TextField(parsed, "version");
  read.file = TextField(parsed, "file");
  read.sha256 = TextField(parsed, "sha256");
  read.page = TextField(parsed, "page");
  const auto size = parsed.find("size");
  if (size != parsed.end() && size->is_number_integer()) read.size = size->get<std::int64_t>();
  // Only the day is required here; file, sha256 and size are checked by DownloadRelease.
  if (!ValidDay(read.time)) return false;
  offer = std::move(read);
  return true;
}

bool IsNewer(const TUpdateOffer& offer, const std::string& releaseDate) {
  return ValidDay(offer.time) && offer.time > releaseDate.substr(0, 10);
}

bool FetchUpdateOffer(const TFeedAccess& feed, TUpdateOffer& offer, std::string& message) {
  offer = {};
  TFeedKey key{};
  if (feed.baseAddress.empty()) {
    message = kNoServerMessage;
    return false;
  }
  // The key is parsed before any request, so a missing or bad key fails without network traffic.
  if (!ParseFeedKey(feed.feedKeyHex, key, message)) return false;
  TNetOptions options = feed.options;
  options.maxBytes = 64 << 10;
  message.clear();
  // The version-specific configuration is tried before the general one. A failed fetch or an
  // unparsable body moves on and keeps the first fetch error. Once a body parses, its signature
  // decides, so a missing or bad signature ends the search without trying the general file.
  for (const std::string& name : {std::string("cfg/updater.") + kAppKey + "." + kAppVersion,
                                  std::string("cfg/updater.") + kAppKey}) {
    const TFetchAnswer json = Get(JoinUrl(feed.baseAddress, name), options);
    if (!json.ok) {
      if (message.empty()) message = json.error;
      continue;
    }
    TUpdateOffer read;
    if (!ParseUpdateConfig(json.body, read)) continue;
    // Only a signed configuration counts: it names the file and its hash.
    const TFetchAnswer signature = Get(JoinUrl(feed.baseAddress, name + ".sig"), options);
    if (!signature.ok) {
      message = signature.error;
      return false;
    }
    if (!VerifySigned(json.body, signature.body, key, name, message)) return false;
    offer = std::move(read);
    return true;
  }
  // When both fetches succeeded but neither parsed, message is still empty and gets the format
  // error.
  if (message.empty()) message = "对不起，升级配置的格式错误！";
  return false;
}

bool DownloadRelease(const TFeedAccess& feed, const TUpdateOffer& offer, const std::string& folder, std::string& path,
                     std::string& message) {
  // Only the last path component names the local file. Refused are an empty or hidden name,
  // characters outside the list, ".." anywhere in the path, a leading '/', a hash that is not 64
  // characters and a size that is not positive.
  const std::string name = std::filesystem::path(offer.file).filename().string();
  static const std::string allowed = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789._+-~";
  if (name.empty() || name.front() == '.' || name.find_first_not_of(allowed) != std::string::npos ||
      offer.file.find("..") != std::string::npos || offer.file.front() == '/' || offer.sha256.size() != 64 ||
      offer.size <= 0) {
    message = "对不起，升级配置中的安装文件不正确：" + offer.file;
    return false;
  }
  TNetOptions options = feed.options;
  // The response is limited to the offered size, and MatchesEntry then requires exactly that size
  // and hash.
  options.maxBytes = offer.size;
  const TFetchAnswer answer = Get(JoinUrl(feed.baseAddress, offer.file), options);
  if (!answer.ok) {
    message = answer.error;
    return false;
  }
  // A temporary manifest entry lets the install file reuse the manifest's size and hash check.
  const TManifestEntry entry{offer.file, offer.size, offer.sha256, ""};
  if (!MatchesEntry(entry, answer.body, message)) return false;
  std::error_code error;
  // The directory error is not reported; a folder that cannot be made surfaces as the write's
  // failure message.
  std::filesystem::create_directories(folder, error);
  path = (std::filesystem::path(folder) / name).string();
  return base::WriteFileAtomic(path, answer.body, message);
}

bool ParseTextNotices(std::string_view json, const std::string& appKey, std::vector<TTextNotice>& notices) {
  const nlohmann::json parsed = nlohmann::json::parse(json, nullptr, false);
  // Non-array JSON fails. Items that are not objects are skipped, as are items whose "soft" names
  // another app; an absent or empty "soft" applies to every app. notices is replaced only on
  // success.
  if (!parsed.is_array()) return false;
  std::vector<TTextNotice> read;
  for (const nlohmann::json& item : parsed) {
    if (!item.is_object()) continue;
    const std::string soft = TextField(item, "soft");
    if (!soft.empty() && soft != appKey) continue;
    read.push_back({TextField(item, "msg"), TextField(item, "url"), TextField(item, "hint")});
  }
  notices = std::move(read);
  return true;
}

std::vector<TPictureNotice> ParsePictureList(std::string_view text) {
  std::size_t lines = 0;
  // Non-blank lines are counted at four per picture (image, text, url, staytime), so 9 lines give
  // pictures 1 and 2; a number without an image is skipped but its position is still used.
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    if (!TrimBlanks(text.substr(start, end - start)).empty()) ++lines;
    start = end + 1;
  }
  const auto values = KeyValues(text);
  const auto value = [&values](std::size_t n, const char* field) {
    const auto found = values.find("ad" + std::to_string(n) + "." + field);
    return found == values.end() ? std::string() : found->second;
  };
  std::vector<TPictureNotice> entries;
  for (std::size_t n = 1; n <= lines / 4; ++n) {
    TPictureNotice entry;
    entry.image = value(n, "image");
    if (entry.image.empty()) continue;
    // Lower-casing makes the scheme test case-insensitive; it also lower-cases the local file
    // name.
    std::transform(entry.image.begin(), entry.image.end(), entry.image.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const bool remote = entry.image.find("http://") != std::string::npos ||
                        entry.image.find("https://") != std::string::npos;
    // Pictures are stored by their file name (the list keeps no folders).
    entry.name = remote ? "~ad" + std::to_string(n) + ".jpg" : std::filesystem::path(entry.image).filename().string();
    entry.text = value(n, "text");
    entry.url = value(n, "url");
    int32_t stay = 0;
    // The stay time is 2 when it is missing or not an int32.
    entry.stayTime = ToInt32(value(n, "staytime"), stay) ? stay : 2;
    entries.push_back(std::move(entry));
  }
  return entries;
}

std::string PictureListText(const std::vector<TPictureNotice>& entries) {
  std::string text;
  // Each entry writes four CRLF lines, renumbered from 1 by position with the name cut to its file
  // name, so ParsePictureList counts the same number of entries.
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const std::string n = "ad" + std::to_string(i + 1);
    const std::string name = std::filesystem::path(entries[i].name).filename().string();
    text += n + ".image=" + name + "\r\n" + n + ".text=" + entries[i].text + "\r\n" + n + ".url=" + entries[i].url +
            "\r\n" + n + ".staytime=" + std::to_string(entries[i].stayTime) + "\r\n";
  }
  return text;
}

bool OpenableLink(const std::string& url) {
  const std::size_t scheme = url.find("://");
  if (scheme == std::string::npos) return false;
  std::string lower = url.substr(0, scheme);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  const std::size_t hostEnd = url.find_first_of("/?#", scheme + 3);
  const std::string host = url.substr(scheme + 3, hostEnd == std::string::npos ? std::string::npos : hostEnd - scheme - 3);
  return (lower == "http" || lower == "https") && !host.empty() &&
         host.find_first_of(" \t\r\n\"'<>\\") == std::string::npos;
}

std::vector<TPictureNotice> RefreshPictures(const TFeedAccess& feed, TDBIniFile& store) {
  // The stored list from "ad"/"ad.dat" is returned when no server is set, when the answer fails or
  // when it lists no pictures.
  const auto stored = [&store] { return ParsePictureList(store.ReadString("ad", "ad.dat", "")); };
  if (feed.baseAddress.empty()) return stored();
  TNetOptions options = feed.options;
  options.maxBytes = 64 << 10;
  const TFetchAnswer answer = Get(
      JoinUrl(feed.baseAddress, std::string("data/ad/softad.asp?softid=") + kSoftId + "&ver=" + kAppVersion), options);
  std::vector<TPictureNotice> entries = answer.ok ? ParsePictureList(answer.body) : std::vector<TPictureNotice>{};
  if (entries.empty()) return stored();
  options.maxBytes = kMaxPicture;
  bool all = true;
  for (TPictureNotice& entry : entries) {
    // An image holding "://" is fetched as is; otherwise it is joined to the base address.
    const std::string url = entry.image.find("://") != std::string::npos ? entry.image : JoinUrl(feed.baseAddress, entry.image);
    const TFetchAnswer picture = Get(url, options);
    // all comes last so every picture is still fetched and stored after one fails.
    all = picture.ok && !picture.body.empty() && StorePicture(store, "ad", entry.name, picture.body) && all;
  }
  // The list text is saved only when every picture was stored, so a partial refresh keeps the
  // previous list while the fresh entries are still returned.
  if (all) store.WriteString("ad", "ad.dat", PictureListText(entries));
  return entries;
}

}  // namespace pd::net
