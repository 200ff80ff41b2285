/*
 * Tests the in-memory behaviour of TChipStream: adding bets, splitting multiples into singles and
 * combining them back, paging, deleting, sorting, shuffling, text conversion and expansion.
 * Results are checked against independent counts. BruteForceBets walks every bet index, and
 * Represented expands each record to singles and tallies their indexes. A split or combine that
 * lost, doubled or invented a bet therefore shows as a count other than one. The header totals are
 * checked after each change, and refused or cancelled operations must leave Bytes() identical.
 */
#include <gtest/gtest.h>

#include "TestBets.h"

#include <algorithm>
#include <map>
#include <random>

#include "base/Progress.h"
#include "model/unt_AChipFunc.h"
#include "model/unt_BinChip.h"
#include "model/unt_SupLotFunc.h"
#include "results/unt_ChipStream.h"

using namespace pd;

namespace {

// This is the same bet as in the file tests but written with "(103)"; the set prints it back as
// "(013)".
const char* kSelection = "0(103)3(01)31(03)10(013)1(03)33";

// Every single bet inside the selection, in bet index order.
std::vector<int32_t> BruteForceBets(const TBinChipF& selection) {
  // Tests each of the kBetCount indexes with ChipInChip, so the result comes out in index order.
  std::vector<int32_t> bets;
  for (int32_t i = 0; i < kBetCount; ++i)
    if (TSupLotFunc::ChipInChip(TLotChip::IndexToChipF(i), selection)) bets.push_back(i);
  return bets;
}

// How often each bet is represented by the records of a set.
std::map<int32_t, int> Represented(const TChipStream& set) {
  // Expands each record fully and tallies the index of every single. In a correct set every bet it
  // holds has count 1.
  std::map<int32_t, int> counts;
  for (const auto& record : set.ReadAll()) {
    TArrBinChipF singles;
    TChipStream::ExpandToArray(record, singles, 0);
    for (const auto& s : singles) ++counts[TLotChip::IndexOfChipD(TAChipFunc::BinChipFToBinChipD(s))];
  }
  return counts;
}

// Cancels as soon as a job reports progress beyond its start.
class CancellingProgress : public base::IProgressSink {
 public:
  void SetMaximum(int64_t m) override { maximum_ = m; }
  int64_t Maximum() const override { return maximum_; }
  int64_t Position() const override { return position_; }
  void SetText(const std::string&) override {}

 protected:
  // Raises the shared CancelFlag at the first position above 0. The job passes its start and is
  // stopped at its first progress report, and the flag stays raised until a test clears it.
  void ApplyPosition(int64_t p) override {
    position_ = p;
    if (p > 0) base::CancelFlag() = true;
  }

 private:
  int64_t maximum_ = 0, position_ = 0;
};

}  // namespace

TEST(ChipStream, EmptySet) {
  TChipStream set;
  EXPECT_FALSE(set.HasBets());
  EXPECT_EQ(set.PageCount(), 0);
  // The set begins as just the 32-byte header; byte 8 is the low byte of the third int32, the
  // width.
  EXPECT_EQ(set.Bytes().size(), 32u);
  EXPECT_EQ(set.Bytes()[8], 14);  // the width is in the header from the start
  EXPECT_TRUE(set.SplitMultiples());
  EXPECT_TRUE(set.CombineMultiples());
  EXPECT_TRUE(set.SortRecords(1));
  EXPECT_EQ(set.RecordCount(), 0);
  std::vector<std::string> page;
  set.GetPage(page, 1);
  EXPECT_TRUE(page.empty());
}

TEST(ChipStream, AddSplitAndCombine) {
  TChipStream set;
  // AddChip returns the bets added: 3 × 2 × 2 × 3 × 2 = 72.
  EXPECT_EQ(set.AddChip(kSelection), 72);
  EXPECT_EQ(set.RecordCount(), 1);
  EXPECT_EQ(set.BetTotal(), 72);
  EXPECT_EQ(set.MultipleCount(), 1);

  ASSERT_TRUE(set.SplitMultiples());
  EXPECT_EQ(set.RecordCount(), 72);
  EXPECT_EQ(set.BetTotal(), 72);
  EXPECT_EQ(set.MultipleCount(), 0);
  // Position 1 varies slowest and codes go 0, 1, 3: that is bet index order.
  const auto expected = BruteForceBets(Parse(kSelection));
  const auto records = set.ReadAll();
  ASSERT_EQ(records.size(), expected.size());
  for (size_t i = 0; i < records.size(); ++i)
    EXPECT_EQ(records[i], TLotChip::IndexToChipF(expected[i])) << i;

  ASSERT_TRUE(set.CombineMultiples());
  EXPECT_LT(set.RecordCount(), 72);
  EXPECT_EQ(set.BetTotal(), 72);
  const auto represented = Represented(set);
  ASSERT_EQ(represented.size(), 72u);
  for (const auto& [index, count] : represented) EXPECT_EQ(count, 1);
  // After combining, the test expects the multiple count to equal bets minus records.
  EXPECT_EQ(set.BetTotal() - set.RecordCount(), set.MultipleCount());
}

