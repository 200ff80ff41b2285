#include "data/unt_MediaData.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/ScratchFolder.h"
#include "data/LotAdoDM.h"

namespace {

using pd::TMediaData;
using pd::TMediaFunc;
using pd::test::ScratchFolder;

class MediaDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dm.Open(pd::BuildConnectionText(folder / "zc.db", ""))) << dm.LastError();
    for (const auto& [issue, result] : {std::pair{"2024001", "33333333333333"}, {"2024002", "1111111111111"},
                                        {"2024003", ""}})
      ASSERT_TRUE(dm.ExecSQL("INSERT INTO FL_Issue (LotIssue, Result) VALUES (?1, ?2)", {issue, result}));
  }
  long long Hits(const char* issue, const char* media) {
    return dm.GetInt("SELECT MatchNum FROM FL_MediaCommend WHERE LotIssue = ?1 AND MediaName = ?2", -1,
                     {std::string(issue), std::string(media)});
  }

  ScratchFolder folder;
  pd::TdmLottery dm;
  TMediaData media{dm};
};

}  // namespace

TEST(MediaFunc, VotesAndTheirOrder) {
  EXPECT_EQ(TMediaFunc::MediaHits("31031031031031", "(31)1031031031030"), 13);
  const std::vector<std::string> picks = {
      " (31)3333333333330 ",                 // standard notation
      "*,1,1,1,1,1,1,1,1,1,1,1,1,01",        // number notation, "*" every outcome
      "3333333333333",                       // 13 items: left out
  };
  const pd::TMediaVotes votes = TMediaFunc::CountMediaVotes(picks);
  EXPECT_EQ(votes[2][0], 2);  // "3" at match 1: the first pick and "*"
  EXPECT_EQ(votes[1][0], 2);
  EXPECT_EQ(votes[0][0], 1);
  EXPECT_EQ(votes[2][1], 1);
  EXPECT_EQ(votes[1][1], 1);
  EXPECT_EQ(votes[0][13], 2);
  const pd::TFavouriteOrder order = TMediaFunc::MediaVoteOrder(votes);
  // Match 1: "1" and "3" tie at 2, "1" comes first; match 2: "1" and "3" tie at 1, then "0".
  EXPECT_EQ(order.first.substr(0, 2), "11");
  EXPECT_EQ(order.second.substr(0, 2), "33");
  EXPECT_EQ(order.third.substr(0, 2), "00");
  EXPECT_EQ(order.first[13], '0');
}

TEST_F(MediaDataTest, PicksHitsAndShares) {
  ASSERT_TRUE(media.SetMediaPick("2024001", "体坛", "3333333333(31)000")) << dm.LastError();
  ASSERT_TRUE(media.SetMediaPick("2024001", "足球报", "33333333331111"));
  ASSERT_TRUE(media.SetMediaPick("2024001", "足球报", "33333333333111"));  // replaces
  ASSERT_TRUE(media.SetMediaPick("2024002", "体坛", "11111111111111"));
  ASSERT_TRUE(media.SetMediaPick("2024003", "体坛", "33333333333333"));
  EXPECT_EQ(media.GetMediaPicks("2024001"), (std::vector<std::string>{"3333333333(31)000", "33333333333111"}));
  EXPECT_EQ(media.GetMediaNames(), "体坛\r\n足球报\r\n");
  EXPECT_EQ(dm.GetInt("SELECT FsCount FROM FL_MediaCommend WHERE MediaName = '体坛' AND LotIssue = '2024001'", 0), 2);

  ASSERT_TRUE(media.RecalcMediaHits());
  EXPECT_EQ(Hits("2024001", "体坛"), 11);
  EXPECT_EQ(Hits("2024001", "足球报"), 11);
  EXPECT_EQ(Hits("2024002", "体坛"), 13);  // thirteen drawn outcomes
  EXPECT_EQ(Hits("2024003", "体坛"), 0);   // undrawn: stays to compute
  EXPECT_TRUE(media.RecalcMediaHits());     // ... so the pass finds it again

  EXPECT_EQ(media.MediaAvgHits("2024001", "33333333333333"), 110000);
  EXPECT_EQ(media.MediaAvgHits("2030001", "33333333333333"), 0);
  pd::THitSet eleven{};
  eleven[11] = true;
  EXPECT_EQ(media.MediaHitShare("2024001", eleven, "33333333333333"), 10000);
  EXPECT_EQ(media.MediaHitShare("2024001", eleven, "33333333331111"), 5000);  // hits 11 and 13
  EXPECT_EQ(media.MediaHitShare("2030001", eleven, "33333333333333"), -10000);
  pd::THitSet two{};
  two[2] = true;
  EXPECT_EQ(media.MediaPairShare("2024001", two, "33333333331111"), 10000);  // 13 - 11
  EXPECT_EQ(media.MediaPairShare("2024001", two, "33333333333333"), 0);      // 11 - 11
  EXPECT_EQ(media.MediaPairShare("2024002", two, "33333333331111"), -10000);  // one pick only
  pd::TFavouriteOrder order;
  ASSERT_TRUE(media.GetIssueVoteOrder("2024001", order));
  EXPECT_EQ(order.first, "33333333333000");
  EXPECT_FALSE(media.GetIssueVoteOrder("2030001", order));
}

