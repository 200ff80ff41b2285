/*
 * Exercises TTemplateFile, which holds named sections of lines written as key=min-max@_@min-max,
 * with the range separator fixed per file as '-' or '~'. Load comes first: it reads GBK or UTF-8,
 * treats a missing file as empty without creating it, and fails on a path it cannot read. Put,
 * Rename and Remove change only the copy in memory and check names and keys against the file
 * syntax. Save writes GBK with CRLF, creates folders, keeps unparsed lines and leaves no temporary
 * file. Section names match regardless of ASCII case.
 */
#include "filters/engine/unt_TemplateFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/ScratchFolder.h"
#include "base/TextCodec.h"

using pd::TTemplateFile;
using pd::TTemplateLine;
using pd::test::ReadFile;
using pd::test::ScratchFolder;
using pd::test::WriteFile;
using Lines = std::vector<TTemplateLine>;

namespace {

// Builds a parsed line with empty text. Loaded lines that parse compare equal to it, so parsing
// leaves their text empty.
TTemplateLine L(const std::string& key, int hitMin, int hitMax, int superMin, int superMax) {
  return TTemplateLine{key, hitMin, hitMax, superMin, superMax, {}};
}

// Builds a line kept verbatim: only text is set and the numbers keep their defaults, which is how
// a loaded line that did not parse looks.
TTemplateLine Raw(const std::string& text) {
  TTemplateLine line;
  line.text = text;
  return line;
}

void LoadOk(TTemplateFile& file) {
  std::string message;
  ASSERT_TRUE(file.Load(message)) << message;
}

void SaveOk(TTemplateFile& file) {
  std::string message;
  ASSERT_TRUE(file.Save(message)) << message;
}

}  // namespace

TEST(TemplateFile, ParsesRangesWithEitherSeparator) {
  const struct {
    const char* text;
    char separator;
    bool ok;
    int min, max;
  } cases[] = {
      {"3-5", '-', true, 3, 5},
      {"0-14", '-', true, 0, 14},
      {"-2--1", '-', true, -2, -1},
      {"-3-5", '-', true, -3, 5},
      {" 4 - 12 ", '-', true, 4, 12},
      {"-2~2", '~', true, -2, 2},
      {"-14~-4", '~', true, -14, -4},
      {"3~5", '-', false, 0, 0},
      {"3-5", '~', false, 0, 0},
      {"3--5x", '-', false, 0, 0},
      {"3", '-', false, 0, 0},
      {"-", '-', false, 0, 0},
      {"+3-5", '-', false, 0, 0},
      {"", '~', false, 0, 0},
      {"1~2~3", '~', false, 0, 0},
  };
  // The separator must be the file's own. A leading minus belongs to the number, so "-2--1" gives
  // -2 and -1. Spaces around the parts are allowed, but a "+", a missing part, trailing text or a
  // third part all fail.
  for (const auto& c : cases) {
    // Preset to 99 because the outputs are checked only when parsing succeeds.
    int min = 99, max = 99;
    EXPECT_EQ(TTemplateFile::ParseRange(c.text, c.separator, min, max), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(min, c.min) << c.text;
      EXPECT_EQ(max, c.max) << c.text;
    }
  }
}

TEST(TemplateFile, LinesRoundTripInBothFormats) {
  const struct {
    char separator;
    Lines lines;
    const char* text;
  } cases[] = {
      {'-',
       {L("媒体甲", 6, 10, 4, 12), L("B", 0, 14, 0, 0)},
       "[T]\r\n媒体甲=6-10@_@4-12\r\nB=0-14@_@0-0\r\n"},
      {'~',
       {L("甲|乙", -2, 2, -4, 4), L("C|D", -14, -3, 0, 14)},
       "[T]\r\n甲|乙=-2~2@_@-4~4\r\nC|D=-14~-3@_@0~14\r\n"},
      {'-', {L("N", -2, -1, -5, 3)}, "[T]\r\nN=-2--1@_@-5-3\r\n"},
  };
  for (const auto& c : cases) {
    ScratchFolder folder;
    // The data subfolder does not exist yet, so Save has to create it.
    const std::string path = folder / "data/set.mtm";
    {
      TTemplateFile file(path, c.separator);
      LoadOk(file);
      std::string message;
      // The path is still missing at this point, so Load leaves the file empty and Put appends the
      // section.
      ASSERT_TRUE(file.Put("T", c.lines, message)) << message;
      SaveOk(file);
    }
    // The file is decoded before comparing because it holds GBK bytes for the Chinese keys.
    EXPECT_EQ(pd::base::DecodeFileText(ReadFile(path)), c.text);
    TTemplateFile again(path, c.separator);
    LoadOk(again);
    EXPECT_EQ(again.Names(), std::vector<std::string>{"T"});
    EXPECT_EQ(again.Lines("T"), c.lines) << c.text;
  }
}

