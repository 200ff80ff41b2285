/*
 * Keeps an INI file as a vector of lines guarded by mutex_. The constructor loads the file and
 * splits it through SetText. Reads find the header with FindSection and scan key lines until
 * EndsSection; writes check the names, edit lines_, then save through AutoSaveLocked and
 * SaveLocked. FindSection and the Locked helpers expect mutex_ held, and since std::mutex is not
 * recursive, ReadBool, ReadInteger, WriteBool and WriteInteger take no lock and go through
 * ReadString or WriteString.
 */
#include "base/unt_ExtIniFile.h"

#include <charconv>
#include <filesystem>
#include <string_view>
#include <utility>

#include "base/TextCodec.h"

namespace pd {

namespace {

constexpr std::size_t kNotFound = static_cast<std::size_t>(-1);

char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Bytes above ASCII (Chinese names) compare as they are.
bool IsHeaderOf(std::string_view line, std::string_view section) {
  // No trimming: "[Main]" matches "main" (6 = 4 + 2, letters upper-cased), but "[Main] " with a
  // trailing space does not.
  if (line.size() != section.size() + 2 || line.front() != '[' || line.back() != ']') return false;
  for (std::size_t i = 0; i < section.size(); ++i)
    if (AsciiUpper(line[i + 1]) != AsciiUpper(section[i])) return false;
  return true;
}

// Where a section's key lines stop.
bool EndsSection(std::string_view line) { return line.empty() || line.front() == '['; }

// Every byte up to space counts as blank, control characters included; the unsigned cast keeps
// UTF-8 bytes from being trimmed.
std::string_view Trim(std::string_view text) {
  while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ') text.remove_prefix(1);
  while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ') text.remove_suffix(1);
  return text;
}

bool HasLineBreak(std::string_view text) { return text.find_first_of("\r\n") != std::string_view::npos; }

}  // namespace

TExtIniFile::TExtIniFile(std::string fileName, bool autoSave)
    : fileName_(std::move(fileName)), autoSave_(autoSave) {
  std::error_code ec;
  // A missing name or file leaves an empty list that can still be saved; a failed existence check
  // counts as missing.
  if (fileName_.empty() || !std::filesystem::exists(fileName_, ec)) return;
  std::string text;
  if (!base::ReadTextFile(fileName_, text, lastError_)) {
    unreadable_ = true;  // never overwrite a file whose content we could not see
    return;
  }
  SetText(text);
}

// The first matching header wins; a later section of the same name is never read or written.
std::size_t TExtIniFile::FindSection(const std::string& section) const {
  for (std::size_t i = 0; i < lines_.size(); ++i)
    if (IsHeaderOf(lines_[i], section)) return i;
  return kNotFound;
}

std::string TExtIniFile::ReadString(const std::string& section, const std::string& key,
                                    const std::string& defaultValue) const {
  std::lock_guard lock(mutex_);
  const std::size_t header = FindSection(section);
  if (header == kNotFound) return defaultValue;
  const std::string prefix = key + "=";
  // The first line starting with key + "=" wins and its value comes back untrimmed; for the line
  // "Port=80" the key "Por" finds nothing.
  for (std::size_t i = header + 1; i < lines_.size() && !EndsSection(lines_[i]); ++i)
    if (lines_[i].starts_with(prefix)) return lines_[i].substr(prefix.size());
  return defaultValue;
}

bool TExtIniFile::ReadBool(const std::string& section, const std::string& key, bool defaultValue) const {
  // "A" stands for "no such key": it is neither "1" nor "0".
  const std::string value = ReadString(section, key, "A");
  const std::string_view trimmed = Trim(value);
  if (trimmed == "1") return true;
  if (trimmed == "0") return false;
  return defaultValue;
}

int TExtIniFile::ReadInteger(const std::string& section, const std::string& key, int defaultValue) const {
  const std::string value = ReadString(section, key, "");
  std::string_view text = Trim(value);
  // from_chars takes "-" but not "+"; "+-1" must still fail.
  if (text.size() > 1 && text.front() == '+' && text[1] != '-') text.remove_prefix(1);
  int result = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), result);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return defaultValue;
  return result;
}

