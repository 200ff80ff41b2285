#include "data/DbIni.h"

// sqlite3_key is declared only for builds with a page codec, which SQLCipher is.
#define SQLITE_HAS_CODEC 1
#include <sqlcipher/sqlite3.h>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <utility>

#include <nlohmann/json.hpp>

#include "base/ProgramHome.h"
#include "base/Sha1.h"

// Text is stored as the program holds it: UTF-8. The table always held UTF-8
// (older versions converted from and to GBK on every access), so older stores
// read the same without any conversion here.

namespace pd {

namespace fs = std::filesystem;

namespace {

constexpr int kBusyTimeoutMs = 5000;  // how long a reader or writer waits for another process
constexpr std::size_t kKeyLength = 30;

// ---- SQLite helpers ----

// Waits up to kBusyTimeoutMs for another connection's lock. SQLite's own
// timeout backs off to 100 ms between looks and so keeps losing to a connection
// that writes steadily; looking every millisecond gives a waiting writer a fair chance.
int WaitWhileBusy(void*, int count) {
  thread_local std::chrono::steady_clock::time_point start;
  const auto now = std::chrono::steady_clock::now();
  if (count == 0) start = now;
  if (now - start >= std::chrono::milliseconds(kBusyTimeoutMs)) return 0;
  sqlite3_sleep(1);
  return 1;
}

// Runs fixed SQL text only: every value goes through Statement and its bindings.
int Exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

class Statement {
 public:
  Statement(sqlite3* db, const char* sql) { rc_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  Statement& Bind(int index, std::string_view text) {
    if (rc_ == SQLITE_OK)
      rc_ = sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    return *this;
  }
  // SQLITE_ROW, SQLITE_DONE, or the error of preparing, binding or stepping.
  int Step() { return rc_ == SQLITE_OK ? sqlite3_step(stmt_) : rc_; }
  std::string Text(int column) const {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    return text == nullptr ? std::string() : std::string(text, sqlite3_column_bytes(stmt_, column));
  }

 private:
  sqlite3_stmt* stmt_ = nullptr;
  int rc_;
};

// Statements that belong together; rolled back unless committed.
class Transaction {
 public:
  explicit Transaction(sqlite3* db) : db_(db) {
    // IMMEDIATE takes the write lock up front, so a read-then-write cannot be overtaken by another process.
    begun_ = Exec(db_, "BEGIN IMMEDIATE") == SQLITE_OK;
  }
  ~Transaction() {
    if (begun_ && sqlite3_get_autocommit(db_) == 0) Exec(db_, "ROLLBACK");
  }
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;

  bool Begun() const { return begun_; }
  bool Commit() { return Exec(db_, "COMMIT") == SQLITE_OK; }

