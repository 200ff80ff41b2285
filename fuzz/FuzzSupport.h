// Small helpers shared by the fuzz targets: a work file per process for the
// readers that only take files, a handful of bets to judge, and the abort that
// turns a broken promise of a reader into a finding.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "base/TempFolder.h"
#include "base/TextCodec.h"
#include "model/unt_BinChip.h"
#include "model/unt_LotteryDef.h"

namespace pd::fuzz {

// A file in the program's private temporary folder, the same name for the
// whole run (run the targets with TMPDIR on a memory file system: the readers
// are fast, the disk is not). The folder goes at exit.
inline std::string WorkFile(const std::string& name) {
  return base::TempFolderPath() + "/~fuzz-" + name;
}

// Writes the bytes as they are; aborts when the file cannot be written, since
// every later step would then read nothing.
inline void WriteBytes(const std::string& path, std::string_view bytes) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) {
    std::perror(path.c_str());
    std::abort();
  }
  if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size()) std::abort();
  std::fclose(file);
}

// Whether GBK bytes the program wrote read back as GBK. Known and accepted:
// GBK that happens to be valid UTF-8 with a character of three bytes (which
// takes rare GBK characters) reads as UTF-8; the round trips skip such files.
inline bool ReadsBackAsGbk(std::string_view gbk) {
  return base::DecodeFileText(gbk) == base::GbkToUtf8(gbk);
}

[[noreturn]] inline void Broken(const char* what, std::string_view detail = {}) {
  std::fprintf(stderr, "%s\n%.*s\n", what, static_cast<int>(detail.size()), detail.data());
  std::abort();
}

// Single bets to judge: a few fixed ones (all home wins, all draws, all away
// wins, a mixed one) and some spread over the whole space from the input's
// bytes, so a change of the input also changes the bets.
inline std::vector<TBinChipF> SampleBets(std::string_view bytes, size_t spread = 12) {
  std::vector<TBinChipF> bets;
  for (int32_t index : {0, kBetCount - 1, 2391484, 1234567}) bets.push_back(TLotChip::IndexToChipF(index));
  uint64_t h = 1469598103934665603ull;  // FNV-1a over the input
  for (char c : bytes) h = (h ^ static_cast<uint8_t>(c)) * 1099511628211ull;
  for (size_t k = 0; k < spread; ++k) {
    h = h * 6364136223846793005ull + 1442695040888963407ull;
    bets.push_back(TLotChip::IndexToChipF(static_cast<int32_t>((h >> 33) % kBetCount)));
  }
  return bets;
}

}  // namespace pd::fuzz
