#include "construct/unt_MatrixFile.h"

#include <algorithm>
#include <cstring>

#include "base/TextCodec.h"

namespace pd {

namespace {

uint32_t ReadU32(const std::string& bytes, size_t at) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(bytes[at + static_cast<size_t>(i)]);
  return v;
}

void PutU32(std::string& bytes, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) bytes[at + static_cast<size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFFu);
}

}  // namespace

const char* MatrixFileName(int kind) {
  switch (kind) {
    case 2: return "mtxb.dll";
    case 1: return "mtxc.dll";
    default: return "mtxa.dll";
  }
}

int MatrixMisses(int kind) { return kind == 2 ? 2 : kind == 1 ? 3 : 1; }

int MatrixKindOfMisses(int misses) { return misses == 2 ? 2 : misses == 3 ? 1 : 3; }

std::string MatrixGuaranteeText(int kind) { return "中14保" + std::to_string(14 - MatrixMisses(kind)); }

uint32_t MatrixKey(int d, int t) {
  uint32_t key = 1;
  for (int i = 0; i < d; ++i) key *= 2;
  for (int i = 0; i < t; ++i) key *= 3;
  return key;
}

bool MatrixShapeOfKey(uint32_t key, int& d, int& t) {
  d = t = 0;
  if (key == 0) return false;
  while (key % 2 == 0) key /= 2, ++d;
  while (key % 3 == 0) key /= 3, ++t;
  return key == 1 && d + t <= 14;
}

bool MatrixCodeFits(uint32_t code, int d, int t) {
  for (int r = 1; r <= t + d; ++r) {
    const int v = MatrixCodeValue(code, r);
    if (v < 1 || v > (r <= t ? 3 : 2)) return false;
  }
  return true;
}

std::vector<std::pair<int, int>> LibraryShapes() {
  std::vector<std::pair<int, int>> shapes;
  for (int d = 0; d <= 14; ++d)
    for (int t = 0; d + t <= 14; ++t)
      if (!(d == 1 && t == 13)) shapes.emplace_back(d, t);
  std::sort(shapes.begin(), shapes.end(), [](const auto& a, const auto& b) {
    return MatrixKey(a.first, a.second) < MatrixKey(b.first, b.second);
  });
  return shapes;
}

bool TMatrixFile::Load(const std::string& path, std::string& message) {
  bytes_.clear();
  if (!base::ReadFileBytes(path, bytes_, message)) return false;
  // Every library file has its whole directory, used or not.
  if (bytes_.size() < static_cast<size_t>(kMatrixHeaderSize + kMatrixMaxEntries * kMatrixEntrySize)) {
    bytes_.clear();
    message = "缩水库文件不完整：" + path;
    return false;
  }
  return true;
}

std::vector<TMatrixEntry> TMatrixFile::Entries() const {
  std::vector<TMatrixEntry> entries;
  for (int i = 0; i < kMatrixMaxEntries; ++i) {
    const size_t at = kMatrixHeaderSize + static_cast<size_t>(i) * kMatrixEntrySize;
    if (at + kMatrixEntrySize > bytes_.size()) break;
    entries.push_back({ReadU32(bytes_, at), ReadU32(bytes_, at + 4), ReadU32(bytes_, at + 8),
                       ReadU32(bytes_, at + 12)});
  }
  return entries;
}

std::string TMatrixFile::CheckEntry(const TMatrixEntry& entry) const {
  int d = 0, t = 0;
  if (!MatrixShapeOfKey(entry.key, d, t)) return "键值 " + std::to_string(entry.key) + " 不是有效的组合类型";
  if (entry.count == 0) return {};
  const uint64_t start = static_cast<uint64_t>(entry.dataPos) - 1;
  if (entry.dataPos == 0 || start < kMatrixHeaderSize ||
      start + 4ull * entry.count > bytes_.size())
    return "数据位置或注数超出文件范围";
  for (uint32_t i = 0; i < entry.count; ++i) {
    const uint32_t code = ReadU32(bytes_, static_cast<size_t>(start) + 4ull * i);
    if (!MatrixCodeFits(code, d, t)) return "第 " + std::to_string(i + 1) + " 注的编码超出组合类型的范围";
  }
  return {};
}

std::vector<uint32_t> TMatrixFile::Codes(const TMatrixEntry& entry) const {
  std::vector<uint32_t> codes(entry.count);
  const size_t start = static_cast<size_t>(entry.dataPos) - 1;
  for (uint32_t i = 0; i < entry.count; ++i) codes[i] = ReadU32(bytes_, start + 4ull * i);
  return codes;
}

TMatrixFile::TLookup TMatrixFile::Find(uint32_t key, std::vector<uint32_t>& codes) const {
  codes.clear();
  for (const TMatrixEntry& entry : Entries()) {
    if (entry.key != key) continue;
    if (entry.count == 0) return TLookup::kNoDesign;
    if (!CheckEntry(entry).empty()) return TLookup::kDamaged;
    codes = Codes(entry);
    return TLookup::kFound;
  }
  return TLookup::kNoDesign;
}

std::string BuildMatrixImage(int kind, const std::vector<TMatrixDesign>& designs) {
  // The index always has its 119 entries (unused ones zero), so that a
  // reader scanning it never takes design data for an entry.
  const size_t entries = std::min<size_t>(designs.size(), kMatrixMaxEntries);
  size_t size = kMatrixHeaderSize + kMatrixEntrySize * kMatrixMaxEntries;
  for (size_t i = 0; i < entries; ++i) size += 4 * designs[i].codes.size();
  std::string image(size, '\0');
  char header[kMatrixHeaderSize] = {};
  std::snprintf(header, sizeof header, "PoolDesk matrix, %d misses", MatrixMisses(kind));
  std::memcpy(image.data(), header, std::strlen(header));
  size_t data = kMatrixHeaderSize + kMatrixEntrySize * kMatrixMaxEntries;
  for (size_t i = 0; i < entries; ++i) {
    const TMatrixDesign& design = designs[i];
    const size_t at = kMatrixHeaderSize + kMatrixEntrySize * i;
    const auto count = static_cast<uint32_t>(design.codes.size());
    PutU32(image, at, MatrixKey(design.d, design.t));
    PutU32(image, at + 4, count);
    PutU32(image, at + 8, count ? static_cast<uint32_t>(data + 1) : 0);
    PutU32(image, at + 12, static_cast<uint32_t>(MatrixMisses(kind)));
    for (uint32_t code : design.codes) {
      PutU32(image, data, code);
      data += 4;
    }
  }
  return image;
}

bool WriteMatrixFile(const std::string& path, int kind, const std::vector<TMatrixDesign>& designs,
                     std::string& message) {
  if (designs.size() > static_cast<size_t>(kMatrixMaxEntries)) {
    message = "对不起，缩水库最多容纳 119 种组合类型！";
    return false;
  }
  return base::WriteFileAtomic(path, BuildMatrixImage(kind, designs), message);
}

}  // namespace pd
