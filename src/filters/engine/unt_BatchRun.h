// Batch filtering: a list of scheme files (".zcb") judged over the result set
// with a tolerance on how many schemes a bet may fail, and the same one level
// higher over a list of batch files (".zbb").
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "filters/engine/unt_BatchFlt.h"

namespace pd {

class TChipStream;
class TUnDoList;
namespace base {
class IProgressSink;
}

// Reads a list file (see ParseBatchList). False with a message when unreadable.
bool LoadBatchList(const std::string& fileName, TBatchList& list, std::string& message);
// Writes it (temporary name, then renamed), GBK with CR LF.
bool SaveBatchList(const std::string& fileName, const TBatchList& list, std::string& message);
// Empty when the list can run; otherwise the message to show.
std::string CheckBatchList(const TBatchList& list);

struct TBatchRunResult {
  bool ran = false;
  bool cancelled = false;
  bool refused = false;  // nothing was changed
  bool backedUp = false;
  std::string message;
  int64_t before = 0;
  int64_t after = 0;
};

// The schemes of a batch list, loaded and prepared (on the thread that may ask).
struct TPreparedBatch {
  std::vector<std::unique_ptr<TFilterFactory>> schemes;       // batch list
  std::vector<std::unique_ptr<TBatchFltFactory>> batches;     // batch-of-batch list
};
// Loads and prepares every entry; false with "过滤条件设置错误，过滤操作被取消！\r\n" + path.
bool PrepareBatchList(const TBatchList& list, bool ofBatches,
                      const std::function<bool(const std::string& question)>& ask, TPreparedBatch& prepared,
                      std::string& message);

// The batch run over the set's single bets (multiples are split first); the
// removed bets go to `deleted`. A cancel leaves both sets as they were (the split stays).
TBatchRunResult RunBatchFilter(TChipStream& current, TChipStream& deleted, const TBatchList& list,
                               const TPreparedBatch& prepared, base::IProgressSink* progress, TUnDoList* undo);
TBatchRunResult RunBatBatFilter(TChipStream& current, TChipStream& deleted, const TBatchList& list,
                                const TPreparedBatch& prepared, base::IProgressSink* progress, TUnDoList* undo);

}  // namespace pd
