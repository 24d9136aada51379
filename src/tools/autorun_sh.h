// The project's autorun.sh, compiled in so that the medium maker needs no file beside it.
#pragma once

#include <string_view>

namespace dubrel {

std::string_view AutorunScript();

}  // namespace dubrel
