// Building and signing a feed folder.
//
// What a feed folder holds (all paths relative to it, served as they are):
// - "data/xml/index.json" and "data/xml/t<type>_<key>.json": the issue data of
//   the update engine: type 1 the issue rows of a year (key "2014"), type 2
//   one issue's row (results and prizes), type 5 its fixtures, type 4 its odds
//   (INI text, section "欧洲赔率"), type 3 its media picks (the ".zsm" lines);
// - "Data/PL/<issue>.pl", "Data/MT/<issue>.zsm": the odds and media files the
//   odds and media download lists by date;
// - "data/zc/LotRule.sql", "data/zc/match.sql": the rules and league scripts;
// - "down/zc/Matrix.zip" (with its own ".sig");
// - "cfg/updater.zc" (+ ".sig"): the update configuration, naming the release
//   file under "down/release/" with its size and SHA-256;
// - "notices/": "msg.json", "ad.txt" and the pictures it names;
// - "manifest.json" and "manifest.json.sig": every file above with its size,
//   SHA-256 and date, the feed's data stamp, signed with the feed's key.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pd::feed {

// Where the publisher's data comes from; every part is optional.
struct TPublishSources {
  std::string results;   // "开奖记录.txt": issue rows, results and prizes
  std::string fixtures;  // the fixture file (see ReadFixturesFile)
  std::string seasons;   // a folder of season CSV files: results and odds of the fixtures, the league archive
  std::string names;     // the name map (program name = file name)
  std::string odds;      // a folder of "<issue>.pl" files
  std::string media;     // a folder of "<issue>.zsm" files
  std::string rules;     // the rules script
  std::string matrix;    // "Matrix.zip"
  // A release of the program: its file, version, day ("yyyy-mm-dd", today
  // when empty) and the page that tells about it.
  std::string release, releaseVersion, releaseTime, releasePage;
  // A folder with the notices: "msg.json" (text notices) and "ad.txt" (the
  // picture list) with its pictures.
  std::string notices;
};

struct TPublishReport {
  int issues = 0;
  int drawn = 0;
  int withFixtures = 0;
  int withOdds = 0;
  int withMedia = 0;
  std::size_t leagueStatements = 0;
  std::vector<std::string> unmatched;  // fixtures the season files do not hold
};

// Writes the issue data, the odds and media files and the scripts into the
// folder (replacing what an earlier build wrote there). False with a message.
bool BuildFeed(const std::string& root, const TPublishSources& sources, std::int64_t stamp, TPublishReport& report,
               std::string& message);

// Signs the folder: "manifest.json" with the stamp and every file a feed may
// list, its ".sig", and "down/zc/Matrix.zip.sig". `files` receives the count.
bool SignFeed(const std::string& root, const std::string& secretHex, std::int64_t stamp, int& files,
              std::string& message);

// The manifest's stamp, 0 when there is none or it cannot be read.
std::int64_t ReadFeedStamp(const std::string& root);

}  // namespace pd::feed
