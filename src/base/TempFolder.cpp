#include "base/TempFolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace pd::base {

namespace {

class TempStore {
 public:
  static TempStore& Instance() {
    static TempStore store;
    // Registered after the store is complete, so it runs before the destructor.
    static const bool cleanupRegistered = [] {
      std::atexit([] { TempStore::Instance().Cleanup(); });
      return true;
    }();
    (void)cleanupRegistered;
    return store;
  }

  ~TempStore() { Cleanup(); }

  std::string Folder() {
    std::lock_guard lock(mutex_);
    if (folder_.empty()) folder_ = MakeFolder();
    return folder_;
  }

  void Register(const std::string& path) {
    std::lock_guard lock(mutex_);
    files_.push_back(path);
  }

  void Cleanup() {
    std::lock_guard lock(mutex_);
    // A forked child that exits must not delete what its parent still uses.
    if (getpid() != ownerPid_) return;
    std::error_code error;
    for (const std::string& path : files_) fs::remove(path, error);
    files_.clear();
    if (!folder_.empty()) fs::remove_all(folder_, error);
    folder_.clear();
  }

 private:
  TempStore() : ownerPid_(getpid()) {}

  static std::string MakeFolder() {
    const char* tmpDir = std::getenv("TMPDIR");
    std::string base = (tmpDir != nullptr && *tmpDir != '\0') ? tmpDir : "/tmp";
    std::string pattern = (fs::path(base) / "pooldesk-XXXXXX").string();
    // mkdtemp makes the folder with mode 0700: only this user can look inside.
    if (mkdtemp(pattern.data()) == nullptr)
      throw std::system_error(errno, std::generic_category(),
                              "cannot make the temporary folder under " + base);
    return pattern;
  }

  std::mutex mutex_;
  std::string folder_;
  std::vector<std::string> files_;
  pid_t ownerPid_;
};

std::string MakeUniqueId() {
  static std::atomic<std::uint64_t> counter{0};
  const std::uint64_t count = counter.fetch_add(1, std::memory_order_relaxed);
  const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(
                          std::chrono::system_clock::now().time_since_epoch())
                          .count();
  const std::size_t thread = std::hash<std::thread::id>{}(std::this_thread::get_id());
  // Time and thread have fixed widths and the counter comes last, so two ids
  // can only be equal if their counters are, which never happens in one process.
  char text[64];
  std::snprintf(text, sizeof text, "%012llX%04X%llX",
                static_cast<unsigned long long>(micros) & 0xFFFFFFFFFFFFull,
                static_cast<unsigned>(thread & 0xFFFF), static_cast<unsigned long long>(count));
  return text;
}

}  // namespace

bool EnsureTempFolder(std::string& message) {
  try {
    TempStore::Instance().Folder();
    return true;
  } catch (const std::system_error& error) {
    message = std::string("对不起，无法创建临时文件夹：") + error.what();
    return false;
  }
}

std::string TempFolderPath() { return TempStore::Instance().Folder(); }

std::string UniqueId() { return MakeUniqueId(); }

std::string NewTempName(const std::string& base) {
  std::string name = base;
  // The name must stay inside the folder whatever the caller passes.
  for (char& c : name)
    if (c == '/' || c == '\\') c = '_';
  return (fs::path(TempFolderPath()) / ("~" + MakeUniqueId() + "_" + name)).string();
}

void RegisterTempFile(const std::string& path) { TempStore::Instance().Register(path); }

void CleanupTemporaryFiles() { TempStore::Instance().Cleanup(); }

}  // namespace pd::base
