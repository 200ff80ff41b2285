/*
 * Brings the lottery database and data files up to date from the data service, checking every
 * download against a signed manifest. TDataUpdate::Run fetches the manifest, then drives
 * TUpdateEngine inside one database transaction through three handlers: OnParams builds each data
 * type's issue or year list, OnFetch downloads listed files under "data/xml/", and OnData stores
 * rows, runs scripts and stages text files. Staged files are written only after the commit, then
 * update stamps go to the user store. RunOddsMediaUpdate and RunScriptUpdate follow the same
 * order: fetch and check everything, run scripts in the database, then write files.
 */
#include "net/unt_DataUpdate.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "base/ProgramHome.h"
#include "base/Progress.h"
#include "base/TextCodec.h"
#include "base/unt_ExtIniFile.h"
#include "data/LotAdoDM.h"
#include "data/unt_LotIssue.h"
#include "model/unt_TextUtil.h"
#include "net/unt_UpdateEngine.h"
#include "results/unt_ResultText.h"

namespace pd::net {

namespace {

using std::chrono::days;

// Splits on CR, LF or CRLF, a CRLF counting as one break: "a\r\nb" gives {"a","b"}, "a\n\nb" keeps
// an empty middle line, and a final break adds no empty line.
std::vector<std::string> Lines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = text.size();
    lines.emplace_back(text.substr(start, end - start));
    start = end + 1;
    if (end < text.size() && text[end] == '\r' && start < text.size() && text[start] == '\n') ++start;
  }
  return lines;
}

// The statements of a script as they are run: lines that start with an ASCII
// letter, normalised; blank lines and "--" comments are skipped.
std::vector<std::string> ScriptStatements(std::string_view text) {
  std::vector<std::string> statements;
  for (const std::string& line : Lines(text)) {
    const std::string_view trimmed = TrimBlanks(line);
    if (trimmed.empty()) continue;
    const char c = trimmed.front();
    // Any line not opening with a letter is dropped, which covers "--" comments as well as lines
    // starting with digits or punctuation.
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) continue;
    statements.push_back(NormalizeSql(trimmed));
  }
  return statements;
}

// Every line, the last included, ends in CRLF; empty text stays empty.
std::string WithCrLf(std::string_view text) {
  std::string out;
  for (const std::string& line : Lines(text)) out += line + "\r\n";
  return out;
}

std::chrono::year_month_day Ymd(TDateTime t) { return std::chrono::year_month_day{std::chrono::floor<days>(t)}; }

TDateTime FirstOfYear(TDateTime t) {
  return TDateTime{std::chrono::local_days{Ymd(t).year() / std::chrono::January / 1}};
}

int YearOf(TDateTime t) { return static_cast<int>(Ymd(t).year()); }

// The issues closing from s to e, each followed by CR; with the window rules
// first when asked.
std::string IssueList(TLotIssue& issues, TDateTime s, TDateTime e, bool window, TDateTime now) {
  // Window rules: a start not after `now` becomes three days back and an end not after `now` three
  // days ahead. With `now` on day 10, start on day 1 and end empty, the list runs from day 7 to
  // day 13.
  if (window) {
    if (s <= now) s = now - days{3};
    if (e <= now) e = now + days{3};
    if (e == TDateTime{}) e = StartOfDay(now);
    // When the start day falls after the end day, the end takes the start and the start becomes
    // three days ahead: start day 20, end day 12, `now` day 10 gives end day 20, start day 13.
    if (StartOfDay(s) > StartOfDay(e)) {
      e = s;
      s = now + days{3};
    }
  }
  std::string out;
  // The bounds go to GetIssuesBetween as (end, start); each resulting key is followed by a CR.
  for (const std::string& issue : ParamKeys(issues.GetIssuesBetween(e, s))) out += issue + "\r";
  return out;
}

// Inclusive range of years, each followed by CR: 2023 to 2024 gives "2023\r2024\r"; `from` above
// `to` gives an empty string.
std::string YearList(int from, int to) {
  std::string out;
  for (int year = from; year <= to; ++year) out += std::to_string(year) + "\r";
  return out;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) != std::tolower(static_cast<unsigned char>(prefix[i])))
      return false;
  return true;
}