 private:
  sqlite3* db_;
  bool begun_;
};

enum class Cipher { None, Ours, LibraryDefault };

// Opens the file and proves it readable with the first read: a wrong key or a
// file that is no database fails here with SQLITE_NOTADB.
sqlite3* OpenChecked(const std::string& path, int flags, Cipher cipher, const std::string& key, int& rc,
                     std::string& error) {
  sqlite3* db = nullptr;
  rc = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
  if (rc == SQLITE_OK) {
    sqlite3_busy_handler(db, WaitWhileBusy, nullptr);
    if (cipher != Cipher::None) rc = sqlite3_key(db, key.data(), static_cast<int>(key.size()));
    // SQLCipher 3 ignores cipher_compatibility; later versions then keep reading
    // and writing this same format.
    if (rc == SQLITE_OK && cipher == Cipher::Ours)
      rc = Exec(db,
                "PRAGMA cipher_compatibility = 3; PRAGMA cipher_page_size = 4096; "
                "PRAGMA page_size = 4096; PRAGMA cache_size = 10000;");
    if (rc == SQLITE_OK) rc = Exec(db, "SELECT count(*) FROM sqlite_master");
  }
  if (rc != SQLITE_OK) {
    error = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    sqlite3_close(db);
    return nullptr;
  }
  return db;
}

bool CreateSchema(sqlite3* db, std::string& error) {
  Transaction transaction(db);
  if (transaction.Begun() &&
      Exec(db,
           "CREATE TABLE IF NOT EXISTS Ini (id INTEGER PRIMARY KEY, Name TEXT, Section TEXT, Ident TEXT, Value TEXT);"
           "CREATE UNIQUE INDEX IF NOT EXISTS \"key\" ON Ini (Name, Section, Ident);") == SQLITE_OK &&
      transaction.Commit())
    return true;
  error = sqlite3_errmsg(db);
  return false;
}

// ---- the older file ----

// Serialises the conversion and creation of one store across processes; the
// lock goes with the descriptor, also when a process dies.
class LockFile {
 public:
  explicit LockFile(const std::string& path) {
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd_ < 0) {
      error_ = std::strerror(errno);
      return;
    }
    while (::flock(fd_, LOCK_EX) != 0) {
      if (errno == EINTR) continue;
      error_ = std::strerror(errno);
      ::close(fd_);
      fd_ = -1;
      return;
    }
  }
  ~LockFile() {
    if (fd_ >= 0) ::close(fd_);
  }
  LockFile(const LockFile&) = delete;
  LockFile& operator=(const LockFile&) = delete;

  bool Locked() const { return fd_ >= 0; }
  const std::string& Error() const { return error_; }

 private:
  int fd_ = -1;
  std::string error_;
};

// A new empty file with a unique name beginning with base; empty on failure.
std::string MakeTempFile(const std::string& base) {
  std::string pattern = base + "XXXXXX";
  const int fd = ::mkstemp(pattern.data());
  if (fd < 0) return {};
  ::close(fd);
  return pattern;
}

void RemoveDatabaseFiles(const std::string& path) {
  std::error_code ignored;
  for (const char* suffix : {"", "-journal", "-wal", "-shm"}) fs::remove(path + suffix, ignored);
}

bool SyncFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool synced = ::fsync(fd) == 0;
  ::close(fd);
  return synced;
}

// Encrypts a copy of an older store into `target` under the key. The older file
// is a plain SQLite database or one under the same key; its copy is opened so
// the original is never written, not even by a journal roll-back.
bool ExportEncrypted(const std::string& copy, const std::string& target, const std::string& key,
                     std::string& error) {
  sqlite3* db = nullptr;
  int rc = SQLITE_OK;
  for (Cipher cipher : {Cipher::None, Cipher::Ours, Cipher::LibraryDefault}) {
    db = OpenChecked(copy, SQLITE_OPEN_READWRITE, cipher, key, rc, error);
    if (db != nullptr) break;
  }
  if (db == nullptr) return false;

  {
    // Finalized before the connection closes: a statement still open keeps
    // sqlite3_close from closing it, and the connection would leak.
    Statement attach(db, "ATTACH DATABASE ?1 AS fresh KEY ?2");
    rc = attach.Bind(1, target).Bind(2, key).Step();
  }
  bool ok = rc == SQLITE_DONE &&
            Exec(db,
                 "PRAGMA fresh.cipher_compatibility = 3; PRAGMA fresh.cipher_page_size = 4096; "
                 "SELECT sqlcipher_export('fresh');") == SQLITE_OK;
  if (!ok) error = sqlite3_errmsg(db);
  if (rc == SQLITE_DONE) Exec(db, "DETACH DATABASE fresh");
  if (sqlite3_close(db) != SQLITE_OK) {
    error = "the older settings store could not be closed";
    ok = false;
  }
  return ok;
}

// Copies the older file beside the target, encrypts the copy into another
// temporary file and renames that into place, so the target either does not
// exist or is complete.
bool MigrateOldStore(const std::string& oldPath, const std::string& target, const std::string& key,
                     std::string& error) {
  const std::string copy = MakeTempFile(target + ".old-");
  const std::string fresh = copy.empty() ? std::string() : MakeTempFile(target + ".new-");
  bool ok = !fresh.empty();
  if (!ok) error = std::strerror(errno);
  std::error_code ec;
  if (ok && !fs::copy_file(oldPath, copy, fs::copy_options::overwrite_existing, ec)) {
    error = ec.message();
    ok = false;
  }
  ok = ok && ExportEncrypted(copy, fresh, key, error);
  if (ok && (!SyncFile(fresh) || std::rename(fresh.c_str(), target.c_str()) != 0)) {
    error = std::strerror(errno);
    ok = false;
  }
  if (!copy.empty()) RemoveDatabaseFiles(copy);
  if (!fresh.empty() && !ok) RemoveDatabaseFiles(fresh);
  return ok;
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ') text.remove_prefix(1);
  while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ') text.remove_suffix(1);
  return text;
}

// Decimal number with optional sign and spaces around; from_chars alone refuses "+".
template <typename Number>
bool ParseNumber(std::string_view text, Number& value) {
  text = Trim(text);
  if (text.size() > 1 && text.front() == '+' && text[1] != '-') text.remove_prefix(1);
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return !text.empty() && error == std::errc() && end == text.data() + text.size();
}

bool IsJpeg(std::string_view bytes) { return bytes.size() >= 3 && bytes.substr(0, 3) == "\xFF\xD8\xFF"; }

constexpr char kBase64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int Base64Value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

}  // namespace

