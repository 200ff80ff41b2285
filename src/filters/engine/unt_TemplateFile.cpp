/*
 * Reads and edits range templates held in memory as the lines of a TExtIniFile. Load replaces that
 * in-memory file. Names, Has and Lines read sections located by FindSection. Put, Remove and
 * Rename edit the same line vector in place, and nothing reaches the disk until Save. Parse and
 * Format turn one line's text into a TTemplateLine and back, with kRangeGlue between the hit range
 * and the super range. A line that does not parse carries its own text and is written back as it
 * was.
 */
#include "filters/engine/unt_TemplateFile.h"

#include <charconv>
#include <filesystem>
#include <string_view>
#include <utility>

#include "base/unt_ExtIniFile.h"

namespace pd {

namespace {

// The value is split at the first occurrence of this glue, so the hit range can never contain it.
constexpr std::string_view kRangeGlue = "@_@";

// Only ASCII letters are folded; every other byte, including those of multibyte text, must match
// exactly.
char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
  return true;
}

// A header needs both brackets. FindSection still ends a section at any line that merely starts
// with "[".
bool IsHeader(std::string_view line) { return line.size() >= 2 && line.front() == '[' && line.back() == ']'; }

std::string_view HeaderName(std::string_view line) { return line.substr(1, line.size() - 2); }

void SkipSpaces(std::string_view& text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
}

// A signed decimal integer at the front of the text, spaces before it allowed.
bool TakeInteger(std::string_view& text, int& value) {
  SkipSpaces(text);
  // from_chars takes a leading "-" but not "+". It fails on an empty or non-numeric rest and on
  // overflow. In "-2--1" with "-" as separator it reads "-2" and stops at the second "-", which
  // ParseRange then takes as the separator.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc()) return false;
  text.remove_prefix(static_cast<std::size_t>(end - text.data()));
  SkipSpaces(text);
  return true;
}

bool ValidKey(const std::string& key, std::string& message) {
  // Keys are checked only for parsed lines written by Put, so a bad key never reaches the file.
  if (key.empty() || key.find_first_of("=\r\n") != std::string::npos || key.starts_with('[')) {
    message = "对不起，项目名称不能为空、不能包含“=”或换行，也不能以“[”开头：" + key;
    return false;
  }
  return true;
}

}  // namespace

// The in-memory file starts from an empty name, which is the state Save treats as never loaded.
TTemplateFile::TTemplateFile(std::string path, char separator)
    : path_(std::move(path)), separator_(separator), ini_(std::make_unique<TExtIniFile>(std::string(), false)) {}

TTemplateFile::~TTemplateFile() = default;

bool TTemplateFile::Load(std::string& message) {
  message.clear();
  // Any unsaved Put, Remove or Rename is dropped here, because the whole in-memory file is
  // replaced. An empty error text means the load worked.
  ini_ = std::make_unique<TExtIniFile>(path_, false);
  message = ini_->LastError();
  return message.empty();
}

bool TTemplateFile::FindSection(const std::string& name, std::size_t& header, std::size_t& end) const {
  const auto& lines = ini_->Lines();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // Only the first header that matches counts. A later section of the same name, in any case, is
    // never seen by Lines, Put, Remove or Rename.
    if (!IsHeader(lines[i]) || !SameName(HeaderName(lines[i]), name)) continue;
    header = i;
    end = i + 1;
    while (end < lines.size() && !lines[end].starts_with('[')) ++end;
    return true;
  }
  return false;
}

std::vector<std::string> TTemplateFile::Names() const {
  std::vector<std::string> names;
  for (const auto& line : ini_->Lines()) {
    if (!IsHeader(line)) continue;
    const std::string_view name = HeaderName(line);
    bool seen = false;
    // Names that differ only in ASCII case are listed once, with the spelling that comes first in
    // the file.
    for (const auto& known : names) seen = seen || SameName(known, name);
    if (!seen) names.emplace_back(name);
  }
  return names;
}

bool TTemplateFile::Has(const std::string& name) const {
  std::size_t header = 0, end = 0;
  return FindSection(name, header, end);
}

std::vector<TTemplateLine> TTemplateFile::Lines(const std::string& name) const {
  std::vector<TTemplateLine> result;
  std::size_t header = 0, end = 0;
  if (!FindSection(name, header, end)) return result;
  const auto& lines = ini_->Lines();
  for (std::size_t i = header + 1; i < end; ++i) {
    if (lines[i].empty()) continue;
    TTemplateLine line;
    // On failure the line is rebuilt so that only text is set. That text comes from a non-empty
    // file line, so Parsed() stays false for it.
    if (!Parse(lines[i], separator_, line)) {
      line = TTemplateLine{};
      line.text = lines[i];
    }
    result.push_back(std::move(line));
  }
  return result;
}

bool TTemplateFile::ValidName(const std::string& name, std::string& message) {
  if (name.empty() || name.find_first_of("]\r\n") != std::string::npos) {
    message = "对不起，模板名称不能为空，也不能包含“]”或换行：" + name;
    return false;
  }
  return true;
}

