// Texts for test names and failure messages: case parameters are printed through these.
#pragma once

#include <string>
#include <string_view>

namespace dubrel::testing {

// The bytes in double quotation marks on one line: controls, quotation marks and
// backslashes escaped, and every byte above 0x7F too unless the whole text is UTF-8.
std::string Quoted(std::string_view bytes);

// The text as a test name, which may hold only letters, digits and underscores: every
// other byte becomes an underscore ("bmp/pal8-0.bmp" gives "bmp_pal8_0_bmp").
std::string TestNameFrom(std::string_view text);

}  // namespace dubrel::testing