std::string DeriveStoreKey(std::string_view passPhrase) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  for (std::uint8_t byte : base::Sha1(passPhrase)) {
    hex += kHex[byte >> 4];
    hex += kHex[byte & 0x0F];
  }
  return hex.substr(0, kKeyLength);
}

// ---- TDbIni ----

TDbIni::TDbIni(const std::string& fileName, const std::string& passPhrase) : fileName_(fileName + ".v1") {
  const std::string key = DeriveStoreKey(passPhrase);
  std::error_code ec;
  std::string migrationNote;
  std::optional<LockFile> lock;  // held until the store exists with its tables
  if (!fs::exists(fileName_, ec)) {
    // Another instance may be converting or creating this store: wait for it, then look again.
    lock.emplace(fileName + ".lock");
    if (!lock->Locked()) {
      lastError_ = "对不起，设置数据库“" + fileName_ + "”无法加锁：" + lock->Error();
      return;
    }
    std::string error;
    if (!fs::exists(fileName_, ec) && fs::exists(fileName, ec) && !MigrateOldStore(fileName, fileName_, key, error))
      migrationNote = "对不起，旧设置数据库“" + fileName + "”无法转换（" + error + "），已新建空的设置数据库。";
  }

  int rc = SQLITE_OK;
  std::string error;
  db_ = OpenChecked(fileName_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, Cipher::Ours, key, rc, error);
  if (db_ == nullptr) {
    lastError_ = rc == SQLITE_NOTADB
                     ? "对不起，设置数据库“" + fileName_ + "”打不开：口令不对，或者它不是设置数据库。"
                     : "对不起，设置数据库“" + fileName_ + "”打不开：" + error;
    return;
  }
  if (!CreateSchema(db_, error)) {
    lastError_ = "对不起，设置数据库“" + fileName_ + "”无法建表：" + error;
    sqlite3_close(db_);
    db_ = nullptr;
    return;
  }
  lastError_ = migrationNote;
}

TDbIni::~TDbIni() { sqlite3_close(db_); }

bool TDbIni::IsOpen() const {
  std::lock_guard lock(mutex_);
  return db_ != nullptr;
}

std::string TDbIni::LastError() const {
  std::lock_guard lock(mutex_);
  return lastError_;
}

std::unique_ptr<TDBIniFile> TDbIni::GetIniFile(const std::string& name) {
  const std::size_t slash = name.find_last_of("/\\");
  return std::unique_ptr<TDBIniFile>(new TDBIniFile(*this, slash == std::string::npos ? name : name.substr(slash + 1)));
}

