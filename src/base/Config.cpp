#include "base/Config.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <optional>
#include <string>
#include <type_traits>
#include <variant>

#include "base/ProgramHome.h"
#include "base/unt_ExtIniFile.h"

namespace pd::base {

namespace {

using Field = std::variant<int TConfig::*, bool TConfig::*, std::string TConfig::*>;

struct Entry {
  const char* key;
  SettingType type;
  Field field;
  const char* defaultText;  // a folder's default is relative to the program home
  std::optional<int> minValue;
  std::optional<int> maxValue;
  bool secret;
};

// The settings database's historical pass phrase. This is its only copy; the
// environment or "zc.ini" may replace it. Never log or show it.
constexpr char kDefaultKvPassPhrase[] = "pd-kv/Settings.Store#Lock-2009!v1:Q7zR";
// The lottery database's historical password, likewise the only copy. Other
// code gets it inside the connection text; never log or show it.
constexpr char kDefaultDbPassword[] = "Rqn# 2k!W &Tp";

constexpr Entry kEntries[] = {
    {"pageConfig", SettingType::Integer, &TConfig::pageConfig, "0", {}, {}, false},
    {"chkShowExceed", SettingType::Bool, &TConfig::chkShowExceed, "1", {}, {}, false},
    {"DefaultChipDir", SettingType::Folder, &TConfig::defaultChipDir, "User/", {}, {}, false},
    {"ShowChipInfo", SettingType::Bool, &TConfig::showChipInfo, "1", {}, {}, false},
    {"ShowFltInfo", SettingType::Bool, &TConfig::showFltInfo, "1", {}, {}, false},
    {"AutoLoadProj", SettingType::Bool, &TConfig::autoLoadProj, "1", {}, {}, false},
    {"chkReDo", SettingType::Bool, &TConfig::chkReDo, "1", {}, {}, false},
    {"edtRedoTimes", SettingType::Integer, &TConfig::edtRedoTimes, "5", 1, 100, false},
    {"ClearFlt4Load", SettingType::Integer, &TConfig::clearFlt4Load, "0", {}, {}, false},
    {"rdbUseProxy", SettingType::Bool, &TConfig::rdbUseProxy, "0", {}, {}, false},
    {"edtProxyIP", SettingType::Text, &TConfig::edtProxyIP, "", {}, {}, false},
    {"edtProxyPort", SettingType::Text, &TConfig::edtProxyPort, "", {}, {}, false},
    {"rdbUseSysProxy", SettingType::Bool, &TConfig::rdbUseSysProxy, "1", {}, {}, false},
    {"rdbNotUseProxy", SettingType::Bool, &TConfig::rdbNotUseProxy, "0", {}, {}, false},
    {"autoupdate", SettingType::Bool, &TConfig::autoUpdate, "1", {}, {}, false},
    // The data service: a primary and a secondary base address (no built-in
    // host), whether plain http:// may reach a host other than this machine,
    // and the feed's public key that signs what it serves.
    {"DataServer", SettingType::Text, &TConfig::dataServer, "", {}, {}, false},
    {"DataServer2", SettingType::Text, &TConfig::dataServer2, "", {}, {}, false},
    {"AllowPlainHttp", SettingType::Bool, &TConfig::allowPlainHttp, "0", {}, {}, false},
    {"FeedPublicKey", SettingType::Text, &TConfig::feedPublicKey, "", {}, {}, false},
    // Where "投注结果发送到软盘 " writes; empty asks for a folder each time.
    {"RemovableDir", SettingType::Text, &TConfig::removableDir, "", {}, {}, false},
    {"DbPassword", SettingType::Text, &TConfig::dbPassword, kDefaultDbPassword, {}, {}, true},
    {"KvPassPhrase", SettingType::Text, &TConfig::kvPassPhrase, kDefaultKvPassPhrase, {}, {}, true},
};

int ClampToRange(const Entry& entry, int value) {
  if (entry.minValue) value = std::max(value, *entry.minValue);
  if (entry.maxValue) value = std::min(value, *entry.maxValue);
  return value;
}

int DefaultInteger(const Entry& entry) {
  int value = 0;
  std::string_view text = entry.defaultText;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

// Stored paths come from Windows, where "\" separates folders.
std::string PortablePath(std::string path) {
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

std::string DefaultText(const Entry& entry) {
  if (entry.type == SettingType::Folder && !ProgramHome().empty()) return Path(entry.defaultText);
  return entry.defaultText;
}

std::string StoredText(const TConfig& config, const Entry& entry) {
  return std::visit(
      [&](auto member) -> std::string {
        const auto& value = config.*member;
        using Value = std::decay_t<decltype(value)>;
        if constexpr (std::is_same_v<Value, bool>)
          return value ? "1" : "0";
        else if constexpr (std::is_same_v<Value, int>)
          return std::to_string(ClampToRange(entry, value));
        else
          return value;
      },
      entry.field);
}

void ApplyDefault(TConfig& config, const Entry& entry) {
  std::visit(
      [&](auto member) {
        auto& value = config.*member;
        using Value = std::decay_t<decltype(value)>;
        if constexpr (std::is_same_v<Value, bool>)
          value = std::string_view(entry.defaultText) == "1";
        else if constexpr (std::is_same_v<Value, int>)
          value = DefaultInteger(entry);
        else
          value = DefaultText(entry);
      },
      entry.field);
}

void ReadEntry(const TExtIniFile& ini, TConfig& config, const Entry& entry) {
  std::visit(
      [&](auto member) {
        auto& value = config.*member;
        using Value = std::decay_t<decltype(value)>;
        if constexpr (std::is_same_v<Value, bool>) {
          value = ini.ReadBool(kSystemSection, entry.key, std::string_view(entry.defaultText) == "1");
        } else if constexpr (std::is_same_v<Value, int>) {
          value = ClampToRange(entry, ini.ReadInteger(kSystemSection, entry.key, DefaultInteger(entry)));
        } else {
          value = ini.ReadString(kSystemSection, entry.key, "");
          // An empty folder or pass phrase is no usable value; an empty proxy box is.
          if (value.empty() && (entry.type == SettingType::Folder || entry.secret)) value = DefaultText(entry);
          if (entry.type == SettingType::Folder) value = PortablePath(value);
        }
      },
      entry.field);
}

const Entry* FindEntry(std::string_view key) {
  for (const Entry& entry : kEntries)
    if (key == entry.key) return &entry;
  return nullptr;
}

}  // namespace

TConfig DefaultConfig() {
  TConfig config;
  for (const Entry& entry : kEntries) ApplyDefault(config, entry);
  return config;
}

TConfig LoadConfig(const TExtIniFile& ini) {
  TConfig config;
  for (const Entry& entry : kEntries) ReadEntry(ini, config, entry);
  // The environment beats the file, so a test or a packager can set it without touching zc.ini.
  if (const char* phrase = std::getenv(kKvPassPhraseEnv); phrase != nullptr && *phrase != '\0')
    config.kvPassPhrase = phrase;
  if (const char* password = std::getenv(kDbPasswordEnv); password != nullptr && *password != '\0')
    config.dbPassword = password;
  return config;
}

bool SaveConfig(const TConfig& config, TExtIniFile& ini, std::string& message) {
  message.clear();
  for (const Entry& entry : kEntries) {
    if (entry.secret) continue;
    const std::string text = StoredText(config, entry);
    // A stored value never holds a line break, so "\n" stands for "no such key".
    if (ini.ReadString(kSystemSection, entry.key, "\n") == text) continue;
    if (!ini.WriteString(kSystemSection, entry.key, text)) {
      message = ini.LastError();
      if (message.empty()) message = "对不起，系统设置“" + std::string(entry.key) + "”保存失败！";
      return false;
    }
  }
  return true;
}

std::vector<TSettingInfo> SystemSettings() {
  std::vector<TSettingInfo> list;
  for (const Entry& entry : kEntries)
    list.push_back({entry.key, entry.type, entry.secret ? std::string() : DefaultText(entry), entry.minValue,
                    entry.maxValue, entry.secret});
  return list;
}

std::string_view SettingTypeName(SettingType type) {
  switch (type) {
    case SettingType::Integer:
      return "integer";
    case SettingType::Bool:
      return "bool";
    case SettingType::Text:
      return "text";
    case SettingType::Folder:
      return "folder";
  }
  return "text";
}

std::optional<std::string> SettingValueText(const TConfig& config, std::string_view key) {
  const Entry* entry = FindEntry(key);
  if (entry == nullptr || entry->secret) return std::nullopt;
  return StoredText(config, *entry);
}

}  // namespace pd::base
