// Text from the configuration (the locale's bytes) turned into UTF-8 for the window system.
#pragma once

#include <string>
#include <string_view>

namespace dubrel {

// Valid UTF-8 passes unchanged; other text is read in the locale's character set, or as
// GB18030 when the locale is UTF-8 or ASCII. Whatever still does not decode becomes U+FFFD.
std::string ToUtf8(std::string_view bytes);

// The same, and moves byte_offset (a character boundary of bytes) to the same character's
// offset in the result.
std::string ToUtf8(std::string_view bytes, int& byte_offset);

}  // namespace dubrel
