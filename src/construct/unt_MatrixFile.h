// The matrix library: one file of covering designs per guarantee, each design
// stored under the key of the selection shape it reduces (2^d * 3^t).
//
// Layout (little-endian): a 32-byte header the program does not read; up to
// 119 index entries of 16 bytes (key, count, data position + 1, spare); then
// the designs, 4 bytes per bet. A bet's code holds a 2-bit value per rank r at
// bits 2r-2 and 2r-1; ranks 1..t are the positions with three choices, ranks
// t+1..t+d those with two.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace pd {

inline constexpr int kMatrixHeaderSize = 32;
inline constexpr int kMatrixEntrySize = 16;
inline constexpr int kMatrixMaxEntries = 119;

inline constexpr const char* kMatrixFolder = "Matrix";
inline constexpr const char* kMatrixDamagedMessage = "对不起，缩水处理失败，可能缩水矩阵库错误！";

// Kind 3 is "中14保13" (one miss), 2 "中14保12" (two), 1 "中14保11" (three).
const char* MatrixFileName(int kind);
int MatrixMisses(int kind);
int MatrixKindOfMisses(int misses);
// "中14保13" and so on.
std::string MatrixGuaranteeText(int kind);

// 2^d * 3^t.
uint32_t MatrixKey(int d, int t);
// The shape of a key; false when the key is not 2^d * 3^t with d + t <= 14.
bool MatrixShapeOfKey(uint32_t key, int& d, int& t);
// The value at rank r (1..16) of a code.
inline int MatrixCodeValue(uint32_t code, int rank) { return static_cast<int>((code >> (2 * rank - 2)) & 3u); }
// True when every rank in use holds a value within its position's choices.
bool MatrixCodeFits(uint32_t code, int d, int t);

// The shapes the shipped library holds, in index order (ascending key): every
// d + t <= 14 but one, since the index has room for 119 of the 120 shapes.
// The shape left out is 1 double and 13 triples (3,188,646 bets).
std::vector<std::pair<int, int>> LibraryShapes();

struct TMatrixEntry {
  uint32_t key = 0;
  uint32_t count = 0;
  uint32_t dataPos = 0;  // data position plus 1
  uint32_t spare = 0;
};

class TMatrixFile {
 public:
  enum class TLookup { kFound, kNoDesign, kDamaged };

  // Reads the whole file; false with a message when it cannot be read or is
  // too short to hold the directory of designs.
  bool Load(const std::string& path, std::string& message);
  void Assign(std::string bytes) { bytes_ = std::move(bytes); }
  const std::string& Bytes() const { return bytes_; }

  // The index entries that lie inside the file, at most 119.
  std::vector<TMatrixEntry> Entries() const;
  // Empty when the entry's count, data position and every code fit the file
  // and the shape of its key; else what is wrong.
  std::string CheckEntry(const TMatrixEntry& entry) const;
  // The codes of an entry that passed CheckEntry.
  std::vector<uint32_t> Codes(const TMatrixEntry& entry) const;
  // Looks the key up as the reduction does: the first entry with the key;
  // count 0 or no entry gives kNoDesign, an entry that fails CheckEntry kDamaged.
  TLookup Find(uint32_t key, std::vector<uint32_t>& codes) const;

 private:
  std::string bytes_;
};

struct TMatrixDesign {
  int d = 0;
  int t = 0;
  std::vector<uint32_t> codes;
};

// The file image for the designs, in the order given (at most 119); the
// index entries past the last design are zero.
std::string BuildMatrixImage(int kind, const std::vector<TMatrixDesign>& designs);
// Writes it under a temporary name and renames it.
bool WriteMatrixFile(const std::string& path, int kind, const std::vector<TMatrixDesign>& designs,
                     std::string& message);

}  // namespace pd
