// Decoding of the colours written in the configuration file as RRGGBB.
#pragma once

#include <string>
#include <string_view>

#include "base/types.h"
#include "config/ini_file.h"

namespace dubrel {

// Up to three pairs of hexadecimal digits (either case) from the start of the text: red,
// green, blue. Decoding stops at the first pair that is not two hexadecimal digits, and every
// component not decoded is 0; whatever follows the sixth character is ignored. So a missing
// or empty text is black, "ff80" is 0x0080FF and "00FF00AA" pure green. The result is always
// an RGB colour, never a system colour.
TColor DecodeColor(std::string_view text);

TColor ReadColor(const TIniFile& ini, const std::string& section, const std::string& key);

}  // namespace dubrel
