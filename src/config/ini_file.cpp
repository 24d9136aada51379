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

TIniContents ParseMenuBytes(std::string bytes) {
  return TIniContents::Parse(DecodeMenuBytes(std::move(bytes), LocaleIsUtf8()));
}

TIniContents ParseMenuFile(const std::string& path) { return ParseMenuBytes(ReadMenuFile(path)); }

}  // namespace

TIniFile::TIniFile(std::string path, std::optional<std::string> variant_path)
    : path_(std::move(path)), variant_path_(std::move(variant_path)) {}

TIniFile TIniFile::FromBytes(std::string name, std::string bytes) {
  TIniFile ini(std::move(name));
  ini.contents_ = ParseMenuBytes(std::move(bytes));
  return ini;
}

const TIniContents& TIniFile::Contents() const {
  if (!contents_) contents_ = ParseMenuFile(path_);
  return *contents_;
}

const TIniContents* TIniFile::VariantContents() const {
  if (!variant_path_) return nullptr;
  if (!variant_contents_) variant_contents_ = ParseMenuFile(*variant_path_);
  return &*variant_contents_;
}

std::optional<std::string_view> TIniFile::Find(const std::string& section,
                                               const std::string& key) const {
  if (const TIniContents* variant = VariantContents()) {
    if (std::optional<std::string_view> value = variant->Find(section, key)) return value;
  }
  return Contents().Find(section, key);
}

std::string TIniFile::ReadString(const std::string& section, const std::string& key,
                                 const std::string& default_value) const {
  std::optional<std::string_view> value = Find(section, key);
  return value ? std::string(*value) : default_value;
}

bool TIniFile::KeyExists(const std::string& section, const std::string& key) const {
  return Find(section, key).has_value();
}

int TIniFile::ReadInteger(const std::string& section, const std::string& key,
                          int default_value) const {
  return DecodeInteger(ReadString(section, key, "")).value_or(default_value);
}

bool TIniFile::SectionExists(const std::string& section) const {
  const TIniContents* variant = VariantContents();
  return Contents().HasSection(section) || (variant && variant->HasSection(section));
}

}  // namespace dubrel
