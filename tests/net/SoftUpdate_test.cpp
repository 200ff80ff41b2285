// The service time, the update check and the notices against a service on
// this machine.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "LocalService.h"
#include "base/ScratchFolder.h"
#include "data/DbIni.h"
#include "net/unt_FeedTrust.h"
#include "net/unt_SoftUpdate.h"

using namespace pd;
using namespace pd::net;

namespace {

struct Keys {
  // Holds both halves as hex. Clients receive only publicHex through TFeedAccess.
  Keys() { MakeFeedKeyPair(publicHex, secretHex); }
  std::string Sign(const std::string& data) const {
    std::string signature;
    EXPECT_TRUE(SignForFeed(data, secretHex, signature));
    return signature;
  }
  std::string publicHex, secretHex;
};

// An update offer whose size and sha256 describe bytes, so a download can be checked against it.
std::string Config(const std::string& time, const std::string& file, const std::string& bytes) {
  return nlohmann::json{{"time", time},        {"version", "1.7"},          {"file", file},
                        {"size", bytes.size()}, {"sha256", Sha256Hex(bytes)}, {"page", "https://example.org/"}}
      .dump();
}

const std::string kJpeg = std::string("\xFF\xD8\xFF\xE0", 4) + "picture";

}  // namespace

// Answers are key=value lines. Spaces around the pair and a T separator are accepted, while a date
// without a time, other text or an empty answer give no time.
TEST(SoftUpdate, ServiceTime) {
  const struct {
    const char* answer;
    const char* expected;  // empty: none
  } cases[] = {
      {"ok=1\r\ntime=2026-12-14 09:30:05\r\n", "2026-12-14 09:30:05"},
      {"time = 2026-12-14T09:30:05 ", "2026-12-14 09:30:05"},
      {"time=2026-12-14", ""},
      {"time=tomorrow at nine o'clock", ""},
      {"", ""},
  };
  for (const auto& c : cases) {
    const auto time = ParseServiceTime(c.answer);
    EXPECT_EQ(time ? FormatDbDateTime(*time) : std::string(), c.expected) << c.answer;
  }
}

TEST(SoftUpdate, AnOfferIsNewerOnlyFromTheNextDay) {
  TUpdateOffer offer;
  ASSERT_TRUE(ParseUpdateConfig(Config("2026-12-14", "down/release/a.deb", "x"), offer));
  // Offers are compared by date only, so an offer dated the same day is not newer.
  EXPECT_FALSE(IsNewer(offer, "2026-12-14"));
  EXPECT_TRUE(IsNewer(offer, "2026-12-13"));
  // A non-string time or an array is refused.
  EXPECT_FALSE(ParseUpdateConfig(R"({"time":12})", offer));
  EXPECT_FALSE(ParseUpdateConfig("[]", offer));
}

TEST(SoftUpdate, OnlyASignedOfferCountsAndItsFileMustMatch) {
  const Keys feed, other;
  const std::string release = "the release";
  const std::string config = Config("2027-01-02", "down/release/pooldesk_1.7_amd64.deb", release);
  const std::string bad = Config("2027-01-02", "down/release/../../x.deb", release);
  test::LocalService service;
  // The per-version configuration is signed by another feed; the general one by ours.
  service.Add("/cfg/updater.zc.1.6", config);
  service.Add("/cfg/updater.zc.1.6.sig", other.Sign(config));
  service.Add("/down/release/pooldesk_1.7_amd64.deb", release);
  service.Start();
  TUpdateOffer offer;
  std::string message;
  EXPECT_FALSE(FetchUpdateOffer({service.Base(), feed.publicHex, {}}, offer, message));
  EXPECT_NE(message.find("签名验证失败"), std::string::npos) << message;
  EXPECT_TRUE(offer.file.empty());

  test::LocalService good;
  good.Add("/cfg/updater.zc", config);
  good.Add("/cfg/updater.zc.sig", feed.Sign(config));
  good.Add("/down/release/pooldesk_1.7_amd64.deb", release);
  good.Add("/down/release/changed.deb", "the relea5e");
  good.Start();
  const TFeedAccess access{good.Base(), feed.publicHex, {}};
  ASSERT_TRUE(FetchUpdateOffer(access, offer, message)) << message;
  EXPECT_EQ(offer.version, "1.7");
  // The offer dated 2027-01-02 must count as newer than ReleaseDate.
  EXPECT_TRUE(IsNewer(offer, ReleaseDate()));

  test::ScratchFolder folder;
  std::string path;
  ASSERT_TRUE(DownloadRelease(access, offer, folder.Path().string(), path, message)) << message;
  // The release is saved under the folder with the base name of offer.file.
  EXPECT_EQ(path, folder / "pooldesk_1.7_amd64.deb");
  // A file that is not the one announced, or a name with a path, lands nothing.
  TUpdateOffer changed = offer;
  // The bytes served there have the same length as the release but a different hash.
  changed.file = "down/release/changed.deb";
  EXPECT_FALSE(DownloadRelease(access, changed, folder.Path().string(), path, message));
  EXPECT_NE(message.find("不符"), std::string::npos) << message;
  // A name with parent steps parses, but the download refuses it.
  ASSERT_TRUE(ParseUpdateConfig(bad, changed));
  EXPECT_FALSE(DownloadRelease(access, changed, folder.Path().string(), path, message));
  // Only the first good download is left in the folder.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1);
}

