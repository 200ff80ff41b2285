#include "filters/engine/unt_ExecuteFilter.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

#include "base/Progress.h"
#include "filters/engine/unt_Filter_Factory.h"
#include "results/unt_ChipStream.h"
#include "results/unt_UnDoList.h"

namespace pd {
namespace {

struct Slice {
  const TBinChipF* first;
  size_t count;
  uint8_t* kept;
  uint8_t* deleted;
  size_t keptCount = 0;
  size_t deletedCount = 0;
  bool cancelled = false;
};

// Judges one run of records, a block at a time. Progress goes out from the
// first slice only, about a hundred times a run, and the cancel flag is read
// there too.
void JudgeSlice(const TFilterFactory& factory, Slice& slice, size_t step, base::IProgressSink* progress,
                bool reports) {
  const std::vector<TFilter*> filters = factory.List();
  uint8_t* kept = slice.kept;
  uint8_t* deleted = slice.deleted;
  uint8_t drop[kJudgeBlock];
  size_t nextLook = 0;
  for (size_t begin = 0; begin < slice.count; begin += kJudgeBlock) {
    const size_t n = std::min(kJudgeBlock, slice.count - begin);
    const TBinChipF* records = slice.first + begin;
    JudgeBets(filters.data(), filters.size(), factory.TotalMin, factory.TotalMax, records, n, drop);
    // Without a branch on the verdict: the record goes to the set chosen by
    // it, and only that set's end moves.
    for (size_t k = 0; k < n; ++k) {
      const size_t d = 0 - static_cast<size_t>(drop[k]);  // all ones when deleted
      uint8_t* out = d ? deleted : kept;
      std::memcpy(out, records[k].data(), kChipRecordWidth);
      deleted += d & kChipRecordWidth;
      kept += ~d & kChipRecordWidth;
    }
    // Every step's position goes out once its block is judged.
    bool stop = false;
    for (; nextLook < begin + n && !stop; nextLook += step) {
      if (reports && progress) progress->SetPosition(static_cast<int64_t>(nextLook + 1));
      stop = base::CancelFlag().load(std::memory_order_relaxed);
    }
    if (stop) {
      slice.cancelled = true;
      break;
    }
  }
  slice.keptCount = static_cast<size_t>(kept - slice.kept) / kChipRecordWidth;
  slice.deletedCount = static_cast<size_t>(deleted - slice.deleted) / kChipRecordWidth;
}

}  // namespace

std::string FormatSeconds(double seconds) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.8g", seconds);
  return buf;
}

TFilterRunResult RunFilter(TChipStream& current, TChipStream& deleted, TFilterFactory& factory,
                           const TFilterRunOptions& options) {
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  base::IProgressSink* progress = options.progress;
  TFilterRunResult result;
  result.before = current.BetTotal();

  const auto refuse = [&](const char* message) {
    result.refused = true;
    result.summary = message;
    return result;
  };
  if (progress) {
    progress->SetText("正在准备过滤，请稍等...");
    progress->SetPosition(0);
  }
  if (!current.HasBets()) return refuse(kRunNoBetsMessage);
  if (factory.Count() == 0) return refuse(kRunNoFiltersMessage);
  if (progress) progress->ShowStep("进行过滤准备操作");
  if (!factory.PrepareAll(options.ask)) return refuse(kRunPrepareFailedMessage);

  if (options.undo) result.backedUp = options.undo->Snapshot(progress);
  if (current.MultipleCount() > 0 && !current.SplitMultiples(progress)) {
    // The split leaves the set whole when it stops.
    result.cancelled = base::CancelFlag().load();
    result.summary = result.cancelled ? kRunCancelledMessage : current.LastError();
    if (!result.cancelled) result.refused = true;
    return result;
  }

  const size_t total = static_cast<size_t>(current.RecordCount());
  if (progress) {
    progress->SetMaximum(static_cast<int64_t>(total));
    progress->ShowStep("进行过滤处理");
    progress->SetPosition(0);
  }
  base::CancelFlag() = false;
  deleted.Clear();

  // Kept and deleted bets go straight into the images of the two new sets.
  TByteBuffer keptImage(kChipHeaderSize + total * kChipRecordWidth);
  TByteBuffer deletedImage(kChipHeaderSize + total * kChipRecordWidth);
  const size_t step = total / 100 + 1;
  const int threads = std::clamp(options.threads, 1, 8);
  std::vector<Slice> slices;
  const size_t per = (total + threads - 1) / threads;
  for (int t = 0; t < threads; ++t) {
    const size_t begin = std::min(total, per * t);
    const size_t end = std::min(total, begin + per);
    slices.push_back({current.Records() + begin, end - begin,
                      keptImage.data() + kChipHeaderSize + begin * kChipRecordWidth,
                      deletedImage.data() + kChipHeaderSize + begin * kChipRecordWidth});
  }
  if (threads == 1) {
    JudgeSlice(factory, slices[0], step, progress, true);
  } else {
    std::vector<std::thread> workers;
    for (int t = 1; t < threads; ++t)
      workers.emplace_back([&, t] { JudgeSlice(factory, slices[t], step, progress, false); });
    JudgeSlice(factory, slices[0], step, progress, true);
    // The others stop at their next look at the flag.
    for (auto& w : workers) w.join();
  }
  bool cancelled = false;
  for (const auto& s : slices) cancelled |= s.cancelled;

  if (cancelled) {
    result.cancelled = true;
    result.summary = kRunCancelledMessage;
    // With an undo copy the set starts empty and the copy brings it back;
    // without one the user's bets stay where they were.
    if (result.backedUp) current.Clear();
    return result;
  }

  // Each slice wrote at its own offset: move the later ones up, in order.
  size_t kept = slices[0].keptCount, dropped = slices[0].deletedCount;
  for (size_t t = 1; t < slices.size(); ++t) {
    std::memmove(keptImage.data() + kChipHeaderSize + kept * kChipRecordWidth, slices[t].kept,
                 slices[t].keptCount * kChipRecordWidth);
    std::memmove(deletedImage.data() + kChipHeaderSize + dropped * kChipRecordWidth, slices[t].deleted,
                 slices[t].deletedCount * kChipRecordWidth);
    kept += slices[t].keptCount;
    dropped += slices[t].deletedCount;
  }
  current.AdoptSingles(std::move(keptImage), kept);
  deleted.AdoptSingles(std::move(deletedImage), dropped);

  result.ran = true;
  result.after = current.BetTotal();
  result.deleted = deleted.BetTotal();
  result.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  if (progress) progress->SetText("加载过滤结果，请稍等 ...");
  result.summary = "过滤前为：" + std::to_string(result.before) + " 注。" + "\r\n" + "过滤后为：" +
                   std::to_string(result.after) + " 注。" + "\r" + "过滤耗时：" + FormatSeconds(result.seconds) +
                   " 秒";
  if (result.after == 0)
    result.summary += std::string("\r\n\r\n") + "特别提醒：请检查您的过滤条件设置是否正确！" + "\r\n" +
                      "原因分析：您可以使用过滤校验功能对过滤条件进行检验！";
  else
    result.summary += std::string("\r\n\r\n") + "特别提醒：" + "\r\n" + "使用过滤功能后将不能保证您中奖," + "\r\n" +
                      "投注结果是否中奖将取决于你的过滤条件！";
  return result;
}

}  // namespace pd
