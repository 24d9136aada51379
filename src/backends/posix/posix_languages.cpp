// The user's languages from the locale's environment variables.
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "base/system.h"

namespace dubrel {

namespace {

// "C", "POSIX" and their forms with a character set ("C.UTF-8") name no language.
bool NamesALanguage(std::string_view value) {
  const std::string_view language = value.substr(0, value.find_first_of(".@"));
  return !language.empty() && language != "C" && language != "POSIX";
}

}  // namespace

std::vector<std::string> UserLanguages() {
  for (const char* variable : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(variable);
    if (!value || !NamesALanguage(value)) continue;
    std::vector<std::string> languages;
    std::string_view rest = value;
    // Only LANGUAGE is a list; a colon in the others is part of no locale name anyway.
    while (!rest.empty()) {
      const std::size_t colon = rest.find(':');
      const std::string_view one = rest.substr(0, colon);
      if (NamesALanguage(one)) languages.emplace_back(one);
      rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
    }
    if (!languages.empty()) return languages;
  }
  return {};
}

}  // namespace dubrel