TEST(ChipStream, CombineKeepsTheBetsOfRandomSets) {
  std::mt19937 rng(5);
  for (int trial = 0; trial < 30; ++trial) {
    TChipStream set;
    std::map<int32_t, int> wanted;
    const int n = 1 + static_cast<int>(rng() % 400);
    for (int i = 0; i < n; ++i) {
      // Bets from a small corner of the space so that many combine.
      int32_t index = static_cast<int32_t>(rng() % 729) * 6561 + static_cast<int32_t>(rng() % 9);
      set.AddChipF(TLotChip::IndexToChipF(index));
      // A repeated index stays at 1, so wanted holds each distinct bet once.
      wanted[index] = 1;
    }
    ASSERT_TRUE(set.CombineMultiples());
    EXPECT_EQ(Represented(set), wanted);
    // Repeated bets merge, so the total is what the records now stand for.
    EXPECT_EQ(set.BetTotal(), static_cast<int64_t>(wanted.size()));
  }
}

TEST(ChipStream, CombineReadsRecordsThatAreNotCodeBits) {
  // A file may hold bytes above the code bits; they combine like any other value.
  TChipStream plain, odd;
  for (int32_t i = 0; i < 300; ++i) {
    TBinChipF chip = TLotChip::IndexToChipF(i * 3);  // position 14 is always "0"
    plain.AddChipF(chip);
    // Byte 13 is position 14; 0x40 lies above the code bits.
    chip[13] = 0x40;
    odd.AddChipF(chip);
  }
  ASSERT_TRUE(plain.CombineMultiples());
  ASSERT_TRUE(odd.CombineMultiples());
  auto a = plain.ReadAll(), b = odd.ReadAll();
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) {
    // Every combined record of plain has 1 in byte 13 (code "0"), so setting odd's byte to 1 makes
    // the two results comparable.
    b[i][13] = 1;
    EXPECT_EQ(a[i], b[i]);
  }
}

TEST(ChipStream, CancelledBulkOperationsLeaveTheSetAlone) {
  TChipStream set;
  // 2000 three-bet multiples; a full split would make 6000 records.
  for (int32_t i = 0; i < 2000; ++i) set.AddChip("(013)3333333333333");
  const auto before = set.Bytes();
  CancellingProgress progress;
  EXPECT_FALSE(set.SplitMultiples(&progress));
  EXPECT_TRUE(set.Bytes() == before);

  TChipStream singles;
  for (int32_t i = 0; i < 3000; ++i) singles.AddChipF(TLotChip::IndexToChipF(i));
  const auto singleBytes = singles.Bytes();
  // The flag is still raised from the split, so the combine is cancelled as well.
  EXPECT_FALSE(singles.CombineMultiples(&progress));
  EXPECT_TRUE(singles.Bytes() == singleBytes);
  // Clears the shared flag so later tests are not cancelled.
  base::CancelFlag() = false;
}

TEST(ChipStream, PagesAndRecordNumbers) {
  TChipStream set;
  // 1000 records fill exactly one page, and the 1001st opens a second.
  for (int32_t i = 0; i < 1000; ++i) set.AddChipF(TLotChip::IndexToChipF(i));
  EXPECT_EQ(set.PageCount(), 1);
  set.AddChip("33333333333333");
  EXPECT_EQ(set.PageCount(), 2);
  std::vector<std::string> page;
  set.GetPage(page, 2);
  // Records are numbered from 1 across pages, so page 2 starts at 1001.
  EXPECT_EQ(page, (std::vector<std::string>{" 1001=33333333333333"}));
  set.GetPage(page, 1);
  ASSERT_EQ(page.size(), 1000u);
  EXPECT_EQ(page[1], " 2=00000000000001");
  set.GetPage(page, 3);
  EXPECT_TRUE(page.empty());

  // ValidRecordNumber accepts RecordCount() itself, yet WriteRecord at that index is refused with
  // the range message.
  EXPECT_TRUE(set.ValidRecordNumber(set.RecordCount()));
  EXPECT_FALSE(set.ValidRecordNumber(set.RecordCount() + 1));
  EXPECT_FALSE(set.ValidRecordNumber(-1));
  EXPECT_FALSE(set.WriteRecord(set.RecordCount(), TBinChipF{}));
  EXPECT_EQ(set.LastError(), kRecordRangeMessage);
  // An out-of-range read returns a value-initialized record instead of failing.
  EXPECT_EQ(set.ReadRecord(5000), TBinChipF{});
}

