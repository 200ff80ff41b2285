#pragma once

// The program-wide settings of section "SYSTEM" in "zc.ini". One table in
// Config.cpp knows every key: its type, its default and its range; loading,
// saving, the configuration window and pooldesk-cli all go through it.
// Booleans are stored "1" and "0"; a missing key, or a value that is not a
// number where a number belongs, reads as its default.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pd {
class TExtIniFile;
}

namespace pd::base {

inline constexpr char kSystemSection[] = "SYSTEM";
// Overrides the settings store's pass phrase of "zc.ini" and of the built-in default.
inline constexpr char kKvPassPhraseEnv[] = "POOLDESK_KV_PASSPHRASE";
// Overrides the lottery database's password of "zc.ini" and of the built-in default.
inline constexpr char kDbPasswordEnv[] = "POOLDESK_DB_PASSWORD";

enum class SettingType { Integer, Bool, Text, Folder };

// One row of the table as the configuration window and the CLI see it.
struct TSettingInfo {
  std::string key;
  SettingType type;
  // The default as it would be stored ("1"/"0", decimal, text); the folder's
  // default is resolved against the program home when one is set. Empty for a
  // secret: its default is never shown.
  std::string defaultText;
  std::optional<int> minValue;  // integers only
  std::optional<int> maxValue;
  bool secret = false;  // never shown, never written by SaveConfig
};

// Field names follow the keys (the configuration window's control names). The
// defaults live in the table only: start from DefaultConfig() or LoadConfig().
struct TConfig {
  int pageConfig{};
  bool chkShowExceed{};
  std::string defaultChipDir;  // the user folder, always with "/" separators
  bool showChipInfo{};
  bool showFltInfo{};
  bool autoLoadProj{};
  bool chkReDo{};
  int edtRedoTimes{};   // undo copies, 1 to 100
  int clearFlt4Load{};  // 1 empty the list before an import, 2 keep it, anything else ask
  bool rdbUseProxy{};
  std::string edtProxyIP;
  std::string edtProxyPort;
  bool rdbUseSysProxy{};
  bool rdbNotUseProxy{};
  bool autoUpdate{};
  std::string dataServer;     // the data service's primary base address
  std::string dataServer2;    // its secondary base address
  bool allowPlainHttp{};      // plain http:// to hosts other than this machine
  std::string feedPublicKey;  // the data feed's signing key (hex)
  std::string removableDir;  // removable-media folder; empty: ask
  std::string kvPassPhrase;  // key "KvPassPhrase": the settings database's pass phrase
  std::string dbPassword;    // key "DbPassword": the lottery database's password (its connection text carries it)

  bool operator==(const TConfig&) const = default;
};

// Every setting with its default, as a fresh installation has them.
TConfig DefaultConfig();

// Reads every key of the table from section "SYSTEM"; never fails. The pass
// phrase and the database password come from their environment variables when
// these are set and not empty.
TConfig LoadConfig(const TExtIniFile& ini);

// Writes every key of the table whose stored text differs (the secrets are
// never written). False, with a message starting with "对不起，",
// when a write fails; the keys written before it stay written.
bool SaveConfig(const TConfig& config, TExtIniFile& ini, std::string& message);

// The table in its order, for the configuration window and the CLI.
std::vector<TSettingInfo> SystemSettings();
// "integer", "bool", "text" or "folder".
std::string_view SettingTypeName(SettingType type);
// A setting's value as it is stored; nothing for an unknown key or a secret.
std::optional<std::string> SettingValueText(const TConfig& config, std::string_view key);

}  // namespace pd::base
