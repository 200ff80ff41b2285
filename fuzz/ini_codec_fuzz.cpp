// Feeds one input to the text codec (DecodeFileText, GbkToUtf8, Utf8ToGbk)
// and to the reader of the program's INI dialect as "zc.ini", from a file: every
// key of every section read as text, number and flag, the settings table of
// section "SYSTEM", and a write of a key.
//
// Promises checked: decoded text is valid UTF-8; the lines of a file read back
// the same from its text; a key written is read back as written; the settings
// read, saved into the same file and read again are the same settings.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzSupport.h"
#include "base/Config.h"
#include "base/TextCodec.h"
#include "base/unt_ExtIniFile.h"

namespace {

using pd::fuzz::Broken;

void CheckCodec(std::string_view bytes) {
  const std::string decoded = pd::base::DecodeFileText(bytes);
  if (!pd::base::IsValidUtf8(decoded)) Broken("DecodeFileText gave text that is not UTF-8");
  const std::string fromGbk = pd::base::GbkToUtf8(bytes);
  if (!pd::base::IsValidUtf8(fromGbk)) Broken("GbkToUtf8 gave text that is not UTF-8");
  // GBK the program writes reads back as the text it came from, once the
  // characters GBK cannot hold are gone.
  const std::string gbk = pd::base::Utf8ToGbk(decoded);
  const std::string back = pd::base::GbkToUtf8(gbk);
  if (pd::base::Utf8ToGbk(back) != gbk) Broken("GBK written by the program does not read back", decoded);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  CheckCodec(bytes);

  static const std::string file = pd::fuzz::WorkFile("zc.ini");
  pd::fuzz::WriteBytes(file, bytes);
  pd::TExtIniFile ini(file, false);
  if (!ini.LastError().empty()) return 0;

  // The text of the lines reads back as the same lines.
  pd::TExtIniFile copy("", false);
  copy.SetText(ini.Text());
  if (copy.Lines() != ini.Lines()) Broken("an INI file's lines do not read back from its text", ini.Text());

  // Every key of every section.
  std::vector<std::string> sections;
  for (const std::string& line : ini.Lines())
    if (line.size() > 2 && line.front() == '[' && line.back() == ']') sections.push_back(line.substr(1, line.size() - 2));
  for (const std::string& section : sections) {
    std::vector<std::string> keys;
    ini.ReadSection(section, keys);
    for (const std::string& key : keys) {
      (void)ini.ReadString(section, key, "");
      (void)ini.ReadInteger(section, key, -1);
      (void)ini.ReadBool(section, key, false);
    }
  }

  // The settings of section "SYSTEM", saved into the same file and read again.
  const pd::base::TConfig config = pd::base::LoadConfig(ini);
  {
    pd::TExtIniFile target(file, false);
    std::string message;
    if (!pd::base::SaveConfig(config, target, message)) Broken("the settings could not be written", message);
    pd::base::TConfig again = pd::base::LoadConfig(target);
    again.kvPassPhrase = config.kvPassPhrase;  // never written
    again.dbPassword = config.dbPassword;
    if (!(again == config)) Broken("the settings read back otherwise", target.Text());
  }

  // A key written into the first section (or a new one) reads back as written.
  const std::string section = sections.empty() ? "SYSTEM" : sections.front();
  std::vector<std::string> keys;
  ini.ReadSection(section, keys);
  const std::string key = keys.empty() ? "FuzzKey" : keys.front();
  const std::string value = "v" + std::string(bytes.substr(0, 8));
  if (ini.WriteString(section, key, value)) {
    const std::string written = value.substr(0, value.find_first_of("\r\n"));
    if (ini.ReadString(section, key, "\x01") != written) Broken("a key written does not read back", ini.Text());
  }
  return 0;
}