TEST(ChipStream, DeleteRecords) {
  struct Case {
    int32_t first, last;
    int64_t removed;
    int32_t records, multiples;
    int64_t total;
  } cases[] = {
      {5, 4, 0, 4, 2, 1 + 72 + 1 + 3},  // last before first: nothing
      {1, 1, 72, 3, 1, 5},
      {0, 3, 77, 0, 0, 0},
      {2, 3, 4, 2, 1, 73},
      {0, 4, -1, 4, 2, 77},  // past the end
      {-1, 0, -1, 4, 2, 77},
  };
  // Four records of 1, 72, 1 and 3 bets, two of them multiples, 77 in all. Ranges are 0-based and
  // inclusive: 2..3 removes 1 + 3 = 4 and leaves 73. A reversed range removes nothing, and an
  // out-of-range one returns -1 with no change.
  for (const auto& c : cases) {
    TChipStream set;
    set.AddChip("31031031031031");
    set.AddChip(kSelection);
    set.AddChip("13131313131313");
    set.AddChip("(013)3333333333333");
    EXPECT_EQ(set.DeleteRecords(c.first, c.last), c.removed) << c.first << ".." << c.last;
    EXPECT_EQ(set.RecordCount(), c.records);
    EXPECT_EQ(set.MultipleCount(), c.multiples);
    EXPECT_EQ(set.BetTotal(), c.total);
    // The image shrinks by 14 bytes for each removed record.
    EXPECT_EQ(set.Bytes().size(), 32u + 14u * c.records);
  }
  TChipStream set;
  set.AddChip("31031031031031");
  set.AddChip(kSelection);
  set.AddChip("13131313131313");
  set.DeleteRecords(0, 0);
  std::vector<std::string> lines;
  set.GetChipStrings(lines, true);
  // After record 0 is deleted, the rest renumber from 1.
  EXPECT_EQ(lines, (std::vector<std::string>{"1=0(013)3(01)31(03)10(013)1(03)33", "2=13131313131313"}));
}

TEST(ChipStream, TextsAndRewrite) {
  TChipStream set;
  // The comma form gives one field per position: 3 × 2 × 2 × 2 × 2 × 3 × 2 = 288 bets.
  set.AddChip("310,30,0,31,01,13,3,1,0,3,301,3,01,3");
  set.AddChip("31031031031031");
  EXPECT_EQ(set.GetChipText("\r\n"), "(013)(03)0(13)(01)(13)3103(013)3(01)3\r\n31031031031031\r\n");
  // Each position is the union over all records: position 2 joins "(03)" and "1" into "013".
  EXPECT_EQ(set.UnionText(), "013,013,0,13,01,013,3,1,0,3,013,03,013,13");
  std::vector<std::string> singles, multiples;
  set.SplitChipStrings(singles, multiples);
  EXPECT_EQ(singles, (std::vector<std::string>{"31031031031031"}));
  EXPECT_EQ(multiples.size(), 1u);

  TChipStream copy;
  // The given total is 289 = 288 + 1, and the multiple count comes out as 289 − 2 = 287.
  EXPECT_EQ(copy.AssignText(set.GetChipText("\r\n"), 289, "\r\n"), 2);
  EXPECT_EQ(copy.ReadAll(), set.ReadAll());
  EXPECT_EQ(copy.BetTotal(), 289);
  EXPECT_EQ(copy.MultipleCount(), 287);
  EXPECT_EQ(copy.AssignText("31031031031031;13131313131313;", 2, ";"), 2);
  EXPECT_EQ(copy.MultipleCount(), 0);
  // Without a known total the total stays and every record counts as multiple.
  EXPECT_EQ(copy.AssignStrings({"33333333333333"}, -1), 1);
  EXPECT_EQ(copy.BetTotal(), 2);
  EXPECT_EQ(copy.MultipleCount(), 1);
}

