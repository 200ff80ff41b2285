#include "dataserver/FeedPublish.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <sstream>

#include "base/TextCodec.h"
#include "data/unt_ResultsFile.h"
#include "dataserver/FeedSource.h"
#include "net/unt_FeedTrust.h"

namespace pd::feed {

namespace fs = std::filesystem;

namespace {

// Which date each odds and media file is of, kept beside the feed for signing.
constexpr char kDatesFile[] = "feed-dates.json";

bool ReadAll(const fs::path& file, std::string& bytes) {
  std::string message;
  return base::ReadFileBytes(file.string(), bytes, message);
}

std::string Quote(std::string_view text) {
  std::string out = "'";
  for (const char c : text) {
    if (c == '\r' || c == '\n') continue;  // one statement a line
    out += c;
    if (c == '\'') out += '\'';
  }
  return out + "'";
}

struct IssueData {
  std::string endTime;  // "yyyy-mm-dd hh:nn:ss" or empty
  std::string result;
  std::int64_t sale = 0, count1 = 0, bonus1 = 0, count2 = 0, bonus2 = 0;
  bool hasRow = false;
  std::vector<std::pair<std::string, std::string>> fixtures;  // home, away
  std::vector<long long> matchIds;                            // 0 when unknown
  std::string odds;   // INI text of the ".pl" delivery
  std::string plFile; // the ".pl" file's bytes (GBK)
  std::string media;  // the ".zsm" text
  std::string mtFile; // the ".zsm" file's bytes
};

std::string IssueRowSql(const std::string& issue, const IssueData& d) {
  // The row is made when missing, then its fields set; a result or a prize the
  // feed does not have yet never clears one the program has.
  const auto number = [](const char* column, std::int64_t value) {
    return std::string(column) + " = coalesce(nullif(" + std::to_string(value) + ", 0), " + column + ")";
  };
  return "INSERT OR IGNORE INTO FL_Issue (LotIssue) VALUES (" + Quote(issue) + ")\r\n" +
         "UPDATE FL_Issue SET EndTime = coalesce(" + (d.endTime.empty() ? std::string("NULL") : Quote(d.endTime)) +
         ", EndTime), Result = coalesce(nullif(" + Quote(d.result) + ", ''), Result), " + number("Sale", d.sale) +
         ", " + number("Count1", d.count1) + ", " + number("Bonus1", d.bonus1) + ", " + number("Count2", d.count2) +
         ", " + number("Bonus2", d.bonus2) + " WHERE LotIssue = " + Quote(issue);
}

std::string FixtureSql(const std::string& issue, const IssueData& d) {
  std::string sql = "DELETE FROM FL_Player WHERE LotIssue = " + Quote(issue) + "\r\n";
  nlohmann::json memo = nlohmann::json::array();
  for (std::size_t i = 0; i < d.fixtures.size(); ++i) {
    const long long id = i < d.matchIds.size() ? d.matchIds[i] : 0;
    sql += "INSERT INTO FL_Player (LotIssue, ItemID, HostTeam, VisitTeam, MatchID) VALUES (" + Quote(issue) + ", " +
           std::to_string(i + 1) + ", " + Quote(d.fixtures[i].first) + ", " + Quote(d.fixtures[i].second) + ", " +
           std::to_string(id) + ")\r\n";
    memo.push_back({{"matchid", id}, {"hometeam", d.fixtures[i].first}, {"awayteam", d.fixtures[i].second}});
  }
  sql += "UPDATE FL_Issue SET Memo = " + Quote(memo.dump()) + " WHERE LotIssue = " + Quote(issue) + "\r\n";
  return sql;
}

bool WriteDelivery(const fs::path& xml, int type, const std::string& key, const std::string& issue,
                   const std::string& text, std::string& message) {
  const nlohmann::json delivery{{"type", type}, {"key", key}, {"issue", issue}, {"text", text}};
  return base::WriteFileAtomic((xml / ("t" + std::to_string(type) + "_" + key + ".json")).string(), delivery.dump(),
                               message);
}

// The odds delivery of a ".pl" file: a sectioned file as it is, a one-line
// file as the value of "威廉希尔".
std::string OddsIni(const std::string& text) {
  if (text.find("[欧洲赔率]") != std::string::npos) return text;
  const std::string line = text.substr(0, text.find_first_of("\r\n"));
  return "[欧洲赔率]\r\n威廉希尔=" + line + "\r\n";
}

bool IssueFile(const fs::path& file, const std::string& extension, std::string& issue) {
  if (file.extension() != extension) return false;
  issue = file.stem().string();
  return ValidIssueNumber(issue);
}

// The rules, the matrix library, a release and the notices.
bool PublishOtherParts(const fs::path& root, const TPublishSources& sources,
                       const std::function<bool(const std::string&, const char*)>& copy, std::string& message) {
  std::error_code error;
  if (!copy(sources.rules, "data/zc/LotRule.sql") || !copy(sources.matrix, "down/zc/Matrix.zip")) return false;

  if (!sources.release.empty()) {
    std::string bytes;
    if (!ReadAll(sources.release, bytes)) {
      message = "cannot read " + sources.release;
      return false;
    }
    const std::string name = "down/release/" + fs::path(sources.release).filename().string();
    if (!copy(sources.release, name.c_str())) return false;
    std::string day = sources.releaseTime;
    if (day.empty()) {
      const std::chrono::year_month_day ymd{std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now())};
      char text[16];
      std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(ymd.year()),
                    static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()));
      day = text;
    }
    const nlohmann::json config{{"time", day},          {"version", sources.releaseVersion},
                                {"file", name},         {"size", bytes.size()},
                                {"sha256", net::Sha256Hex(bytes)}, {"page", sources.releasePage}};
    fs::create_directories(root / "cfg", error);
    if (!base::WriteFileAtomic((root / "cfg/updater.zc").string(), config.dump(1), message)) return false;
  }
  if (!sources.notices.empty()) {
    for (const auto& entry : fs::directory_iterator(sources.notices, error)) {
      if (!entry.is_regular_file()) continue;
      if (!copy(entry.path().string(), ("notices/" + entry.path().filename().string()).c_str())) return false;
    }
    if (error) {
      message = "cannot read the folder " + sources.notices;
      return false;
    }
  }
  return true;
}

}  // namespace

