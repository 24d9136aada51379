// What counts as a program here, shared by the system seam's PATH search and the desktop
// shell, so that a click and the checker agree.
#pragma once

#include <string>

namespace dubrel {

// A regular file that we may execute; a folder with execute bits is no program.
bool IsExecutableFile(const std::string& path);

}  // namespace dubrel
