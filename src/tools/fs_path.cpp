// On POSIX the narrow text is the path's own bytes; on Windows it is UTF-8.
#include "tools/fs_path.h"

namespace dubrel {

std::filesystem::path FsPath(const std::string& narrow) {
#ifdef _WIN32
  return std::filesystem::path(std::u8string(narrow.begin(), narrow.end()));
#else
  return std::filesystem::path(narrow);
#endif
}

std::string NarrowPath(const std::filesystem::path& path) {
#ifdef _WIN32
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
#else
  return path.native();
#endif
}

std::string NarrowGenericPath(const std::filesystem::path& path) {
#ifdef _WIN32
  const std::u8string text = path.generic_u8string();
  return std::string(text.begin(), text.end());
#else
  return path.native();
#endif
}

}  // namespace dubrel