TEST(TemplateFile, ReadsGbkAndUtf8AndWritesGbkWithCrLf) {
  const std::string utf8 = "[默认模板]\n胜负媒体=6-10@_@4-12\n[Other]\nX=1-2@_@3-4\n";
  // The same content, once as GBK bytes and once as UTF-8 with LF endings, must load alike.
  for (const std::string& bytes : {pd::base::Utf8ToGbk(utf8), utf8}) {
    ScratchFolder folder;
    const std::string path = folder / "ZCMTSet.mtm";
    WriteFile(path, bytes);
    TTemplateFile file(path, '-');
    LoadOk(file);
    EXPECT_EQ(file.Names(), (std::vector<std::string>{"默认模板", "Other"}));
    EXPECT_EQ(file.Lines("默认模板"), Lines{L("胜负媒体", 6, 10, 4, 12)});
    EXPECT_TRUE(file.Has("other"));  // ASCII case does not matter, as elsewhere in the program's INI files
    EXPECT_EQ(file.Lines("OTHER"), Lines{L("X", 1, 2, 3, 4)});

    std::string message;
    ASSERT_TRUE(file.Put("默认模板", {L("胜负媒体", 7, 9, 4, 12)}, message)) << message;
    SaveOk(file);
    // The saved bytes are GBK with CRLF even when the input was UTF-8, and Other keeps its written
    // case and its place.
    EXPECT_EQ(ReadFile(path), pd::base::Utf8ToGbk("[默认模板]\r\n胜负媒体=7-9@_@4-12\r\n[Other]\r\nX=1-2@_@3-4\r\n"));
  }
}

TEST(TemplateFile, LinesThatDoNotParseSurviveSaves) {
  ScratchFolder folder;
  const std::string path = folder / "ZCCompSet.mtm";
  const std::string original =
      "[A]\r\n"
      "甲|乙=-2~2@_@-4~4\r\n"
      "; a note\r\n"
      "broken=1~x@_@2~3\r\n"
      "\r\n"
      "[B]\r\n"
      "C|D=1-2@_@3-4\r\n";
  WriteFile(path, pd::base::Utf8ToGbk(original));

  // This is a '~' file, so ranges written with '-' are not parsed here.
  TTemplateFile file(path, '~');
  LoadOk(file);
  const Lines a = file.Lines("A");
  // A holds three lines: the comment and the broken line stay as raw text. The blank line is not
  // among them, yet Save still writes it back.
  ASSERT_EQ(a.size(), 3u);
  EXPECT_EQ(a[0], L("甲|乙", -2, 2, -4, 4));
  EXPECT_EQ(a[1], Raw("; a note"));
  EXPECT_EQ(a[2], Raw("broken=1~x@_@2~3"));
  EXPECT_EQ(file.Lines("B"), Lines{Raw("C|D=1-2@_@3-4")});  // "-" is not this file's separator

  // Changing one line of A puts the others back as they were; B is not touched.
  std::string message;
  Lines changed = a;
  changed[0].hitMax = 3;
  ASSERT_TRUE(file.Put("A", changed, message)) << message;
  SaveOk(file);
  EXPECT_EQ(pd::base::DecodeFileText(ReadFile(path)),
            "[A]\r\n"
            "甲|乙=-2~3@_@-4~4\r\n"
            "; a note\r\n"
            "broken=1~x@_@2~3\r\n"
            "\r\n"
            "[B]\r\n"
            "C|D=1-2@_@3-4\r\n");
}

TEST(TemplateFile, PutReplacesInPlaceOrAppends) {
  ScratchFolder folder;
  const std::string path = folder / "set.mtm";
  WriteFile(path, "[A]\r\nX=1-2@_@3-4\r\nY=1-2@_@3-4\r\n[B]\r\nZ=0-1@_@0-1\r\n");
  TTemplateFile file(path, '-');
  LoadOk(file);
  std::string message;
  // Lowercase "a" finds section A, and its two lines are replaced by one while the header keeps
  // its written case. C is new, so it goes to the end.
  ASSERT_TRUE(file.Put("a", {L("W", 5, 6, 7, 8)}, message)) << message;
  ASSERT_TRUE(file.Put("C", {L("V", 0, 0, 0, 0)}, message)) << message;
  SaveOk(file);
  EXPECT_EQ(ReadFile(path), "[A]\r\nW=5-6@_@7-8\r\n[B]\r\nZ=0-1@_@0-1\r\n[C]\r\nV=0-0@_@0-0\r\n");
}