// Whether the address lies under the base address (scheme and host compared
// ignoring case, the path exactly).
bool UnderBase(const std::string& url, const std::string& base) {
  // Scheme and host of the base are the text up to the first '/' after "://". That part is
  // compared ignoring ASCII case, the rest of the base exactly, and the address must be strictly
  // longer than the base. A base without "://" is compared exactly as a whole.
  const std::size_t scheme = base.find("://");
  const std::size_t pathStart = scheme == std::string::npos ? 0 : base.find('/', scheme + 3);
  const std::size_t hostEnd = pathStart == std::string::npos ? base.size() : pathStart;
  return url.size() > base.size() && StartsWithNoCase(url, std::string_view(base).substr(0, hostEnd)) &&
         url.compare(hostEnd, base.size() - hostEnd, base, hostEnd) == 0;
}

// Relative names resolve under the program home; folder creation errors are left for the write to
// report. Text is written as GBK, other bytes atomically as they are.
bool Land(const std::string& relative, std::string_view bytes, bool asGbkText, std::string& message) {
  const std::string path = base::Path(relative);
  std::error_code error;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
  return asGbkText ? base::WriteTextFileGbk(path, bytes, message) : base::WriteFileAtomic(path, bytes, message);
}

// Fails without a base address or with an unparsable key; on success `key` holds the key for
// signature checks.
bool CheckFeed(const TFeedAccess& feed, TFeedKey& key, std::string& message) {
  if (feed.baseAddress.empty()) {
    message = kNoServerMessage;
    return false;
  }
  return ParseFeedKey(feed.feedKeyHex, key, message);
}

// Only the five named XML entities are decoded; any other '&' sequence, numeric ones included, is
// copied unchanged.
std::string DecodeEntities(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '&') {
      out += text[i];
      continue;
    }
    static const std::pair<const char*, char> entities[] = {
        {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
    bool found = false;
    for (const auto& [name, c] : entities)
      if (text.substr(i).starts_with(name)) {
        out += c;
        // One less than the entity's length, because the loop's own increment steps past the last
        // character.
        i += std::string_view(name).size() - 1;
        found = true;
        break;
      }
    if (!found) out += '&';
  }
  return out;
}

}  // namespace

std::unique_ptr<TDbIni> OpenUserStore(const std::string& passPhrase) {
  return std::make_unique<TDbIni>(base::Path(kUserStoreName), passPhrase);
}

// Fourteen zero-padded digits, year to second; a time of 8:07:09 ends in "080709".
std::string StampNow(TDateTime now) {
  const auto ymd = Ymd(now);
  const std::chrono::hh_mm_ss time{now - std::chrono::floor<days>(now)};
  char text[32];
  std::snprintf(text, sizeof text, "%04d%02u%02u%02d%02d%02d", static_cast<int>(ymd.year()),
                static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                static_cast<int>(time.seconds().count()));
  return text;
}

// The whole trimmed value must be a decimal integer; empty text or trailing junk such as "12ab"
// gives 0, which Run treats as a first run.
std::int64_t StoredDataStamp(const TDBIniFile& user) {
  const std::string text(TrimBlanks(user.ReadString("since", "zc", "")));
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size() ? value : 0;
}

// The signature is fetched before the manifest, and both must arrive before ReadSignedManifest
// verifies one against the other.
bool FetchManifest(const TFeedAccess& feed, TManifest& manifest, std::string& message) {
  TFeedKey key{};
  if (!CheckFeed(feed, key, message)) return false;
  const TFetchAnswer signature = Get(JoinUrl(feed.baseAddress, "manifest.json.sig"), feed.options);
  if (!signature.ok) {
    message = signature.error;
    return false;
  }
  const TFetchAnswer json = Get(JoinUrl(feed.baseAddress, "manifest.json"), feed.options);
  if (!json.ok) {
    message = json.error;
    return false;
  }
  return ReadSignedManifest(json.body, signature.body, key, manifest, message);
}

