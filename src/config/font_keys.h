// Reading the FONT- keys of a configuration section into the working font.
#pragma once

#include <string>
#include <string_view>

#include "base/font.h"
#include "config/ini_file.h"

namespace dubrel {

// Longest face name the font takes; longer ones are cut.
constexpr std::size_t kMaxFontNameBytes = 31;

// fsBold, fsItalic and fsUnderline for a B, I or U anywhere in the text, in either case
// ("underline" is italic and underline); every other byte is ignored.
TFontStyles DecodeFontStyle(std::string_view text);

// FONT-COLOR, FONT-NAME, FONT-SIZE and FONT-STYLE, in that order. Colour, size and style are
// always set (black, 0 and none when missing); the face changes only for a non-empty name, so
// it carries over from the section read before. "Default" in any case is TFont::kDefaultName.
// Character set and pitch are never touched.
void ReadFont(const TIniFile& ini, const std::string& section, TFont& font);

}  // namespace dubrel
