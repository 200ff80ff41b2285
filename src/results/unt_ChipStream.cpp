#include "results/unt_ChipStream.h"

#include "model/unt_EuroBet.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <new>
#include <numeric>
#include <random>

#include <sys/mman.h>

#include "base/Progress.h"
#include "model/unt_AChipFunc.h"
#include "model/unt_BinChip.h"
#include "model/unt_LotFunc.h"
#include "model/unt_TextUtil.h"

namespace pd {
namespace {

const TChipStream* gCurrentSet = nullptr;
const TChipStream* gSecondSet = nullptr;

constexpr int kCheckEvery = 500;

int32_t ReadInt32(const uint8_t* p) {
  uint32_t v = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
  return static_cast<int32_t>(v);
}

void WriteInt32(uint8_t* p, int32_t value) {
  const auto v = static_cast<uint32_t>(value);
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
  p[2] = uint8_t(v >> 16);
  p[3] = uint8_t(v >> 24);
}

bool Cancelled() { return base::CancelFlag().load(std::memory_order_relaxed); }

// The codes of one position in the order the expansion takes them: lowest
// bit first; an empty position stays empty.
int Choices(uint8_t byte, uint8_t out[8]) {
  if (byte == 0) {
    out[0] = 0;
    return 1;
  }
  int n = 0;
  for (int bit = 0; bit < 8; ++bit)
    if (byte & (1u << bit)) out[n++] = static_cast<uint8_t>(1u << bit);
  return n;
}

// Writes every single bet of a record, position 1 varying slowest, into out
// (room for all of them) and returns the end. Positions past depth are copied.
uint8_t* ExpandRecord(const uint8_t* record, int depth, uint8_t* out) {
  uint8_t choices[kMatchCount][8];
  int counts[kMatchCount];
  int index[kMatchCount] = {};
  uint8_t current[kMatchCount];
  int last = -1;  // the last position with more than one choice
  for (int p = 0; p < kMatchCount; ++p) {
    if (p < depth) {
      counts[p] = Choices(record[p], choices[p]);
    } else {
      counts[p] = 1;
      choices[p][0] = record[p];
    }
    current[p] = choices[p][0];
    if (counts[p] > 1) last = p;
  }
  if (last < 0) {
    std::memcpy(out, current, kMatchCount);
    return out + kMatchCount;
  }
  while (true) {
    // The innermost position runs through its codes in one go.
    for (int c = 0; c < counts[last]; ++c) {
      current[last] = choices[last][c];
      std::memcpy(out, current, kMatchCount);
      out += kMatchCount;
    }
    int p = last - 1;
    while (p >= 0) {
      if (counts[p] > 1) {
        if (++index[p] < counts[p]) {
          current[p] = choices[p][index[p]];
          break;
        }
        index[p] = 0;
        current[p] = choices[p][0];
      }
      --p;
    }
    if (p < 0) return out;
  }
}

// ---- combining, over records packed into integer keys -----------------------
// A key holds the record's bytes, position 1 most significant, above a low
// field that carries the byte saved from the position being combined. Sorting
// the keys sorts the records byte-wise; the low field only breaks ties.

template <typename Key, int kBits>
struct KeyLayout {
  static constexpr int kShiftBase = kBits;  // low field width
  static constexpr Key kFieldMask = (Key(1) << kBits) - 1;
  static int Shift(int position) { return kShiftBase + kBits * (kMatchCount - 1 - position); }
  static Key Pack(const uint8_t* record) {
    Key key = 0;
    for (int p = 0; p < kMatchCount; ++p) key = (key << kBits) | Key(record[p]);
    return key << kBits;
  }
  static void Unpack(Key key, uint8_t* record) {
    key >>= kBits;
    for (int p = kMatchCount - 1; p >= 0; --p) {
      record[p] = static_cast<uint8_t>(key & kFieldMask);
      key >>= kBits;
    }
  }
};

using NibbleLayout = KeyLayout<uint64_t, 4>;
using ByteLayout = KeyLayout<unsigned __int128, 8>;

// LSD radix sort of 64-bit keys on the bits above the low nibble; digits that
// are the same in every key are skipped.
void RadixSort(std::vector<uint64_t>& keys, std::vector<uint64_t>& scratch) {
  const size_t n = keys.size();
  scratch.resize(n);
  for (int shift = 4; shift < 64; shift += 8) {
    size_t histogram[256] = {};
    for (uint64_t k : keys) ++histogram[(k >> shift) & 0xFF];
    if (histogram[(keys[0] >> shift) & 0xFF] == n) continue;
    size_t offset = 0;
    for (size_t& h : histogram) {
      const size_t c = h;
      h = offset;
      offset += c;
    }
    for (uint64_t k : keys) scratch[histogram[(k >> shift) & 0xFF]++] = k;
    keys.swap(scratch);
  }
}

void SortKeys(std::vector<uint64_t>& keys, std::vector<uint64_t>& scratch) { RadixSort(keys, scratch); }

void SortKeys(std::vector<unsigned __int128>& keys, std::vector<unsigned __int128>&) {
  std::sort(keys.begin(), keys.end(), [](unsigned __int128 a, unsigned __int128 b) {
    return (a >> 8) < (b >> 8);
  });
}

// Greedy combination position by position; false when cancelled.
template <typename Layout, typename Key>
bool CombineKeys(std::vector<Key>& keys, base::IProgressSink* progress, int64_t& done) {
  std::vector<Key> scratch;
  for (int p = 0; p < kMatchCount; ++p) {
    const int shift = Layout::Shift(p);
    const Key field = Layout::kFieldMask;
    // Save byte p in the low field and set it to every code.
    for (Key& k : keys) {
      const Key saved = (k >> shift) & field;
      k = (k & ~(field << shift) & ~field) | (Key(kAllCodes) << shift) | saved;
    }
    SortKeys(keys, scratch);
    // From the last record down: one equal to its predecessor gives its codes
    // to it and is replaced by the current last record.
    size_t size = keys.size();
    for (size_t i = size; i-- > 1;) {
      if ((keys[i] >> Layout::kShiftBase) == (keys[i - 1] >> Layout::kShiftBase)) {
        keys[i - 1] |= keys[i] & field;
        keys[i] = keys[size - 1];
        --size;
      }
      if (i % kCheckEvery == 0) {
        if (progress) progress->SetPosition(done + static_cast<int64_t>(keys.size() - i));
        if (Cancelled()) return false;
      }
    }
    keys.resize(size);
    // Write the combined codes back into byte p.
    for (Key& k : keys) k = (k & ~(field << shift) & ~field) | ((k & field) << shift);
    done += static_cast<int64_t>(keys.size());
    if (Cancelled()) return false;
  }
  return true;
}

template <typename Layout, typename Key>
bool CombineRecords(const TArrBinChipF& records, TArrBinChipF& combined, base::IProgressSink* progress) {
  std::vector<Key> keys(records.size());
  for (size_t i = 0; i < records.size(); ++i) keys[i] = Layout::Pack(records[i].data());
  int64_t done = 0;
  if (!CombineKeys<Layout>(keys, progress, done)) return false;
  combined.resize(keys.size());
  for (size_t i = 0; i < keys.size(); ++i) Layout::Unpack(keys[i], combined[i].data());
  return true;
}

}  // namespace

void* AllocateSetMemory(std::size_t bytes) {
  constexpr std::size_t kHugePage = std::size_t{2} << 20;
  void* p = nullptr;
  if (bytes >= 2 * kHugePage) {
    const std::size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
    p = std::aligned_alloc(kHugePage, rounded);
    if (p) madvise(p, rounded, MADV_HUGEPAGE);  // only a hint; normal pages work too
  } else {
    p = std::malloc(bytes ? bytes : 1);
  }
  if (!p) throw std::bad_alloc();
  return p;
}

void FreeSetMemory(void* p) noexcept { std::free(p); }

// ---- TChipStreamBase ---------------------------------------------------------

TChipStreamBase::TChipStreamBase(std::string fileName) : fileName_(std::move(fileName)) {
  bytes_.assign(kChipHeaderSize, 0);
  ResetHeader();
  WriteHeader();
}

void TChipStreamBase::ResetHeader() {
  betTotal_ = 0;
  recordCount_ = 0;
  multipleCount_ = 0;
  recordWidth_ = kChipRecordWidth;
}

void TChipStreamBase::WriteHeader() {
  if (bytes_.size() < kChipHeaderSize) bytes_.resize(kChipHeaderSize, 0);
  WriteInt32(bytes_.data(), static_cast<int32_t>(betTotal_));
  WriteInt32(bytes_.data() + 4, recordCount_);
  WriteInt32(bytes_.data() + 8, recordWidth_);
  WriteInt32(bytes_.data() + 12, multipleCount_);
}

void TChipStreamBase::RecountRecords() {
  recordCount_ = static_cast<int32_t>((bytes_.size() - kChipHeaderSize) / kChipRecordWidth);
}

void TChipStreamBase::Clear() {
  bytes_.assign(kChipHeaderSize, 0);
  ResetHeader();
  WriteHeader();
}

int32_t TChipStreamBase::PageCount() const { return (recordCount_ + kChipPageSize - 1) / kChipPageSize; }

std::string TChipStreamBase::CheckImage(const uint8_t* data, size_t size) {
  if (data == nullptr || size < kChipHeaderSize) return kBadFileMessage;
  const int32_t total = ReadInt32(data);
  const int32_t count = ReadInt32(data + 4);
  const int32_t width = ReadInt32(data + 8);
  const int32_t multiples = ReadInt32(data + 12);
  if (width != kChipRecordWidth || total < 0 || count < 0 || multiples < 0) return kBadFileMessage;
  if (static_cast<uint64_t>(count) * kChipRecordWidth > size - kChipHeaderSize) return kBadFileMessage;
  // Every byte holds only the bits of "0", "1" and "3" and every record at
  // least one code: anything else would come back as codes that do not exist.
  constexpr auto kFactor = [] {
    std::array<uint8_t, 256> factor{};  // 0: not a byte of a record
    for (unsigned b = 0; b < 256; ++b)
      if ((b & ~unsigned{kAllCodes}) == 0) factor[b] = static_cast<uint8_t>(b == 0 ? 1 : std::popcount(b));
    return factor;
  }();
  int64_t bets = 0;
  int64_t multipleRecords = 0;
  const uint8_t* record = data + kChipHeaderSize;
  for (int32_t k = 0; k < count; ++k, record += kChipRecordWidth) {
    int64_t product = 1;
    uint8_t any = 0;
    for (int p = 0; p < kChipRecordWidth; ++p) {
      const uint8_t f = kFactor[record[p]];
      if (f == 0) return kBadFileMessage;
      product *= f;
      any |= record[p];
    }
    if (any == 0) return kBadFileMessage;
    bets += product;
    if (product > 1) ++multipleRecords;
  }
  if (bets > kMaxBetTotal) return kTooManyBetsMessage;
  return {};
}

bool TChipStreamBase::RecountTotals() {
  int64_t bets = 0;
  int32_t multipleRecords = 0;
  for (int32_t k = 0; k < recordCount_; ++k) {
    const uint8_t* record = RecordPtr(k);
    int64_t product = 1;
    for (int p = 0; p < kChipRecordWidth; ++p)
      if (record[p] != 0) product *= std::popcount(static_cast<unsigned>(record[p]));
    bets += product;
    if (product > 1) ++multipleRecords;
  }
  // The multiple count only tells whether there are multiples; any positive
  // value says so.
  const bool multiplesRight = (multipleCount_ > 0) == (multipleRecords > 0);
  if (bets == betTotal_ && multiplesRight) return false;
  betTotal_ = bets;
  if (!multiplesRight) multipleCount_ = multipleRecords;
  WriteHeader();
  return true;
}

void TChipStreamBase::AssignBytes(TByteBuffer bytes) {
  bytes_ = std::move(bytes);
  betTotal_ = ReadInt32(bytes_.data());
  recordCount_ = ReadInt32(bytes_.data() + 4);
  recordWidth_ = ReadInt32(bytes_.data() + 8);
  multipleCount_ = ReadInt32(bytes_.data() + 12);
  bytes_.resize(kChipHeaderSize + static_cast<size_t>(recordCount_) * kChipRecordWidth);
}

void TChipStreamBase::AdoptSingles(TByteBuffer image, size_t records) {
  image.resize(kChipHeaderSize + records * kChipRecordWidth);
  bytes_ = std::move(image);
  std::fill(bytes_.begin(), bytes_.begin() + kChipHeaderSize, uint8_t{0});
  betTotal_ = static_cast<int64_t>(records);
  recordCount_ = static_cast<int32_t>(records);
  recordWidth_ = kChipRecordWidth;
  multipleCount_ = 0;
  WriteHeader();
}

bool TChipStreamBase::Fail(std::string message) {
  lastError_ = std::move(message);
  return false;
}

// ---- TChipStream: creation ------------------------------------------------------

TChipStream::TChipStream(std::string fileName) : TChipStreamBase(std::move(fileName)) {
  const TChipStream* source = nullptr;
  if (fileName_ == kCurrentSetCopyName) source = gCurrentSet;
  if (fileName_ == kSecondSetCopyName) source = gSecondSet;
  if (source != nullptr) {
    bytes_ = source->bytes_;
    betTotal_ = source->betTotal_;
    recordCount_ = source->recordCount_;
    recordWidth_ = source->recordWidth_;
    multipleCount_ = source->multipleCount_;
    return;
  }
  std::error_code ec;
  if (!fileName_.empty() && fileName_ != kCurrentSetCopyName && fileName_ != kSecondSetCopyName &&
      std::filesystem::is_regular_file(fileName_, ec))
    LoadFromResultFile(fileName_);
}

void TChipStream::SetWorkSets(const TChipStream* current, const TChipStream* second) {
  gCurrentSet = current;
  gSecondSet = second;
}

bool TChipStream::SetBetTotal(int64_t betTotal) {
  if (betTotal < 0 || betTotal > kMaxBetTotal) return Fail(kTooManyBetsMessage);
  RecountRecords();
  betTotal_ = betTotal;
  multipleCount_ = recordCount_ == betTotal_ ? 0 : recordCount_;
  WriteHeader();
  return true;
}

// ---- records -----------------------------------------------------------------------

int64_t TChipStream::AddChip(std::string_view text) {
  TBinChipF chip;
  TAChipFunc::StrToBinChipF(text, chip);
  return AddChipF(chip);
}

int64_t TChipStream::AddChipF(const TBinChipF& chip) {
  const int64_t bets = TAChipFunc::ChipCountF(chip);
  if (!AppendRecords(&chip, 1, bets, bets > 1 ? 1 : 0)) return -1;
  return bets;
}

bool TChipStream::AppendRecords(const TBinChipF* records, size_t count, int64_t bets, int32_t multiples) {
  if (count == 0) return true;
  if (betTotal_ + bets > kMaxBetTotal || recordCount_ + static_cast<int64_t>(count) > kMaxBetTotal)
    return Fail(kTooManyBetsMessage);
  const size_t at = bytes_.size();
  bytes_.resize(at + count * kChipRecordWidth);
  std::memcpy(bytes_.data() + at, records, count * kChipRecordWidth);
  betTotal_ += bets;
  recordCount_ += static_cast<int32_t>(count);
  multipleCount_ += multiples;
  WriteHeader();
  return true;
}

int64_t TChipStream::AppendExpanded(const TBinChipF* records, size_t count) {
  int64_t bets = 0;
  for (size_t i = 0; i < count; ++i) {
    int64_t n = 1;
    for (int p = 0; p < kMatchCount; ++p)
      if (records[i][p] != 0) n *= std::popcount(static_cast<unsigned>(records[i][p]));
    bets += n;
  }
  if (betTotal_ + bets > kMaxBetTotal || recordCount_ + bets > kMaxBetTotal) {
    Fail(kTooManyBetsMessage);
    return -1;
  }
  const size_t at = bytes_.size();
  try {
    bytes_.resize(at + static_cast<size_t>(bets) * kChipRecordWidth);
  } catch (const std::bad_alloc&) {
    Fail("对不起，内存不足，无法完成投注！");
    return -1;
  }
  uint8_t* out = bytes_.data() + at;
  for (size_t i = 0; i < count; ++i) out = ExpandRecord(records[i].data(), kMatchCount, out);
  betTotal_ += bets;
  recordCount_ += static_cast<int32_t>(bets);
  WriteHeader();
  return bets;
}

TBinChipF TChipStream::ReadRecord(int32_t k) const {
  TBinChipF chip;
  if (k >= 0 && k < recordCount_) std::memcpy(chip.data(), RecordPtr(k), kChipRecordWidth);
  return chip;
}

const TBinChipF* TChipStream::Records() const {
  return reinterpret_cast<const TBinChipF*>(bytes_.data() + kChipHeaderSize);
}

TArrBinChipF TChipStream::ReadAll() const {
  TArrBinChipF all(recordCount_);
  if (recordCount_ > 0) std::memcpy(all.data(), RecordPtr(0), static_cast<size_t>(recordCount_) * kChipRecordWidth);
  return all;
}

bool TChipStream::WriteRecord(int32_t k, const TBinChipF& chip) {
  if (k < 0 || k >= recordCount_) return Fail(kRecordRangeMessage);
  std::memcpy(RecordPtr(k), chip.data(), kChipRecordWidth);
  return true;
}

bool TChipStream::ReplaceRecord(int32_t k, const TBinChipF& chip) {
  if (k < 0 || k >= recordCount_) return Fail(kRecordRangeMessage);
  TBinChipF old;
  std::memcpy(old.data(), RecordPtr(k), kChipRecordWidth);
  const int64_t before = TAChipFunc::ChipCountF(old), after = TAChipFunc::ChipCountF(chip);
  if (betTotal_ - before + after > kMaxBetTotal) return Fail(kTooManyBetsMessage);
  std::memcpy(RecordPtr(k), chip.data(), kChipRecordWidth);
  betTotal_ += after - before;
  multipleCount_ = std::max<int32_t>(0, multipleCount_ + (after > 1) - (before > 1));
  WriteHeader();
  return true;
}

bool TChipStream::WriteRecordText(int32_t k, std::string_view text) {
  TBinChipF chip;
  TAChipFunc::StrToBinChipF(text, chip);
  return WriteRecord(k, chip);
}

int32_t TChipStream::Rewrite(const TArrBinChipF& records, int64_t betTotal) {
  if (betTotal > kMaxBetTotal || records.size() > static_cast<size_t>(kMaxBetTotal)) {
    Fail(kTooManyBetsMessage);
    return -1;
  }
  bytes_.resize(kChipHeaderSize + records.size() * kChipRecordWidth);
  if (!records.empty()) std::memcpy(RecordPtr(0), records.data(), records.size() * kChipRecordWidth);
  recordCount_ = static_cast<int32_t>(records.size());
  if (betTotal >= 0) {
    betTotal_ = betTotal;
    multipleCount_ = static_cast<int32_t>(std::max<int64_t>(0, betTotal - recordCount_));
  } else {
    multipleCount_ = recordCount_;
  }
  WriteHeader();
  return recordCount_;
}

int64_t TChipStream::DeleteRecords(int32_t first, int32_t last) {
  if (last < first) return 0;
  if (first < 0 || last >= recordCount_) {
    Fail(kRecordRangeMessage);
    return -1;
  }
  int64_t removed = 0;
  for (int32_t k = first; k <= last; ++k) {
    TBinChipF chip;
    std::memcpy(chip.data(), RecordPtr(k), kChipRecordWidth);
    const int64_t bets = TAChipFunc::ChipCountF(chip);
    removed += bets;
    if (bets > 1 && multipleCount_ > 0) --multipleCount_;
  }
  const size_t tail = static_cast<size_t>(recordCount_ - 1 - last) * kChipRecordWidth;
  std::memmove(RecordPtr(first), RecordPtr(last + 1), tail);
  recordCount_ -= last - first + 1;
  bytes_.resize(kChipHeaderSize + static_cast<size_t>(recordCount_) * kChipRecordWidth);
  betTotal_ = std::max<int64_t>(0, betTotal_ - removed);
  WriteHeader();
  return removed;
}

// ---- texts ---------------------------------------------------------------------------

int TChipStream::GetChipStrings(std::vector<std::string>& list, bool numbered) const {
  const TBinChipF* records = Records();
  for (int32_t k = 0; k < recordCount_; ++k) {
    std::string line = TAChipFunc::BinChipFToStdStr(records[k]);
    list.push_back(numbered ? std::to_string(k + 1) + "=" + line : line);
  }
  return static_cast<int>(list.size());
}

std::string TChipStream::GetChipText(std::string_view separator) const {
  std::string text;
  const TBinChipF* records = Records();
  for (int32_t k = 0; k < recordCount_; ++k) {
    text += TAChipFunc::BinChipFToStdStr(records[k]);
    text += separator;
  }
  return text;
}

void TChipStream::SplitChipStrings(std::vector<std::string>& singles, std::vector<std::string>& multiples,
                                   int width) const {
  const TBinChipF* records = Records();
  for (int32_t k = 0; k < recordCount_; ++k) {
    std::string line = TAChipFunc::BinChipFToStdStr(records[k]);
    if (static_cast<int>(line.size()) > width)
      multiples.push_back(std::move(line));
    else
      singles.push_back(std::move(line));
  }
}

int32_t TChipStream::AssignStrings(const std::vector<std::string>& lines, int64_t betTotal) {
  TArrBinChipF records;
  records.reserve(lines.size());
  for (const auto& line : lines) {
    TBinChipF chip;
    TAChipFunc::StrToBinChipF(line, chip);
    records.push_back(chip);
  }
  return Rewrite(records, betTotal);
}

int32_t TChipStream::AssignText(std::string_view text, int64_t betTotal, std::string_view separator) {
  const bool lineBreaks = separator == "\r\n" || separator.empty();
  const std::string_view cut = lineBreaks ? std::string_view("\n") : separator;
  std::vector<std::string> lines;
  size_t start = 0;
  while (start <= text.size()) {
    const size_t at = text.find(cut, start);
    const std::string_view piece = TrimBlanks(text.substr(start, at == std::string_view::npos ? text.size() - start : at - start));
    if (!piece.empty()) lines.emplace_back(piece);
    if (at == std::string_view::npos) break;
    start = at + cut.size();
  }
  return AssignStrings(lines, betTotal);
}

void TChipStream::GetPage(std::vector<std::string>& list, int32_t page) const {
  list.clear();
  if (page < 1) return;
  const int64_t first = static_cast<int64_t>(page - 1) * kChipPageSize;
  const int64_t end = std::min<int64_t>(first + kChipPageSize, recordCount_);
  const TBinChipF* records = Records();
  for (int64_t k = first; k < end; ++k)
    list.push_back(" " + std::to_string(k + 1) + "=" + TAChipFunc::BinChipFToStdStr(records[k]));
}

std::string TChipStream::UnionText() const {
  TBinChipF all;
  const TBinChipF* records = Records();
  for (int32_t k = 0; k < recordCount_; ++k) all = TAChipFunc::UnionChipF(all, records[k]);
  return TAChipFunc::BinChipFToNumStr(all);
}

// ---- expansion ------------------------------------------------------------------------

void TChipStream::ExpandToArray(const TBinChipF& chip, TArrBinChipF& out, int depthLimit) {
  const int depth = depthLimit <= 0 || depthLimit > kMatchCount ? kMatchCount : depthLimit;
  int64_t count = 1;
  for (int p = 0; p < depth; ++p)
    if (chip[p] != 0) count *= std::popcount(static_cast<unsigned>(chip[p]));
  const size_t at = out.size();
  out.resize(at + static_cast<size_t>(count));
  ExpandRecord(chip.data(), depth, out[at].data());
}

bool TChipStream::ExpandTextToList(std::string_view text, std::vector<std::string>& list,
                                   base::IProgressSink* progress) {
  if (progress) progress->SetText("正在进行复式分解，请稍等 ...");
  size_t start = 0;
  while (start <= text.size()) {
    const size_t at = text.find('\n', start);
    const std::string_view line =
        TrimBlanks(text.substr(start, at == std::string_view::npos ? text.size() - start : at - start));
    if (Cancelled()) return false;
    if (!line.empty()) {
      ExpandGroups(TAChipFunc::NumToStdStr(line), [&list](const std::string& bet) { list.push_back(bet); });
    }
    if (at == std::string_view::npos) break;
    start = at + 1;
  }
  return true;
}

// ---- bulk operations ---------------------------------------------------------------------

bool TChipStream::SplitMultiples(base::IProgressSink* progress) {
  if (multipleCount_ <= 0) return true;
  if (progress) {
    progress->SetMaximum(recordCount_);
    progress->SetPosition(0);
    progress->ShowStep("进行分解复式");
  }
  const TBinChipF* records = Records();
  int64_t total = 0;
  for (int32_t k = 0; k < recordCount_; ++k) {
    int64_t bets = 1;
    for (int p = 0; p < kMatchCount; ++p)
      if (records[k][p] != 0) bets *= std::popcount(static_cast<unsigned>(records[k][p]));
    total += bets;
  }
  if (total > kMaxBetTotal) return Fail(kTooManyBetsMessage);

  // The singles go to a new image, so a cancelled split leaves the set as it was.
  TByteBuffer out;
  try {
    out.resize(kChipHeaderSize + static_cast<size_t>(total) * kChipRecordWidth);
  } catch (const std::bad_alloc&) {
    return Fail("对不起，内存不足，无法分解复式！");
  }
  std::memcpy(out.data(), bytes_.data(), kChipHeaderSize);
  uint8_t* at = out.data() + kChipHeaderSize;
  for (int32_t k = 0; k < recordCount_; ++k) {
    at = ExpandRecord(records[k].data(), kMatchCount, at);
    if (k % kCheckEvery == 0) {
      if (progress) progress->SetPosition(k);
      if (Cancelled()) return false;
    }
  }
  bytes_.swap(out);
  multipleCount_ = 0;
  RecountRecords();
  betTotal_ = recordCount_;
  WriteHeader();
  if (progress) progress->SetPosition(recordCount_);
  return true;
}

bool TChipStream::CombineMultiples(base::IProgressSink* progress) {
  if (recordCount_ < 2) return true;
  if (progress) {
    progress->SetMaximum(static_cast<int64_t>(recordCount_) * kMatchCount);
    progress->SetPosition(0);
    progress->SetText("正在将投注结果合成复式，请稍等 ...");
  }
  const TArrBinChipF records = ReadAll();
  // Valid records hold code bits only and pack into 64-bit keys.
  bool nibbles = true;
  for (const auto& r : records)
    for (uint8_t b : r.v) nibbles &= b < 16;
  TArrBinChipF combined;
  const bool done = nibbles ? CombineRecords<NibbleLayout, uint64_t>(records, combined, progress)
                            : CombineRecords<ByteLayout, unsigned __int128>(records, combined, progress);
  if (!done) return false;
  // Repeated or overlapping bets merge, so the total is counted anew.
  int64_t total = 0;
  for (const auto& r : combined) total += TAChipFunc::ChipCountF(r);
  Rewrite(combined, total);
  return true;
}

bool TChipStream::SortRecords(int tag, base::IProgressSink* progress, const std::string& oddsText) {
  const bool byOdds = tag >= 23 && tag <= 26;
  if (byOdds && TEuroBet::ParseOdds(oddsText) == TOddsRecord{}) return false;
  if (recordCount_ < 1) return tag == 1 || tag == 21 || tag == 22 || byOdds;
  if (tag == 1) {
    TArrBinChipF records = ReadAll();
    TLotFunc::SortChips(records, nullptr, false);
    Rewrite(records, betTotal_);
    return true;
  }
  if (tag != 21 && tag != 22 && !byOdds) return false;
  // The odds keys belong to single bets.
  if (byOdds && multipleCount_ > 0 && !SplitMultiples(progress)) return false;
  if (progress) {
    progress->SetMaximum(recordCount_);
    progress->SetPosition(0);
    progress->SetText("正在进行投注结果排序，请稍等 ...");
  }
  const TArrBinChipF records = ReadAll();
  std::vector<std::pair<int64_t, int32_t>> keys(records.size());
  const TOddsRecord odds = byOdds ? TEuroBet::ParseOdds(oddsText) : TOddsRecord{};
  for (size_t i = 0; i < records.size(); ++i) {
    int64_t key = 0;
    if (!byOdds) {
      key = TAChipFunc::ChipCountF(records[i]) * 10000;
    } else {
      const TBetCodes codes = TEuroBet::CodesOf(TAChipFunc::BinChipFToStdStr(records[i]));
      key = tag <= 24 ? TEuroBet::BetOddsSum(odds, codes) : TEuroBet::BetProduct(odds, codes);
    }
    keys[i] = {key, static_cast<int32_t>(i)};
  }
  if (tag % 2 == 1)
    std::stable_sort(keys.begin(), keys.end(), [](auto& a, auto& b) { return a.first < b.first; });
  else
    std::stable_sort(keys.begin(), keys.end(), [](auto& a, auto& b) { return a.first > b.first; });
  if (Cancelled()) return false;
  TArrBinChipF sorted(records.size());
  for (size_t i = 0; i < keys.size(); ++i) sorted[i] = records[keys[i].second];
  Rewrite(sorted, betTotal_);
  if (progress) progress->SetPosition(recordCount_);
  return true;
}

void TChipStream::Shuffle(uint64_t seed) {
  if (recordCount_ < 2) return;
  std::mt19937_64 rng(seed);
  uint8_t tmp[kChipRecordWidth];
  for (int32_t i = recordCount_ - 1; i > 0; --i) {
    std::uniform_int_distribution<int32_t> pick(0, i);
    const int32_t j = pick(rng);
    if (j == i) continue;
    std::memcpy(tmp, RecordPtr(i), kChipRecordWidth);
    std::memcpy(RecordPtr(i), RecordPtr(j), kChipRecordWidth);
    std::memcpy(RecordPtr(j), tmp, kChipRecordWidth);
  }
}

}  // namespace pd
