// Feeds one input to the readers of filter conditions, as a file each time:
// a scheme's sections "过滤" and "容错" (".zcp"), a single-filter file
// (".flt", once per kind named in it) and a long-condition file (".mod", the
// condition of the kind chosen by the first byte). Every filter read is
// prepared and judges a few bets, the way a run does when the user goes on
// past a condition that did not prepare; the result set of those bets is also
// run through the filter run itself.
//
// When every filter prepared, the ways of judging must agree: a kind's block
// judgement with its single one, the run with the single-bet judgement of the
// list, the early-stopping judgement with the one that counts every line. A
// scheme that was read must read back the same after being saved.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzSupport.h"
#include "base/TextCodec.h"
#include "filters/engine/unt_ExecuteFilter.h"
#include "filters/engine/unt_Filter_Base.h"
#include "filters/engine/unt_Filter_Factory.h"
#include "filters/kinds/unt_HistoryFilter.h"
#include "model/unt_AChipFunc.h"
#include "results/unt_ChipStream.h"

namespace {

using pd::fuzz::Broken;

// The history kinds read past draws when they are prepared: a few fixed ones.
void SetFixedPastDraws() {
  pd::TPastDrawsSource source;
  source.read = [](pd::TPastDraws& draws) {
    draws.drawn = {"31031031031031", "33333333333333", "10310310310310", "01301301301301", "3*1031031031*0",
                   "11111111111111"};
    draws.back = {"11111111111111", "3*1031031031*0", "", "01301301301301", "10310310310310"};
    return true;
  };
  source.report = [](const std::string&) {};
  pd::SetPastDrawsSource(std::move(source));
}

std::string BetText(const pd::TBinChipF& bet) { return pd::TAChipFunc::BinChipFToStr(bet); }

// The single-bet ways of judging one prepared filter must agree with each other.
void CheckFilter(const pd::TFilter& filter, const std::vector<pd::TBinChipF>& bets) {
  std::vector<uint16_t> index(bets.size());
  for (size_t k = 0; k < bets.size(); ++k) index[k] = static_cast<uint16_t>(k);
  std::vector<int32_t> block(bets.size());
  filter.JudgeBlock(bets.data(), index.data(), bets.size(), block.data());
  pd::TCurBet bet;
  for (size_t k = 0; k < bets.size(); ++k) {
    bet.Set(bets[k]);
    const int single = pd::Judge(filter, bet);
    if (block[k] != single)
      Broken("JudgeBlock differs from Judge", filter.Name + " " + BetText(bets[k]) + " block " +
                                                  std::to_string(block[k]) + " single " + std::to_string(single));
    const int all = pd::JudgeAll(filter, bet);
    if ((all == 0) != (single == 0))
      Broken("JudgeAll and Judge disagree on pass or fail",
             filter.Name + " " + BetText(bets[k]) + " all " + std::to_string(all) + " single " + std::to_string(single));
    pd::TDebugResult detailed;
    pd::JudgeDetailed(filter, bet, true, detailed);
    if ((detailed.Result == 0) != (all == 0))
      Broken("JudgeDetailed and JudgeAll disagree on pass or fail",
             filter.Name + " " + BetText(bets[k]) + " detailed " + std::to_string(detailed.Result) + " all " +
                 std::to_string(all));
  }
}

// Judges the bets with every filter of the factory (prepared or not), then
// runs the filter run over a set of them plus one multiple.
void JudgeAndRun(pd::TFilterFactory& factory, const std::vector<pd::TBinChipF>& bets, bool allPrepared) {
  pd::TCurBet bet;
  for (const auto& filter : factory.Filters) {
    pd::TDebugResult detailed;
    for (const pd::TBinChipF& b : bets) {
      bet.Set(b);
      (void)pd::Judge(*filter, bet);
      pd::JudgeDetailed(*filter, bet, false, detailed);
    }
    if (allPrepared) CheckFilter(*filter, bets);
  }

  // A multiple: the fifth bet with a second code at three matches.
  pd::TBinChipF multiple = bets[4];
  for (int p : {2, 7, 11}) multiple[p] = static_cast<uint8_t>(multiple[p] | (multiple[p] == 1 ? 2 : 1));
  pd::TChipStream current, deleted;
  for (const pd::TBinChipF& b : bets) current.AddChipF(b);
  current.AddChipF(multiple);

  pd::TFilterRunOptions options;
  options.ask = [](const std::string&) { return true; };
  const pd::TFilterRunResult run = pd::RunFilter(current, deleted, factory, options);
  if (!run.ran || !allPrepared) return;
  if (run.after + run.deleted != run.before) Broken("the run lost bets");
  // Every bet of the run went where the single-bet judgement of the list sends it.
  for (auto [set, dropped] : {std::pair{&current, false}, std::pair{&deleted, true}}) {
    for (int32_t k = 0; k < set->RecordCount(); ++k) {
      bet.Set(set->ReadRecord(k));
      if (factory.JudgeBet(bet) != dropped)
        Broken(dropped ? "the run deleted a bet the list keeps" : "the run kept a bet the list deletes",
               BetText(set->ReadRecord(k)));
    }
  }
}

// Saved into a new file and read again, the scheme must be the same list.
void CheckSchemeRoundTrip(const pd::TFilterFactory& factory, const std::string& file) {
  std::error_code error;
  std::filesystem::remove(file, error);
  std::string message;
  if (!factory.SaveToFile(file, message)) Broken("a scheme read could not be saved", message);
  std::string saved;
  if (!pd::base::ReadFileBytes(file, saved, message)) Broken("the saved scheme cannot be read", message);
  // Text GBK cannot hold comes back as "?": only schemes that survive the
  // encoding are compared.
  const std::string text = pd::base::GbkToUtf8(saved);
  if (!pd::fuzz::ReadsBackAsGbk(saved)) return;
  for (const auto& f : factory.Filters)
    if (pd::base::GbkToUtf8(pd::base::Utf8ToGbk(f->Name + f->Condition)) != f->Name + f->Condition) return;

  pd::TFilterFactory again;
  if (!again.LoadFromFile(file, message)) Broken("a saved scheme does not load", message + "\n" + text);
  bool same = again.Count() == factory.Count() && again.TotalOn == factory.TotalOn &&
              (!factory.TotalOn || (again.TotalMin == factory.TotalMin && again.TotalMax == factory.TotalMax));
  for (int i = 0; same && i < factory.Count(); ++i) {
    const pd::TFilter& a = *factory.Filters[i];
    const pd::TFilter& b = *again.Filters[i];
    same = a.Name == b.Name && a.InTotal == b.InTotal &&
           pd::ConditionLines(a.Condition) == pd::ConditionLines(b.Condition);
  }
  if (!same) Broken("a saved scheme reads back otherwise", text);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  SetFixedPastDraws();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::vector<pd::TBinChipF> bets = pd::fuzz::SampleBets(bytes);
  static const std::string file = pd::fuzz::WorkFile("scheme.zcp");
  static const std::string savedFile = pd::fuzz::WorkFile("saved.zcp");
  pd::fuzz::WriteBytes(file, bytes);

  // ".zcp": the scheme sections.
  {
    pd::TFilterFactory factory;
    std::string message;
    if (factory.LoadFromFile(file, message)) {
      bool allPrepared = true;
      for (const auto& f : factory.Filters) allPrepared = pd::Prepare(*f) && allPrepared;
      JudgeAndRun(factory, bets, allPrepared);
      CheckSchemeRoundTrip(factory, savedFile);
    }
  }

  // ".flt": the condition of each kind the file names.
  const std::string text = pd::base::DecodeFileText(bytes);
  for (const pd::TFilterKind& kind : pd::FilterKinds()) {
    if (text.find(kind.name) == std::string::npos) continue;
    std::string condition, message;
    if (!pd::LoadFltFile(file, kind.name, condition, message)) continue;
    pd::TFilterFactory factory;
    pd::TFilter* filter = factory.FindOrCreate(kind.name);
    filter->Condition = condition;
    JudgeAndRun(factory, bets, pd::Prepare(*filter));
  }

  // ".mod": a long condition kept in the private folder.
  if (size > 0) {
    static const std::string modFile = pd::fuzz::WorkFile("condition.mod");
    pd::fuzz::WriteBytes(modFile, bytes.substr(1));
    const auto& kinds = pd::FilterKinds();
    pd::TFilterFactory factory;
    pd::TFilter* filter = factory.FindOrCreate(kinds[data[0] % kinds.size()].name);
    filter->Condition = pd::ResolveCondition(modFile);
    if (filter->Condition != bytes.substr(1)) Broken("a long condition did not read back");
    JudgeAndRun(factory, bets, pd::Prepare(*filter));
  }
  return 0;
}
