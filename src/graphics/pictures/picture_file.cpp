// Whole-file reads for pictures and icons.
#include "graphics/pictures/picture_file.h"

#include <filesystem>
#include <string_view>
#include <system_error>
#include <utility>

#include "base/exception.h"
#include "base/path_resolution.h"
#include "base/system.h"
#include "base/text_encoding.h"

namespace dubrel {

namespace {

// Through UTF-8 paths: a plain string is read in the ANSI code page on Windows, where the
// program's narrow text is UTF-8; on POSIX both are the bytes as they are. Windows refuses
// invalid UTF-8 there, which a menu's bytes may be.
std::string AbsolutePath(const std::string& path) {
  if (path.empty()) return {};
  const std::string text = LocaleIsUtf8() ? ToUtf8(path) : path;
  std::error_code ignored;
  const std::filesystem::path absolute = std::filesystem::absolute(
      std::filesystem::path(std::u8string(text.begin(), text.end())), ignored);
  const std::u8string named = absolute.lexically_normal().u8string();
  return std::string(named.begin(), named.end());
}

// The system text without the trailing blanks, line breaks and full stops, the ideographic
// one that ends Windows' Chinese and Japanese texts among them.
std::string Trimmed(std::string text) {
  constexpr std::string_view kIdeographicFullStop = "\xE3\x80\x82";
  for (;;) {
    if (text.ends_with(kIdeographicFullStop)) {
      text.resize(text.size() - kIdeographicFullStop.size());
    } else if (!text.empty() && (text.back() == ' ' || text.back() == '\r' || text.back() == '\n' ||
                                 text.back() == '.')) {
      text.pop_back();
    } else {
      return text;
    }
  }
}

[[noreturn]] void CannotOpen(const std::string& path, std::string error) {
  throw Exception("Cannot open file \"" + AbsolutePath(path) + "\". " + Trimmed(std::move(error)));
}

}  // namespace

std::vector<std::uint8_t> ReadPictureFile(const std::string& path, std::size_t max_bytes) {
  TFileBytes file = ReadFileBytes(path, max_bytes, TOversize::Refuse);
  if (!file.Ok()) {
    // Looked for as a Windows path only now, so a path that opens costs nothing more.
    const std::string resolved = ResolvePath(path);
    if (resolved != path) file = ReadFileBytes(resolved, max_bytes, TOversize::Refuse);
  }
  if (!file.Ok()) CannotOpen(path, std::move(file.error));
  return std::move(file.bytes);
}

TFileReader OpenPictureFile(const std::string& path, std::size_t max_bytes) {
  TFileReader file(path, max_bytes);
  if (!file.Ok()) {
    const std::string resolved = ResolvePath(path);
    if (resolved != path) file = TFileReader(resolved, max_bytes);
  }
  if (!file.Ok()) CannotOpen(path, file.Error());
  return file;
}

}  // namespace dubrel