namespace {

bool FetchEntry(const TFeedAccess& feed, const TManifestEntry* entry, const std::string& name, std::string& bytes,
                std::string& message) {
  // A file must be named in the manifest before it is downloaded, and its bytes must match that
  // entry before they reach `bytes`; on any failure `bytes` is left as it was.
  if (entry == nullptr) {
    message = "对不起，数据清单中没有文件 " + name + "，已拒绝！";
    return false;
  }
  const TFetchAnswer answer = Get(JoinUrl(feed.baseAddress, name), feed.options);
  if (!answer.ok) {
    message = answer.error;
    return false;
  }
  if (!MatchesEntry(*entry, answer.body, message)) return false;
  bytes = answer.body;
  return true;
}

}  // namespace

bool FetchListed(const TFeedAccess& feed, const TManifest& manifest, const std::string& name, std::string& bytes,
                 std::string& message) {
  return FetchEntry(feed, manifest.Find(name), name, bytes, message);
}

// nullopt means the service could not be asked (no base address or a failed transfer); 0 means it
// answered without an integer "s" in a JSON object. The answer is capped at 4096 bytes.
std::optional<std::int64_t> FetchServerStamp(const TFeedAccess& feed) {
  if (feed.baseAddress.empty()) return std::nullopt;
  TNetOptions options = feed.options;
  options.maxBytes = 4096;
  const TFetchAnswer answer = Get(JoinUrl(feed.baseAddress, "since?key=zc"), options);
  if (!answer.ok) return std::nullopt;
  const nlohmann::json parsed = nlohmann::json::parse(answer.body, nullptr, false);
  if (!parsed.is_object() || !parsed.contains("s") || !parsed["s"].is_number_integer()) return 0;
  return parsed["s"].get<std::int64_t>();
}

std::string UpdateParams(TLotIssue& issues, int type, bool since, TDateTime a, TDateTime b, TDateTime now,
                         TDateTime reference) {
  // Without "since" the range b..a is used, b as the earlier end: type 1 lists years only when the
  // two are more than 31 days apart (20 days gives an empty string), types 6 and 7 always list
  // years, the rest list issues.
  if (!since) {
    switch (type) {
      case 1:
        return std::chrono::abs(a - b) > days{31} ? YearList(YearOf(b), YearOf(a)) : std::string();
      case 6:
      case 7:
        return YearList(YearOf(b), YearOf(a));
      default:
        return IssueList(issues, b, a, false, now);
    }
  }
  const int referenceYear = YearOf(reference);
  switch (type) {
    case 1:
    case 7: {
      // Day of year counted from 1; from day 351 onward the following year is asked for, so
      // late-December updates already fetch next year's data.
      const int dayOfYear = static_cast<int>((StartOfDay(reference) - FirstOfYear(reference)) / days{1}) + 1;
      return std::to_string(dayOfYear > 350 ? referenceYear + 1 : referenceYear);
    }
    case 6:
      return std::to_string(referenceYear);
    case 3:
      return {};
    case 4:
    case 5: {
      // Types 4 and 5 start from the end time of the newest stored issue in their own table, or
      // from the start of the reference year when the table is empty. A start not before the
      // reference moves to the current issue's end time.
      const std::string newest = issues.GetMaxIssueOf(type == 4 ? "FL_LossRatio" : "FL_Player");
      const std::string current = issues.GetCurrentIssue(std::nullopt);
      TDateTime s = FirstOfYear(reference);
      if (!newest.empty()) {
        s = issues.GetEndTime(newest).value_or(s);
        if (s >= reference && !current.empty()) s = issues.GetEndTime(current).value_or(s);
      }
      std::string after = current.empty() ? std::string() : issues.GetNextIssue(current);
      // Type 5 reaches one issue further than type 4. Without a current issue the end stays empty,
      // and the window rules then put it three days after `now`.
      if (type == 5 && !after.empty()) after = issues.GetNextIssue(after);
      const TDateTime e = after.empty() ? TDateTime{} : issues.GetEndTime(after).value_or(TDateTime{});
      return IssueList(issues, s, e, true, now);
    }
    default: {
      TDateTime s = issues.GetOldestUndrawnEndTime();
      if (s > now) s = now - days{3};
      return IssueList(issues, s, reference + days{3}, true, now);
    }
  }
}