long long TDbIni::TotalChanges() const {
  std::lock_guard lock(mutex_);
  return db_ == nullptr ? 0 : sqlite3_total_changes(db_);
}

// ---- TDBIniFile ----
// Every operation holds the owner's mutex for its whole run: the connection is
// shared, and a transaction must not take in another thread's statements.

namespace {

std::string Failure(sqlite3* db, const std::string& fileName, const char* what) {
  return "对不起，设置数据库“" + fileName + "”" + what + "失败：" + sqlite3_errmsg(db);
}

}  // namespace

sqlite3* TDBIniFile::Connection() const {
  lastError_.clear();
  if (owner_.db_ == nullptr)
    lastError_ = owner_.lastError_.empty() ? "对不起，设置数据库“" + owner_.fileName_ + "”没有打开！" : owner_.lastError_;
  return owner_.db_;
}

std::string TDBIniFile::ReadString(const std::string& section, const std::string& ident,
                                   const std::string& defaultValue) const {
  std::lock_guard lock(owner_.mutex_);
  sqlite3* db = Connection();
  if (db == nullptr) return defaultValue;
  Statement select(db, "SELECT Value FROM Ini WHERE Name = ?1 AND Section = ?2 AND Ident = ?3");
  const int rc = select.Bind(1, name_).Bind(2, section).Bind(3, ident).Step();
  if (rc == SQLITE_ROW) return select.Text(0);
  if (rc != SQLITE_DONE) lastError_ = Failure(db, owner_.fileName_, "读取");
  return defaultValue;
}

bool TDBIniFile::WriteString(const std::string& section, const std::string& ident, const std::string& value) {
  std::lock_guard lock(owner_.mutex_);
  sqlite3* db = Connection();
  if (db == nullptr) return false;
  Transaction transaction(db);
  if (!transaction.Begun()) {
    lastError_ = Failure(db, owner_.fileName_, "写入");
    return false;
  }
  Statement select(db, "SELECT Value FROM Ini WHERE Name = ?1 AND Section = ?2 AND Ident = ?3");
  int rc = select.Bind(1, name_).Bind(2, section).Bind(3, ident).Step();
  if (rc == SQLITE_ROW && select.Text(0) == value) return true;  // equal: nothing to write
  if (rc == SQLITE_ROW) {
    Statement update(db, "UPDATE Ini SET Value = ?4 WHERE Name = ?1 AND Section = ?2 AND Ident = ?3");
    rc = update.Bind(1, name_).Bind(2, section).Bind(3, ident).Bind(4, value).Step();
  } else if (rc == SQLITE_DONE) {
    Statement insert(db, "INSERT INTO Ini (Name, Section, Ident, Value) VALUES (?1, ?2, ?3, ?4)");
    rc = insert.Bind(1, name_).Bind(2, section).Bind(3, ident).Bind(4, value).Step();
  }
  if (rc != SQLITE_DONE || !transaction.Commit()) {
    lastError_ = Failure(db, owner_.fileName_, "写入");
    return false;
  }
  return true;
}

int TDBIniFile::ReadInteger(const std::string& section, const std::string& ident, int defaultValue) const {
  int value = 0;
  return ParseNumber(ReadString(section, ident, ""), value) ? value : defaultValue;
}

bool TDBIniFile::WriteInteger(const std::string& section, const std::string& ident, int value) {
  return WriteString(section, ident, std::to_string(value));
}

bool TDBIniFile::ReadBool(const std::string& section, const std::string& ident, bool defaultValue) const {
  const std::string value = ReadString(section, ident, "");
  const std::string_view trimmed = Trim(value);
  if (trimmed == "1") return true;
  if (trimmed == "0") return false;
  return defaultValue;
}

bool TDBIniFile::WriteBool(const std::string& section, const std::string& ident, bool value) {
  return WriteString(section, ident, value ? "1" : "0");
}

