// Paths between the program's narrow text (UTF-8 on Windows too) and the standard library's
// file-system paths, which would read narrow text in the ANSI code page on Windows.
#pragma once

#include <filesystem>
#include <string>

namespace dubrel {

std::filesystem::path FsPath(const std::string& narrow);
std::string NarrowPath(const std::filesystem::path& path);
// With "/" between components, as on a medium.
std::string NarrowGenericPath(const std::filesystem::path& path);

}  // namespace dubrel
