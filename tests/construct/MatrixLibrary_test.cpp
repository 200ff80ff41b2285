// The matrix library the program ships: its layout, its sizes against the
// best known designs, and the guarantee of a sample of its designs (the
// command "matrix verify" checks every design).
#include <gtest/gtest.h>

#include <map>

#include "construct/unt_CoveringSearch.h"
#include "construct/unt_MatrixFile.h"

using namespace pd;

namespace {

const std::string kShipped = std::string(POOLDESK_SHARE_DIR) + "/Matrix/";

TMatrixFile Shipped(int kind) {
  TMatrixFile file;
  std::string message;
  EXPECT_TRUE(file.Load(kShipped + MatrixFileName(kind), message)) << message;
  return file;
}

TEST(MatrixLibrary, EveryFileHoldsEveryShapeInLayout) {
  for (int kind : {3, 2, 1}) {
    const TMatrixFile file = Shipped(kind);
    const auto entries = file.Entries();
    const auto shapes = LibraryShapes();
    ASSERT_EQ(entries.size(), shapes.size()) << kind;
    for (size_t i = 0; i < shapes.size(); ++i) {
      EXPECT_EQ(entries[i].key, MatrixKey(shapes[i].first, shapes[i].second)) << kind;
      EXPECT_GT(entries[i].count, 0u) << kind;
      EXPECT_EQ(file.CheckEntry(entries[i]), "") << kind << " key " << entries[i].key;
    }
    // The one-bet shape answers with one bet.
    std::vector<uint32_t> codes;
    ASSERT_EQ(file.Find(1, codes), TMatrixFile::TLookup::kFound);
    EXPECT_EQ(codes.size(), 1u);
  }
}

TEST(MatrixLibrary, PureTernaryDesignsAreAsSmallAsTheBestKnown) {
  // Best known sizes for t = 1..14 triples, and how far above them a design may be.
  const std::map<int, std::vector<int>> best = {
      {3, {1, 3, 5, 9, 27, 73, 186, 486, 1269, 3645, 9477, 27702, 59049, 177147}},
      {2, {1, 1, 3, 3, 8, 17, 34, 81, 219, 555, 729, 2187, 6561, 19683}},
  };
  for (const auto& [kind, sizes] : best) {
    const TMatrixFile file = Shipped(kind);
    for (int t = 1; t <= 14; ++t) {
      std::vector<uint32_t> codes;
      ASSERT_EQ(file.Find(MatrixKey(0, t), codes), TMatrixFile::TLookup::kFound) << t;
      const double known = sizes[static_cast<size_t>(t - 1)];
      const double slack = (t <= 5 || t == 13) ? 1.0 : t <= 10 ? 1.10 : 1.20;
      EXPECT_LE(static_cast<double>(codes.size()), known * slack) << "kind " << kind << " t " << t;
    }
  }
}

TEST(MatrixLibrary, SampleDesignsKeepTheirGuarantee) {
  struct Case {
    int kind, d, t;
  } cases[] = {
      {3, 0, 4}, {3, 0, 13}, {3, 4, 5}, {3, 7, 7}, {3, 14, 0}, {2, 0, 11}, {2, 5, 3}, {2, 3, 11},
      {1, 0, 14}, {1, 6, 6}, {1, 2, 9},
  };
  for (const auto& c : cases) {
    const TMatrixFile file = Shipped(c.kind);
    std::vector<uint32_t> codes;
    ASSERT_EQ(file.Find(MatrixKey(c.d, c.t), codes), TMatrixFile::TLookup::kFound);
    uint32_t uncovered = 0;
    EXPECT_TRUE(VerifyCovering({c.d, c.t, MatrixMisses(c.kind)}, codes, &uncovered))
        << c.kind << " d " << c.d << " t " << c.t << " first uncovered " << uncovered;
  }
}

}  // namespace