// Holds references to `dm` and `user`, which must outlive this object.
TDataUpdate::TDataUpdate(TdmLottery& dm, TDBIniFile& user, TFeedAccess feed, int gameType)
    : dm_(dm), user_(user), feed_(std::move(feed)), gameType_(gameType) {}

// An injected clock takes precedence over local time so the window calculations can be pinned.
TDateTime TDataUpdate::Now() const { return clock_ ? clock_() : LocalNow(); }

bool TDataUpdate::OnFetch(const std::string& name, std::string& bytes, std::string& message) {
  const std::string path = "data/xml/" + name;
  // The engine names files relative to "data/xml/"; `listed_` points into `manifest_`, so this
  // lookup is only valid during the Run that filled both.
  const auto found = listed_.find(path);
  return FetchEntry(feed_, found == listed_.end() ? nullptr : found->second, path, bytes, message);
}

std::string TDataUpdate::OnParams(int type, bool since, TDateTime a, TDateTime b) {
  const TDateTime now = Now();
  TLotIssue issues(dm_, [this] { return Now(); });
  // An explicit reference time, when set, replaces `now` as the point the since-mode lists are
  // computed from.
  return UpdateParams(issues, type, since, a, b, now, reference_.value_or(now));
}

bool TDataUpdate::Stage(const std::string& relative, const std::string& text, std::string& message) {
  // Names are checked before anything is kept; a later Stage of the same name replaces the earlier
  // text. Nothing is written to disk here.
  if (!SafeFeedName(relative)) {
    message = "对不起，数据源送来的文件名不允许：" + relative;
    return false;
  }
  staged_[relative] = WithCrLf(text);
  return true;
}

bool TDataUpdate::RunScript(const std::string& text, std::string& message) {
  const std::vector<std::string> statements = ScriptStatements(text);
  // An empty script succeeds without touching the database; statements are counted only after they
  // all ran.
  if (statements.empty()) return true;
  if (!dm_.ExecServerScript(statements, message)) return false;
  summary_.statements += static_cast<int>(statements.size());
  return true;
}

bool TDataUpdate::OnData(int type, const std::string& issue, const std::string& text, std::string& message) {
  const bool hasLines = !TrimBlanks(text).empty();
  if (type == 3) {
    if (hasLines && !Stage("Data/MT/" + issue + ".zsm", text, message)) return false;
    for (const std::string& line : Lines(text)) {
      if (TrimBlanks(line).empty()) continue;
      std::vector<std::string> fields;
      std::size_t start = 0;
      // Splits on '|': "x|A|3-1" gives media name "A" and pick "3-1"; missing fields become empty
      // strings.
      for (std::size_t bar; (bar = line.find('|', start)) != std::string::npos; start = bar + 1)
        fields.push_back(line.substr(start, bar - start));
      fields.push_back(line.substr(start));
      const std::string name = fields.size() > 1 ? fields[1] : std::string();
      const std::string pick = fields.size() > 2 ? fields[2] : std::string();
      // A second delivery of a newspaper's pick replaces the first (its hit
      // count is then counted again).
      if (!dm_.ExecSQL("DELETE FROM FL_MediaCommend WHERE LotIssue = ?1 AND MediaName = ?2", {issue, name}) ||
          !dm_.ExecSQL("INSERT INTO FL_MediaCommend (LotIssue, MediaName, Commend, FsCount) VALUES (?1, ?2, ?3, ?4)",
                       {issue, name, pick, SafeChipCountStr(pick)})) {
        message = dm_.LastError();
        return false;
      }
      ++summary_.statements;
    }
  } else if (type == 4) {
    if (hasLines && !Stage("Data/PL/" + issue + ".pl", text, message)) return false;
    // Only for game types 11 and 19 is one odds value read from the delivered INI text and stored
    // as company 1's row, replacing any earlier one; the two statements are counted.
    if (gameType_ == 11 || gameType_ == 19) {
      TExtIniFile ini("", false);
      ini.SetText(text);
      const std::string odds = ini.ReadString("欧洲赔率", "威廉希尔", "");
      if (!dm_.ExecSQL("DELETE FROM FL_LossRatio WHERE LotIssue = ?1 AND PubCompany = 1", {issue}) ||
          !dm_.ExecSQL("INSERT INTO FL_LossRatio (LotIssue, PubCompany, LossRatio, PubDate) VALUES (?1, 1, ?2, ?3)",
                       {issue, odds, FormatDbDate(Now())})) {
        message = dm_.LastError();
        return false;
      }
      summary_.statements += 2;
    }
  } else if (!RunScript(text, message)) {
    return false;
  }
  // Arrival times are kept only for types that were applied without error, and are written to the
  // store after the commit.
  arrived_[type] = Now();
  return true;
}

