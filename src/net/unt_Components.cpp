/*
 * Installs the matrix library from a signed zip archive. EnsureMatrixLibrary returns at once when
 * "mtxa.dll" exists. Otherwise it asks, parses the feed key, downloads the signature and then the
 * archive, verifies it and passes it to InstallMatrixArchive. That reads every entry into an
 * in-memory map keyed by landing name, refuses the archive at the first unexpected entry, runs the
 * matrix reader's checks on each file, and writes into the folder only after all have passed.
 */
#include "net/unt_Components.h"

#include <archive.h>
#include <archive_entry.h>

#include <filesystem>
#include <map>

#include "base/TextCodec.h"
#include "construct/unt_MatrixFile.h"

namespace pd::net {
namespace {

// Per-file cap of 64 MiB, applied both to the size an entry declares and to the bytes actually
// read.
constexpr la_int64_t kMaxMatrixFile = 64ll << 20;

// The file name an entry lands as, or empty when the entry is not one of ours.
std::string MatrixName(std::string path) {
  // Only one leading "Matrix/" is stripped, so "Matrix/mtxb.dll" lands as "mtxb.dll"; deeper paths
  // or other folders match no name and come back empty.
  if (path.starts_with("Matrix/")) path = path.substr(7);
  for (const char* name : {"mtxa.dll", "mtxb.dll", "mtxc.dll"})
    if (path == name) return path;
  return {};
}

// Whether the matrix reader takes the file: designs in its index, each whole.
bool MatrixFileChecks(const std::string& name, std::string bytes, std::string& message) {
  TMatrixFile file;
  file.Assign(std::move(bytes));
  const std::vector<TMatrixEntry> entries = file.Entries();
  // A file whose index yields no designs counts as damaged, as does one where any design reports a
  // problem.
  if (entries.empty()) {
    message = "对不起，缩水库文件 " + name + " 已损坏，已拒绝！";
    return false;
  }
  for (const TMatrixEntry& entry : entries) {
    const std::string problem = file.CheckEntry(entry);
    if (!problem.empty()) {
      message = "对不起，缩水库文件 " + name + " 已损坏，已拒绝：" + problem;
      return false;
    }
  }
  return true;
}

}  // namespace

bool InstallMatrixArchive(std::string_view archive, const std::string& folder, std::string& message) {
  struct archive* reader = archive_read_new();
  archive_read_support_format_zip(reader);
  std::map<std::string, std::string> files;
  bool ok = archive_read_open_memory(reader, archive.data(), archive.size()) == ARCHIVE_OK;
  if (!ok) message = "对不起，缩水库压缩文件已损坏，已拒绝！";
  struct archive_entry* entry = nullptr;
  while (ok) {
    const int rc = archive_read_next_header(reader, &entry);
    if (rc == ARCHIVE_EOF) break;
    if (rc != ARCHIVE_OK) {
      message = "对不起，缩水库压缩文件已损坏，已拒绝！";
      ok = false;
      break;
    }
    const char* rawPath = archive_entry_pathname(entry);
    const std::string path = rawPath != nullptr ? rawPath : "";
    // The lone "Matrix/" folder entry is skipped; any other folder is refused below because it is
    // not a regular file.
    if (path == "Matrix/" && archive_entry_filetype(entry) == AE_IFDIR) continue;
    const std::string name = MatrixName(path);
    // The same landing name twice, such as "mtxa.dll" at the top and under "Matrix/", is refused
    // rather than letting one replace the other.
    if (name.empty() || archive_entry_filetype(entry) != AE_IFREG || files.count(name) != 0) {
      message = "对不起，缩水库压缩文件中有不应有的内容，已拒绝：" + path;
      ok = false;
      break;
    }
    // A declared size is required so the bytes read can be compared with it after the loop.
    if (!archive_entry_size_is_set(entry) || archive_entry_size(entry) > kMaxMatrixFile) {
      message = "对不起，缩水库文件 " + name + " 过大，已拒绝！";
      ok = false;
      break;
    }
    std::string bytes;
    char buffer[65536];
    la_ssize_t n = 0;
    while ((n = archive_read_data(reader, buffer, sizeof buffer)) > 0) {
      bytes.append(buffer, static_cast<size_t>(n));
      // Reading stops once past the cap; the size comparison below then refuses the entry.
      if (static_cast<la_int64_t>(bytes.size()) > kMaxMatrixFile) break;
    }
    if (n < 0 || static_cast<la_int64_t>(bytes.size()) != archive_entry_size(entry)) {
      message = "对不起，缩水库压缩文件已损坏，已拒绝！";
      ok = false;
      break;
    }
    files[name] = std::move(bytes);
  }
  archive_read_free(reader);
  if (!ok) return false;
  // Only "mtxa.dll" is required; the other two are installed when present.
  if (files.count("mtxa.dll") == 0) {
    message = "对不起，缩水库压缩文件中没有缩水库文件，已拒绝！";
    return false;
  }
  // Every file is checked before the first write, so a damaged file leaves the folder untouched.
  for (const auto& [name, bytes] : files)
    if (!MatrixFileChecks(name, bytes, message)) return false;
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  for (const auto& [name, bytes] : files)
    if (!base::WriteFileAtomic((std::filesystem::path(folder) / name).string(), bytes, message)) return false;
  return true;
}

bool EnsureMatrixLibrary(const std::string& folder, const std::string& baseAddress, const std::string& feedKeyHex,
                         const TNetOptions& options, const std::function<bool(const std::string&)>& ask,
                         std::string& message) {
  std::error_code error;
  if (std::filesystem::is_regular_file(std::filesystem::path(folder) / "mtxa.dll", error)) return true;
  message.clear();
  // The message is cleared first so a "no" returns false with nothing to show; with no `ask` the
  // download goes ahead unasked.
  if (ask && !ask(kMatrixQuestion)) return false;
  TFeedKey key{};
  if (!ParseFeedKey(feedKeyHex, key, message)) return false;
  if (baseAddress.empty()) {
    message = kNoServerMessage;
    return false;
  }
  const std::string url = baseAddress + (baseAddress.ends_with('/') ? "" : "/") + kMatrixArchivePath;
  const TFetchAnswer signature = Get(url + ".sig", options);
  if (!signature.ok) {
    message = signature.error;
    return false;
  }
  const TFetchAnswer archive = Get(url, options);
  if (!archive.ok) {
    message = archive.error;
    return false;
  }
  // The archive is unpacked only after its signature verifies against the feed key.
  return VerifySigned(archive.body, signature.body, key, "Matrix.zip", message) &&
         InstallMatrixArchive(archive.body, folder, message);
}

}  // namespace pd::net