TEST(SoftUpdate, TextNoticesOfThisProgramOnly) {
  std::vector<TTextNotice> notices{{"old", "", ""}};
  // A non-array answer is refused and the previous list kept. Otherwise the list is replaced by
  // the entries without a soft field or with soft equal to "zc"; the other program's entry and the
  // bare 7 are skipped.
  EXPECT_FALSE(ParseTextNotices(R"({"msg":"x"})", "zc", notices));
  ASSERT_EQ(notices.size(), 1u);
  ASSERT_TRUE(ParseTextNotices(R"([{"msg":"一","url":"https://a.example/","hint":"h"},{"soft":"other","msg":"二"},)"
                               R"({"soft":"zc","msg":"三"},7])",
                               "zc", notices));
  ASSERT_EQ(notices.size(), 2u);
  EXPECT_EQ(notices[0].msg, "一");
  EXPECT_EQ(notices[0].url, "https://a.example/");
  EXPECT_EQ(notices[1].msg, "三");
}

TEST(SoftUpdate, PictureListAndLinks) {
  // Seven lines give one entry; a stay time that is no number is 2.
  const auto entries = ParsePictureList(
      "ad1.image=HTTP://Pics.Example/A.JPG\r\nad1.text=看看\r\nad1.url=https://x.example/\r\nad1.staytime=x\r\n"
      "ad2.image=b.jpg\r\nad2.text=b\r\nad2.url=\r\n");
  // ad2 is dropped. ad1's image is lowercased and stored as "~ad1.jpg", and its staytime of "x"
  // becomes 2.
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].image, "http://pics.example/a.jpg");
  EXPECT_EQ(entries[0].name, "~ad1.jpg");
  EXPECT_EQ(entries[0].stayTime, 2);
  // Writing the entries back out with PictureListText and parsing again keeps the text.
  EXPECT_EQ(ParsePictureList(PictureListText(entries))[0].text, "看看");

  const struct {
    const char* url;
    bool openable;
  } links[] = {{"https://example.org/a?b=1", true}, {"HTTP://example.org", true}, {"file:///etc/passwd", false},
               {"javascript:alert(1)", false},      {"http://", false},           {"ftp://example.org/", false},
               {"example.org", false}};
  // Only http and https with a host can be opened, in either case of the scheme.
  for (const auto& l : links) EXPECT_EQ(OpenableLink(l.url), l.openable) << l.url;
}

TEST(SoftUpdate, PicturesAreStoredAndTheListKeptOnlyWhenAllArrived) {
  test::ScratchFolder folder;
  TDbIni db(folder / "kv.cfg", "pass");
  auto store = db.GetIniFile("sys");
  test::LocalService service;
  service.Add("/data/ad/softad.asp", "ad1.image=notices/a.jpg\r\nad1.text=A\r\nad1.url=https://a.example/\r\n"
                                     "ad1.staytime=5\r\n");
  service.Add("/notices/a.jpg", kJpeg);
  service.Start();
  // The picture is saved under its base name, and the stored list ad.dat keeps the staytime.
  auto entries = RefreshPictures({service.Base(), "", {}}, *store);
  ASSERT_EQ(entries.size(), 1u);
  std::string bytes;
  EXPECT_EQ(entries[0].name, "a.jpg");
  ASSERT_TRUE(LoadStoredPicture(*store, "ad", entries[0].name, bytes));
  EXPECT_EQ(bytes, kJpeg);
  EXPECT_NE(store->ReadString("ad", "ad.dat", "").find("ad1.staytime=5"), std::string::npos);

  // A list whose picture does not arrive keeps the stored list; no answer shows it.
  test::LocalService broken;
  broken.Add("/data/ad/softad.asp", "ad1.image=notices/b.jpg\r\nad1.text=B\r\nad1.url=\r\nad1.staytime=3\r\n");
  broken.Start();
  RefreshPictures({broken.Base(), "", {}}, *store);
  // b.jpg is not served, so the stored list, still naming a.jpg, stays.
  EXPECT_NE(store->ReadString("ad", "ad.dat", "").find("ad1.image=a.jpg"), std::string::npos);
  // With no service reachable, the stored list and picture are returned.
  entries = RefreshPictures({"http://127.0.0.1:1/", "", {}}, *store);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].text, "A");
  EXPECT_TRUE(LoadStoredPicture(*store, "ad", entries[0].name, bytes));
}
