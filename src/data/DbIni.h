// Settings kept INI-shaped (logical file, section, key, value) inside an
// encrypted SQLite database (SQLCipher). The program-wide store is "kv.cfg" in
// the program home with the logical file "sys"; it keeps pictures as Base64
// text and values as JSON text besides plain keys.
//
// One table Ini(id, Name, Section, Ident, Value) with the unique index "key" on
// (Name, Section, Ident). Lists come back in the order the rows were added.
// The file in use is the given name + ".v1"; a file under the plain name is the
// older format and is converted once, and never changed.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

struct sqlite3;

namespace pd {

class TDBIniFile;

// The database key of a pass phrase: its SHA-1 as 40 lowercase hexadecimal
// digits, of which the first 30 are the key.
std::string DeriveStoreKey(std::string_view passPhrase);

// One settings database and its connection, shared by every TDBIniFile handed
// out; a mutex serialises their use, so they may be used from several threads.
class TDbIni {
 public:
  // Opens fileName + ".v1", converting an older fileName first when only that
  // exists, or creates it. When the database cannot be opened (a wrong pass
  // phrase, for one) IsOpen is false and LastError says why; when an older file
  // could not be converted, the store opens empty and LastError says so.
  TDbIni(const std::string& fileName, const std::string& passPhrase);
  ~TDbIni();
  TDbIni(const TDbIni&) = delete;
  TDbIni& operator=(const TDbIni&) = delete;

  bool IsOpen() const;
  std::string LastError() const;
  // The file in use: the given name + ".v1".
  const std::string& FileName() const { return fileName_; }

  // A logical INI file named by the last component of name ("a/b\sys" -> "sys").
  // It uses this connection and must not outlive this object.
  std::unique_ptr<TDBIniFile> GetIniFile(const std::string& name);

  // Rows inserted, updated or deleted through this connection so far.
  long long TotalChanges() const;

 private:
  friend class TDBIniFile;

  sqlite3* db_ = nullptr;
  mutable std::mutex mutex_;  // guards db_ and lastError_
  std::string fileName_;
  std::string lastError_;
};

// One logical INI file of a TDbIni. Every write reaches the database at once.
// Failed reads give the default and failed writes false; LastError says why
// (a message starting with "对不起，").
class TDBIniFile {
 public:
  const std::string& Name() const { return name_; }

  std::string ReadString(const std::string& section, const std::string& ident,
                         const std::string& defaultValue) const;
  // Inserts the key, or updates it when the stored value differs; an equal
  // value writes nothing.
  bool WriteString(const std::string& section, const std::string& ident, const std::string& value);

  // Decimal with optional sign and spaces around; anything else gives the default.
  int ReadInteger(const std::string& section, const std::string& ident, int defaultValue) const;
  bool WriteInteger(const std::string& section, const std::string& ident, int value);
  // "1" true, "0" false (spaces around ignored); anything else gives the default.
  bool ReadBool(const std::string& section, const std::string& ident, bool defaultValue) const;
  bool WriteBool(const std::string& section, const std::string& ident, bool value);
  // A decimal number with "." whatever the locale; anything else gives the default.
  double ReadFloat(const std::string& section, const std::string& ident, double defaultValue) const;
  bool WriteFloat(const std::string& section, const std::string& ident, double value);

  // Append the section's key names / the sections / "Ident=Value" lines.
  bool ReadSection(const std::string& section, std::vector<std::string>& idents) const;
  bool ReadSections(std::vector<std::string>& sections) const;
  bool ReadSectionValues(const std::string& section, std::vector<std::string>& lines) const;

  bool EraseSection(const std::string& section);
  bool DeleteKey(const std::string& section, const std::string& ident);
  // Nothing to do: every write is already in the database.
  void UpdateFile() {}

  std::string LastError() const;

 private:
  friend class TDbIni;
  TDBIniFile(TDbIni& owner, std::string name) : owner_(owner), name_(std::move(name)) {}
  // The owner's connection, or null with the reason in lastError_; the owner's mutex is held.
  sqlite3* Connection() const;

  TDbIni& owner_;
  std::string name_;
  mutable std::string lastError_;  // guarded by the owner's mutex
};

// The program-wide settings database "kv.cfg" in the program home.
class TKvDB {
 public:
  // The program home must be set (pd::base::SetProgramHome / PrepareProgramHome).
  explicit TKvDB(const std::string& passPhrase);
  TKvDB(const TKvDB&) = delete;
  TKvDB& operator=(const TKvDB&) = delete;

  TDbIni& Db() { return db_; }
  // The logical file "sys", created on the first call and then reused.
  TDBIniFile& GetSysIni();

 private:
  TDbIni db_;
  std::mutex sysMutex_;
  std::unique_ptr<TDBIniFile> sys_;
};

// Pictures live in this section of "sys", keyed by file name ("splash.jpg").
inline constexpr char kPictureSection[] = "image";

// Base64 in the MIME alphabet with "=" padding and CR LF after every 76
// characters (none after the last line).
std::string EncodeBase64(std::string_view bytes);
// Ignores CR and LF; false for any other character outside the alphabet or bad padding.
bool DecodeBase64(std::string_view text, std::string& bytes);

// The value parsed as JSON; the default when it is empty, does not parse, or is null.
nlohmann::json ReadJsonValue(const TDBIniFile& store, const std::string& section, const std::string& ident,
                             const nlohmann::json& defaultValue);
// Writes the value as compact JSON text.
bool WriteJsonValue(TDBIniFile& store, const std::string& section, const std::string& ident,
                    const nlohmann::json& value);

// Stores JPEG bytes as Base64; bytes that do not start with the JPEG signature
// FF D8 FF are ignored (false).
bool StorePicture(TDBIniFile& store, const std::string& section, const std::string& ident,
                  std::string_view jpegBytes);
// The stored JPEG bytes; false when the value is empty, is not Base64 or is not
// a JPEG. Never throws.
bool LoadStoredPicture(const TDBIniFile& store, const std::string& section, const std::string& ident,
                       std::string& jpegBytes);

}  // namespace pd
