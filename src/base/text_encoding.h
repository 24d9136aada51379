// The one set of rules by which bytes from a medium (the menu file, its values, picture
// records) become UTF-8 text: byte-order marks, UTF-16, the GB18030 fallback.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace dubrel {

void AppendUtf8(std::string& out, char32_t code_point);

// UTF-16 code units as UTF-8; a lone surrogate becomes U+FFFD.
std::string Utf16ToUtf8(std::span<const std::uint16_t> units);

// Whether the program's narrow character set (as setlocale chose it) is UTF-8.
bool LocaleIsUtf8();

// The menu file's bytes as the program's narrow text. A UTF-8 byte-order mark is dropped
// and a UTF-16 file (with its byte-order mark) becomes UTF-8, in every locale. In a UTF-8
// locale, a file that is not valid UTF-8 is taken as GB18030, since menus are often
// written on Chinese Windows systems (the system's legacy character set). Anything else is
// kept byte for byte.
std::string DecodeMenuBytes(std::string bytes, bool locale_is_utf8);

// Narrow text for the window system: valid UTF-8 passes unchanged; other text is read in
// the locale's character set, or as GB18030 when the locale is UTF-8 or ASCII. Whatever
// still does not decode becomes U+FFFD, one for each such byte.
std::string ToUtf8(std::string_view bytes);

// The same, and moves byte_offset (a character boundary of bytes) to the same character's
// offset in the result.
std::string ToUtf8(std::string_view bytes, int& byte_offset);

}  // namespace dubrel
