/*
 * Checks what the feed sends using libsodium. Hex keys and signatures are decoded into fixed-size
 * byte arrays and Ed25519 detached signatures are verified. A manifest's JSON is read only after
 * its signature verifies, and only if every entry passes shape and name checks. Downloaded bytes
 * are then held against an entry by size and SHA-256. Ready starts libsodium once through a
 * function-local static, and verifying, hashing and signing call it first. The publisher side
 * makes key pairs and signs, zeroing the secret bytes on the stack afterwards.
 */
#include "net/unt_FeedTrust.h"

#include <sodium.h>

#include <nlohmann/json.hpp>

#include <regex>

#include "model/unt_TextUtil.h"

namespace pd::net {
namespace {

bool Ready() {
  // The static keeps the first sodium_init result, so a failed start makes every later Ready false
  // and VerifySigned and SignForFeed refuse.
  static const bool ready = sodium_init() >= 0;
  return ready;
}

bool FromHex(std::string_view hex, std::uint8_t* out, std::size_t size) {
  // Blanks around are trimmed and the length must be exactly twice size, so a 32-byte key needs 64
  // characters and 63 fails before decoding; the decode must also write all size bytes.
  hex = TrimBlanks(hex);
  if (hex.size() != size * 2) return false;
  std::size_t written = 0;
  return sodium_hex2bin(out, size, hex.data(), hex.size(), nullptr, &written, nullptr) == 0 && written == size;
}

std::string ToHex(const std::uint8_t* bytes, std::size_t size) {
  // The extra byte is room for the NUL that sodium_bin2hex writes, which pop_back drops, so 32
  // bytes give 64 lower-case characters.
  std::string hex(size * 2 + 1, '\0');
  sodium_bin2hex(hex.data(), hex.size(), bytes, size);
  hex.pop_back();
  return hex;
}

}  // namespace

bool ParseFeedKey(std::string_view hex, TFeedKey& key, std::string& message) {
  // A blank setting gets the how-to-set message, while malformed text gets the format message.
  if (TrimBlanks(hex).empty()) {
    message = kNoFeedKeyMessage;
    return false;
  }
  if (!FromHex(hex, key.data(), key.size())) {
    message = "对不起，数据源公钥 FeedPublicKey 的格式错误：应为 64 位十六进制字符。";
    return false;
  }
  return true;
}

bool VerifySigned(std::string_view data, std::string_view signature, const TFeedKey& key, const std::string& what,
                  std::string& message) {
  std::uint8_t raw[crypto_sign_BYTES];
  // Three cases give the same refusal: the library is not ready, the signature is not 64 bytes of
  // hex (128 characters), or the Ed25519 check under key fails.
  if (!Ready() || !FromHex(signature, raw, sizeof raw) ||
      crypto_sign_verify_detached(raw, reinterpret_cast<const unsigned char*>(data.data()), data.size(),
                                  key.data()) != 0) {
    message = "对不起，" + what + " 的签名验证失败，数据可能被篡改或来自其他数据源，已拒绝！";
    return false;
  }
  return true;
}

bool SafeFeedName(std::string_view name) {
  // regex_match must cover the whole name, and the fixed folders, 1 to 12 digit stems and exact
  // extensions leave no room for "..", a leading "/" or another folder; matching is
  // case-sensitive, so "data/pl/1.pl" fails.
  static const std::regex allowed(R"((Data/PL/[0-9]{1,12}\.pl|Data/MT/[0-9]{1,12}\.zsm|Matrix/mtx[abc]\.dll))");
  return std::regex_match(name.begin(), name.end(), allowed);
}

bool FeedFileName(std::string_view name) {
  static const std::regex allowed(
      R"((data/xml/(index|t[0-9]{1,2}_[0-9A-Za-z]{1,16})\.json|data/zc/(LotRule|match)\.sql|)"
      R"(Data/SQL/[0-9A-Za-z_]{1,64}\.sql|Plugins/Incoming/[0-9A-Za-z_]{1,64}\.so|down/zc/Matrix\.zip))");
  return SafeFeedName(name) || std::regex_match(name.begin(), name.end(), allowed);
}

bool ReadSignedManifest(std::string_view json, std::string_view signature, const TFeedKey& key, TManifest& manifest,
                        std::string& message) {
  // Cleared first so that every failure leaves the caller an empty manifest rather than a
  // half-read one.
  manifest = {};
  if (!VerifySigned(json, signature, key, "数据清单", message)) return false;
  // The signature covers the exact JSON bytes, so it is checked before parsing; with exceptions
  // off, bad JSON gives a discarded value, which is not an object and fails the shape test.
  const nlohmann::json parsed = nlohmann::json::parse(json, nullptr, false);
  if (!parsed.is_object() || !parsed.contains("files") || !parsed["files"].is_array() ||
      (parsed.contains("stamp") && !parsed["stamp"].is_number_integer())) {
    message = "对不起，数据清单的格式错误！";
    return false;
  }
  // stamp is optional and defaults to 0; files must be an array, and an empty one gives a valid
  // manifest with no entries.
  manifest.stamp = parsed.value("stamp", std::int64_t{0});
  for (const nlohmann::json& file : parsed["files"]) {
    TManifestEntry entry;
    if (!file.is_object() || !file.contains("name") || !file["name"].is_string() || !file.contains("size") ||
        !file["size"].is_number_integer() || !file.contains("sha256") || !file["sha256"].is_string() ||
        (file.contains("date") && !file["date"].is_string())) {
      message = "对不起，数据清单的格式错误！";
      manifest = {};
      return false;
    }
    entry.name = file["name"].get<std::string>();
    entry.size = file["size"].get<std::int64_t>();
    entry.sha256 = file["sha256"].get<std::string>();
    entry.date = file.value("date", std::string());
    // Only the hash length is checked here; MatchesEntry later compares it as an exact string with
    // Sha256Hex's lower-case output.
    if (!FeedFileName(entry.name) || entry.size < 0 || entry.sha256.size() != 64) {
      message = "对不起，数据清单中的文件名或大小不允许：" + entry.name;
      manifest = {};
      return false;
    }
    manifest.entries.push_back(std::move(entry));
  }
  return true;
}

bool ReadSignedManifest(std::string_view json, std::string_view signature, const TFeedKey& key,
                        std::vector<TManifestEntry>& entries, std::string& message) {
  TManifest manifest;
  const bool ok = ReadSignedManifest(json, signature, key, manifest, message);
  // The manifest was cleared on failure, so entries comes back empty then; the stamp is dropped
  // either way.
  entries = std::move(manifest.entries);
  return ok;
}

const TManifestEntry* TManifest::Find(std::string_view name) const {
  // Linear search; with duplicate names the first listed entry wins.
  for (const TManifestEntry& entry : entries)
    if (entry.name == name) return &entry;
  return nullptr;
}

bool MatchesEntry(const TManifestEntry& entry, std::string_view bytes, std::string& message) {
  // Size is compared first, so a wrong-length download is refused without hashing, and the message
  // gives both byte counts.
  if (static_cast<std::int64_t>(bytes.size()) != entry.size) {
    message = "对不起，下载的文件 " + entry.name + " 大小与数据清单不符（" + std::to_string(bytes.size()) + " / " +
              std::to_string(entry.size) + " 字节），已拒绝！";
    return false;
  }
  if (Sha256Hex(bytes) != entry.sha256) {
    message = "对不起，下载的文件 " + entry.name + " 内容与数据清单不符，已拒绝！";
    return false;
  }
  return true;
}

std::string Sha256Hex(std::string_view bytes) {
  // Called only to make sure libsodium has been started.
  Ready();
  std::uint8_t hash[crypto_hash_sha256_BYTES];
  crypto_hash_sha256(hash, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  return ToHex(hash, sizeof hash);
}

void MakeFeedKeyPair(std::string& publicHex, std::string& secretHex) {
  Ready();
  std::uint8_t publicKey[crypto_sign_PUBLICKEYBYTES];
  std::uint8_t secretKey[crypto_sign_SECRETKEYBYTES];
  crypto_sign_keypair(publicKey, secretKey);
  publicHex = ToHex(publicKey, sizeof publicKey);
  secretHex = ToHex(secretKey, sizeof secretKey);
  // Only the stack copy is zeroed; secretHex still holds the 128-character secret for the caller.
  sodium_memzero(secretKey, sizeof secretKey);
}

bool SignForFeed(std::string_view data, std::string_view secretHex, std::string& signatureHex) {
  std::uint8_t secretKey[crypto_sign_SECRETKEYBYTES];
  // False without signing when libsodium is not ready or the secret is not 64 bytes of hex.
  if (!Ready() || !FromHex(secretHex, secretKey, sizeof secretKey)) return false;
  std::uint8_t signature[crypto_sign_BYTES];
  crypto_sign_detached(signature, nullptr, reinterpret_cast<const unsigned char*>(data.data()), data.size(),
                       secretKey);
  sodium_memzero(secretKey, sizeof secretKey);
  signatureHex = ToHex(signature, sizeof signature);
  return true;
}

}  // namespace pd::net
