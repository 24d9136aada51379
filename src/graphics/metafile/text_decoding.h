// Record text (UTF-16, or 8-bit in a font's character set) to UTF-8, character by character.
#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "base/system.h"

namespace dubrel {

struct TTextChar {
  std::string utf8;
  int units = 1;  // code units of the source taken by this character (bytes or UTF-16 units)
};

// The name of a font character set's code page, as the system's converter knows it.
const char* CharsetEncoding(std::uint8_t charset);

std::vector<TTextChar> DecodeUtf16(std::span<const std::uint16_t> units);

// Holds one converter per character set met during a playback.
class TTextDecoder {
 public:
  // Bytes that the code page does not define become U+FFFD.
  std::vector<TTextChar> Decode(std::span<const std::uint8_t> bytes, std::uint8_t charset);

 private:
  const TTextConverter& Converter(std::uint8_t charset);
  std::map<std::uint8_t, TTextConverter> converters_;
};

}  // namespace dubrel
