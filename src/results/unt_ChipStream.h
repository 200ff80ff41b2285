// The result set: an in-memory image of the binary result file, a 32-byte
// header (bet total, record count, record width 14, multiple count, 16
// reserved bytes) followed by 14-byte records in bit form. A record is one
// single bet or a multiple standing for the product of its positions' codes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/unt_LotteryDef.h"

namespace pd::base {
class IProgressSink;
}

namespace pd {

inline constexpr int kChipHeaderSize = 32;
inline constexpr int kChipRecordWidth = kMatchCount;
inline constexpr int kChipPageSize = 1000;
inline constexpr int64_t kMaxBetTotal = 2147483647;  // the header's 32-bit field

// Names that give a private copy of the current or the second result set.
inline constexpr const char* kCurrentSetCopyName = "~CurTZ.tmp";
inline constexpr const char* kSecondSetCopyName = "~FltTZ.tmp";

// Messages of the result set.
inline constexpr const char* kRecordRangeMessage = "投注结果序号超过上限或下限！";
inline constexpr const char* kEmptySetMessage = "对不起，投注结果为空，请先进行投注操作！";
inline constexpr const char* kBadFileMessage = "对不起，打开文件失败！\r\n文件格式错误或文件已损坏！";
inline constexpr const char* kTooManyBetsMessage =
    "对不起，投注结果总注数超过上限（2147483647 注），操作未执行！";

// Memory for big result sets: large blocks are asked for in huge pages, so
// that filling a fresh 67 MB set does not cost sixteen thousand page faults.
void* AllocateSetMemory(std::size_t bytes);
void FreeSetMemory(void* p) noexcept;

// Allocator that leaves new bytes uninitialised: a 67 MB set is written
// once by whoever fills it, never zeroed first.
template <typename T>
struct DefaultInitAllocator : std::allocator<T> {
  template <typename U>
  struct rebind {
    using other = DefaultInitAllocator<U>;
  };
  using std::allocator<T>::allocator;
  T* allocate(std::size_t n) { return static_cast<T*>(AllocateSetMemory(n * sizeof(T))); }
  void deallocate(T* p, std::size_t) noexcept { FreeSetMemory(p); }
  template <typename U>
  void construct(U* p) noexcept {
    ::new (static_cast<void*>(p)) U;
  }
  template <typename U, typename... Args>
  void construct(U* p, Args&&... args) {
    std::allocator_traits<std::allocator<T>>::construct(static_cast<std::allocator<T>&>(*this), p,
                                                        std::forward<Args>(args)...);
  }
};
using TByteBuffer = std::vector<uint8_t, DefaultInitAllocator<uint8_t>>;

// One media pick: the media's name and its bet (a selection text).
struct TMediaChip {
  std::string name;
  std::string bet;
};
using TArrMediaChip = std::vector<TMediaChip>;

// What the text report needs to know beyond the records.
struct TReportInfo {
  std::string issue;      // issue number, "2004001"
  std::string selection;  // the selection the set was built from
};

class TChipStreamBase {
 public:
  explicit TChipStreamBase(std::string fileName = {});
  virtual ~TChipStreamBase() = default;
  TChipStreamBase(const TChipStreamBase&) = default;
  TChipStreamBase& operator=(const TChipStreamBase&) = default;

  const std::string& FileName() const { return fileName_; }

  // Header.
  int64_t BetTotal() const { return betTotal_; }
  int32_t RecordCount() const { return recordCount_; }
  int32_t RecordWidth() const { return recordWidth_; }
  int32_t MultipleCount() const { return multipleCount_; }
  virtual void ResetHeader();
  void WriteHeader();
  void RecountRecords();
  void Clear();
  int32_t PageCount() const;
  bool HasBets() const { return betTotal_ > 0; }

  // The whole stream, exactly the bytes of the binary result file.
  const TByteBuffer& Bytes() const { return bytes_; }
  // Replaces the stream by a file image that passed CheckImage; bytes past
  // the last record are dropped.
  void AssignBytes(TByteBuffer bytes);
  // Takes over an image whose records (after the header's room) are single
  // bets: the header is written for them and bytes past them are dropped.
  void AdoptSingles(TByteBuffer image, size_t records);
  // Checks that bytes form a result-set image: the 32-byte header, width 14,
  // no negative field, a record count that fits the size, records holding
  // only the codes' bits (and at least one). Empty message when it does, else
  // kBadFileMessage (kTooManyBetsMessage when the records hold too many bets).
  static std::string CheckImage(const uint8_t* data, size_t size);
  // Sets the header's bet total (and the multiple count, where it says the
  // wrong thing) from the records; true when the header was wrong.
  bool RecountTotals();

  // Record k may be 0 to the record count (the count is the append position).
  bool ValidRecordNumber(int64_t k) const { return k >= 0 && k <= recordCount_; }
  // The text of the last failed operation.
  const std::string& LastError() const { return lastError_; }
  void ClearLastError() { lastError_.clear(); }
  // After a load that took only the first part of a text file: how many lines
  // were read and how many were left. Empty otherwise.
  const std::string& LoadNote() const { return loadNote_; }

