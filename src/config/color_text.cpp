// Decoding of configured colours.
#include "config/color_text.h"

#include "base/text_bytes.h"

namespace dubrel {

TColor DecodeColor(std::string_view text) {
  TColor color = 0;
  for (int component = 0; component < 3 && text.size() >= 2; ++component) {
    int high = HexDigitValue(text[0]);
    int low = HexDigitValue(text[1]);
    // This must come before the shift: the -1 of a bad digit would spoil the components already
    // decoded.
    if (high < 0 || low < 0) break;
    // Red lands in the lowest byte: "102030" gives 0x302010.
    color |= TColor(high * 16 + low) << (8 * component);
    text.remove_prefix(2);
  }
  return color;
}

TColor ReadColor(const TIniFile& ini, const std::string& section, const std::string& key) {
  return DecodeColor(ini.ReadString(section, key, ""));
}

}  // namespace dubrel
