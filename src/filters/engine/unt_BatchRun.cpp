/*
 * Applies a batch list to the current bets and splits them into kept and deleted sets.
 * CheckBatchList checks the list and PrepareBatchList prepares it. RunBatchFilter then runs a list
 * of scheme files, and RunBatBatFilter a list of batch files. The prepared vector used must match
 * that choice and the list's entry order, since entry i's tick is read together with prepared item
 * i. Both runs share Begin, which takes the undo copy and splits multiples, and Finish, which
 * rebuilds both sets from one removed flag per record.
 */
#include "filters/engine/unt_BatchRun.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "base/Progress.h"
#include "base/TextCodec.h"
#include "model/unt_AChipFunc.h"
#include "filters/engine/unt_Filter_Factory.h"
#include "results/unt_ChipStream.h"
#include "results/unt_UnDoList.h"

namespace pd {

namespace {

constexpr const char* kCancelled = "批量过滤操作被取消！";
constexpr const char* kPrepareFailed = "过滤条件设置错误，过滤操作被取消！\r\n";

std::string Summary(int64_t before, int64_t after) {
  std::string text = "过滤前为：" + std::to_string(before) + " 注。" + "\r\n" + "过滤后为：" + std::to_string(after) + " 注。";
  // The closing reminder differs when no bet is left, pointing to the condition check instead.
  if (after == 0)
    text += std::string("\r\n\r\n") + "特别提醒：请检查您的过滤条件设置是否正确！" + "\r\n" +
            "原因分析：您可以使用过滤校验功能对过滤条件进行检验！";
  else
    text += std::string("\r\n\r\n") + "特别提醒：" + "\r\n" + "使用过滤功能后将不能保证您中奖," + "\r\n" +
            "投注结果是否中奖将取决于你的过滤条件！";
  return text;
}

bool Cancelled() { return base::CancelFlag().load(std::memory_order_relaxed); }

// Undo copy and split of multiples, common to both runs; false ends the run
// with the result filled in.
bool Begin(TChipStream& current, TChipStream& deleted, base::IProgressSink* progress, TUnDoList* undo,
           const char* text, TBatchRunResult& result) {
  // An empty set is refused before anything changes, so no undo copy is taken.
  if (!current.HasBets()) {
    result.refused = true;
    result.message = "对不起，请先进行投注操作！";
    return false;
  }
  if (progress) {
    progress->SetText(text);
    progress->SetPosition(0);
  }
  // Cleared here so that a cancel left over from an earlier run does not stop this one.
  base::CancelFlag() = false;
  result.before = current.BetTotal();
  // The undo copy is taken before the split, so it holds the set as it was before the run.
  if (undo) result.backedUp = undo->Snapshot(progress);
  if (current.MultipleCount() > 0 && !current.SplitMultiples(progress)) {
    // A failed split counts as a cancel when the flag is set; otherwise it is a refusal carrying
    // the set's own error.
    result.cancelled = Cancelled();
    result.refused = !result.cancelled;
    result.message = result.cancelled ? kCancelled : current.LastError();
    return false;
  }
  result.before = current.BetTotal();
  // Cleared again so that a cancel which came too late to stop the split does not end the judging.
  base::CancelFlag() = false;
  (void)deleted;
  return true;
}

// Writes the two sets from the verdicts, in the records' order.
void Finish(TChipStream& current, TChipStream& deleted, const std::vector<uint8_t>& removed, TBatchRunResult& result) {
  const size_t total = removed.size();
  const TBinChipF* records = current.Records();
  // Each buffer has room for every record, since either set may end up with all of them. Records
  // are copied after the header in their original order, and kept and dropped count the slots
  // filled.
  TByteBuffer keptImage(kChipHeaderSize + total * kChipRecordWidth);
  TByteBuffer deletedImage(kChipHeaderSize + total * kChipRecordWidth);
  size_t kept = 0, dropped = 0;
  for (size_t i = 0; i < total; ++i) {
    if (removed[i])
      std::memcpy(deletedImage.data() + kChipHeaderSize + dropped++ * kChipRecordWidth, records[i].data(),
                  kChipRecordWidth);
    else
      std::memcpy(keptImage.data() + kChipHeaderSize + kept++ * kChipRecordWidth, records[i].data(),
                  kChipRecordWidth);
  }
  current.AdoptSingles(std::move(keptImage), kept);
  deleted.AdoptSingles(std::move(deletedImage), dropped);
  result.ran = true;
  result.after = current.BetTotal();
  result.message = Summary(result.before, result.after);
}

}  // namespace

bool LoadBatchList(const std::string& fileName, TBatchList& list, std::string& message) {
  std::string content;
  // On a read failure, list is left untouched and message holds the reason.
  if (!base::ReadTextFile(fileName, content, message)) return false;
  list = ParseBatchList(content);
  return true;
}

bool SaveBatchList(const std::string& fileName, const TBatchList& list, std::string& message) {
  return base::WriteTextFileGbk(fileName, BatchListText(list), message);
}

std::string CheckBatchList(const TBatchList& list) {
  // An empty string means the list can run; otherwise the text names the first missing file.
  if (list.Entries.empty()) return "对不起，请选择添加方案文件后再进行批量过滤！";
  for (const TFltProjectSet& entry : list.Entries) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(entry.FileName, error))
      return "方案文件不存在，请检查或删除后重试！\r\n" + entry.FileName;
  }
  return {};
}

