// Which language variant of the menu file applies.
#include "config/menu_language.h"

#include <algorithm>
#include <map>
#include <utility>

#include "base/system.h"
#include "base/text_bytes.h"

namespace dubrel {

std::string NormalLanguageTag(std::string_view tag) {
  std::string normal = AsciiLower(tag.substr(0, tag.find_first_of(".@")));
  for (char& c : normal) {
    if (c == '_') c = '-';
  }
  return normal;
}

std::optional<std::string> VariantFileTag(std::string_view file_name) {
  constexpr std::string_view kPrefix = "dubrel.", kSuffix = ".ini";
  if (file_name.size() <= kPrefix.size() + kSuffix.size()) return std::nullopt;
  const std::string lower = AsciiLower(file_name);
  if (!lower.starts_with(kPrefix) || !lower.ends_with(kSuffix)) return std::nullopt;
  const std::string tag =
      lower.substr(kPrefix.size(), lower.size() - kPrefix.size() - kSuffix.size());
  // A tag is letters, digits and hyphens (or the underscores of POSIX names): anything else
  // ("dubrel.old.bak.ini" has a dot) is some other file.
  for (char c : tag) {
    const bool allowed = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    if (!allowed) return std::nullopt;
  }
  return NormalLanguageTag(tag);
}

std::vector<TMenuVariantFile> MenuVariantFiles(const std::string& folder) {
  std::vector<TMenuVariantFile> files;
  for (std::string& name : FolderEntries(folder.empty() ? "." : folder)) {
    if (std::optional<std::string> tag = VariantFileTag(name)) {
      files.push_back({std::move(name), std::move(*tag)});
    }
  }
  std::sort(files.begin(), files.end(),
            [](const TMenuVariantFile& a, const TMenuVariantFile& b) { return a.name < b.name; });
  return files;
}

std::optional<std::string> MenuVariantFile(const std::string& folder,
                                           const std::vector<std::string>& languages) {
  if (languages.empty()) return std::nullopt;
  // The folder is read once; a name's first spelling wins where several differ only by case.
  std::map<std::string, std::string> files;
  for (TMenuVariantFile& file : MenuVariantFiles(folder)) {
    files.emplace(std::move(file.tag), std::move(file.name));
  }
  for (const std::string& language : languages) {
    const std::string tag = NormalLanguageTag(language);
    if (tag.empty()) continue;
    for (const std::string& candidate : {tag, tag.substr(0, tag.find('-'))}) {
      if (auto found = files.find(candidate); found != files.end()) return folder + found->second;
    }
  }
  return std::nullopt;
}

}  // namespace dubrel
