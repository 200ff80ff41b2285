/*
 * Tests the filter factory and its files. The factory holds one filter per kind name, and
 * PrepareAll asks whether to go on past a bad condition. Scheme files are GBK text with a 过滤
 * section of conditions and a 容错 section that holds tolerance lists, the kinds counted in the
 * total and the total range. Single-filter .flt files use the same 过滤 section. Conditions are
 * written in a one-line form, long ones are stored in a separate file, and names that cannot be
 * stored as keys make the save fail.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "base/TempFolder.h"
#include "base/TextCodec.h"
#include "base/unt_ExtIniFile.h"
#include "filters/engine/unt_Filter_Factory.h"
#include "filters/kinds/unt_CommFilter.h"

using namespace pd;

namespace {

// Reads the file as raw bytes, so comparisons see the GBK encoding and the CRLF line ends
// unchanged.
std::string Slurp(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Removing the file first means each test starts without it.
std::string Scratch(const std::string& name) {
  const std::string file = ::testing::TempDir() + name;
  std::filesystem::remove(file);
  return file;
}

}  // namespace

TEST(FilterFactory, FindOrCreateAndKinds) {
  TFilterFactory factory;
  TFilter* common = factory.FindOrCreate(" 常用过滤 ");
  EXPECT_TRUE(dynamic_cast<TCommFilter*>(common));
  // The common kind starts out counted in the total.
  EXPECT_TRUE(common->InTotal);
  EXPECT_EQ(factory.FindOrCreate("常用过滤"), common);  // one filter per kind
  TFilter* later = factory.FindOrCreate("冷门过滤");
  EXPECT_EQ(later->Name, "冷门过滤");
  EXPECT_TRUE(later->Available());
  later->Condition = "anything";  // not a line the kind can read
  std::vector<std::string> asked;
  // The question names the filter whose condition is unreadable. Answering no makes PrepareAll
  // fail; answering yes below lets it succeed.
  EXPECT_FALSE(factory.PrepareAll([&](const std::string& q) {
    asked.push_back(q);
    return false;
  }));
  EXPECT_EQ(asked, (std::vector<std::string>{"冷门过滤 过滤条件设置错误，忽略并继续吗？"}));
  common->Condition = "胜场数:3~9";
  EXPECT_TRUE(factory.PrepareAll([](const std::string&) { return true; }));
  EXPECT_EQ(factory.FindFilterIndex("冷门过滤"), 1);
  // Only some names have a kind number; others give -1.
  EXPECT_EQ(FilterKindNumber("分组赔率过滤"), 638);
  EXPECT_EQ(FilterKindNumber("单注组合特征过滤"), -1);
}

TEST(FilterFactory, SchemeRoundTrip) {
  const std::string file = Scratch("round.zcp");
  TFilterFactory factory;
  auto* common = dynamic_cast<TCommFilter*>(factory.FindOrCreate("常用过滤"));
  common->Condition = "胜场数:3~9;平场数:2~6;";
  common->TolList = "胜场数|";
  TFilter* cold = factory.FindOrCreate("冷门过滤");
  cold->Condition = "E|1-2\r\n3:0-2\r\n1:1-3";
  cold->InTotal = true;
  factory.FindOrCreate("定位过滤")->Condition = "x";
  factory.SetTotal(true, 1, 3);
  std::string message;
  ASSERT_TRUE(factory.SaveToFile(file, message)) << message;
  const std::string bytes = Slurp(file);
  EXPECT_NE(bytes.find("\r\n"), std::string::npos);
  // Inside a condition CRLF becomes ;\x07. The common filter's list sits under its own name, kinds
  // counted in the total are listed under 高级过滤, which leaves 定位过滤 out, and SetTotal(true, 1, 3) is
  // written as Y|1-3.
  EXPECT_EQ(pd::base::GbkToUtf8(bytes),
            "[过滤]\r\n常用过滤=胜场数:3~9;平场数:2~6;\r\n冷门过滤=E|1-2;\x07" "3:0-2;\x07" "1:1-3\r\n定位过滤=x\r\n"
            "[容错]\r\n常用过滤=胜场数|\r\n高级过滤=冷门过滤|\r\n总容错=Y|1-3\r\n");

  TFilterFactory loaded;
  ASSERT_TRUE(loaded.LoadFromFile(file, message)) << message;
  ASSERT_EQ(loaded.Count(), 3);
  EXPECT_EQ(loaded.FilterAt(1)->Condition, cold->Condition);
  EXPECT_TRUE(loaded.FilterAt(1)->InTotal);
  EXPECT_FALSE(loaded.FilterAt(2)->InTotal);
  EXPECT_EQ(dynamic_cast<TCommFilter*>(loaded.FilterAt(0))->TolList, "胜场数|");
  EXPECT_TRUE(loaded.TotalOn);
  EXPECT_EQ(loaded.TotalMin, 1);
  EXPECT_EQ(loaded.TotalMax, 3);
  // Written again, the file is the same byte for byte.
  const std::string again = Scratch("again.zcp");
  ASSERT_TRUE(loaded.SaveToFile(again, message));
  EXPECT_EQ(Slurp(again), bytes);
}

// A missing 总容错, or one starting with N, leaves the total off at 0-0. A lower-case y also turns it
// on, and an unreadable number fails the whole load.
TEST(FilterFactory, SchemeEdgeCases) {
  struct Case {
    const char* content;
    bool loads;
    bool on;
    int min, max, count;
  } cases[] = {
      {"[过滤]\r\n常用过滤=胜场数:3~9\r\n", true, false, 0, 0, 1},              // no 总容错: off, 0-0
      {"[过滤]\r\n常用过滤=胜场数:3~9\r\n[容错]\r\n总容错=N|2-4\r\n", true, false, 0, 0, 1},
      {"[过滤]\r\n常用过滤=胜场数:3~9\r\n[容错]\r\n总容错=y|2-4\r\n", true, true, 2, 4, 1},
      {"[过滤]\r\n常用过滤=胜场数:3~9\r\n[容错]\r\n总容错=Y|x-4\r\n", false, false, 0, 0, 0},
  };
  for (const auto& c : cases) {
    const std::string file = Scratch("edge.zcp");
    std::string message;
    ASSERT_TRUE(pd::base::WriteTextFileGbk(file, c.content, message));
    TFilterFactory f;
    EXPECT_EQ(f.LoadFromFile(file, message), c.loads) << c.content;
    if (!c.loads) continue;
    EXPECT_EQ(f.TotalOn, c.on);
    EXPECT_EQ(f.TotalMin, c.min);
    EXPECT_EQ(f.TotalMax, c.max);
    EXPECT_EQ(f.Count(), c.count);
  }
  // A name in 高级过滤 that 过滤 does not hold has no effect; 常用过滤 is not
  // admitted by a longer name.
  const std::string file = Scratch("names.zcp");
  std::string message;
  ASSERT_TRUE(pd::base::WriteTextFileGbk(
      file, "[过滤]\r\n交集滤除=x\r\n[容错]\r\n高级过滤=冷门过滤|集滤除|\r\n总容错=Y|0-4\r\n", message));
  TFilterFactory f;
  ASSERT_TRUE(f.LoadFromFile(file, message));
  EXPECT_EQ(f.Count(), 1);
  EXPECT_FALSE(f.FilterAt(0)->InTotal);
  EXPECT_FALSE(f.LoadFromFile(Scratch("missing.zcp"), message));
  EXPECT_EQ(f.Count(), 1);  // a missing file leaves the list alone
}

// Names a key line could not hold as they are: written so that they read back
// the same, or refused with a message, never dropped.
TEST(FilterFactory, EveryNameIsSavedOrTheSaveFails) {
  // The key is trimmed to "[", and listing "[" under 高级过滤 puts it in the total. It must read back
  // the same way after a save.
  const std::string file = Scratch("names.zcp");
  std::string message;
  ASSERT_TRUE(pd::base::WriteTextFileGbk(file, "[过滤]\r\n [=x\r\n[容错]\r\n高级过滤=[|\r\n", message));
  TFilterFactory f;
  ASSERT_TRUE(f.LoadFromFile(file, message)) << message;
  ASSERT_EQ(f.Count(), 1);
  EXPECT_EQ(f.FilterAt(0)->Name, "[");
  EXPECT_TRUE(f.FilterAt(0)->InTotal);
  const std::string saved = Scratch("saved.zcp");
  ASSERT_TRUE(f.SaveToFile(saved, message)) << message;
  TFilterFactory back;
  ASSERT_TRUE(back.LoadFromFile(saved, message)) << message;
  ASSERT_EQ(back.Count(), 1);
  EXPECT_EQ(back.FilterAt(0)->Name, "[");
  EXPECT_EQ(back.FilterAt(0)->Condition, "x");
  EXPECT_TRUE(back.FilterAt(0)->InTotal);

  // A key cannot hold an equals sign, so the save fails with a message and leaves the earlier file
  // as it was.
  f.FilterAt(0)->Name = "a=b";
  EXPECT_FALSE(f.SaveToFile(saved, message));
  EXPECT_TRUE(message.starts_with("对不起，过滤条件“a=b”无法保存")) << message;
  TFilterFactory unchanged;
  ASSERT_TRUE(unchanged.LoadFromFile(saved, message));
  EXPECT_EQ(unchanged.FilterAt(0)->Name, "[");
}

// Conditions of up to 2000 characters stay inline. A longer one goes to a .mod file whose name
// contains ~kind-, and the field then holds that file's path.
TEST(FilterFactory, LongConditions) {
  const std::string exact(2000, 'a'), longer(2001, 'b');
  EXPECT_EQ(StoreLongCondition(exact, "冷门过滤"), exact);
  const std::string field = StoreLongCondition(longer, "冷门过滤");
  ASSERT_NE(field, longer);
  EXPECT_NE(field.find("~冷门过滤-"), std::string::npos);
  EXPECT_EQ(field.substr(field.size() - 4), ".mod");
  EXPECT_EQ(ResolveCondition(field), longer);
  std::filesystem::remove(field);
  EXPECT_EQ(ResolveCondition(field), "");  // the file is gone: an empty condition

  // A file the program did not write is never read: the text is the condition.
  const std::string foreign = ::testing::TempDir() + "~elsewhere.mod";
  std::ofstream(foreign) << "secret";
  EXPECT_EQ(ResolveCondition(foreign), foreign);
  // A text that merely ends in .mod is not treated as a stored file either.
  EXPECT_EQ(ResolveCondition("3:0-2.mod"), "3:0-2.mod");
}

// Saving a kind again replaces its row where it stands. Loading gives back the CRLF form with a
// trailing CRLF, and a missing file fails with the format message.
TEST(FilterFactory, SingleFilterFiles) {
  const std::string file = Scratch("one.flt");
  std::string message, condition;
  ASSERT_TRUE(SaveFltFile(file, "冷门过滤", "E|1-2\r\n3:0-2\r\n1:1-3", message));
  ASSERT_TRUE(SaveFltFile(file, "定位过滤", "x", message));
  ASSERT_TRUE(SaveFltFile(file, "冷门过滤", "E|0-1\r\n3:0-2", message));  // replaces
  EXPECT_EQ(pd::base::GbkToUtf8(Slurp(file)), "[过滤]\r\n冷门过滤=E|0-1;3:0-2\r\n定位过滤=x\r\n");
  ASSERT_TRUE(LoadFltFile(file, "冷门过滤", condition, message));
  EXPECT_EQ(condition, "E|0-1\r\n3:0-2\r\n");
  EXPECT_FALSE(LoadFltFile(Scratch("none.flt"), "冷门过滤", condition, message));
  EXPECT_EQ(message, "对不起，打开文件失败！\r\n文件格式错误或文件已损坏！");
}