bool PrepareBatchList(const TBatchList& list, bool ofBatches,
                      const std::function<bool(const std::string& question)>& ask, TPreparedBatch& prepared,
                      std::string& message) {
  // Both vectors are cleared, and only the one ofBatches selects is filled. A failure stops at
  // that entry, the entries before it stay prepared, and the message names the failing file.
  prepared.schemes.clear();
  prepared.batches.clear();
  for (const TFltProjectSet& entry : list.Entries) {
    if (ofBatches) {
      auto batch = std::make_unique<TBatchFltFactory>();
      if (!batch->LoadFromFile(entry.FileName) || !batch->PrepareSchemes(ask)) {
        message = kPrepareFailed + entry.FileName;
        return false;
      }
      prepared.batches.push_back(std::move(batch));
    } else {
      auto scheme = std::make_unique<TFilterFactory>();
      std::string loadMessage;
      if (!scheme->LoadFromFile(entry.FileName, loadMessage) || !scheme->PrepareAll(ask)) {
        message = kPrepareFailed + entry.FileName;
        return false;
      }
      prepared.schemes.push_back(std::move(scheme));
    }
  }
  return true;
}

TBatchRunResult RunBatchFilter(TChipStream& current, TChipStream& deleted, const TBatchList& list,
                               const TPreparedBatch& prepared, base::IProgressSink* progress, TUnDoList* undo) {
  TBatchRunResult result;
  if (!Begin(current, deleted, progress, undo, "正在进行批量过滤准备，请稍等 ...", result)) return result;
  // With the tolerance off both bounds are 0, so a single rejection by any scheme removes the bet.
  const int32_t tolMin = list.TolOn ? list.TolMin : 0;
  const int32_t tolMax = list.TolOn ? list.TolMax : 0;
  const size_t total = static_cast<size_t>(current.RecordCount());
  const size_t entries = prepared.schemes.size();
  const TBinChipF* records = current.Records();
  std::vector<uint16_t> failures(total, 0);
  std::vector<uint8_t> removed(total, 0);
  // The bets still in, judged a block at a time through a copy of their records.
  std::vector<uint32_t> open(total);
  for (size_t i = 0; i < total; ++i) open[i] = static_cast<uint32_t>(i);
  std::vector<TBinChipF> block(kJudgeBlock);
  uint8_t drop[kJudgeBlock];
  if (progress) progress->SetMaximum(static_cast<int64_t>(std::max<size_t>(1, entries * total)));
  for (size_t e = 0; e < entries; ++e) {
    if (progress)
      progress->SetText("正在进行批量过滤处理，请稍等 ...\r\n>> " + list.Entries[e].FileName);
    const TFilterFactory& scheme = *prepared.schemes[e];
    const std::vector<TFilter*> filters = scheme.List();
    const bool ticked = list.Entries[e].InTolerance;
    size_t still = 0;
    for (size_t begin = 0; begin < open.size(); begin += kJudgeBlock) {
      const size_t n = std::min(kJudgeBlock, open.size() - begin);
      // The open bets are scattered over records, so they are copied into a contiguous block for
      // JudgeBets.
      for (size_t k = 0; k < n; ++k) block[k] = records[open[begin + k]];
      JudgeBets(filters.data(), filters.size(), scheme.TotalMin, scheme.TotalMax, block.data(), n, drop);
      for (size_t k = 0; k < n; ++k) {
        const uint32_t i = open[begin + k];
        if (drop[k]) {
          ++failures[i];
          // An unticked scheme removes the bet on its own; a ticked one removes it once its
          // failure count passes tolMax. Example: with tolMax 2 and all schemes ticked, the third
          // rejection removes the bet.
          if (failures[i] > tolMax || !ticked) {
            removed[i] = 1;
            continue;
          }
        }
        open[still++] = i;  // earlier positions are done with, so the list compacts in place
      }
      if (progress) progress->SetPosition(static_cast<int64_t>(e * total + begin + n));
      // On cancel the run returns before Finish, so the sets keep the split bets and nothing is
      // removed.
      if (Cancelled()) {
        result.cancelled = true;
        result.message = kCancelled;
        return result;
      }
    }
    open.resize(still);
  }
  // Bets still in but rejected fewer than tolMin times are removed here; with tolMin 1, a bet that
  // no scheme rejected is removed.
  for (size_t i = 0; i < total; ++i)
    if (!removed[i] && (failures[i] < tolMin || failures[i] > tolMax)) removed[i] = 1;
  Finish(current, deleted, removed, result);
  return result;
}

