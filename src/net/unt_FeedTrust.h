// Trust in what the data service sends: everything that changes the database
// or lands a file is signed by the feed (Ed25519, a detached signature written
// as 128 hexadecimal characters) and checked against the feed's public key
// (64 hexadecimal characters, the setting "FeedPublicKey"). A signed manifest
// names each file with its size and SHA-256; a file that differs is refused.
// There is no built-in key.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pd::net {

using TFeedKey = std::array<std::uint8_t, 32>;

// When no key is set: how to set one.
inline constexpr char kNoFeedKeyMessage[] =
    "对不起，尚未设置数据源的公钥，无法验证下载的数据！\r\n"
    "请在“系统设置”的“网络配置”页填写数据源公钥（数据源网站公布的 64 位十六进制公钥），\r\n"
    "或在 zc.ini 的 [SYSTEM] 节中设置 FeedPublicKey。";

// The key of the setting; false with a message when it is empty or not 32 bytes of hex.
bool ParseFeedKey(std::string_view hex, TFeedKey& key, std::string& message);
// Whether `signature` (hex, blanks around allowed) signs `data` under `key`;
// false with a message naming `what` when not.
bool VerifySigned(std::string_view data, std::string_view signature, const TFeedKey& key, const std::string& what,
                  std::string& message);

struct TManifestEntry {
  std::string name;    // relative path, e.g. "Data/PL/2024001.pl"
  std::int64_t size = 0;
  std::string sha256;  // lower-case hex
  std::string date;    // "yyyy-mm-dd" the data is of (odds and media files), else empty
};

// A signed manifest: the feed's data stamp (it grows with every publication)
// and its files.
struct TManifest {
  std::int64_t stamp = 0;
  std::vector<TManifestEntry> entries;
  // The entry of that name, or null.
  const TManifestEntry* Find(std::string_view name) const;
};

// A manifest's text (JSON: {"stamp":…,"files":[{"name":…,"size":…,"sha256":…,
// "date":…},…]}) after its signature is verified; false with a message when
// the signature, the JSON or an entry (a name no manifest may list, see
// FeedFileName) is wrong.
bool ReadSignedManifest(std::string_view json, std::string_view signature, const TFeedKey& key, TManifest& manifest,
                        std::string& message);
bool ReadSignedManifest(std::string_view json, std::string_view signature, const TFeedKey& key,
                        std::vector<TManifestEntry>& entries, std::string& message);
// Whether the bytes are the entry's file: the size first, then the SHA-256.
bool MatchesEntry(const TManifestEntry& entry, std::string_view bytes, std::string& message);

// Whether a name may land in the program home: "Data/PL/<digits>.pl",
// "Data/MT/<digits>.zsm" or "Matrix/mtxa.dll" / "mtxb.dll" / "mtxc.dll"; no
// other folder, no "..", no absolute path.
bool SafeFeedName(std::string_view name);

// Whether a manifest may list the name: what may land (SafeFeedName), the
// update engine's files "data/xml/index.json" and "data/xml/t<type>_<key>.json",
// the scripts "data/zc/LotRule.sql" and "data/zc/match.sql", SQL files
// "Data/SQL/<name>.sql" and filter plug-ins "Plugins/Incoming/<name>.so" of the
// odds and media download, and "down/zc/Matrix.zip".
bool FeedFileName(std::string_view name);

std::string Sha256Hex(std::string_view bytes);

// For the feed's publisher: a new key pair (hex), and a detached signature (hex).
void MakeFeedKeyPair(std::string& publicHex, std::string& secretHex);
bool SignForFeed(std::string_view data, std::string_view secretHex, std::string& signatureHex);

}  // namespace pd::net
