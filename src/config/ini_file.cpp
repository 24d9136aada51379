// The configuration reader over a file, loaded on its first read.
#include "config/ini_file.h"

#include <fstream>
#include <sstream>

#include "config/ini_encoding.h"
#include "config/integer_text.h"

namespace dubrel {

namespace {

// The file's bytes, or none when it is missing or cannot be read.
std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  std::ostringstream bytes;
  bytes << in.rdbuf();
  if (!bytes) return {};
  return std::move(bytes).str();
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
  const std::string* value = Contents().Find(section, key);
  return value ? *value : default_value;
}

int TIniFile::ReadInteger(const std::string& section, const std::string& key,
                          int default_value) const {
  return DecodeInteger(ReadString(section, key, "")).value_or(default_value);
}

bool TIniFile::SectionExists(const std::string& section) const {
  return Contents().HasSection(section);
}

}  // namespace dubrel
