// Wheel reduction: a selection reduced by a design of the matrix library, and
// the reductions of an existing result set (library covering, greedy covering).
#pragma once

#include <cstdint>
#include <string>

#include "construct/unt_MatrixFile.h"
#include "model/unt_LotteryDef.h"

namespace pd::base {
class IProgressSink;
}

namespace pd {

class TChipStream;

inline constexpr const char* kShrinkBadSelectionMessage = "投注出错，可能投注复式未正确设置！";
inline constexpr const char* kShrinkNotDownloadedMessage = "对不起，缩水库文件尚未下载！";
inline constexpr const char* kShrinkMissingMessage = "对不起，缩水库文件丢失！";
inline constexpr const char* kShrinkNoShapeMessage = "对不起，暂时无法对该组合类型的投注复式进行缩水！";
inline constexpr const char* kShrinkFailedMessage = kMatrixDamagedMessage;
inline constexpr const char* kShrinkCancelledMessage = "缩水操作被用户取消！";
inline constexpr const char* kShrinkEmptyMessage = "投注结果为空，请先进行投注操作！";
inline constexpr const char* kShrinkWorkFileName = "~TempTZ.tmp";

// The folder of the matrix files: `folder` when given, else "Matrix" in the
// program home.
std::string MatrixFolderPath(const std::string& folder);

// How a selection maps onto a design: each position's choices (sets of code
// bits), its rank, and the shape counted over the positions not kept.
struct TShrinkPlan {
  uint8_t choices[kMatchCount][3] = {};
  int choiceCount[kMatchCount] = {};
  int rank[kMatchCount] = {};
  int d = 0;
  int t = 0;
};

// False when the selection (number notation) does not have 14 items or
// stands for no bet.
bool PlanShrink(const std::string& selection, const std::string& keptMask, TShrinkPlan& plan);

// Reduces the selection by the design of the library file of `kind` (3, 2, 1
// for one, two, three misses) and appends the records to `target`. Positions
// marked "Y" in keptMask stay whole. Returns the bets appended, or -1 with
// `error` set.
int64_t LibraryShrink(const std::string& selection, TChipStream& target, int kind,
                      const std::string& keptMask, const std::string& matrixFolder, std::string& error);

// The design for a selection as single bets in `out` (cleared first): type 1,
// 2, 3 give one, two, three misses. When workFile is not empty the design is
// also saved there. Returns the bets, or -1 with `error` set.
int64_t BuildWheel(const std::string& selection, const std::string& workFile, int type,
                   const std::string& matrixFolder, TChipStream& out, std::string& error);

// Reduction of a result set by menu tag: 1..20 greedy covering with that many
// misses; 101 the library covering with one miss; 102..200 the library
// covering with tag - 100 misses; other tags 0. Returns the bets kept, -1 when
// cancelled, -2 when it failed (`message` says why). Cancelled or failed, the
// set is left as it was.
inline constexpr int64_t kShrinkCancelled = -1;
inline constexpr int64_t kShrinkFailed = -2;
int64_t ShrinkResult(TChipStream& set, int tag, const std::string& matrixFolder,
                     base::IProgressSink* progress, std::string& message);

// Parts of ShrinkResult, for tests and benchmarks.
int64_t GreedyCovering(TChipStream& set, int misses, base::IProgressSink* progress);
int64_t LibraryCovering(TChipStream& set, int misses, const std::string& matrixFolder,
                        base::IProgressSink* progress, std::string& message);
int64_t OneMissCovering(TChipStream& set, const std::string& matrixFolder, base::IProgressSink* progress,
                        std::string& message);

// "缩水处理前：…" with the former count as displayed and the new total, and
// the time taken.
std::string ShrinkReport(const std::string& formerCount, int64_t betTotal, double seconds);

}  // namespace pd
