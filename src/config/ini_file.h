// The configuration reader: named values of an INI file, read-only.
#pragma once

#include <optional>
#include <string>

#include "config/ini_contents.h"

namespace dubrel {

// Creating the reader only stores the path. The first read loads and parses the whole file
// and keeps it while the reader lives, so a set-up that reads many sections stays linear.
// A missing or unreadable file reads as an empty one. Nothing is ever written.
// Parsing rules: TIniContents::Parse; encoding: DecodeMenuBytes.
// A language variant, when given, is read by the same rules; each value comes from it where
// it has the key, else from the file itself.
class TIniFile {
 public:
  explicit TIniFile(std::string path, std::optional<std::string> variant_path = std::nullopt);
  // A reader over a file's bytes read elsewhere, such as from inside a disc image; name is
  // what FileName() gives. A function of its own: beside the variant's path, a constructor
  // taking two strings would be a trap.
  static TIniFile FromBytes(std::string name, std::string bytes);

  const std::string& FileName() const { return path_; }
  const std::optional<std::string>& VariantFileName() const { return variant_path_; }

  std::string ReadString(const std::string& section, const std::string& key,
                         const std::string& default_value) const;
  // The default also stands for a text that DecodeInteger rejects.
  int ReadInteger(const std::string& section, const std::string& key, int default_value) const;
  // Whether the file or its variant has a key of that name in the section.
  bool KeyExists(const std::string& section, const std::string& key) const;
  bool SectionExists(const std::string& section) const;

  // The parsed file and its variant, for tools that report where keys stand.
  const TIniContents& Contents() const;
  const TIniContents* VariantContents() const;

 private:
  std::optional<std::string_view> Find(const std::string& section, const std::string& key) const;

  std::string path_;
  std::optional<std::string> variant_path_;
  mutable std::optional<TIniContents> contents_;
  mutable std::optional<TIniContents> variant_contents_;
};

}  // namespace dubrel
