// The user's preferred UI languages, as Windows keeps them.
#include <windows.h>

#include <string>
#include <vector>

#include "backends/win32/win32_wide.h"
#include "base/system.h"

namespace dubrel {

std::vector<std::string> UserLanguages() {
  ULONG count = 0, size = 0;
  if (!GetUserPreferredUILanguages(MUI_LANGUAGE_NAME, &count, nullptr, &size) || size == 0) {
    return {};
  }
  std::wstring names(size, L'\0');
  if (!GetUserPreferredUILanguages(MUI_LANGUAGE_NAME, &count, names.data(), &size)) return {};
  // A list of names, each ended by a NUL, the list by one more.
  std::vector<std::string> languages;
  for (std::size_t at = 0; at < names.size() && names[at] != L'\0';) {
    const std::size_t end = names.find(L'\0', at);
    languages.push_back(Narrow(names.substr(at, end - at)));
    at = end + 1;
  }
  return languages;
}

}  // namespace dubrel