bool TExtIniFile::WriteString(const std::string& section, const std::string& key, const std::string& value) {
  std::lock_guard lock(mutex_);
  lastError_.clear();
  // Such a name would write a line that changes where sections and keys begin.
  if (section.find(']') != std::string::npos || HasLineBreak(section)) {
    lastError_ = "对不起，节名不能包含“]”或换行：" + section;
    return false;
  }
  if (key.find('=') != std::string::npos || HasLineBreak(key) || key.starts_with('[')) {
    lastError_ = "对不起，键名不能包含“=”或换行，也不能以“[”开头：" + key;
    return false;
  }
  // Callers turn line breaks into ";" themselves; one left over must not split the line.
  const std::string keyLine = key + "=" + value.substr(0, value.find_first_of("\r\n"));
  const std::string header = "[" + section + "]";

  const std::size_t found = FindSection(section);
  // A new section is appended after the last line, with no empty line before it.
  if (found == kNotFound) {
    lines_.push_back(header);
    lines_.push_back(keyLine);
  } else {
    const std::string prefix = key + "=";
    std::size_t i = found + 1;
    while (i < lines_.size() && !EndsSection(lines_[i]) && !lines_[i].starts_with(prefix)) ++i;
    // If the section runs to the file's end, the line is appended. If the scan stopped at an empty
    // or header line, the line is inserted before it to stay inside the section, so y=2 into
    // "[A]","x=1","","[B]" lands right after x=1. Otherwise the old key line is replaced.
    if (i == lines_.size())
      lines_.push_back(keyLine);
    else if (EndsSection(lines_[i]))
      lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(i), keyLine);
    else
      lines_[i] = keyLine;
  }
  return AutoSaveLocked();
}

bool TExtIniFile::WriteBool(const std::string& section, const std::string& key, bool value) {
  return WriteString(section, key, value ? "1" : "0");
}

bool TExtIniFile::WriteInteger(const std::string& section, const std::string& key, int value) {
  return WriteString(section, key, std::to_string(value));
}

void TExtIniFile::ReadSection(const std::string& section, std::vector<std::string>& keys) const {
  std::lock_guard lock(mutex_);
  std::error_code ec;
  if (fileName_.empty() || !std::filesystem::exists(fileName_, ec)) return;
  const std::size_t header = FindSection(section);
  if (header == kNotFound) return;
  // Keys are appended without clearing the vector; a line with no "=" gives the whole line as its
  // name.
  for (std::size_t i = header + 1; i < lines_.size() && !EndsSection(lines_[i]); ++i)
    keys.push_back(lines_[i].substr(0, lines_[i].find('=')));
}

bool TExtIniFile::EraseSection(const std::string& section) {
  std::lock_guard lock(mutex_);
  lastError_.clear();
  const std::size_t header = FindSection(section);
  if (header == kNotFound) return true;
  std::size_t end = header + 1;
  while (end < lines_.size() && !lines_[end].starts_with('[')) ++end;
  lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(header),
               lines_.begin() + static_cast<std::ptrdiff_t>(end));
  return AutoSaveLocked();
}

void TExtIniFile::SetText(std::string_view text) {
  std::vector<std::string> lines;
  // CR LF, LF and a lone CR each end a line, as the value writer assumes when
  // it cuts a value at its first CR or LF: a value read is a value that can
  // be written back whole.
  while (!text.empty()) {
    const std::size_t lineEnd = text.find_first_of("\r\n");
    lines.emplace_back(text.substr(0, lineEnd));
    // "a\n\n" splits into "a" and "", and Text gives back "a\r\n\r\n"; a final line break adds no
    // extra empty line.
    if (lineEnd == std::string_view::npos) break;
    const bool crLf = text[lineEnd] == '\r' && lineEnd + 1 < text.size() && text[lineEnd + 1] == '\n';
    text.remove_prefix(lineEnd + (crLf ? 2 : 1));
  }
  std::lock_guard lock(mutex_);
  lines_ = std::move(lines);
}

std::string TExtIniFile::Text() const {
  std::lock_guard lock(mutex_);
  std::string text;
  for (const auto& line : lines_) {
    text += line;
    text += "\r\n";
  }
  return text;
}

bool TExtIniFile::SaveLocked(std::string& message) {
  if (fileName_.empty()) {
    message = "对不起，没有指定要保存的文件名。";
    return false;
  }
  // unreadable_ is never cleared, so this object never writes over such a file.
  if (unreadable_) {
    message = "对不起，文件 " + fileName_ + " 无法读取，为保护其内容未予保存！";
    return false;
  }
  // The caller holds mutex_, which also guards the reused scratch_ buffer.
  scratch_.clear();
  for (const auto& line : lines_) {
    scratch_ += line;
    scratch_ += "\r\n";
  }
  return base::WriteTextFileGbk(fileName_, scratch_, message);
}

bool TExtIniFile::AutoSaveLocked() {
  // With auto-save off or no file name nothing is written and the change counts as a success; a
  // failed save's message goes to lastError_.
  if (!autoSave_ || fileName_.empty()) return true;
  return SaveLocked(lastError_);
}

bool TExtIniFile::Save(std::string& message) {
  std::lock_guard lock(mutex_);
  lastError_.clear();
  message.clear();
  // Unlike auto-save, an explicit save with no file name fails.
  if (SaveLocked(message)) return true;
  lastError_ = message;
  return false;
}

std::string TExtIniFile::LastError() const {
  std::lock_guard lock(mutex_);
  return lastError_;
}

}  // namespace pd
