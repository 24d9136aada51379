// Whole-file reads for pictures and icons.
#include "graphics/pictures/picture_file.h"

#include <filesystem>
#include <system_error>

#include "base/exception.h"
#include "base/path_resolution.h"
#include "base/system.h"

namespace dubrel {

namespace {

std::string AbsolutePath(const std::string& path) {
  if (path.empty()) return {};
  std::error_code ignored;
  std::filesystem::path absolute = std::filesystem::absolute(path, ignored);
  return absolute.lexically_normal().string();
}

// The system text without the trailing blanks, line breaks and full stops.
std::string Trimmed(std::string text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\r' || text.back() == '\n' ||
                           text.back() == '.')) {
    text.pop_back();
  }
  return text;
}

}  // namespace

std::vector<std::uint8_t> ReadPictureFile(const std::string& path, std::size_t max_bytes) {
  TFileBytes file = ReadFileBytes(path, max_bytes, TOversize::Refuse);
  if (!file.Ok()) {
    // Looked for as a Windows path only now, so a path that opens costs nothing more.
    const std::string resolved = ResolvePath(path);
    if (resolved != path) file = ReadFileBytes(resolved, max_bytes, TOversize::Refuse);
  }
  if (!file.Ok()) {
    throw Exception("Cannot open file \"" + AbsolutePath(path) + "\". " + Trimmed(file.error));
  }
  return std::move(file.bytes);
}

TFileReader OpenPictureFile(const std::string& path, std::size_t max_bytes) {
  TFileReader file(path, max_bytes);
  if (!file.Ok()) {
    const std::string resolved = ResolvePath(path);
    if (resolved != path) file = TFileReader(resolved, max_bytes);
  }
  if (!file.Ok()) {
    throw Exception("Cannot open file \"" + AbsolutePath(path) + "\". " + Trimmed(file.Error()));
  }
  return file;
}

}  // namespace dubrel
