// Signed manifests and files of the data feed.
#include "net/unt_FeedTrust.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace pd::net;

namespace {

struct Feed {
  Feed() {
    // Parses the public hex back into a TFeedKey, the form ReadSignedManifest verifies with.
    MakeFeedKeyPair(publicHex, secretHex);
    std::string message;
    EXPECT_TRUE(ParseFeedKey(publicHex, key, message)) << message;
  }
  std::string Sign(const std::string& data) const {
    std::string signature;
    EXPECT_TRUE(SignForFeed(data, secretHex, signature));
    return signature;
  }
  std::string publicHex, secretHex;
  TFeedKey key{};
};

const std::string kOdds = "2.10#3.20#3.50#";

// Builds a manifest with a single entry and no stamp.
std::string Manifest(const std::string& name, long long size, const std::string& hash) {
  return R"({"files":[{"name":")" + name + R"(","size":)" + std::to_string(size) + R"(,"sha256":")" + hash + "\"}]}";
}

}  // namespace

TEST(FeedTrust, ASignedManifestNamesTheFilesThatMayLand) {
  const Feed feed;
  const std::string json = Manifest("Data/PL/2024001.pl", static_cast<long long>(kOdds.size()), Sha256Hex(kOdds));
  std::vector<TManifestEntry> entries;
  std::string message;
  // A signature followed by CRLF is still accepted, so whitespace around it is trimmed.
  ASSERT_TRUE(ReadSignedManifest(json, feed.Sign(json) + "\r\n", feed.key, entries, message)) << message;
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_TRUE(MatchesEntry(entries[0], kOdds, message)) << message;

  // The file changed on the way, or is longer than announced.
  EXPECT_FALSE(MatchesEntry(entries[0], "2.10#3.20#3.51#", message));
  EXPECT_TRUE(message.find("内容与数据清单不符") != std::string::npos) << message;
  EXPECT_FALSE(MatchesEntry(entries[0], kOdds + "x", message));
  EXPECT_TRUE(message.find("大小与数据清单不符") != std::string::npos) << message;
}

TEST(FeedTrust, WhatIsNotSignedByTheFeedIsRefused) {
  const Feed feed, other;
  const std::string json = Manifest("Data/PL/2024001.pl", 15, Sha256Hex(kOdds));
  std::string tampered = json;
  // The first "15" in the text is the size field, which becomes 95 after signing.
  tampered[tampered.find("15")] = '9';
  const struct {
    const char* what;
    std::string json, signature;
    const TFeedKey* key;
  } cases[] = {
      {"another feed's key", json, feed.Sign(json), &other.key},
      {"signed by another feed", json, other.Sign(json), &feed.key},
      {"changed after signing", tampered, feed.Sign(json), &feed.key},
      {"no signature", json, "", &feed.key},
      {"a signature cut short", json, feed.Sign(json).substr(0, 100), &feed.key},
  };
  for (const auto& c : cases) {
    std::vector<TManifestEntry> entries;
    std::string message;
    EXPECT_FALSE(ReadSignedManifest(c.json, c.signature, *c.key, entries, message)) << c.what;
    EXPECT_TRUE(message.find("签名验证失败") != std::string::npos) << c.what << message;
    EXPECT_TRUE(entries.empty());
  }
}

TEST(FeedTrust, OnlyExpectedNamesMayLand) {
  const struct {
    const char* name;
    bool allowed;
  } cases[] = {
      {"Data/PL/2024001.pl", true},      {"Data/MT/2024001.zsm", true},  {"Matrix/mtxa.dll", true},
      {"Matrix/mtxc.dll", true},         {"Matrix/mtxd.dll", false},     {"Data/PL/../../zc.ini", false},
      {"/etc/passwd", false},            {"Data/PL/2024001.pl.exe", false}, {"data/pl/2024001.pl", false},
      {"Data/PL/abc.pl", false},         {"Data/zc.db", false},          {"", false},
  };
  // Only the listed folders, issue numbers made of digits, exact case and the named matrix files
  // pass. Parent steps, absolute paths, extra suffixes and the empty name are all refused.
  for (const auto& c : cases) EXPECT_EQ(SafeFeedName(c.name), c.allowed) << c.name;

  // A signed manifest naming a place outside those is refused whole.
  const Feed feed;
  // A single bad name makes the whole signed manifest fail and leaves no entries.
  const std::string json = Manifest("../zc.db", 1, Sha256Hex("x"));
  std::vector<TManifestEntry> entries;
  std::string message;
  EXPECT_FALSE(ReadSignedManifest(json, feed.Sign(json), feed.key, entries, message));
  EXPECT_TRUE(message.find("不允许") != std::string::npos) << message;
}

TEST(FeedTrust, TheKeySetting) {
  TFeedKey key{};
  std::string message;
  // An empty key yields kNoFeedKeyMessage. 63 characters or non-hex digits are refused, while
  // surrounding spaces and uppercase hex are accepted, so "AA…" decodes to a first byte of 0xAA.
  EXPECT_FALSE(ParseFeedKey("", key, message));
  EXPECT_EQ(message, kNoFeedKeyMessage);
  EXPECT_FALSE(ParseFeedKey(std::string(63, 'a'), key, message));
  EXPECT_FALSE(ParseFeedKey(std::string(64, 'g'), key, message));
  EXPECT_TRUE(ParseFeedKey(" " + std::string(64, 'A') + " ", key, message)) << message;
  EXPECT_EQ(key[0], 0xAA);
  // Sha256Hex returns the lowercase hex digest, checked here against the known digest of "abc".
  EXPECT_EQ(Sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}
