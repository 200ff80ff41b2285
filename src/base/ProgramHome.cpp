#include "base/ProgramHome.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <stdexcept>
#include <system_error>

namespace fs = std::filesystem;

namespace pd::base {

namespace {

std::mutex homeMutex;
std::string currentHome;

// An unset variable and an empty one mean the same to us.
std::optional<std::string> Env(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || *value == '\0') return std::nullopt;
  return std::string(value);
}

std::string UserHome() {
  if (auto home = Env("HOME")) return *home;
  // Services and cron jobs may run without $HOME; the password database still knows.
  if (const passwd* entry = getpwuid(getuid()); entry != nullptr && entry->pw_dir != nullptr)
    return entry->pw_dir;
  return {};
}

std::string MakeAbsolute(const std::string& folder) {
  std::error_code error;
  fs::path absolute = fs::absolute(folder, error);
  if (error) return folder;
  return absolute.lexically_normal().string();
}

// Copies to a temporary name beside the target and renames it in place, so an
// interrupted install never leaves a half-written file under the real name.
bool InstallFile(const fs::path& source, const fs::path& target, std::string& message) {
  fs::path partial = target;
  partial += ".installing-" + std::to_string(getpid());
  std::error_code error;
  if (!fs::copy_file(source, partial, fs::copy_options::overwrite_existing, error)) {
    message = "对不起，无法复制资源文件到：" + target.string() + "（" + error.message() + "）";
    fs::remove(partial, error);
    return false;
  }
  // Resources may be read-only where they ship; the user's copy must be writable.
  fs::permissions(partial, fs::perms::owner_write, fs::perm_options::add, error);
  if (fs::exists(target, error)) {
    // Another instance got there first; its copy is just as good.
    fs::remove(partial, error);
    return true;
  }
  fs::rename(partial, target, error);
  if (error) {
    message = "对不起，无法复制资源文件到：" + target.string() + "（" + error.message() + "）";
    fs::remove(partial, error);
    return false;
  }
  return true;
}

}  // namespace

bool TakeHomeOption(std::vector<std::string>& args, std::optional<std::string>& folder,
                    std::string& message) {
  static const std::string option = "--home";
  static const std::string optionWithValue = "--home=";
  std::vector<std::string> kept;
  kept.reserve(args.size());
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (i == 0) {
      kept.push_back(arg);
      continue;
    }
    if (arg == "--") {
      kept.insert(kept.end(), args.begin() + static_cast<std::ptrdiff_t>(i), args.end());
      break;
    }
    if (arg == option) {
      if (i + 1 >= args.size() || args[i + 1].empty()) {
        message = "对不起，选项 --home 后面缺少文件夹。";
        return false;
      }
      folder = args[++i];
      continue;
    }
    if (arg.compare(0, optionWithValue.size(), optionWithValue) == 0) {
      std::string value = arg.substr(optionWithValue.size());
      if (value.empty()) {
        message = "对不起，选项 --home 后面缺少文件夹。";
        return false;
      }
      folder = std::move(value);
      continue;
    }
    kept.push_back(arg);
  }
  args = std::move(kept);
  return true;
}

std::string ResolveHomeFolder(const std::optional<std::string>& homeOption) {
  if (homeOption && !homeOption->empty()) return MakeAbsolute(*homeOption);
  if (auto home = Env("POOLDESK_HOME")) return MakeAbsolute(*home);
  // A relative $XDG_DATA_HOME is invalid and must be ignored.
  if (auto data = Env("XDG_DATA_HOME"); data && data->front() == '/')
    return (fs::path(*data) / "pooldesk").lexically_normal().string();
  std::string userHome = UserHome();
  if (userHome.empty()) return {};
  return (fs::path(userHome) / ".local" / "share" / "pooldesk").lexically_normal().string();
}

bool PrepareProgramHome(const std::optional<std::string>& homeOption, std::string& message) {
  std::string folder = ResolveHomeFolder(homeOption);
  if (folder.empty()) {
    message = "对不起，找不到用户主目录，请用 --home 指定程序主目录。";
    return false;
  }
  std::error_code error;
  fs::create_directories(folder, error);
  if (error) {
    message = "对不起，无法创建程序主目录：" + folder + "（" + error.message() + "）";
    return false;
  }
  if (!fs::is_directory(folder, error)) {
    message = "对不起，程序主目录不是文件夹：" + folder;
    return false;
  }
  // The user's own files go to "User/": file dialogs open there from the start.
  fs::create_directories(fs::path(folder) / "User", error);
  SetProgramHome(folder);
  return true;
}

std::string ProgramHome() {
  std::lock_guard lock(homeMutex);
  return currentHome;
}

void SetProgramHome(const std::string& folder) {
  std::lock_guard lock(homeMutex);
  currentHome = folder;
}

std::string Path(const std::string& relative) {
  std::string home = ProgramHome();
  if (home.empty()) throw std::logic_error("pd::base::Path called before the program home was set");
  if (!relative.empty() && relative.front() == '/') return relative;
  std::string portable = relative;
  for (char& c : portable)
    if (c == '\\') c = '/';
  // "\Data\zc.db" meant the program folder there, never the root of a drive.
  std::size_t start = portable.find_first_not_of('/');
  if (start == std::string::npos) return home;
  return (fs::path(home) / portable.substr(start)).string();
}

bool InstallResources(const std::string& shareDir, std::string& message) {
  std::string home = ProgramHome();
  if (home.empty())
    throw std::logic_error("pd::base::InstallResources called before the program home was set");
  std::error_code error;
  if (!fs::is_directory(shareDir, error)) {
    message = "对不起，找不到资源文件夹：" + shareDir;
    return false;
  }
  fs::recursive_directory_iterator it(shareDir, fs::directory_options::follow_directory_symlink,
                                      error);
  for (; !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
    const fs::path& source = it->path();
    fs::path target = fs::path(home) / source.lexically_relative(shareDir);
    std::error_code entryError;
    if (it->is_directory(entryError)) {
      fs::create_directories(target, entryError);
      if (entryError) {
        message = "对不起，无法创建文件夹：" + target.string() + "（" + entryError.message() + "）";
        return false;
      }
      continue;
    }
    if (!it->is_regular_file(entryError)) continue;
    if (fs::exists(target, entryError)) continue;
    if (!InstallFile(source, target, message)) return false;
  }
  if (error) {
    message = "对不起，无法读取资源文件夹：" + shareDir + "（" + error.message() + "）";
    return false;
  }
  return true;
}

}  // namespace pd::base
