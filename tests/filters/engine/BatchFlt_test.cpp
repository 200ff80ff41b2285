#include <gtest/gtest.h>

#include <fstream>

#include "base/ScratchFolder.h"
#include "filters/engine/unt_BatchFlt.h"
#include "model/unt_AChipFunc.h"

using namespace pd;

namespace {

TCurBet Bet(const char* text) {
  TBinChipF record{};
  TAChipFunc::StrToBinChipF(text, record);
  TCurBet bet;
  bet.Set(record);
  return bet;
}

void WriteScheme(const std::string& file, const char* condition) {
  std::ofstream(file, std::ios::binary) << "[过滤]\r\n常用过滤=" << condition << "\r\n[容错]\r\n总容错=N|0-0\r\n";
}

}  // namespace

TEST(BatchFlt, SchemesJudgedTogether) {
  test::ScratchFolder dir;
  WriteScheme(dir / "a.zcp", "胜场数:0~5;");
  WriteScheme(dir / "b.zcp", "平场数:0~5;");
  const std::string batch = dir / "batch.zcb";
  // Both entry forms name a scheme; only the first takes part in the tolerance.
  std::ofstream(batch, std::ios::binary) << "E|1-1\r\n@1 1 0 0     " << (dir / "a.zcp") << "\r\n&1 0 "
                                         << (dir / "b.zcp") << "\r\n";
  TBatchFltFactory factory;
  ASSERT_TRUE(factory.LoadFromFile(batch));
  ASSERT_EQ(factory.Projects.size(), 2u);
  EXPECT_EQ(factory.Projects[0].FileName, dir / "a.zcp");
  EXPECT_TRUE(factory.Projects[0].InTolerance);
  EXPECT_EQ(factory.Projects[1].FileName, dir / "b.zcp");
  EXPECT_FALSE(factory.Projects[1].InTolerance);
  EXPECT_TRUE(factory.TotalOn);
  ASSERT_TRUE(factory.PrepareSchemes(nullptr));
  // Too many wins: scheme a deletes, inside the tolerance of 1.
  EXPECT_FALSE(factory.Rejects(Bet("33333333333333")));
  // Too many draws: scheme b deletes and is outside the tolerance.
  EXPECT_TRUE(factory.Rejects(Bet("11111111111111")));
  // Neither deletes: one failure is the minimum, so the bet is rejected.
  EXPECT_TRUE(factory.Rejects(Bet("31031031031031")));

  // Without a tolerance line, one deleting scheme rejects.
  std::ofstream(batch, std::ios::binary) << (dir / "a.zcp") << "\r\n";
  TBatchFltFactory plain;
  ASSERT_TRUE(plain.LoadFromFile(batch));
  ASSERT_TRUE(plain.PrepareSchemes(nullptr));
  EXPECT_TRUE(plain.Rejects(Bet("33333333333333")));
  EXPECT_FALSE(plain.Rejects(Bet("31031031031031")));
  EXPECT_FALSE(plain.LoadFromFile(dir / "missing.zcb"));
}