bool BuildFeed(const std::string& rootText, const TPublishSources& sources, std::int64_t stamp,
               TPublishReport& report, std::string& message) {
  report = {};
  const fs::path root(rootText);
  std::map<std::string, IssueData> issues;

  if (!sources.results.empty()) {
    std::string bytes;
    if (!ReadAll(sources.results, bytes)) {
      message = "cannot read " + sources.results;
      return false;
    }
    int rejected = 0;
    std::vector<std::string> rejectedLines;
    for (const TResultsLine& line : ParseResultsText(base::DecodeFileText(bytes), &rejected, &rejectedLines)) {
      IssueData& d = issues[line.issue];
      d.hasRow = true;
      if (line.endTime) d.endTime = FormatDbDate(*line.endTime) + " 00:00:00";
      d.result = line.result;
      d.sale = line.sale;
      d.count1 = line.count1;
      d.bonus1 = line.bonus1;
      d.count2 = line.count2;
      d.bonus2 = line.bonus2;
    }
    if (rejected > 0) {
      message = sources.results + ": " + std::to_string(rejected) + " lines rejected" +
                (rejectedLines.empty() ? std::string() : " (" + rejectedLines.front() + ")");
      return false;
    }
  }

  std::vector<TSeasonMatch> rows;
  if (!sources.seasons.empty()) {
    if (!ReadSeasonFolder(sources.seasons, rows, message)) return false;
    std::vector<std::string> statements;
    if (!LeagueArchiveSql(rows, statements, message)) return false;
    std::string script;
    for (const std::string& s : statements) script += s + "\r\n";
    report.leagueStatements = statements.size();
    std::error_code error;
    fs::create_directories(root / "data/zc", error);
    if (!base::WriteFileAtomic((root / "data/zc/match.sql").string(), script, message)) return false;
  }
  if (!sources.fixtures.empty()) {
    std::vector<TFeedIssue> fixtureIssues;
    if (!ReadFixturesFile(sources.fixtures, fixtureIssues, message)) return false;
    TNameMap names;
    if (!sources.names.empty() && !names.Load(sources.names, message)) return false;
    const TSeasonIndex index(rows);
    for (const TFeedIssue& fixtureIssue : fixtureIssues) {
      IssueData& d = issues[fixtureIssue.issue];
      if (!d.hasRow) d.endTime = fixtureIssue.endTime;
      d.hasRow = true;
      d.fixtures.clear();
      for (const TFixture& f : fixtureIssue.fixtures) d.fixtures.emplace_back(f.home, f.away);
      d.matchIds.assign(d.fixtures.size(), 0);
      if (rows.empty()) continue;
      const TFilledIssue filled = FillIssue(fixtureIssue, index, names);
      for (std::size_t i = 0; i < filled.matches.size() && i < d.matchIds.size(); ++i)
        if (filled.matches[i] != nullptr) d.matchIds[i] = MatchId(*filled.matches[i]);
      report.unmatched.insert(report.unmatched.end(), filled.unmatched.begin(), filled.unmatched.end());
      if (d.result.empty()) d.result = filled.result;
      if (!filled.oddsText.empty()) {
        // "威廉希尔" first (the odds the program stores), from its own columns
        // when the files have them, else from the first bookmaker there.
        const auto first = filled.oddsText.count("WH") != 0     ? filled.oddsText.find("WH")
                           : filled.oddsText.count("B365") != 0 ? filled.oddsText.find("B365")
                                                                : filled.oddsText.begin();
        std::string ini = "[欧洲赔率]\r\n威廉希尔=" + first->second + "\r\n";
        // The other opening odds of the usual bookmakers and their average.
        static const std::set<std::string> kept = {"B365", "BW", "IW", "PS", "WH", "VC", "LB", "SJ", "Avg", "BbAv"};
        for (const auto& [bookmaker, text] : filled.oddsText)
          if (bookmaker != first->first && kept.count(bookmaker) != 0) ini += bookmaker + "=" + text + "\r\n";
        d.odds = ini;
        d.plFile = base::Utf8ToGbk(ini);
      }
    }
  }

  const auto readFolder = [&](const std::string& folder, const char* extension, bool odds) {
    if (folder.empty()) return true;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
      std::string issue, bytes;
      if (!entry.is_regular_file() || !IssueFile(entry.path(), extension, issue)) continue;
      if (!ReadAll(entry.path(), bytes)) {
        message = "cannot read " + entry.path().string();
        return false;
      }
      IssueData& d = issues[issue];
      const std::string text = base::DecodeFileText(bytes);
      if (odds) {
        d.odds = OddsIni(text);
        d.plFile = bytes;
      } else {
        d.media = text;
        d.mtFile = bytes;
      }
    }
    if (error) message = "cannot read the folder " + folder;
    return !error;
  };
  if (!readFolder(sources.odds, ".pl", true) || !readFolder(sources.media, ".zsm", false)) return false;

  std::error_code error;
  const auto copy = [&](const std::string& from, const char* to) {
    if (from.empty()) return true;
    std::string bytes;
    if (!ReadAll(from, bytes)) {
      message = "cannot read " + from;
      return false;
    }
    fs::create_directories((root / to).parent_path(), error);
    return base::WriteFileAtomic((root / to).string(), bytes, message);
  };
  // The issue data, written afresh when the sources give issues; kept as it
  // is when only other parts are published.
  if (sources.results.empty() && sources.fixtures.empty() && sources.odds.empty() && sources.media.empty())
    return PublishOtherParts(root, sources, copy, message);
  const fs::path xml = root / "data/xml";
  fs::remove_all(xml, error);
  fs::create_directories(xml, error);
  for (const char* folder : {"Data/PL", "Data/MT"}) fs::create_directories(root / folder, error);
  std::map<std::string, std::string> yearText;
  std::vector<std::string> rowKeys, fixtureKeys, oddsKeys, mediaKeys;
  nlohmann::json dates = nlohmann::json::object();
  std::string first;
  for (const auto& [issue, d] : issues) {
    const std::string date = d.endTime.substr(0, 10);
    if (!date.empty() && (first.empty() || date < first)) first = date;
    if (d.hasRow) {
      ++report.issues;
      if (!d.result.empty()) ++report.drawn;
      const std::string row = IssueRowSql(issue, d);
      yearText[issue.substr(0, 4)] += row + "\r\n";
      if (!WriteDelivery(xml, 2, issue, issue, row, message)) return false;
      rowKeys.push_back(issue);
    }
    if (!d.fixtures.empty()) {
      ++report.withFixtures;
      if (!WriteDelivery(xml, 5, issue, issue, FixtureSql(issue, d), message)) return false;
      fixtureKeys.push_back(issue);
    }
    if (!d.odds.empty()) {
      ++report.withOdds;
      if (!WriteDelivery(xml, 4, issue, issue, d.odds, message) ||
          !base::WriteFileAtomic((root / ("Data/PL/" + issue + ".pl")).string(), d.plFile, message))
        return false;
      oddsKeys.push_back(issue);
      if (!date.empty()) dates["Data/PL/" + issue + ".pl"] = date;
    }
    if (!d.media.empty()) {
      ++report.withMedia;
      if (!WriteDelivery(xml, 3, issue, issue, d.media, message) ||
          !base::WriteFileAtomic((root / ("Data/MT/" + issue + ".zsm")).string(), d.mtFile, message))
        return false;
      mediaKeys.push_back(issue);
      if (!date.empty()) dates["Data/MT/" + issue + ".zsm"] = date;
    }
  }
  std::vector<std::string> years;
  for (const auto& [year, text] : yearText) {
    if (!WriteDelivery(xml, 1, year, year, text, message)) return false;
    years.push_back(year);
  }
  const auto recent = [](const std::vector<std::string>& keys) {
    return std::vector<std::string>(keys.end() - std::min<std::ptrdiff_t>(3, static_cast<std::ptrdiff_t>(keys.size())),
                                    keys.end());
  };
  nlohmann::json types = nlohmann::json::array();
  types.push_back({{"type", 1}, {"keys", years}});
  types.push_back({{"type", 2}, {"keys", rowKeys}});
  types.push_back({{"type", 5}, {"keys", fixtureKeys}});
  types.push_back({{"type", 4}, {"keys", oddsKeys}});
  types.push_back({{"type", 3}, {"keys", mediaKeys}, {"recent", recent(mediaKeys)}});
  const nlohmann::json index{{"format", 1}, {"game", 11}, {"stamp", stamp}, {"first", first}, {"types", types}};
  if (!base::WriteFileAtomic((xml / "index.json").string(), index.dump(1), message) ||
      !base::WriteFileAtomic((root / kDatesFile).string(), dates.dump(1), message))
    return false;

  return PublishOtherParts(root, sources, copy, message);
}

