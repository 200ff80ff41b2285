// The data update: the issue data download through the update engine, the
// odds and media file list, the rules and league scripts, and the stamps they
// keep in the "user" settings store. Everything that changes the database or
// lands a file is checked against the feed's signed manifest first; each
// update is one transaction, and its files land only after it committed.
// These operations block: callers run them off the GUI thread, each with a
// database connection of its own.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "data/AdoBaseDM.h"
#include "data/DbIni.h"
#include "net/unt_FeedTrust.h"
#include "net/unt_WebAccess.h"

namespace pd {
class TdmLottery;
class TLotIssue;
}  // namespace pd

namespace pd::net {

// The second settings database, "user" (file "user.v1" in the program home),
// and the logical file of the same name in it that keeps the stamps.
inline constexpr char kUserStoreName[] = "user";
std::unique_ptr<TDbIni> OpenUserStore(const std::string& passPhrase);

inline constexpr char kUpdateQuestionTitle[] = "数据更新提醒";
inline constexpr char kUpdateQuestion[] = "检测到数据已有更新，是否现在更新？";
inline constexpr char kOddsMediaDone[] = "恭喜，本次赔率及媒体数据下载成功！";
inline constexpr char kRulesFailed[] =
    "对不起，更新彩票玩法失败！\r\n可能您的彩票玩法已经更新，或者服务器未提供最新数据下载！";
inline constexpr char kRulesDone[] = "恭喜，彩票玩法在线升级成功！";
inline constexpr char kLeaguesFailed[] =
    "对不起，更新联赛对阵及比分数据失败！\r\n可能您的联赛对阵及比分数据已经更新，或者服务器未提供最新数据下载！";
inline constexpr char kLeaguesDone[] = "恭喜，联赛对阵及比分数据更新成功！";
inline constexpr char kServiceBusy[] = "网络忙或数据服务器不可用，请稍后再试！";

// What every exchange with the feed needs.
struct TFeedAccess {
  std::string baseAddress;  // ends with "/"; empty when none is set
  std::string feedKeyHex;   // the setting "FeedPublicKey"
  TNetOptions options;
};

// The stamps of the "user" store.
std::string StampNow(TDateTime now);  // "yyyymmddhhnnss"
// "since"/"zc": the feed's data stamp at the last issue data download; 0 when none.
std::int64_t StoredDataStamp(const TDBIniFile& user);

// The feed's signed manifest: base + "manifest.json" and its ".sig".
bool FetchManifest(const TFeedAccess& feed, TManifest& manifest, std::string& message);
// A file of the manifest from base + name, checked against its entry.
bool FetchListed(const TFeedAccess& feed, const TManifest& manifest, const std::string& name, std::string& bytes,
                 std::string& message);
// The feed's data stamp: base + "since?key=zc" answering {"s": N}; 0 when the
// answer is not such an object; nullopt when the request failed.
std::optional<std::int64_t> FetchServerStamp(const TFeedAccess& feed);

// The request parameter of a data type (see TParamHandler) over the issue
// table: now is the local time, reference the service's time (else now).
std::string UpdateParams(TLotIssue& issues, int type, bool since, TDateTime a, TDateTime b, TDateTime now,
                         TDateTime reference);

struct TUpdateSummary {
  std::map<int, int> delivered;      // deliveries per data type
  std::vector<std::string> files;    // files landed, relative to the program home
  int statements = 0;                // statements run
  std::int64_t stamp = 0;            // the feed's data stamp
};

// The issue data download ("数据更新").
class TDataUpdate {
 public:
  TDataUpdate(TdmLottery& dm, TDBIniFile& user, TFeedAccess feed, int gameType = 11);

  void SetClock(std::function<TDateTime()> clock) { clock_ = std::move(clock); }
  // The service's time, when known; the local time otherwise.
  void SetReference(TDateTime reference) { reference_ = reference; }
  // What lies between the dates instead of what is missing.
  void SetRange(TDateTime from, TDateTime to) { range_ = std::pair{from, to}; }

  // Runs the engine over the feed in one transaction; lands the files and
  // moves the stamps only when everything was stored. False with a message
  // naming the step that failed; the database is then as it was.
  bool Run(base::IProgressSink* progress, std::string& message);
  const TUpdateSummary& Summary() const { return summary_; }

  // The engine's handlers.
  bool OnFetch(const std::string& name, std::string& bytes, std::string& message);
  std::string OnParams(int type, bool since, TDateTime a, TDateTime b);
  bool OnData(int type, const std::string& issue, const std::string& text, std::string& message);

 private:
  TDateTime Now() const;
  bool Stage(const std::string& relative, const std::string& text, std::string& message);
  bool RunScript(const std::string& text, std::string& message);

  TdmLottery& dm_;
  TDBIniFile& user_;
  TFeedAccess feed_;
  int gameType_;
  std::function<TDateTime()> clock_;
  std::optional<TDateTime> reference_;
  std::optional<std::pair<TDateTime, TDateTime>> range_;
  TManifest manifest_;
  std::unordered_map<std::string, const TManifestEntry*> listed_;
  std::map<std::string, std::string> staged_;  // relative path -> UTF-8 text
  std::map<int, TDateTime> arrived_;
  TUpdateSummary summary_;
};

// One row of the odds and media file list.
struct TUpdateFile {
  int dataType = 0;
  std::string url;
  std::string localPath;
};
// The rows of a file list answer (an XML data packet); false when the answer
// does not begin with "<?xml" exactly.
bool ParseFileList(const std::string& answer, std::vector<TUpdateFile>& rows);

// The odds and media download ("赔率及媒体数据下载") for the dates from and to
// ("yyyymmdd"). `listed` receives the local paths as soon as the list is
// known. A service error text ("[e…") comes back in `warning`.
struct TOddsMediaResult {
  std::vector<std::string> files;   // landed
  std::vector<std::string> waiting; // filter plug-ins waiting for the user
  int statements = 0;
  std::string warning;
};
bool RunOddsMediaUpdate(TdmLottery& dm, TDBIniFile& user, const TFeedAccess& feed, const std::string& from,
                        const std::string& to, const std::function<void(const std::vector<std::string>&)>& listed,
                        base::IProgressSink* download, base::IProgressSink* apply, TOddsMediaResult& result,
                        std::string& message);

// "彩票玩法更新" (data/zc/LotRule.sql) and "联赛对阵比分下载" (data/zc/match.sql):
// the signed script run all or nothing. `executed` is the number of
// statements run; fewer than one is a failed update. `downloaded` (may be
// empty) is called between the download and the run.
bool RunScriptUpdate(TdmLottery& dm, const TFeedAccess& feed, const std::string& path, base::IProgressSink* progress,
                     int& executed, std::string& message, const std::function<void()>& downloaded = {});

}  // namespace pd::net
