// Feeds one input to the readers of batch lists, ".zcb" (scheme files judged
// together) and ".zbb" (batch files judged together), as a file. The list must
// read back the same after being written, as text and as a file. Entries named
// "a.zcp", "b.zcp" (schemes) or "c.zcb", "d.zcb" (batch files over them) are
// the fixture files of that name; any other entry names a file that does not
// exist. The list is then prepared both ways and run over a few bets, and each
// bet must end where the schemes' own judgements and the list's tolerance send it.

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzSupport.h"
#include "base/TextCodec.h"
#include "filters/engine/unt_BatchFlt.h"
#include "filters/engine/unt_BatchRun.h"
#include "filters/engine/unt_Filter_Factory.h"
#include "model/unt_AChipFunc.h"
#include "results/unt_ChipStream.h"

namespace {

using pd::fuzz::Broken;

std::map<std::string, std::string>& Fixtures() {
  static std::map<std::string, std::string> fixtures;
  return fixtures;
}

void WriteFixtures() {
  auto& f = Fixtures();
  for (const char* name : {"a.zcp", "b.zcp", "c.zcb", "d.zcb"}) f[name] = pd::fuzz::WorkFile(name);
  std::string message;
  const auto write = [&](const char* name, const std::string& text) {
    if (!pd::base::WriteTextFileGbk(f[name], text, message)) Broken("fixture not written", message);
  };
  write("a.zcp", "[过滤]\r\n常用过滤=胜场数:3~9;平场数:2~6;\r\n[容错]\r\n常用过滤=平场数|\r\n高级过滤=\r\n总容错=Y|0-1\r\n");
  write("b.zcp", "[过滤]\r\n冷门过滤=E|0-1;\x07" "3333333#######:2~5;\x07" "#######0000000:1~4\r\n"
                 "定位过滤=K|3*************\r\n[容错]\r\n高级过滤=冷门过滤|\r\n总容错=Y|0-1\r\n");
  write("c.zcb", "E|0-1\r\n@1 1 --- --- " + f["a.zcp"] + "\r\n@1 1 --- --- " + f["b.zcp"] + "\r\n");
  write("d.zcb", "@1 0 --- --- " + f["b.zcp"] + "\r\n");
  // The run is compared with the schemes' own judgements: they must prepare.
  for (const char* name : {"a.zcp", "b.zcp"}) {
    pd::TFilterFactory scheme;
    if (!scheme.LoadFromFile(f[name], message) || !scheme.PrepareAll(nullptr)) Broken("fixture does not prepare", name);
  }
}

bool SameList(const pd::TBatchList& a, const pd::TBatchList& b) {
  if (a.TolOn != b.TolOn || a.Entries.size() != b.Entries.size()) return false;
  if (a.TolOn && (a.TolMin != b.TolMin || a.TolMax != b.TolMax)) return false;
  for (size_t i = 0; i < a.Entries.size(); ++i)
    if (a.Entries[i].FileName != b.Entries[i].FileName || a.Entries[i].InTolerance != b.Entries[i].InTolerance)
      return false;
  return true;
}

// Whether the list deletes the bet, from each entry's own judgement.
bool ListDeletes(const pd::TBatchList& list, const std::vector<bool>& rejects) {
  const int32_t tolMin = list.TolOn ? list.TolMin : 0;
  const int32_t tolMax = list.TolOn ? list.TolMax : 0;
  int32_t count = 0;
  for (size_t e = 0; e < rejects.size(); ++e) {
    if (!rejects[e]) continue;
    ++count;
    if (!list.Entries[e].InTolerance) return true;
  }
  return count > tolMax || count < tolMin;
}

void RunOver(const pd::TBatchList& list, bool ofBatches, const std::vector<pd::TBinChipF>& bets) {
  pd::TPreparedBatch prepared;
  std::string message;
  if (!pd::PrepareBatchList(list, ofBatches, [](const std::string&) { return true; }, prepared, message)) return;
  pd::TChipStream current, deleted;
  for (const pd::TBinChipF& b : bets) current.AddChipF(b);
  const pd::TBatchRunResult run = ofBatches ? pd::RunBatBatFilter(current, deleted, list, prepared, nullptr, nullptr)
                                            : pd::RunBatchFilter(current, deleted, list, prepared, nullptr, nullptr);
  if (!run.ran) return;
  if (run.after + deleted.BetTotal() != run.before) Broken("the batch run lost bets");
  pd::TCurBet bet;
  for (auto [set, dropped] : {std::pair{&current, false}, std::pair{&deleted, true}}) {
    for (int32_t k = 0; k < set->RecordCount(); ++k) {
      bet.Set(set->ReadRecord(k));
      std::vector<bool> rejects;
      if (ofBatches)
        for (const auto& batch : prepared.batches) rejects.push_back(batch->Rejects(bet));
      else
        for (const auto& scheme : prepared.schemes) rejects.push_back(scheme->JudgeBet(bet));
      if (ListDeletes(list, rejects) != dropped)
        Broken(dropped ? "the batch run deleted a bet the list keeps" : "the batch run kept a bet the list deletes",
               pd::TAChipFunc::BinChipFToStr(set->ReadRecord(k)));
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  WriteFixtures();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  static const std::string file = pd::fuzz::WorkFile("list.zcb");
  static const std::string savedFile = pd::fuzz::WorkFile("saved.zcb");
  static const std::string missing = pd::fuzz::WorkFile("missing.zcp");
  pd::fuzz::WriteBytes(file, bytes);

  pd::TBatchList list;
  std::string message;
  if (!pd::LoadBatchList(file, list, message)) Broken("a list file that exists did not load", message);
  pd::CheckBatchList(list);

  // Written and read again, as text and as a file. Only text that comes back
  // from its GBK bytes survives the file.
  const std::string text = pd::BatchListText(list);
  if (!SameList(pd::ParseBatchList(text), list)) Broken("a batch list reads back otherwise", text);
  const std::string gbk = pd::base::Utf8ToGbk(text);
  if (pd::base::GbkToUtf8(gbk) == text && pd::fuzz::ReadsBackAsGbk(gbk)) {
    pd::TBatchList again;
    if (!pd::SaveBatchList(savedFile, list, message) || !pd::LoadBatchList(savedFile, again, message))
      Broken("a batch list could not be saved and loaded", message);
    if (!SameList(again, list)) Broken("a saved batch list loads otherwise", text);
  }

  // The fixtures in place of the entries, and a run each way.
  pd::TBatchFltFactory factory;
  factory.LoadFromFile(file);
  for (pd::TFltProjectSet& entry : list.Entries) {
    const auto found = Fixtures().find(std::filesystem::path(entry.FileName).filename().string());
    entry.FileName = found != Fixtures().end() ? found->second : missing;
  }
  if (pd::CheckBatchList(list).empty()) {
    const std::vector<pd::TBinChipF> bets = pd::fuzz::SampleBets(bytes, 28);
    RunOver(list, false, bets);
    RunOver(list, true, bets);
  }
  return 0;
}
