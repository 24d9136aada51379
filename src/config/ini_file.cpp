// The configuration reader over a file, loaded on its first read.
#include "config/ini_file.h"

#include <filesystem>
#include <fstream>

#include "config/ini_encoding.h"
#include "config/integer_text.h"

namespace dubrel {

namespace {

// The file's bytes, or none when it is missing or cannot be read.
std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  std::string bytes;
  std::error_code error;
  if (auto size = std::filesystem::file_size(path, error); !error) bytes.reserve(size);
  char buffer[1 << 16];
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) bytes.append(buffer, in.gcount());
  if (in.bad()) return {};
  return bytes;
}

}  // namespace

TIniFile::TIniFile(std::string path) : path_(std::move(path)) {}

const TIniContents& TIniFile::Contents() const {
  if (!contents_) {
    contents_ = TIniContents::Parse(DecodeIniBytes(ReadWholeFile(path_), LocaleIsUtf8()));
  }
  return *contents_;
}

std::string TIniFile::ReadString(const std::string& section, const std::string& key,
                                 const std::string& default_value) const {
  std::optional<std::string_view> value = Contents().Find(section, key);
  return value ? std::string(*value) : default_value;
}

int TIniFile::ReadInteger(const std::string& section, const std::string& key,
                          int default_value) const {
  return DecodeInteger(ReadString(section, key, "")).value_or(default_value);
}

bool TIniFile::SectionExists(const std::string& section) const {
  return Contents().HasSection(section);
}

}  // namespace dubrel