TEST_F(MediaDataTest, HistogramsOfTwoNewspapers) {
  ASSERT_TRUE(dm.ExecSQL("UPDATE FL_Issue SET Result = '11111111111111' WHERE LotIssue = '2024003'"));
  // A hits more than B by 2, 0 and -1 at the three issues.
  const char* picks[][3] = {
      {"2024001", "33333333333333", "33333333333311"},
      {"2024002", "11111111111111", "11111111111113"},  // result of 13: match 14 hits nobody
      {"2024003", "11111111111110", "11111111111111"},
  };
  for (const auto& p : picks) {
    ASSERT_TRUE(media.SetMediaPick(p[0], "A", p[1]));
    ASSERT_TRUE(media.SetMediaPick(p[0], "B", p[2]));
  }
  ASSERT_TRUE(media.RecalcMediaHits());
  const std::array<int, 29> diff = media.MediaHitDiffHistogram("A", "B", "", "");
  EXPECT_EQ(diff[16], 1);
  EXPECT_EQ(diff[14], 1);
  EXPECT_EQ(diff[13], 1);
  EXPECT_EQ(media.MediaHitDiffHistogram("A", "B", "2024002", "2024002")[14], 1);
  EXPECT_EQ(media.MediaHitDiffHistogram("A", "B", "2024002", "2024002")[16], 0);

  pd::TOddsMask lastTwo{};
  lastTwo[12] = lastTwo[13] = true;
  const std::array<int, 29> masked = media.MediaMaskedDiffHistogram("A", "B", "", "", lastTwo);
  EXPECT_EQ(masked[16], 1);
  EXPECT_EQ(masked[14], 1);
  EXPECT_EQ(masked[13], 1);

  // Matches both miss / fare alike / both hit, per issue.
  const std::array<int, 15> miss = media.MediaCoincidenceHistogram("A", "B", "", "", 1);
  EXPECT_EQ(miss[0], 2);
  EXPECT_EQ(miss[1], 1);  // 2024002: match 14 is not drawn
  const std::array<int, 15> alike = media.MediaCoincidenceHistogram("A", "B", "", "", 2);
  EXPECT_EQ(alike[12], 1);
  EXPECT_EQ(alike[14], 1);
  EXPECT_EQ(alike[13], 1);
  const std::array<int, 15> both = media.MediaCoincidenceHistogram("A", "B", "", "", 3);
  EXPECT_EQ(both[12], 1);
  EXPECT_EQ(both[13], 2);
}
