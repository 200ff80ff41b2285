#include "base/ShareDir.h"

#include <unistd.h>

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace pd::base {

namespace {

// The running program's file, links resolved by the kernel; empty when unknown.
std::string RunningProgram() {
  std::string path(4096, '\0');
  const ssize_t length = readlink("/proc/self/exe", path.data(), path.size());
  if (length <= 0 || static_cast<std::size_t>(length) >= path.size()) return {};
  path.resize(static_cast<std::size_t>(length));
  return path;
}

}  // namespace

std::string ShareDir(const std::string& program, const std::string& fromProgram,
                     const std::string& fallback) {
  if (program.empty()) return fallback;
  std::error_code error;
  fs::path file = fs::weakly_canonical(program, error);
  if (error) file = fs::path(program);
  const fs::path candidate = file.parent_path() / fromProgram;
  if (!fs::is_directory(candidate, error)) return fallback;
  const fs::path resolved = fs::canonical(candidate, error);
  return error ? candidate.lexically_normal().string() : resolved.string();
}

std::string ShareDir() {
  return ShareDir(RunningProgram(), POOLDESK_SHARE_FROM_PROGRAM, POOLDESK_SHARE_DIR);
}

}  // namespace pd::base