bool TDataUpdate::Run(base::IProgressSink* progress, std::string& message) {
  // All per-run state is reset so that nothing from an earlier, possibly failed run carries over.
  summary_ = {};
  staged_.clear();
  arrived_.clear();
  listed_.clear();
  if (!FetchManifest(feed_, manifest_, message)) return false;
  // Pointers into `manifest_.entries`, which must not change while the engine runs.
  for (const TManifestEntry& entry : manifest_.entries) listed_[entry.name] = &entry;

  {
    TDbTransaction transaction(dm_);
    if (!transaction.Begun()) {
      message = dm_.LastError();
      return false;
    }
    TUpdateEngine engine;
    engine.SetParamHandler([this](int t, bool since, TDateTime a, TDateTime b) { return OnParams(t, since, a, b); });
    engine.SetGameType(gameType_);
    engine.SetDataHandler([this](int t, const std::string& issue, const std::string& text, std::string& why) {
      return OnData(t, issue, text, why);
    });
    engine.SetFetchHandler(
        [this](const std::string& name, std::string& bytes, std::string& why) { return OnFetch(name, bytes, why); });
    // An explicit range wins; otherwise, when no stamp was ever stored, the engine runs in
    // first-run mode up to 14 days past the reference time.
    if (range_)
      engine.SetRange(range_->first, range_->second);
    else if (StoredDataStamp(user_) == 0)
      engine.SetFirstRun(reference_.value_or(Now()) + days{14});
    std::string why;
    if (!engine.Run(0, progress, feed_.options.stop, why)) {
      transaction.Rollback();
      // The whole engine run is undone on any failure, so the database is left exactly as before.
      message = why + "\r\n本次数据更新已撤销，数据库未作任何改动。";
      return false;
    }
    if (!transaction.Commit()) {
      message = dm_.LastError();
      return false;
    }
    summary_.delivered = engine.Delivered();
    // The manifest's stamp is preferred; the engine's own stamp is used only when the manifest
    // carries 0.
    summary_.stamp = manifest_.stamp != 0 ? manifest_.stamp : engine.Stamp();
  }
  // Files are written only after the commit, as GBK text with CRLF lines.
  for (const auto& [relative, text] : staged_) {
    if (!Land(relative, text, true, message)) return false;
    summary_.files.push_back(relative);
  }
  const TDateTime now = Now();
  bool stored = user_.WriteString("sys", "LastUpdate", StampNow(now));
  for (const auto& [type, when] : arrived_)
    stored = user_.WriteString("sys", "LastUpdate" + std::to_string(type), StampNow(when)) && stored;
  // The stamp stored here is what StoredDataStamp reads next time; once it is non-zero later runs
  // leave first-run mode.
  stored = user_.WriteString("since", "zc", std::to_string(summary_.stamp)) && stored;
  if (!stored) {
    message = user_.LastError();
    return false;
  }
  return true;
}

