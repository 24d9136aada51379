// UTF-8 to UTF-16 and back, for every Windows call that takes or gives text.
#pragma once

#include <string>
#include <string_view>

namespace dubrel {

std::wstring Widen(std::string_view utf8);
std::string Narrow(std::wstring_view wide);

}  // namespace dubrel