double TDBIniFile::ReadFloat(const std::string& section, const std::string& ident, double defaultValue) const {
  double value = 0;
  return ParseNumber(ReadString(section, ident, ""), value) ? value : defaultValue;
}

bool TDBIniFile::WriteFloat(const std::string& section, const std::string& ident, double value) {
  char buffer[64];
  // Shortest text that reads back as the same double, with "." in every locale.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return WriteString(section, ident, std::string(buffer, result.ptr));
}

namespace {

// Every row's text appended to out, or nothing when the query fails on the way.
template <typename RowText>
bool AppendRows(Statement& select, std::vector<std::string>& out, RowText rowText) {
  std::vector<std::string> found;
  int rc;
  while ((rc = select.Step()) == SQLITE_ROW) found.push_back(rowText());
  if (rc != SQLITE_DONE) return false;
  out.insert(out.end(), found.begin(), found.end());
  return true;
}

}  // namespace

bool TDBIniFile::ReadSection(const std::string& section, std::vector<std::string>& idents) const {
  std::lock_guard lock(owner_.mutex_);
  sqlite3* db = Connection();
  if (db == nullptr) return false;
  Statement select(db, "SELECT Ident FROM Ini WHERE Name = ?1 AND Section = ?2 ORDER BY id");
  select.Bind(1, name_).Bind(2, section);
  if (!AppendRows(select, idents, [&select] { return select.Text(0); })) {
    lastError_ = Failure(db, owner_.fileName_, "读取");
    return false;
  }
  return true;
}

bool TDBIniFile::ReadSections(std::vector<std::string>& sections) const {
  std::lock_guard lock(owner_.mutex_);
  sqlite3* db = Connection();
  if (db == nullptr) return false;
  // Each section once, in the order of its first row.
  Statement select(db, "SELECT Section FROM Ini WHERE Name = ?1 GROUP BY Section ORDER BY min(id)");
  select.Bind(1, name_);
  if (!AppendRows(select, sections, [&select] { return select.Text(0); })) {
    lastError_ = Failure(db, owner_.fileName_, "读取");
    return false;
  }
  return true;
}

bool TDBIniFile::ReadSectionValues(const std::string& section, std::vector<std::string>& lines) const {
  std::lock_guard lock(owner_.mutex_);
  sqlite3* db = Connection();
  if (db == nullptr) return false;
  Statement select(db, "SELECT Ident, Value FROM Ini WHERE Name = ?1 AND Section = ?2 ORDER BY id");
  select.Bind(1, name_).Bind(2, section);
  if (!AppendRows(select, lines, [&select] { return select.Text(0) + "=" + select.Text(1); })) {
    lastError_ = Failure(db, owner_.fileName_, "读取");
    return false;
  }
  return true;
}

bool TDBIniFile::EraseSection(const std::string& section) {
  std::lock_guard lock(owner_.mutex_);
  sqlite3* db = Connection();
  if (db == nullptr) return false;
  Statement erase(db, "DELETE FROM Ini WHERE Name = ?1 AND Section = ?2");
  if (erase.Bind(1, name_).Bind(2, section).Step() != SQLITE_DONE) {
    lastError_ = Failure(db, owner_.fileName_, "删除");
    return false;
  }
  return true;
}

bool TDBIniFile::DeleteKey(const std::string& section, const std::string& ident) {
  std::lock_guard lock(owner_.mutex_);
  sqlite3* db = Connection();
  if (db == nullptr) return false;
  Statement erase(db, "DELETE FROM Ini WHERE Name = ?1 AND Section = ?2 AND Ident = ?3");
  if (erase.Bind(1, name_).Bind(2, section).Bind(3, ident).Step() != SQLITE_DONE) {
    lastError_ = Failure(db, owner_.fileName_, "删除");
    return false;
  }
  return true;
}

std::string TDBIniFile::LastError() const {
  std::lock_guard lock(owner_.mutex_);
  return lastError_;
}

// ---- TKvDB ----

