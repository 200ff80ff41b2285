/*
 * Client side of the cloud bet store. UploadBets packs the text into a one-entry 7z held in memory
 * and posts it with the form fields and the archive's SHA-1. QueryBets posts mobile and key and
 * keeps the entries of one lot. FetchBets downloads one entry, which UnpackBets accepts only as a
 * single plain file under kMaxCloudText. Each network call first requires a non-empty base
 * address, and InstallationId supplies the persistent id used in the upload path.
 */
#include "net/unt_CloudBets.h"

#include <archive.h>
#include <archive_entry.h>
#include <sodium.h>

#include <ctime>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "base/Sha1.h"

namespace pd::net {

namespace {

// A string is returned as is and an integer as decimal text; a missing key or any other type gives
// an empty string.
std::string TextOf(const nlohmann::json& object, const char* name) {
  const auto found = object.find(name);
  if (found == object.end()) return {};
  if (found->is_string()) return found->get<std::string>();
  if (found->is_number_integer()) return std::to_string(found->get<long long>());
  return {};
}

bool CheckAccess(const TFeedAccess& feed, std::string& message) {
  if (!feed.baseAddress.empty()) return true;
  message = kNoServerMessage;
  return false;
}

}  // namespace

std::string Sha1Hex(std::string_view bytes) { return base::Sha1Hex(bytes); }

// Reuses a stored id only when it is exactly 16 lowercase hex digits; otherwise 8 random bytes
// become a new one, which is stored.
std::string InstallationId(TDBIniFile& user) {
  std::string id = user.ReadString("sys", "InstallId", "");
  if (id.size() == 16 && id.find_first_not_of("0123456789abcdef") == std::string::npos) return id;
  unsigned char random[8];
  randombytes_buf(random, sizeof random);
  static const char digits[] = "0123456789abcdef";
  id.clear();
  // High nibble first: byte 0xA3 adds 'a' then '3'.
  for (const unsigned char byte : random) {
    id += digits[byte >> 4];
    id += digits[byte & 15];
  }
  user.WriteString("sys", "InstallId", id);
  return id;
}

bool PackBets(const std::string& name, std::string_view text, std::string& archive, std::string& message) {
  archive.clear();
  struct archive* writer = archive_write_new();
  archive_write_set_format_7zip(writer);
  archive_write_set_options(writer, "7zip:compression-level=5");
  // Written through a callback into a growing string.
  std::string out;
  // Appends every block libarchive emits to the string passed as client data (out) and reports it
  // all as written.
  const auto write = [](struct archive*, void* data, const void* bytes, std::size_t size) -> la_ssize_t {
    static_cast<std::string*>(data)->append(static_cast<const char*>(bytes), size);
    return static_cast<la_ssize_t>(size);
  };
  // The output ends at the archive's last byte rather than being padded out to a full block.
  archive_write_set_bytes_in_last_block(writer, 1);
  bool ok = archive_write_open2(writer, &out, nullptr, write, nullptr, nullptr) == ARCHIVE_OK;
  if (ok) {
    archive_entry* entry = archive_entry_new();
    // The 7-Zip writer turns names into UTF-16 through the locale, which may
    // know nothing but ASCII: the name inside is kept to ASCII.
    std::string inside;
    // Drops non-ASCII bytes and path separators, so a name of Chinese letters followed by _1.txt
    // is stored inside as _1.txt.
    for (const char c : name)
      if (static_cast<unsigned char>(c) < 0x80 && c != '/' && c != '\\') inside += c;
    // An empty or dot-led name is prefixed: .txt becomes bets.txt, an empty one becomes bets.
    if (inside.empty() || inside.front() == '.') inside = "bets" + inside;
    archive_entry_set_pathname(entry, inside.c_str());
    archive_entry_set_filetype(entry, AE_IFREG);
    archive_entry_set_perm(entry, 0644);
    archive_entry_set_size(entry, static_cast<la_int64_t>(text.size()));
    const std::time_t now = std::time(nullptr);
    archive_entry_set_mtime(entry, now, 0);
    archive_entry_set_ctime(entry, now, 0);
    // Empty text writes only the header, since the declared size is 0.
    ok = archive_write_header(writer, entry) == ARCHIVE_OK &&
         (text.empty() || archive_write_data(writer, text.data(), text.size()) == static_cast<la_ssize_t>(text.size()));
    archive_entry_free(entry);
  }
  // Close runs even after a failed header or write, and its result is combined with the earlier
  // one.
  ok = archive_write_close(writer) == ARCHIVE_OK && ok;
  if (!ok) message = std::string("对不起，号码文件压缩失败：") + (archive_error_string(writer) ? archive_error_string(writer) : "");
  archive_write_free(writer);
  // archive is filled only on success; on failure it stays empty.
  if (ok) archive = std::move(out);
  return ok;
}

// Accepts exactly one regular file with a plain name.
bool UnpackBets(std::string_view archive, std::string& text, std::string& message) {
  text.clear();
  struct archive* reader = archive_read_new();
  archive_read_support_format_7zip(reader);
  archive_read_support_filter_all(reader);
  bool ok = archive_read_open_memory(reader, archive.data(), archive.size()) == ARCHIVE_OK;
  int files = 0;
  archive_entry* entry = nullptr;
  while (ok) {
    const int header = archive_read_next_header(reader, &entry);
    if (header == ARCHIVE_EOF) break;
    // A warning (a name the locale cannot spell) still gives the entry.
    if (header != ARCHIVE_OK && header != ARCHIVE_WARN) {
      ok = false;
      break;
    }
    // Directory entries are skipped and not counted.
    if (archive_entry_filetype(entry) == AE_IFDIR) continue;
    // A name the locale cannot spell (a warning) is no path either: the
    // text is read into memory and the name never used.
    const char* raw = archive_entry_pathname_utf8(entry);
    if (raw == nullptr) raw = archive_entry_pathname(entry);
    const std::string name = raw != nullptr ? raw : "";
    // An entry with no name at all is still accepted when libarchive only warned about it.
    const bool named = raw != nullptr || header == ARCHIVE_WARN;
    // Rejects a second file, a non-regular entry, an unnamed one, or a name with a separator or
    // equal to '..', and quotes the name in the message.
    if (++files > 1 || archive_entry_filetype(entry) != AE_IFREG || !named ||
        name.find_first_of("/\\") != std::string::npos || name == "..") {
      message = "对不起，号码文件中有不应有的内容，已拒绝：" + name;
      archive_read_free(reader);
      text.clear();
      return false;
    }
    char buffer[65536];
    la_ssize_t n = 0;
    while ((n = archive_read_data(reader, buffer, sizeof buffer)) > 0) {
      text.append(buffer, static_cast<std::size_t>(n));
      // The size limit is checked after each chunk of up to 64 KiB, so the text never grows more
      // than one chunk past it.
      if (static_cast<std::int64_t>(text.size()) > kMaxCloudText) {
        message = "对不起，号码文件过大，已拒绝！";
        archive_read_free(reader);
        text.clear();
        return false;
      }
    }
    if (n < 0) ok = false;
  }
  // The error text is copied before archive_read_free releases it.
  const std::string reason = archive_error_string(reader) != nullptr ? archive_error_string(reader) : "";
  archive_read_free(reader);
  if (!ok) {
    message = std::string(kCloudFetchFailed) + (reason.empty() ? "" : "\r\n" + reason);
    text.clear();
    return false;
  }
  // An archive holding only directories, or nothing, fails with kCloudEmpty.
  if (files == 0) {
    message = kCloudEmpty;
    return false;
  }
  return true;
}

bool UploadBets(const TFeedAccess& feed, const std::string& installation, const TCloudUpload& upload,
                std::string& shown, std::string& message) {
  shown.clear();
  message.clear();
  if (!CheckAccess(feed, message)) return false;
  // The multipart file name swaps the extension: bets.txt is sent as bets.7z.
  const std::string archiveName = std::filesystem::path(upload.fileName).replace_extension(".7z").string();
  std::string archive;
  if (!PackBets(upload.fileName, upload.text, archive, message)) return false;
  // ext is always an empty JSON object, and hash is the SHA-1 hex of the packed bytes.
  const std::vector<TFormField> fields = {
      {"lot", upload.lot, "", ""},
      {"mobile", upload.mobile, "", ""},
      {"key", upload.key, "", ""},
      {"issue", upload.issue, "", ""},
      {"note", upload.note, "", ""},
      {"count", std::to_string(upload.count), "", ""},
      {"money", std::to_string(upload.money), "", ""},
      {"ext", "{}", "", ""},
      {"hash", Sha1Hex(archive), "", ""},
      {"file", archive, archiveName, "application/x-zip-compressed"},
  };
  const TFetchAnswer answer = PostForm(JoinUrl(feed.baseAddress, "code/uploader/" + installation), fields, feed.options);
  // No answer and no body: returns false with message left empty.
  if (!answer.ok && answer.body.empty()) return false;
  // A failed request with a body parses as empty text, giving a discarded value rather than an
  // object, so it also returns false.
  const nlohmann::json parsed = nlohmann::json::parse(answer.ok ? answer.body : std::string(), nullptr, false);
  if (!parsed.is_object()) return false;
  if (parsed.contains("error")) {
    const nlohmann::json& error = parsed["error"];
    message = error.is_object() ? TextOf(error, "message") : std::string();
    if (message.empty()) message = "对不起，号码保存失败！";
    return false;
  }
  const std::string result = TextOf(parsed, "result");
  // A result of "ok" shows kCloudSaved; any other result text is shown as is.
  shown = result == "ok" ? std::string(kCloudSaved) : result;
  return true;
}

// Turns a stamp of at least 19 characters into its first 10, a space, and characters 11 to 18, so
// a date-time with a 'T' separator reads with a space. Shorter stamps pass unchanged.
std::string TCloudEntry::Time() const {
  if (update.size() < 19) return update;
  return update.substr(0, 10) + " " + update.substr(11, 8);
}

bool QueryBets(const TFeedAccess& feed, const std::string& mobile, const std::string& key, const std::string& lot,
               std::vector<TCloudEntry>& entries, std::string& message) {
  entries.clear();
  if (!CheckAccess(feed, message)) return false;
  TNetOptions options = feed.options;
  // The query answer is capped at 4 MiB (4 << 20 bytes).
  options.maxBytes = 4 << 20;
  const TFetchAnswer answer =
      PostForm(JoinUrl(feed.baseAddress, "code/q"), {{"mobile", mobile, "", ""}, {"key", key, "", ""}}, options);
  const nlohmann::json parsed = nlohmann::json::parse(answer.ok ? answer.body : std::string(), nullptr, false);
  if (!parsed.is_object()) {
    message = kCloudQueryFailed;
    return false;
  }
  const auto result = parsed.find("result");
  // A missing or null result means the number keeps nothing; an empty array succeeds with no
  // entries.
  if (result == parsed.end() || result->is_null()) {
    message = kCloudNotFound;
    return false;
  }
  if (!result->is_array()) {
    message = kCloudQueryFailed;
    return false;
  }
  for (const nlohmann::json& item : *result) {
    if (!item.is_object()) continue;
    const nlohmann::json meta = item.contains("meta") && item["meta"].is_object() ? item["meta"] : nlohmann::json::object();
    TCloudEntry entry;
    entry.id = TextOf(item, "id");
    entry.update = TextOf(item, "update");
    entry.lot = TextOf(meta, "lot");
    entry.issue = TextOf(meta, "issue");
    entry.filename = TextOf(meta, "filename");
    entry.note = TextOf(meta, "note");
    const auto count = meta.find("count");
    // The count may be an integer or a numeric string; a non-numeric string gives 0 through atoll.
    if (count != meta.end() && count->is_number_integer()) entry.count = count->get<std::int64_t>();
    else if (count != meta.end() && count->is_string()) entry.count = std::atoll(count->get<std::string>().c_str());
    // Keeps only entries of the requested lot that have an id, the id being needed to fetch them.
    if (entry.lot == lot && !entry.id.empty()) entries.push_back(std::move(entry));
  }
  return true;
}

bool FetchBets(const TFeedAccess& feed, const std::string& mobile, const std::string& key, const std::string& id,
               std::string& text, std::string& message) {
  text.clear();
  if (!CheckAccess(feed, message)) return false;
  // An id names nothing but an entry.
  if (id.empty() || id.find_first_not_of("0123456789abcdefABCDEF-") != std::string::npos) {
    message = kCloudFetchFailed;
    return false;
  }
  const TFetchAnswer answer =
      PostForm(JoinUrl(feed.baseAddress, "code/i/" + id), {{"mobile", mobile, "", ""}, {"key", key, "", ""}},
               feed.options);
  if (!answer.ok) {
    message = kCloudFetchFailed;
    return false;
  }
  return UnpackBets(answer.body, text, message);
}

}  // namespace pd::net
