// The configuration reader over a file, loaded on its first read.
#include "config/ini_file.h"

#include "base/system.h"
#include "base/text_encoding.h"
#include "config/integer_text.h"

namespace dubrel {

namespace {

// No real menu comes near this; a longer file is read as if it ended here.
constexpr std::size_t kMaxMenuFileBytes = std::size_t(16) << 20;

// The file's bytes, or none when it is missing or cannot be read.
std::string ReadMenuFile(const std::string& path) {
  TFileBytes file = ReadFileBytes(path, kMaxMenuFileBytes, TOversize::Cut);
  return std::string(file.bytes.begin(), file.bytes.end());
}

}  // namespace

TIniFile::TIniFile(std::string path) : path_(std::move(path)) {}

TIniFile::TIniFile(std::string name, std::string bytes)
    : path_(std::move(name)),
      contents_(TIniContents::Parse(DecodeMenuBytes(std::move(bytes), LocaleIsUtf8()))) {}

const TIniContents& TIniFile::Contents() const {
  if (!contents_) {
    contents_ = TIniContents::Parse(DecodeMenuBytes(ReadMenuFile(path_), LocaleIsUtf8()));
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