bool TTemplateFile::Put(const std::string& name, const std::vector<TTemplateLine>& lines, std::string& message) {
  message.clear();
  // Every line is checked and formatted before the file lines are touched, so a false return
  // leaves the file as it was.
  if (!ValidName(name, message)) return false;
  std::vector<std::string> section;
  for (const auto& line : lines) {
    if (!line.Parsed()) {
      // Kept as read; only a line break could change the file's structure.
      section.push_back(line.text.substr(0, line.text.find_first_of("\r\n")));
      continue;
    }
    if (!ValidKey(line.key, message)) return false;
    section.push_back(Format(line, separator_));
  }

  auto& all = ini_->Lines();
  std::size_t header = 0, end = 0;
  if (FindSection(name, header, end)) {
    // Empty lines closing the old section stay between it and the next one.
    std::size_t last = end;
    while (last > header + 1 && all[last - 1].empty()) --last;
    all.erase(all.begin() + static_cast<std::ptrdiff_t>(header + 1), all.begin() + static_cast<std::ptrdiff_t>(last));
    all.insert(all.begin() + static_cast<std::ptrdiff_t>(header + 1), section.begin(), section.end());
  } else {
    // A new template is appended directly after the last line, with no blank line in between.
    all.push_back("[" + name + "]");
    all.insert(all.end(), section.begin(), section.end());
  }
  return true;
}

bool TTemplateFile::Remove(const std::string& name) {
  std::size_t header = 0, end = 0;
  if (!FindSection(name, header, end)) return false;
  auto& all = ini_->Lines();
  // The erase runs through end, so the blank lines that close the section go with it.
  all.erase(all.begin() + static_cast<std::ptrdiff_t>(header), all.begin() + static_cast<std::ptrdiff_t>(end));
  return true;
}

bool TTemplateFile::Rename(const std::string& oldName, const std::string& newName, std::string& message) {
  message.clear();
  std::size_t header = 0, end = 0;
  if (!FindSection(oldName, header, end)) {
    message = "对不起，没有这个模板：" + oldName;
    return false;
  }
  if (!ValidName(newName, message)) return false;
  // When only the case changes, Has would find the old section itself, so the clash check is
  // skipped.
  if (!SameName(oldName, newName) && Has(newName)) {
    message = "对不起，已经有同名的模板：" + newName;
    return false;
  }
  // Only the header is rewritten; the template's lines stay where they are.
  ini_->Lines()[header] = "[" + newName + "]";
  return true;
}

bool TTemplateFile::Save(std::string& message) {
  message.clear();
  const std::filesystem::path folder = std::filesystem::path(path_).parent_path();
  std::error_code ignored;  // a folder that cannot be made shows in the save's own message
  if (!folder.empty()) std::filesystem::create_directories(folder, ignored);
  // A file that was loaded is saved through the object that read it.
  if (!ini_->FileName().empty()) return ini_->Save(message);
  // Never loaded: write what is in memory to the file.
  TExtIniFile target(path_, false);
  // The target is opened only to check that an existing file can be read. A file that exists but
  // cannot be read is left alone rather than overwritten.
  if (!target.LastError().empty()) {
    message = "对不起，文件 " + path_ + " 无法读取，为保护其内容未予保存！";
    return false;
  }
  target.Lines() = ini_->Lines();
  return target.Save(message);
}

std::string TTemplateFile::Format(const TTemplateLine& line, char separator) {
  if (!line.Parsed()) return line.text;
  // For example, key "A" with 1, 3, -2 and 2 and the separator "-" gives "A=1-3@_@-2-2", and
  // ParseRange reads that back as the same numbers.
  std::string text = line.key;
  text += '=';
  text += std::to_string(line.hitMin);
  text += separator;
  text += std::to_string(line.hitMax);
  text += kRangeGlue;
  text += std::to_string(line.superMin);
  text += separator;
  text += std::to_string(line.superMax);
  return text;
}

bool TTemplateFile::ParseRange(const std::string& text, char separator, int& min, int& max) {
  std::string_view rest = text;
  int low = 0, high = 0;
  // The range must be an integer, the separator, an integer and nothing more. Trailing spaces are
  // already consumed by TakeInteger. min and max are written only on success.
  if (!TakeInteger(rest, low) || rest.empty() || rest.front() != separator) return false;
  rest.remove_prefix(1);
  if (!TakeInteger(rest, high) || !rest.empty()) return false;
  min = low;
  max = high;
  return true;
}

bool TTemplateFile::Parse(const std::string& text, char separator, TTemplateLine& line) {
  const std::size_t equals = text.find('=');
  // The key is everything before the first "=", so it cannot hold one. A line starting with "["
  // never parses, so a header is never mistaken for a template line.
  if (equals == std::string::npos || equals == 0 || text.starts_with('[')) return false;
  const std::string value = text.substr(equals + 1);
  const std::size_t glue = value.find(kRangeGlue);
  if (glue == std::string::npos) return false;
  TTemplateLine parsed;
  parsed.key = text.substr(0, equals);
  if (!ParseRange(value.substr(0, glue), separator, parsed.hitMin, parsed.hitMax) ||
      !ParseRange(value.substr(glue + kRangeGlue.size()), separator, parsed.superMin, parsed.superMax))
    return false;
  // The caller's line is assigned only after both ranges read, so on false it is unchanged.
  line = std::move(parsed);
  return true;
}

}  // namespace pd