TEST(ChipStream, TotalsThatPassTheHeaderAreRefused) {
  TChipStream set;
  // "*" in every position gives 3^14 = 4782969 bets. 448 of them make 2142770112, and one more
  // would pass 2147483647.
  for (int i = 0; i < 448; ++i) ASSERT_EQ(set.AddChip("**************"), 4782969);
  const auto before = set.Bytes();
  EXPECT_EQ(set.AddChip("**************"), -1);
  EXPECT_EQ(set.LastError(), kTooManyBetsMessage);
  EXPECT_TRUE(set.Bytes() == before);
}

TEST(ChipStream, SortRecords) {
  TChipStream set;
  set.AddChip("33333333333333");
  set.AddChip(kSelection);
  set.AddChip("00000000000000");
  set.AddChip("(01)0000000000000");
  // Sorts 1, 22 and 21 succeed. Sorts 23 and 7 are refused and change nothing.
  ASSERT_TRUE(set.SortRecords(1));
  std::vector<std::string> lines;
  set.GetChipStrings(lines, false);
  EXPECT_EQ(lines, (std::vector<std::string>{"00000000000000", "0(013)3(01)31(03)10(013)1(03)33",
                                             "(01)0000000000000", "33333333333333"}));
  ASSERT_TRUE(set.SortRecords(22));
  EXPECT_EQ(TAChipFunc::BinChipFToStdStr(set.ReadRecord(0)), "0(013)3(01)31(03)10(013)1(03)33");
  EXPECT_EQ(TAChipFunc::BinChipFToStdStr(set.ReadRecord(1)), "(01)0000000000000");
  ASSERT_TRUE(set.SortRecords(21));
  EXPECT_EQ(TAChipFunc::BinChipFToStdStr(set.ReadRecord(3)), "0(013)3(01)31(03)10(013)1(03)33");
  EXPECT_EQ(set.BetTotal(), 76);
  const auto before = set.Bytes();
  EXPECT_FALSE(set.SortRecords(23));  // odds sorts need the issue's odds
  EXPECT_FALSE(set.SortRecords(7));
  EXPECT_TRUE(set.Bytes() == before);
}

TEST(ChipStream, SortByOddsSplitsAndOrdersTheBets) {
  // Match 1: "3" 1.50, "1" 3.00, "0" 6.00; match 2: "3" 2.00, "1" 3.00, "0" 4.00; the rest even.
  std::string odds = "1.5#3#6#2#3#4#";
  // The other twelve matches have odds of 1 for each code. That adds 12 to every sum and leaves
  // products unchanged, so only the first two matches decide the order.
  for (int m = 2; m < 14; ++m) odds += "1#1#1#";
  TChipStream set;
  // 3 × 2 = 6 bets plus one single, 7 in all.
  set.AddChip("(013)(03)333333333333");
  set.AddChip("11333333333333");
  const auto before = set.Bytes();
  EXPECT_FALSE(set.SortRecords(23, nullptr, ""));  // no odds: nothing changes
  EXPECT_FALSE(set.SortRecords(25, nullptr, "-#-#-"));
  EXPECT_TRUE(set.Bytes() == before);

  const auto firsts = [&set] {
    std::string text;
    for (int32_t k = 0; k < set.RecordCount(); ++k)
      text += TAChipFunc::BinChipFToStdStr(set.ReadRecord(k)).substr(0, 2) + " ";
    return text;
  };
  // Sums: 33 3.5, 30 5.5, 13 5, 10 7, 03 8, 00 10, 11 6.
  ASSERT_TRUE(set.SortRecords(23, nullptr, odds));
  EXPECT_EQ(set.MultipleCount(), 0);
  EXPECT_EQ(set.BetTotal(), 7);
  EXPECT_EQ(firsts(), "33 13 30 11 10 03 00 ");
  ASSERT_TRUE(set.SortRecords(24, nullptr, odds));
  EXPECT_EQ(firsts(), "00 03 10 11 30 13 33 ");
  // Products: 33 3, 30 6, 13 6, 10 12, 03 12, 00 24, 11 9.
  ASSERT_TRUE(set.SortRecords(25, nullptr, odds));
  EXPECT_EQ(firsts().substr(0, 3), "33 ");
  // The ties 30/13 and 10/03 may take either order, so only slots fixed by unique values are
  // checked. Each slot is 3 characters, so slot 4 starts at 9 and slot 7 at 18.
  EXPECT_EQ(firsts().substr(9, 3), "11 ");  // between the ties 6 and 12
  EXPECT_EQ(firsts().substr(18), "00 ");
  ASSERT_TRUE(set.SortRecords(26, nullptr, odds));
  EXPECT_EQ(firsts().substr(0, 3), "00 ");
}