TBatchRunResult RunBatBatFilter(TChipStream& current, TChipStream& deleted, const TBatchList& list,
                                const TPreparedBatch& prepared, base::IProgressSink* progress, TUnDoList* undo) {
  TBatchRunResult result;
  if (!Begin(current, deleted, progress, undo, "正在进行批量批量过滤准备，请稍等 ...", result)) return result;
  const int32_t tolMin = list.TolOn ? list.TolMin : 0;
  const int32_t tolMax = list.TolOn ? list.TolMax : 0;
  const size_t total = static_cast<size_t>(current.RecordCount());
  const TBinChipF* records = current.Records();
  std::vector<uint8_t> removed(total, 0);
  if (progress) progress->SetMaximum(static_cast<int64_t>(std::max<size_t>(1, total)));
  TCurBet bet;
  for (size_t i = 0; i < total; ++i) {
    // Progress and the cancel flag are checked once every 200 bets.
    if (i % 200 == 0) {
      if (progress) progress->SetPosition(static_cast<int64_t>(i));
      if (Cancelled()) {
        result.cancelled = true;
        result.message = kCancelled;
        return result;
      }
    }
    bet.Set(records[i]);
    int32_t count = 0;
    bool out = false;
    // Stops at the first rejection that decides the bet: a count past tolMax, or an entry that is
    // not ticked.
    for (size_t b = 0; b < prepared.batches.size() && !out; ++b) {
      if (!prepared.batches[b]->Rejects(bet)) continue;
      ++count;
      out = count > tolMax || !list.Entries[b].InTolerance;
    }
    // A bet rejected by fewer than tolMin batches is removed too. With the tolerance off, the
    // bounds 0..0 keep only bets that no batch rejects.
    removed[i] = out || count < tolMin || count > tolMax;
  }
  Finish(current, deleted, removed, result);
  return result;
}

}  // namespace pd
