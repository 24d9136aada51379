// Byte-level text helpers of the configuration reader: ASCII case folding, UTF-8 checks, cuts.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace dubrel {

// Only A-Z are folded: names are matched byte for byte otherwise, whatever the locale.
std::string AsciiLower(std::string_view text);
bool AsciiEqualNoCase(std::string_view a, std::string_view b);

// 0-15 for 0-9, a-f, A-F; -1 for anything else.
int HexDigitValue(char c);

// The character whose UTF-8 form starts at text[at] (at < text.size()), or length 0 when no
// valid UTF-8 character starts there.
struct TUtf8Char {
  char32_t code = 0;
  std::size_t length = 0;
};
TUtf8Char DecodeUtf8(std::string_view text, std::size_t at);

bool IsValidUtf8(std::string_view text);

// The first `limit` bytes of `text`, the cut moved back to the start of a character it would
// split (of UTF-8, or else of the legacy character set), so no half character reaches the
// window system.
std::string_view CutToBytes(std::string_view text, std::size_t limit);

}  // namespace dubrel
