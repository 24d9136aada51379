// libFuzzer target for the configuration reader: arbitrary bytes as dubrel.ini, read the way
// the window set-up reads it.
#include <locale.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

#include "base/text_encoding.h"
#include "config/color_text.h"
#include "config/font_keys.h"
#include "config/ini_contents.h"
#include "config/ini_file.h"
#include "support/scratch_folder.h"

namespace {

std::string g_path;

void ReadLabelSection(const dubrel::TIniFile& ini, const std::string& section,
                      dubrel::TFont& font) {
  dubrel::ReadFont(ini, section, font);
  ini.ReadString(section, "TEXT", "");
  ini.ReadString(section, "CAPTION", "");
  ini.ReadString(section, "EXE", "");
  ini.ReadInteger(section, "LEFT", 0);
  ini.ReadInteger(section, "TOP", 0);
  ini.ReadInteger(section, "STYLE", 0);
  dubrel::ReadColor(ini, section, "SHADOW-COLOR");
  ini.ReadInteger(section, "SHADOW-DEPTH", 1);
  dubrel::ReadColor(ini, section, "FLY-COLOR");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The GB18030 fallback only happens in a UTF-8 locale.
  setlocale(LC_ALL, "C.UTF-8");
  // Removed at exit with the folder.
  static const dubrel::testing::TScratchFolder folder("dubrel-ini-fuzz");
  g_path = (folder / "dubrel.ini").string();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  // The bytes as they stand, as a locale that is not UTF-8 sees them.
  dubrel::TIniContents::Parse(dubrel::DecodeMenuBytes(bytes, false)).HasSection("MAIN");

  std::ofstream(g_path, std::ios::binary | std::ios::trunc)
      .write(bytes.data(), std::streamsize(size));
  dubrel::TIniFile ini(g_path);
  dubrel::TFont font;
  ini.ReadString("MAIN", "IMAGE", "");
  ini.ReadInteger("MAIN", "WIDTH", 0);
  ini.ReadInteger("MAIN", "HEIGHT", 0);
  ini.ReadString("MAIN", "ICON", "");
  ini.ReadString("MAIN", "TITLE", "");
  for (const char* section : {"TITLE", "BROWSE", "EXIT"}) ReadLabelSection(ini, section, font);
  // The set-up has no limit; a few hundred entries are plenty to reach every path.
  for (int n = 1; n <= 256 && ini.SectionExists("SETUP" + std::to_string(n)); ++n) {
    ReadLabelSection(ini, "SETUP" + std::to_string(n), font);
  }
  return 0;
}
