// UTF-16 text for the medium's Windows side: autorun.inf, Joliet names and Windows' limits,
// which all count UTF-16 units.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace dubrel {

// Invalid UTF-8 bytes become U+FFFD, one each.
std::u16string Utf8ToUtf16(std::string_view utf8);

// The first units, at most limit, without splitting a surrogate pair.
std::u16string CutUtf16(const std::u16string& text, std::size_t limit);

}  // namespace dubrel
