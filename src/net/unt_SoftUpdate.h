// The small services beside the data update: the service time, the software
// update check, and the text and picture notices. They speak to the same feed
// as the data update (its base address and key). The program never runs what
// it downloads: a newer release is fetched, checked against the feed's signed
// update configuration and left in the user's folder for the user to install.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/AdoBaseDM.h"
#include "net/unt_DataUpdate.h"

namespace pd {
class TDBIniFile;
}

namespace pd::net {

// The program's identity towards the service.
inline constexpr char kAppKey[] = "zc";
inline constexpr char kAppVersion[] = "1.6";
inline constexpr char kSoftId[] = "98";
inline constexpr char kLotteryTitle[] = "胜负彩";

inline constexpr char kUpgradeTitle[] = "升级提示";
inline constexpr char kUpgradeQuestion[] = "已有新版软件发布，是否现在升级？";
inline constexpr char kNoUpdate[] = "暂时无可用更新！";

// The date this build was released ("yyyy-mm-dd").
std::string ReleaseDate();

// "time=yyyy-mm-dd hh:nn:ss" among the answer's "key=value" lines; none when
// the key is missing or its value is no date and time.
std::optional<TDateTime> ParseServiceTime(std::string_view answer);
// The service time: base + "data/soft/SoftOpen.asp?softid=98&ver=1.6". None on any failure.
std::optional<TDateTime> FetchServiceTime(const TFeedAccess& feed);

// What the update configuration offers: a release of `version`, published
// on `time`, as the file `file` (relative to the base address) of `size`
// bytes and that SHA-256; `page` is where to read about it.
struct TUpdateOffer {
  std::string time;  // "yyyy-mm-dd"
  std::string version;
  std::string file;
  std::int64_t size = 0;
  std::string sha256;
  std::string page;
};
// The configuration's JSON; false when it is no object or its time is no date.
bool ParseUpdateConfig(std::string_view json, TUpdateOffer& offer);
// Whether the offer is newer than the release date (its day is later).
bool IsNewer(const TUpdateOffer& offer, const std::string& releaseDate);

// The update check: "cfg/updater.zc.1.6", else "cfg/updater.zc", each with
// its signature (".sig"). False with a message when none could be read or
// verified; `offer` then holds nothing.
bool FetchUpdateOffer(const TFeedAccess& feed, TUpdateOffer& offer, std::string& message);
// Downloads the offer's file into the folder (whole or not at all) after
// checking its size and SHA-256; `path` receives where it is.
bool DownloadRelease(const TFeedAccess& feed, const TUpdateOffer& offer, const std::string& folder, std::string& path,
                     std::string& message);

// A text notice: its message, link and hint.
struct TTextNotice {
  std::string msg, url, hint;
};
// A JSON array of objects; those whose "soft" is empty or the application
// key. False when the text is no array (the list then stays as it was).
bool ParseTextNotices(std::string_view json, const std::string& appKey, std::vector<TTextNotice>& notices);

// A picture notice of the list.
struct TPictureNotice {
  std::string image;  // the source, lower-cased
  std::string name;   // the stored picture's name
  std::string text, url;
  int stayTime = 2;   // seconds
};
// "adN.image", "adN.text", "adN.url", "adN.staytime" for N = 1 to lines / 4;
// an entry without an image is skipped; a stay time that is no number is 2.
// An image from the network ("http://" or "https://") is stored as
// "~adN.jpg", any other under its file name.
std::vector<TPictureNotice> ParsePictureList(std::string_view text);
// The lines of "ad.dat" for the entries.
std::string PictureListText(const std::vector<TPictureNotice>& entries);

// Whether a notice's link may be opened: an http or https address with a host.
bool OpenableLink(const std::string& url);

// The pictures of the notices: the list from the service (base +
// "data/ad/softad.asp?softid=98&ver=1.6"), every picture fetched (at most
// 1 MiB each) and stored in `store` (section "ad");
// "ad.dat" is rewritten only when every picture was stored. With no answer or
// no entry, the stored list. Blocks: run it off the GUI thread.
std::vector<TPictureNotice> RefreshPictures(const TFeedAccess& feed, TDBIniFile& store);

}  // namespace pd::net