std::int64_t ReadFeedStamp(const std::string& root) {
  std::string bytes;
  if (!ReadAll(fs::path(root) / "manifest.json", bytes)) return 0;
  const nlohmann::json manifest = nlohmann::json::parse(bytes, nullptr, false);
  if (!manifest.is_object() || !manifest.contains("stamp") || !manifest["stamp"].is_number_integer()) return 0;
  return manifest["stamp"].get<std::int64_t>();
}

bool SignFeed(const std::string& rootText, const std::string& secretHex, std::int64_t stamp, int& count,
              std::string& message) {
  const fs::path root(rootText);
  count = 0;
  nlohmann::json dates = nlohmann::json::object();
  std::string bytes;
  if (ReadAll(root / kDatesFile, bytes)) {
    dates = nlohmann::json::parse(bytes, nullptr, false);
    if (!dates.is_object()) dates = nlohmann::json::object();
  }
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& entry : fs::recursive_directory_iterator(root, error)) {
    if (!entry.is_regular_file()) continue;
    const std::string name = fs::relative(entry.path(), root).generic_string();
    if (net::FeedFileName(name)) names.push_back(name);
  }
  if (error) {
    message = "cannot read the folder " + rootText;
    return false;
  }
  std::sort(names.begin(), names.end());
  nlohmann::json files = nlohmann::json::array();
  for (const std::string& name : names) {
    if (!ReadAll(root / name, bytes)) {
      message = "cannot read " + name;
      return false;
    }
    nlohmann::json file{{"name", name}, {"size", bytes.size()}, {"sha256", net::Sha256Hex(bytes)}};
    if (dates.contains(name) && dates[name].is_string()) {
      file["date"] = dates[name];
    } else if (name.starts_with("Data/")) {
      // A file put there by hand: the day it was last changed.
      const auto changed = std::chrono::file_clock::to_sys(fs::last_write_time(root / name));
      const std::chrono::year_month_day ymd{std::chrono::floor<std::chrono::days>(changed)};
      char text[16];
      std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(ymd.year()),
                    static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()));
      file["date"] = text;
    }
    files.push_back(std::move(file));
  }
  const auto sign = [&](const fs::path& file) {
    std::string data, signature;
    if (!ReadAll(file, data) || !net::SignForFeed(data, secretHex, signature)) {
      message = "cannot sign " + file.string();
      return false;
    }
    return base::WriteFileAtomic(file.string() + ".sig", signature + "\n", message);
  };
  const std::string manifest = nlohmann::json{{"stamp", stamp}, {"files", files}}.dump(1);
  if (!base::WriteFileAtomic((root / "manifest.json").string(), manifest, message) || !sign(root / "manifest.json"))
    return false;
  if (fs::is_regular_file(root / "down/zc/Matrix.zip") && !sign(root / "down/zc/Matrix.zip")) return false;
  // The update configurations: what they name is checked by size and hash.
  for (const auto& entry : fs::directory_iterator(root / "cfg", error))
    if (entry.is_regular_file() && entry.path().filename().string().starts_with("updater.") &&
        entry.path().extension() != ".sig" && !sign(entry.path()))
      return false;
  count = static_cast<int>(files.size());
  return true;
}

}  // namespace pd::feed
