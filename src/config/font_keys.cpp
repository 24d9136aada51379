// Reading the working font from a configuration section.
#include "config/font_keys.h"

#include "base/text_bytes.h"
#include "config/color_text.h"

namespace dubrel {

TFontStyles DecodeFontStyle(std::string_view text) {
  TFontStyles style = 0;
  for (char c : text) {
    switch (c) {
      case 'B':
      case 'b': style |= fsBold; break;
      case 'I':
      case 'i': style |= fsItalic; break;
      case 'U':
      case 'u': style |= fsUnderline; break;
      default: break;
    }
  }
  return style;
}

void ReadFont(const TIniFile& ini, const std::string& section, TFont& font) {
  font.SetColor(ReadColor(ini, section, "FONT-COLOR"));
  std::string name = ini.ReadString(section, "FONT-NAME", "");
  // A missing key and an empty value both read as "" here, and in both cases the font keeps its
  // face.
  if (!name.empty()) {
    std::string face(CutToBytes(name, kMaxFontNameBytes));
    font.SetName(AsciiEqualNoCase(face, "Default") ? TFont::kDefaultName : face);
  }
  // The 0 also stands in for text that DecodeInteger gives no value for, so a bad size does not
  // leave the previous section's size in place.
  font.SetSize(ini.ReadInteger(section, "FONT-SIZE", 0));
  font.SetStyle(DecodeFontStyle(ini.ReadString(section, "FONT-STYLE", "")));
}

}  // namespace dubrel
