// How the bytes of the configuration file become the text that the reader parses.
#pragma once

#include <string>

namespace dubrel {

// Whether the character set of the current locale (as the program's setlocale chose it) is
// UTF-8.
bool LocaleIsUtf8();

// The file's bytes as text of the locale. A UTF-8 byte-order mark is dropped and a UTF-16
// file (with its byte-order mark) becomes UTF-8. In a UTF-8 locale, a file that is not
// valid UTF-8 is taken as GB18030, since menus are often written on Chinese Windows
// systems, and converted. Anything that does not convert is kept byte for byte.
std::string DecodeIniBytes(std::string bytes, bool locale_is_utf8);

}  // namespace dubrel