TEST(TemplateFile, PutRefusesNamesAndKeysThatWouldBreakTheFile) {
  const struct {
    const char* name;
    const char* key;
  } cases[] = {
      {"", "K"}, {"a]b", "K"}, {"a\nb", "K"}, {"T", ""}, {"T", "a=b"}, {"T", "[K"}, {"T", "a\r\nb"},
  };
  // An empty name, a ']' or a line break in a name, and an empty key, an '=', a leading '[' or a
  // line break in a key are each refused with a "对不起，" message, and nothing is added.
  for (const auto& c : cases) {
    ScratchFolder folder;
    TTemplateFile file(folder / "set.mtm", '-');
    LoadOk(file);
    std::string message;
    EXPECT_FALSE(file.Put(c.name, {L(c.key, 1, 2, 3, 4)}, message)) << c.name << " / " << c.key;
    EXPECT_TRUE(message.starts_with("对不起，")) << message;
    EXPECT_TRUE(file.Names().empty());
  }
}

TEST(TemplateFile, RenameAndRemove) {
  ScratchFolder folder;
  const std::string path = folder / "set.mtm";
  WriteFile(path, "[A]\r\nX=1-2@_@3-4\r\n[B]\r\nY=0-1@_@0-1\r\n[C]\r\nZ=5-5@_@5-5\r\n");
  TTemplateFile file(path, '-');
  LoadOk(file);

  std::string message;
  EXPECT_FALSE(file.Rename("A", "b", message));  // another template has that name
  EXPECT_FALSE(message.empty());
  EXPECT_FALSE(file.Rename("Missing", "D", message));
  EXPECT_FALSE(file.Rename("A", "x]y", message));
  ASSERT_TRUE(file.Rename("A", "新名", message)) << message;
  ASSERT_TRUE(file.Rename("c", "c", message)) << message;  // a change of case alone
  EXPECT_TRUE(file.Remove("B"));
  // Remove reports whether the section was there, so a second call returns false.
  EXPECT_FALSE(file.Remove("B"));
  EXPECT_FALSE(file.Has("A"));
  EXPECT_EQ(file.Lines("新名"), Lines{L("X", 1, 2, 3, 4)});
  SaveOk(file);
  // The renamed section keeps its first place, and the case-only rename is written as "[c]".
  EXPECT_EQ(pd::base::DecodeFileText(ReadFile(path)), "[新名]\r\nX=1-2@_@3-4\r\n[c]\r\nZ=5-5@_@5-5\r\n");
}

TEST(TemplateFile, MissingFileHasNoTemplatesAndIsMadeOnSave) {
  ScratchFolder folder;
  const std::string path = folder / "Data/ZCMTSet.mtm";
  TTemplateFile file(path, '-');
  LoadOk(file);
  EXPECT_TRUE(file.Names().empty());
  EXPECT_FALSE(file.Has("A"));
  EXPECT_TRUE(file.Lines("A").empty());
  EXPECT_FALSE(std::filesystem::exists(path));  // reading makes nothing

  std::string message;
  ASSERT_TRUE(file.Put("A", {L("X", 6, 10, 4, 12)}, message)) << message;
  SaveOk(file);
  EXPECT_EQ(ReadFile(path), "[A]\r\nX=6-10@_@4-12\r\n");
  for (const auto& entry : std::filesystem::directory_iterator(folder / "Data"))
    EXPECT_EQ(entry.path().filename(), "ZCMTSet.mtm");  // no temporary file left behind
}

TEST(TemplateFile, FileThatCannotBeReadIsNotOverwritten) {
  ScratchFolder folder;
  const std::string path = folder / "set.mtm";
  std::filesystem::create_directories(path);  // there, but not a file that can be read
  WriteFile(std::filesystem::path(path) / "inside", "kept");
  TTemplateFile file(path, '-');
  std::string message;
  EXPECT_FALSE(file.Load(message));
  EXPECT_FALSE(message.empty());
  // Put still succeeds in memory after the failed load. It is Save that refuses, so the directory
  // and its content are left as they were.
  ASSERT_TRUE(file.Put("B", {L("Y", 0, 1, 0, 1)}, message)) << message;
  EXPECT_FALSE(file.Save(message));
  EXPECT_TRUE(message.starts_with("对不起，")) << message;
  EXPECT_EQ(ReadFile(std::filesystem::path(path) / "inside"), "kept");
}