bool ParseFileList(const std::string& answer, std::vector<TUpdateFile>& rows) {
  rows.clear();
  // An answer not starting with "<?xml" is not a list; a list without rows still returns true.
  if (!answer.starts_with("<?xml")) return false;
  std::size_t at = 0;
  while ((at = answer.find("<ROW", at)) != std::string::npos) {
    at += 4;
    // "<ROW" must be followed by whitespace, so "<ROWS" and an attribute-less "<ROW>" are skipped.
    if (at >= answer.size() || !(answer[at] == ' ' || answer[at] == '\t' || answer[at] == '\r' || answer[at] == '\n'))
      continue;
    const std::size_t end = answer.find('>', at);
    if (end == std::string::npos) break;
    const std::string_view element = std::string_view(answer).substr(at, end - at);
    TUpdateFile row;
    std::size_t i = 0;
    while (i < element.size()) {
      // Whitespace and '/' are skipped so a self-closing "/>" ends the element cleanly.
      while (i < element.size() && (element[i] == ' ' || element[i] == '\t' || element[i] == '\r' ||
                                    element[i] == '\n' || element[i] == '/'))
        ++i;
      const std::size_t eq = element.find('=', i);
      if (eq == std::string_view::npos || eq + 1 >= element.size()) break;
      const std::string_view name = TrimBlanks(element.substr(i, eq - i));
      const char quote = element[eq + 1];
      // Values must be quoted with '"' or '\''; a malformed attribute ends parsing of this
      // element, but the row read so far is still kept.
      if (quote != '"' && quote != '\'') break;
      const std::size_t close = element.find(quote, eq + 2);
      if (close == std::string_view::npos) break;
      const std::string value = DecodeEntities(element.substr(eq + 2, close - eq - 2));
      if (name == "DataType") {
        int32_t type = 0;
        // A DataType that is not an integer becomes 0 and is treated like any other non-script,
        // non-plugin type.
        row.dataType = ToInt32(value, type) ? type : 0;
      } else if (name == "UpdateURL") {
        row.url = value;
      } else if (name == "LocalPath") {
        row.localPath = value;
      }
      i = close + 1;
    }
    rows.push_back(std::move(row));
    at = end;
  }
  return true;
}