TKvDB::TKvDB(const std::string& passPhrase) : db_(base::Path("kv.cfg"), passPhrase) {}

TDBIniFile& TKvDB::GetSysIni() {
  std::lock_guard lock(sysMutex_);
  if (!sys_) sys_ = db_.GetIniFile("sys");
  return *sys_;
}

// ---- values stored as text ----

std::string EncodeBase64(std::string_view bytes) {
  std::string text;
  text.reserve((bytes.size() + 2) / 3 * 4 * 78 / 76 + 4);
  std::size_t lineLength = 0;
  auto put = [&](char c) {
    if (lineLength == 76) {
      text += "\r\n";
      lineLength = 0;
    }
    text += c;
    ++lineLength;
  };
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    const std::size_t left = bytes.size() - i;
    std::uint32_t group = std::uint32_t{static_cast<unsigned char>(bytes[i])} << 16;
    if (left > 1) group |= std::uint32_t{static_cast<unsigned char>(bytes[i + 1])} << 8;
    if (left > 2) group |= static_cast<unsigned char>(bytes[i + 2]);
    put(kBase64Alphabet[(group >> 18) & 63]);
    put(kBase64Alphabet[(group >> 12) & 63]);
    put(left > 1 ? kBase64Alphabet[(group >> 6) & 63] : '=');
    put(left > 2 ? kBase64Alphabet[group & 63] : '=');
  }
  return text;
}

bool DecodeBase64(std::string_view text, std::string& bytes) {
  std::string digits;
  digits.reserve(text.size());
  for (char c : text)
    if (c != '\r' && c != '\n') digits += c;
  if (digits.size() % 4 != 0) return false;

  std::string decoded;
  decoded.reserve(digits.size() / 4 * 3);
  for (std::size_t i = 0; i < digits.size(); i += 4) {
    const bool last = i + 4 == digits.size();
    // "=" only at the end: "xx==" or "xxx=".
    const int padding = !last ? 0 : digits[i + 3] != '=' ? 0 : digits[i + 2] == '=' ? 2 : 1;
    std::uint32_t group = 0;
    for (int j = 0; j < 4; ++j) {
      const int value = j >= 4 - padding ? 0 : Base64Value(digits[i + j]);
      if (value < 0) return false;
      group = (group << 6) | static_cast<std::uint32_t>(value);
    }
    decoded += static_cast<char>(group >> 16);
    if (padding < 2) decoded += static_cast<char>((group >> 8) & 0xFF);
    if (padding < 1) decoded += static_cast<char>(group & 0xFF);
  }
  bytes = std::move(decoded);
  return true;
}

nlohmann::json ReadJsonValue(const TDBIniFile& store, const std::string& section, const std::string& ident,
                             const nlohmann::json& defaultValue) {
  const std::string text = store.ReadString(section, ident, "");
  if (text.empty()) return defaultValue;
  nlohmann::json value = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (value.is_discarded() || value.is_null()) return defaultValue;
  return value;
}

bool WriteJsonValue(TDBIniFile& store, const std::string& section, const std::string& ident,
                    const nlohmann::json& value) {
  // Broken UTF-8 inside a string must not throw: it is written as U+FFFD.
  return store.WriteString(section, ident, value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

bool StorePicture(TDBIniFile& store, const std::string& section, const std::string& ident,
                  std::string_view jpegBytes) {
  if (!IsJpeg(jpegBytes)) return false;
  return store.WriteString(section, ident, EncodeBase64(jpegBytes));
}

bool LoadStoredPicture(const TDBIniFile& store, const std::string& section, const std::string& ident,
                       std::string& jpegBytes) {
  // Callers show a picture or their own message; an out-of-memory on a huge value is just "no picture".
  try {
    const std::string text = store.ReadString(section, ident, "");
    std::string bytes;
    if (text.empty() || !DecodeBase64(text, bytes) || !IsJpeg(bytes)) return false;
    jpegBytes = std::move(bytes);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace pd