 protected:
  uint8_t* RecordPtr(int32_t k) { return bytes_.data() + kChipHeaderSize + static_cast<size_t>(k) * kChipRecordWidth; }
  const uint8_t* RecordPtr(int32_t k) const {
    return bytes_.data() + kChipHeaderSize + static_cast<size_t>(k) * kChipRecordWidth;
  }
  bool Fail(std::string message);

  std::string fileName_;
  TByteBuffer bytes_;
  int64_t betTotal_ = 0;
  int32_t recordCount_ = 0;
  int32_t recordWidth_ = kChipRecordWidth;
  int32_t multipleCount_ = 0;
  std::string lastError_;
  std::string loadNote_;
};

class TChipStream : public TChipStreamBase {
 public:
  // "~CurTZ.tmp" / "~FltTZ.tmp" start as a copy of the current / second set;
  // another existing file name is loaded as a result file.
  explicit TChipStream(std::string fileName = {});

  // The two sets the main window owns, for the copy names above.
  static void SetWorkSets(const TChipStream* current, const TChipStream* second);

  // Sets the bet total as a construction reports it: records recounted, the
  // multiple count 0 when every record is single, else the record count.
  bool SetBetTotal(int64_t betTotal);

  // ---- records ----
  // Appends one record parsed from a selection in either notation; returns
  // its bets, or -1 when the total would pass the header's limit.
  int64_t AddChip(std::string_view text);
  int64_t AddChipText(std::string_view text) { return AddChip(text); }
  int64_t AddChipF(const TBinChipF& chip);
  // Bulk append for the hot loops: records with their bet total and the
  // number of multiples among them. False when the total would overflow.
  bool AppendRecords(const TBinChipF* records, size_t count, int64_t bets, int32_t multiples);
  // Appends every single bet of the records, each record expanded with
  // position 1 varying slowest and codes in the order 0, 1, 3. Returns the
  // bets appended, or -1 when the total would pass the header's limit.
  int64_t AppendExpanded(const TBinChipF* records, size_t count);
  TBinChipF ReadRecord(int32_t k) const;
  const TBinChipF* Records() const;
  TArrBinChipF ReadAll() const;
  bool WriteRecord(int32_t k, const TBinChipF& chip);
  bool WriteRecordText(int32_t k, std::string_view text);
  // Puts a new record in place of record k: the bet total changes by the
  // difference of their bets, the multiple count by whether each is a multiple.
  bool ReplaceRecord(int32_t k, const TBinChipF& chip);
  // Replaces everything; betTotal < 0 keeps the current total. Returns the
  // record count, or -1 when the total does not fit the header.
  int32_t Rewrite(const TArrBinChipF& records, int64_t betTotal);
  // Removes records first..last; returns the bets removed, 0 when last < first,
  // -1 (kRecordRangeMessage) for a range outside the set.
  int64_t DeleteRecords(int32_t first, int32_t last);

  // ---- texts ----
  int GetChipStrings(std::vector<std::string>& list, bool numbered) const;
  std::string GetChipText(std::string_view separator) const;
  void SplitChipStrings(std::vector<std::string>& singles, std::vector<std::string>& multiples,
                        int width = kMatchCount) const;
  int32_t AssignStrings(const std::vector<std::string>& lines, int64_t betTotal);
  int32_t AssignText(std::string_view text, int64_t betTotal, std::string_view separator);
  // Up to 1000 lines " <number>=<record>" of page 1, 2, ...
  void GetPage(std::vector<std::string>& list, int32_t page) const;
  // The union of all records in number notation.
  std::string UnionText() const;

  // ---- expansion ----
  static void ExpandToArray(const TBinChipF& chip, TArrBinChipF& out, int depthLimit);
  // Every single bet of the selections (one per line) as text; false when cancelled.
  static bool ExpandTextToList(std::string_view text, std::vector<std::string>& list,
                               base::IProgressSink* progress);

  // ---- bulk operations (poll the cancel flag; false when cancelled) ----
  bool SplitMultiples(base::IProgressSink* progress = nullptr);
  bool CombineMultiples(base::IProgressSink* progress = nullptr);
  // Tags 1 (codes), 21/22 (bets of a record), and with the issue's odds text
  // 23/24 (odds sum) and 25/26 (odds product), which split the multiples
  // first; an odds tag without odds answers false and changes nothing.
  bool SortRecords(int tag, base::IProgressSink* progress = nullptr, const std::string& oddsText = {});
  void Shuffle(uint64_t seed);

  // ---- result files (unt_ChipStream_Files.cpp) ----
  // By extension: ".txt"/".zc" text, ".zsm" super media, else binary.
  // Returns the bet total, or -1 with LastError() when the file is damaged
  // (the set is then unchanged). A missing file changes nothing and gives 0.
  int64_t LoadFromResultFile(const std::string& fileName);
  // ".txt" plain text (returns lines), else binary (returns records); -1 on failure.
  int64_t SaveToResultFile(const std::string& fileName);
  // Reads a text result file's content (UTF-8) into the set.
  bool ReadReportText(std::string_view utf8Text);
  bool WriteReport(const std::string& fileName, int singlesPerLine, bool numberSingles,
                   const std::string& extraText, const std::string& separator, int pieceWidth,
                   int blockLength, int multiplesPerLine, const TReportInfo& info);
  static TArrMediaChip LoadMediaChips(const std::string& fileName);
};

}  // namespace pd