bool RunOddsMediaUpdate(TdmLottery& dm, TDBIniFile& user, const TFeedAccess& feed, const std::string& from,
                        const std::string& to, const std::function<void(const std::vector<std::string>&)>& listed,
                        base::IProgressSink* download, base::IProgressSink* apply, TOddsMediaResult& result,
                        std::string& message) {
  result = {};
  TFeedKey key{};
  if (!CheckFeed(feed, key, message)) return false;
  const std::string url = JoinUrl(feed.baseAddress, "data/zc/Update2.asp?softid=98&LotID=11&UpdateStartDate=" + from +
                                                       "&UpdateEndDate=" + to + "&ver=1.6");
  const TFetchAnswer answer = Get(url, feed.options);
  if (!answer.ok) {
    message = answer.error.empty() ? kNetworkFailedMessage : answer.error;
    return false;
  }
  const std::string text = base::DecodeFileText(answer.body);
  // An answer starting with "[e", in either case, is the service's error text, returned both as
  // warning and as message.
  if (StartsWithNoCase(text, "[e")) {
    result.warning = text;
    message = text;
    return false;
  }
  std::vector<TUpdateFile> rows;
  if (!ParseFileList(text, rows)) {
    message = kNetworkFailedMessage;
    return false;
  }
  // Rows without a download address are dropped before the paths are reported and counted.
  std::erase_if(rows, [](const TUpdateFile& row) { return row.url.empty(); });
  std::vector<std::string> paths;
  for (const TUpdateFile& row : rows) paths.push_back(row.localPath);
  if (listed) listed(paths);

  TManifest manifest;
  if (!FetchManifest(feed, manifest, message)) return false;
  const auto count = static_cast<std::int64_t>(rows.size());
  if (download != nullptr) download->SetMaximum(count);
  if (apply != nullptr) apply->SetMaximum(count);
  // Every file is fetched and checked before anything is applied.
  std::vector<std::string> contents(rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (download != nullptr) download->SetPosition(static_cast<std::int64_t>(i) + 1);
    const TUpdateFile& row = rows[i];
    if (!UnderBase(row.url, feed.baseAddress)) {
      message = "对不起，文件列表中的下载地址不属于数据服务，已拒绝：" + LoggableUrl(row.url);
      return false;
    }
    const TManifestEntry* entry = manifest.Find(row.localPath);
    if (entry == nullptr) {
      message = "对不起，数据清单中没有文件 " + row.localPath + "，已拒绝！";
      return false;
    }
    TFetchAnswer file = Get(row.url, feed.options);
    if (!file.ok) {
      message = file.error;
      return false;
    }
    if (!MatchesEntry(*entry, file.body, message)) return false;
    // Type 1 must land under "Data/SQL/", type 2 under "Plugins/Incoming/", and other types must
    // pass SafeFeedName.
    const bool fits = row.dataType == 1   ? row.localPath.starts_with("Data/SQL/")
                      : row.dataType == 2 ? row.localPath.starts_with("Plugins/Incoming/")
                                          : SafeFeedName(row.localPath);
    if (!fits) {
      message = "对不起，文件列表中的文件 " + row.localPath + " 与其数据类型不符，已拒绝！";
      return false;
    }
    contents[i] = std::move(file.body);
  }
  {
    TDbTransaction transaction(dm);
    if (!transaction.Begun()) {
      message = dm.LastError();
      return false;
    }
    for (std::size_t i = 0; i < rows.size(); ++i) {
      if (apply != nullptr) apply->SetPosition(static_cast<std::int64_t>(i) + 1);
      // Only type-1 files run, as scripts in row order inside one transaction; a failure rolls
      // back and names the file.
      if (rows[i].dataType != 1) continue;
      const std::vector<std::string> statements = ScriptStatements(base::DecodeFileText(contents[i]));
      if (statements.empty()) continue;
      if (!dm.ExecServerScript(statements, message)) {
        transaction.Rollback();
        message = rows[i].localPath + "：" + message;
        return false;
      }
      result.statements += static_cast<int>(statements.size());
    }
    if (!transaction.Commit()) {
      message = dm.LastError();
      return false;
    }
  }
  // Scripts are not written to disk; type-2 files are reported as waiting, the rest as landed
  // files.
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].dataType == 1) continue;
    if (!Land(rows[i].localPath, contents[i], false, message)) return false;
    (rows[i].dataType == 2 ? result.waiting : result.files).push_back(rows[i].localPath);
  }
  // Only the first eight digits, the date part of the stamp, are stored here, unlike the full
  // stamp Run writes.
  if (!user.WriteString("sys", "LastUpdate", StampNow(LocalNow()).substr(0, 8))) {
    message = user.LastError();
    return false;
  }
  // Both progress bars are reset to zero only after a complete success.
  if (download != nullptr) download->SetPosition(0);
  if (apply != nullptr) apply->SetPosition(0);
  return true;
}

bool RunScriptUpdate(TdmLottery& dm, const TFeedAccess& feed, const std::string& path, base::IProgressSink* progress,
                     int& executed, std::string& message, const std::function<void()>& downloaded) {
  executed = 0;
  TManifest manifest;
  if (!FetchManifest(feed, manifest, message)) return false;
  std::string bytes;
  if (!FetchListed(feed, manifest, path, bytes, message)) return false;
  const std::vector<std::string> statements = ScriptStatements(base::DecodeFileText(bytes));
  // The callback fires after download and parsing, before any statement runs; the progress maximum
  // is the statement count.
  if (downloaded) downloaded();
  if (progress != nullptr) progress->SetMaximum(static_cast<std::int64_t>(statements.size()));
  if (statements.empty()) return true;
  if (!dm.ExecServerScript(statements, message)) return false;
  // `executed` stays 0 unless every statement ran.
  executed = static_cast<int>(statements.size());
  return true;
}

}  // namespace pd::net
