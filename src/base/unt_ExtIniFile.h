// The program's own INI file: the settings file "zc.ini", scheme files (.zcp),
// filter files (.flt) and construction settings, and INI text received from the
// data service. The whole file is held as a list of lines; a change rewrites the
// whole file at once.
//
// The dialect is fixed by the files users already have:
// - a section starts at the line "[" + name + "]"; names compare ignoring ASCII
//   case, new sections keep the caller's spelling;
// - a key line is key + "=" + value; a key matches only a line that begins with
//   exactly key + "=" (case-sensitive); the value is the rest of the line, untrimmed;
// - a section's keys end at the next line starting with "[" or at the first empty
//   line: keys after an empty line are not seen by that section's reads and writes;
// - booleans are "1" and "0", integers decimal.
// - lines end at CR LF, LF or a lone CR.
// On disk the file is GBK with CR LF line ends; a file that is valid UTF-8 is read
// as UTF-8. Inside, all text is UTF-8.
#pragma once

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace pd {

class TExtIniFile {
 public:
  // Loads the file when it exists; an empty name keeps the lines in memory only.
  // A file that exists but cannot be read leaves the list empty and says why in LastError.
  explicit TExtIniFile(std::string fileName, bool autoSave = true);
  TExtIniFile(const TExtIniFile&) = delete;
  TExtIniFile& operator=(const TExtIniFile&) = delete;

  std::string ReadString(const std::string& section, const std::string& key,
                         const std::string& defaultValue) const;
  // "1" is true, "0" false (spaces around are ignored); anything else, or no
  // such key, gives the default.
  bool ReadBool(const std::string& section, const std::string& key, bool defaultValue) const;
  // A decimal 32-bit integer with optional sign and spaces around; anything
  // else, or no such key, gives the default.
  int ReadInteger(const std::string& section, const std::string& key, int defaultValue) const;

  // Sets the key, adding the section and the key line where needed, and saves
  // when auto-save is on and there is a file name. The value is cut at its first
  // line break. False, with the reason in LastError, when the section contains
  // "]" or a line break, the key contains "=" or a line break or starts with "[",
  // or the save fails (the change then stays in memory).
  bool WriteString(const std::string& section, const std::string& key, const std::string& value);
  bool WriteBool(const std::string& section, const std::string& key, bool value);
  bool WriteInteger(const std::string& section, const std::string& key, int value);

  // Appends the section's key names (the text before each line's first "=").
  // Only a file that exists on disk has sections to list.
  void ReadSection(const std::string& section, std::vector<std::string>& keys) const;
  // Deletes the header and every line up to the next line starting with "[",
  // empty lines included, and saves like WriteString. True when there was no
  // such section; false only when the save fails.
  bool EraseSection(const std::string& section);

  // The lines themselves. Changes made through them are neither guarded by the
  // lock nor saved until Save is called.
  std::vector<std::string>& Lines() { return lines_; }
  const std::vector<std::string>& Lines() const { return lines_; }
  // Replaces all lines by the text split at CR LF or LF; does not save.
  void SetText(std::string_view text);
  // Every line followed by CR LF, as the file is written.
  std::string Text() const;

  // Writes all lines to the file at once (GBK, CR LF, through a temporary file
  // renamed over the old one). False and a message starting with "对不起，"
  // when it fails or there is no file name.
  bool Save(std::string& message);
  // Why the latest change, save or the load failed; empty after a change that succeeded.
  std::string LastError() const;

  const std::string& FileName() const { return fileName_; }
  bool AutoSave() const { return autoSave_; }

 private:
  std::size_t FindSection(const std::string& section) const;
  bool SaveLocked(std::string& message);
  bool AutoSaveLocked();

  std::string fileName_;
  std::vector<std::string> lines_;
  bool autoSave_;
  bool unreadable_ = false;  // the file exists but could not be read
  mutable std::mutex mutex_;
  std::string scratch_;  // the joined text of the latest save, kept to reuse its buffer
  std::string lastError_;
};

}  // namespace pd
