// Feeds one input to the reader of range templates (".mtm"), as a file, once
// with each range separator ("-" for the super media file, "~" for the
// comparison file). Every template's lines are read; a line that reads must
// format to a text that reads as the same line; templates put into a new file,
// saved and loaded again must come back with the same lines.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzSupport.h"
#include "base/TextCodec.h"
#include "filters/engine/unt_TemplateFile.h"

namespace {

using pd::TTemplateFile;
using pd::TTemplateLine;
using pd::fuzz::Broken;

// The lines as a file holds them, each as it reads again: a line not read as
// a template line is written up to its first line break (and may read once
// cut there), and an empty line is no line.
std::vector<std::string> AsWritten(const std::vector<TTemplateLine>& lines, char separator) {
  std::vector<std::string> texts;
  for (const TTemplateLine& line : lines) {
    std::string text = TTemplateFile::Format(line, separator);
    if (!line.Parsed()) {
      text = text.substr(0, text.find_first_of("\r\n"));
      TTemplateLine cut;
      if (TTemplateFile::Parse(text, separator, cut)) text = TTemplateFile::Format(cut, separator);
    }
    if (!text.empty()) texts.push_back(text);
  }
  return texts;
}

void Check(const std::string& file, const std::string& savedFile, char separator) {
  TTemplateFile templates(file, separator);
  std::string message;
  if (!templates.Load(message)) return;

  std::error_code error;
  std::filesystem::remove(savedFile, error);
  TTemplateFile copy(savedFile, separator);
  if (!copy.Load(message)) Broken("a missing template file does not load", message);
  std::vector<std::string> copied;
  std::string encoded;
  for (const std::string& name : templates.Names()) {
    if (!templates.Has(name)) Broken("a template named does not exist", name);
    const std::vector<TTemplateLine> lines = templates.Lines(name);
    for (const TTemplateLine& line : lines) {
      if (!line.Parsed()) continue;
      const std::string text = TTemplateFile::Format(line, separator);
      TTemplateLine again;
      if (!TTemplateFile::Parse(text, separator, again) || !(again == line))
        Broken("a template line does not read back from its text", text);
      int min = 0, max = 0;
      const std::string range = std::to_string(line.hitMin) + separator + std::to_string(line.hitMax);
      if (!TTemplateFile::ParseRange(range, separator, min, max) || min != line.hitMin || max != line.hitMax)
        Broken("a range does not read back from its text", range);
    }
    if (copy.Put(name, lines, message)) {
      copied.push_back(name);
      encoded += name;
      for (const TTemplateLine& line : lines) encoded += TTemplateFile::Format(line, separator);
    }
  }
  // Only text GBK can hold survives the file unchanged.
  if (pd::base::GbkToUtf8(pd::base::Utf8ToGbk(encoded)) != encoded) return;
  if (!copy.Save(message)) Broken("templates put could not be saved", message);
  std::string saved;
  if (!pd::base::ReadFileBytes(savedFile, saved, message)) Broken("saved templates cannot be read", message);
  if (!pd::fuzz::ReadsBackAsGbk(saved)) return;
  TTemplateFile loaded(savedFile, separator);
  if (!loaded.Load(message)) Broken("saved templates do not load", message);
  for (const std::string& name : copied)
    if (AsWritten(loaded.Lines(name), separator) != AsWritten(templates.Lines(name), separator))
      Broken("a saved template reads back otherwise", name);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  static const std::string file = pd::fuzz::WorkFile("ZCMTSet.mtm");
  static const std::string savedFile = pd::fuzz::WorkFile("saved.mtm");
  pd::fuzz::WriteBytes(file, bytes);
  Check(file, savedFile, '-');
  Check(file, savedFile, '~');
  return 0;
}
