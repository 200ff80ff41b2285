// Zip archives made in memory for the tests of downloaded components.
#pragma once

#include <archive.h>
#include <archive_entry.h>

#include <string>
#include <vector>

namespace pd::test {

struct ZipEntry {
  std::string path;
  std::string bytes;
  bool link = false;
};

// libarchive writes into a fixed 16 MiB buffer and reports the bytes written in used. The string
// is cut to that length.
inline std::string Zip(const std::vector<ZipEntry>& entries) {
  struct archive* writer = archive_write_new();
  archive_write_set_format_zip(writer);
  std::string out(16 << 20, '\0');
  size_t used = 0;
  archive_write_open_memory(writer, out.data(), out.size(), &used);
  for (const ZipEntry& e : entries) {
    struct archive_entry* entry = archive_entry_new();
    archive_entry_set_pathname(entry, e.path.c_str());
    // A link entry becomes a symlink to an absolute path, with size 0 and no data after its
    // header.
    if (e.link) {
      archive_entry_set_filetype(entry, AE_IFLNK);
      archive_entry_set_symlink(entry, "/etc/passwd");
      archive_entry_set_size(entry, 0);
    } else {
      archive_entry_set_filetype(entry, AE_IFREG);
      archive_entry_set_size(entry, static_cast<la_int64_t>(e.bytes.size()));
    }
    archive_entry_set_perm(entry, 0644);
    archive_write_header(writer, entry);
    if (!e.link) archive_write_data(writer, e.bytes.data(), e.bytes.size());
    archive_entry_free(entry);
  }
  // Closing before freeing writes the zip's closing records into the buffer, so used is final
  // before the resize.
  archive_write_close(writer);
  archive_write_free(writer);
  out.resize(used);
  return out;
}

}  // namespace pd::test
