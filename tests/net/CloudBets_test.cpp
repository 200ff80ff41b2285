// The cloud bets archive: one text file, nothing else.
#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>

#include <clocale>
#include <vector>

#include "net/unt_CloudBets.h"

using namespace pd::net;

namespace {

// One archive entry. A regular file carries its data, and AE_IFLNK turns the entry into a link
// with no data.
struct Item {
  std::string name;
  std::string data;
  int type = AE_IFREG;
};

// Writes a 7-Zip archive into a 1 MiB memory buffer and returns only the bytes written, whose
// count libarchive reports in used.
std::string SevenZip(const std::vector<Item>& items) {
  struct archive* writer = archive_write_new();
  archive_write_set_format_7zip(writer);
  std::vector<char> buffer(1 << 20);
  std::size_t used = 0;
  archive_write_open_memory(writer, buffer.data(), buffer.size(), &used);
  for (const Item& item : items) {
    archive_entry* entry = archive_entry_new();
    archive_entry_set_pathname(entry, item.name.c_str());
    archive_entry_set_filetype(entry, item.type);
    archive_entry_set_perm(entry, 0644);
    if (item.type == AE_IFLNK) archive_entry_set_symlink(entry, "/etc/passwd");
    // Only regular files declare a size; links are written as header alone.
    archive_entry_set_size(entry, item.type == AE_IFREG ? static_cast<la_int64_t>(item.data.size()) : 0);
    archive_write_header(writer, entry);
    if (item.type == AE_IFREG) archive_write_data(writer, item.data.data(), item.data.size());
    archive_entry_free(entry);
  }
  archive_write_close(writer);
  archive_write_free(writer);
  return std::string(buffer.data(), used);
}

}  // namespace

// Round trip through PackBets and UnpackBets. Five thousand identical lines must pack to under a
// tenth of their size. Sha1Hex is checked on the standard "abc" digest.
TEST(CloudBets, ABetsTextComesBackAsItWent) {
  std::string text;
  for (int i = 0; i < 5000; ++i) text += "31031031031031\r\n";
  std::string archive, back, message;
  ASSERT_TRUE(PackBets("13800138000_胜负彩_2024001.txt", text, archive, message)) << message;
  EXPECT_LT(archive.size(), text.size() / 10);
  ASSERT_TRUE(UnpackBets(archive, back, message)) << message;
  EXPECT_EQ(back, text);
  EXPECT_EQ(Sha1Hex("abc"), "a9993e364706816aba3e25717850c26c9cd0d89d");

  // An archive from elsewhere whose name this locale cannot spell still opens.
  const std::string saved = std::setlocale(LC_CTYPE, nullptr);
  std::string chinese;
  // The name is stored while a UTF-8 locale is active, then LC_CTYPE drops to "C", which cannot
  // convert it, and unpacking must still succeed. The step is skipped when C.UTF-8 is unavailable.
  if (std::setlocale(LC_CTYPE, "C.UTF-8") != nullptr) {
    chinese = SevenZip({{"13800138000_胜负彩_2024001.txt", "33333333333333\r\n"}});
    std::setlocale(LC_CTYPE, "C");
    ASSERT_TRUE(UnpackBets(chinese, back, message)) << message;
    EXPECT_EQ(back, "33333333333333\r\n");
  }
  // Restores the locale saved before the test so later tests see it unchanged.
  std::setlocale(LC_CTYPE, saved.c_str());
}

TEST(CloudBets, AnArchiveOfAnythingElseIsRefused) {
  const struct {
    const char* what;
    std::string archive;
    const char* message;
  } cases[] = {
      {"two files", SevenZip({{"a.txt", "3"}, {"b.txt", "1"}}), "不应有"},
      {"a path", SevenZip({{"../a.txt", "3"}}), "不应有"},
      {"a folder's file", SevenZip({{"d/a.txt", "3"}}), "不应有"},
      {"a link", SevenZip({{"a.txt", "", AE_IFLNK}}), "不应有"},
      {"nothing in it", SevenZip({}), "号码文件为空"},
      {"no archive", "not an archive", "号码获取失败"},
  };
  // Each refused archive must fail, leave the text empty, and give a message containing the listed
  // fragment.
  for (const auto& c : cases) {
    std::string text, message;
    EXPECT_FALSE(UnpackBets(c.archive, text, message)) << c.what;
    EXPECT_NE(message.find(c.message), std::string::npos) << c.what << ": " << message;
    EXPECT_TRUE(text.empty()) << c.what;
  }
}
