// Feeds one input to the reader of the matrix library: the image itself
// (Assign, Entries, CheckEntry, Codes, Find) and, written as the one-miss file
// "mtxa.dll" of a library folder, the reductions that read it: a selection of
// the shape of the input's first entries reduced by its design, and the
// library covering of a small result set. A design the reader takes must fit
// its shape, and a reduction must only give bets of its selection.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzSupport.h"
#include "construct/unt_MatrixFile.h"
#include "construct/unt_ShrinkUnit.h"
#include "model/unt_AChipFunc.h"
#include "results/unt_ChipStream.h"

namespace {

using pd::fuzz::Broken;

// A selection of the shape: t matches "310", d matches "31", the rest "3".
std::string SelectionOfShape(int d, int t) {
  std::string text;
  for (int m = 0; m < pd::kMatchCount; ++m) {
    if (m > 0) text += ',';
    text += m < t ? "310" : m < t + d ? "31" : "3";
  }
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  pd::TMatrixFile matrix;
  matrix.Assign(bytes);

  std::vector<std::pair<int, int>> shapes;
  for (const pd::TMatrixEntry& entry : matrix.Entries()) {
    int d = 0, t = 0;
    const bool shaped = pd::MatrixShapeOfKey(entry.key, d, t);
    if (shaped && pd::MatrixKey(d, t) != entry.key) Broken("a key's shape gives another key");
    if (!matrix.CheckEntry(entry).empty()) continue;
    if (!shaped) Broken("CheckEntry took a key that is no shape");
    for (uint32_t code : matrix.Codes(entry))
      if (!pd::MatrixCodeFits(code, d, t)) Broken("CheckEntry took a code outside its shape");
    std::vector<uint32_t> codes;
    const pd::TMatrixFile::TLookup lookup = matrix.Find(entry.key, codes);
    if (lookup == pd::TMatrixFile::TLookup::kFound)
      for (uint32_t code : codes)
        if (!pd::MatrixCodeFits(code, d, t)) Broken("Find gave a code outside its shape");
    // Shapes up to 3^7 bets keep each reduction quick.
    if (shapes.size() < 3 && d + t <= 7) shapes.emplace_back(d, t);
  }

  // The library folder with the input as its one-miss file.
  static const std::string folder = [] {
    const std::string path = pd::fuzz::WorkFile("matrix");
    std::filesystem::create_directories(path);
    return path;
  }();
  pd::fuzz::WriteBytes(folder + "/" + pd::MatrixFileName(3), bytes);

  for (const auto& [d, t] : shapes) {
    const std::string selection = SelectionOfShape(d, t);
    pd::TChipStream target;
    std::string error;
    if (pd::LibraryShrink(selection, target, 3, "nnnnnnnnnnnnnn", folder, error) < 0) continue;
    pd::TBinChipF whole;
    pd::TAChipFunc::StrToBinChipF(selection, whole);
    for (int32_t k = 0; k < target.RecordCount(); ++k) {
      const pd::TBinChipF record = target.ReadRecord(k);
      for (int m = 0; m < pd::kMatchCount; ++m)
        if ((record[m] & ~whole[m]) != 0)
          Broken("a reduction gave a bet outside its selection",
                 selection + " -> " + pd::TAChipFunc::BinChipFToStr(record));
    }
  }

  // The library covering of a set of the first shape's selection and a few
  // of its bets.
  if (!shapes.empty()) {
    pd::TBinChipF whole;
    pd::TAChipFunc::StrToBinChipF(SelectionOfShape(shapes[0].first, shapes[0].second), whole);
    pd::TChipStream set;
    set.AddChipF(whole);
    set.SplitMultiples();
    std::string message;
    pd::LibraryCovering(set, 1, folder, nullptr, message);
  }
  return 0;
}
