// A file of range templates for the media filters: "Data/ZCMTSet.mtm" (super
// media templates) and "Data/ZCCompSet.mtm" (media comparison templates).
//
// The file is an INI file of the program's dialect (see TExtIniFile): one section
// per template, named as the template; one key line per medium:
//   key=hitMin<sep>hitMax@_@superMin<sep>superMax
// The key is a media name, or "name A|name B" in the comparison file; the range
// separator <sep> is "-" in the super media file and "~" in the comparison file.
//
// A number of a range may carry a leading minus, so each range reads as: a
// signed integer, the separator, a signed integer. With "~" that is plain
// ("-2~2"); with "-" the first "-" after the first number's digits is the
// separator, so "-2--1" is -2 to -1 and "3-5" is 3 to 5. Spaces around the
// numbers are allowed. A line that does not read this way is kept as it is.
//
// A template's lines are the non-empty lines after its header up to the next
// line starting with "["; the header matches its name ignoring ASCII case.
// The file is read as GBK or UTF-8 and always written as GBK with CR LF, through
// a temporary file renamed over the old one.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace pd {

class TExtIniFile;

struct TTemplateLine {
  std::string key;
  int hitMin = 0;
  int hitMax = 0;
  int superMin = 0;
  int superMax = 0;
  // The line as it stands in the file when it does not read as a template line;
  // such a line is written back unchanged and its other fields mean nothing.
  std::string text;

  bool Parsed() const { return text.empty(); }
  bool operator==(const TTemplateLine&) const = default;
};

class TTemplateFile {
 public:
  TTemplateFile(std::string path, char separator);
  ~TTemplateFile();
  TTemplateFile(const TTemplateFile&) = delete;
  TTemplateFile& operator=(const TTemplateFile&) = delete;

  // Reads the file anew. A missing file has no templates. False, with the reason,
  // when the file exists but cannot be read; Save then refuses to overwrite it.
  bool Load(std::string& message);

  const std::string& Path() const { return path_; }
  char Separator() const { return separator_; }

  // The templates in file order, each name once.
  std::vector<std::string> Names() const;
  bool Has(const std::string& name) const;
  // The template's lines in file order; empty for no such template.
  std::vector<TTemplateLine> Lines(const std::string& name) const;

  // Replaces the template's lines, keeping its place in the file, or adds the
  // template at the end. False, with the reason, for an empty name or one with
  // "]" or a line break, or a parsed line whose key is empty, contains "=" or a
  // line break, or starts with "[".
  bool Put(const std::string& name, const std::vector<TTemplateLine>& lines, std::string& message);
  // Removes the template with its lines; false when there is none.
  bool Remove(const std::string& name);
  // Gives the template a new name in place. False, with the reason, when there is
  // no such template, the new name is not valid, or another template has it (a
  // change of ASCII case alone is allowed).
  bool Rename(const std::string& oldName, const std::string& newName, std::string& message);

  // Writes the templates in memory to the file (see above), making its folder
  // when needed; without a Load before, whatever the file held is replaced.
  // False and a message starting with "对不起，" when it fails.
  bool Save(std::string& message);

  // One line's text and back; Parse gives false for a line that does not read.
  static std::string Format(const TTemplateLine& line, char separator);
  static bool Parse(const std::string& text, char separator, TTemplateLine& line);
  // A range "min<sep>max" as described above.
  static bool ParseRange(const std::string& text, char separator, int& min, int& max);

 private:
  // Index of the header line and one past the section's last line.
  bool FindSection(const std::string& name, std::size_t& header, std::size_t& end) const;
  static bool ValidName(const std::string& name, std::string& message);

  std::string path_;
  char separator_;
  std::unique_ptr<TExtIniFile> ini_;
};

}  // namespace pd
