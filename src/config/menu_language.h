// Language variants of the menu file: dubrel.LANG.ini beside dubrel.ini holds the values that
// differ for readers of that language.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dubrel {

// A language tag as variant files are named and compared: letter case ignored, '_' read as
// '-', and a POSIX locale's character set and modifier dropped ("zh_CN.UTF-8" is "zh-cn").
std::string NormalLanguageTag(std::string_view tag);

// The tag a variant file's name carries ("dubrel.zh-CN.ini" gives "zh-cn"), or none for a
// name that is no variant's.
std::optional<std::string> VariantFileTag(std::string_view file_name);

struct TMenuVariantFile {
  std::string name;
  std::string tag;  // VariantFileTag's
};

// The variant files in the folder, in the order of their names.
std::vector<TMenuVariantFile> MenuVariantFiles(const std::string& folder);

// The variant file in the folder (ending in a separator, or empty for the current directory)
// for the languages, most preferred first: for each, dubrel.TAG.ini, then the file of its
// primary language (dubrel.zh.ini for zh-CN); the first language that has one wins. None when
// no language has a file.
std::optional<std::string> MenuVariantFile(const std::string& folder,
                                           const std::vector<std::string>& languages);

}  // namespace dubrel