TEST(ChipStream, ShuffleGivesEveryOrderAlike) {
  std::map<std::string, int> orders;
  // Over 6000 seeds the 6 orders expect about 1000 each; the bounds 850 to 1150 allow for spread.
  for (uint64_t seed = 0; seed < 6000; ++seed) {
    TChipStream set;
    set.AddChip("00000000000000");
    set.AddChip("11111111111111");
    set.AddChip("33333333333333");
    set.Shuffle(seed);
    std::string order;
    for (const auto& r : set.ReadAll()) order += TAChipFunc::BinChipFToStdStr(r)[0];
    ++orders[order];
    ASSERT_EQ(set.BetTotal(), 3);
  }
  ASSERT_EQ(orders.size(), 6u);
  for (const auto& [order, count] : orders) {
    EXPECT_GT(count, 850) << order;
    EXPECT_LT(count, 1150) << order;
  }
  TChipStream a, b;
  for (int32_t i = 0; i < 100; ++i) {
    a.AddChipF(TLotChip::IndexToChipF(i));
    b.AddChipF(TLotChip::IndexToChipF(i));
  }
  a.Shuffle(99);
  b.Shuffle(99);
  // The same seed must give the same order.
  EXPECT_TRUE(a.Bytes() == b.Bytes());
}

TEST(ChipStream, WorkSetCopies) {
  TChipStream current, second;
  current.AddChip(kSelection);
  second.AddChip("31031031031031");
  // SetWorkSets registers the sets the named constructors copy from. They are cleared again before
  // the checks, so only the copies carry the data.
  TChipStream::SetWorkSets(&current, &second);
  TChipStream copy(kCurrentSetCopyName);
  TChipStream other(kSecondSetCopyName);
  TChipStream::SetWorkSets(nullptr, nullptr);
  EXPECT_TRUE(copy.Bytes() == current.Bytes());
  EXPECT_TRUE(other.Bytes() == second.Bytes());
  copy.SplitMultiples();
  EXPECT_EQ(current.RecordCount(), 1);  // the copy is private
  // With nothing registered, the named constructor gives an empty set.
  TChipStream none(kCurrentSetCopyName);
  EXPECT_EQ(none.RecordCount(), 0);
}

TEST(ChipStream, Expansion) {
  TArrBinChipF out;
  // The argument 1 splits only the first position, and the results come out in code order, 1
  // before 3.
  TChipStream::ExpandToArray(Parse("(31)(01)333333333333"), out, 1);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(TAChipFunc::BinChipFToStdStr(out[0]), "1(01)333333333333");
  EXPECT_EQ(TAChipFunc::BinChipFToStdStr(out[1]), "3(01)333333333333");

  std::vector<std::string> list;
  // Text expansion keeps codes in the order written: "(103)" yields 1, 0, 3 and "31" yields 3 then
  // 1. The blank line adds nothing.
  EXPECT_TRUE(TChipStream::ExpandTextToList("0(103)3\r\n31,0,1\n\n", list, nullptr));
  EXPECT_EQ(list, (std::vector<std::string>{"013", "003", "033", "301", "101"}));
}

TEST(ChipStream, ReplacingARecordKeepsTheHeaderTrue) {
  struct Case {
    const char* before;
    const char* after;
    int64_t total;
    int32_t multiples;
  } cases[] = {
      {"33333333333333", "(31)3333333333333", 4, 2},    // single to multiple
      {"(310)3333333333333", "11111111111111", 3, 1},   // multiple to single
      {"(310)3333333333333", "(31)(31)333333333333", 6, 2},
  };
  for (const auto& c : cases) {
    TChipStream set;
    set.AddChip(c.before);
    set.AddChip("(31)1111111111111");
    ASSERT_TRUE(set.ReplaceRecord(0, Parse(c.after)));
    EXPECT_EQ(set.BetTotal(), c.total) << c.after;
    EXPECT_EQ(set.MultipleCount(), c.multiples) << c.after;
    EXPECT_EQ(set.ReadRecord(0), Parse(c.after));
    // The header in the image says the same.
    TChipStream copy;
    // AssignBytes reads the image header, so the copy's total shows that the header itself was
    // rewritten.
    copy.AssignBytes(set.Bytes());
    EXPECT_EQ(copy.BetTotal(), c.total);
  }
  TChipStream set;
  set.AddChip("33333333333333");
  // With one record, index 1 is out of range.
  EXPECT_FALSE(set.ReplaceRecord(1, Parse("11111111111111")));
  EXPECT_EQ(set.LastError(), kRecordRangeMessage);
}
