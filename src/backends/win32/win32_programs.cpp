// Programs for the system seam: the PATH search that a click's ShellExecuteW does for a
// bare name, in the part that Windows and Wine agree on.
#include <windows.h>

#include <string_view>

#include "backends/win32/win32_wide.h"
#include "base/system.h"

namespace dubrel {

namespace {

std::wstring EnvironmentVariable(const wchar_t* name) {
  std::wstring value;
  DWORD size = GetEnvironmentVariableW(name, nullptr, 0);
  while (size > value.size()) {
    value.resize(size);
    size = GetEnvironmentVariableW(name, value.data(), DWORD(value.size()));
  }
  value.resize(size);  // 0 when unset, or when it went while we looked
  return value;
}

bool IsFile(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The first folder of the ';'-separated list that holds the file.
std::optional<std::wstring> FindInFolders(std::wstring_view folders, const std::wstring& file) {
  while (true) {
    const auto semicolon = folders.find(L';');
    std::wstring folder(folders.substr(0, semicolon));
    // Installers write folders with blanks in quotes, which the search reads without.
    if (folder.size() >= 2 && folder.front() == L'"' && folder.back() == L'"') {
      folder = folder.substr(1, folder.size() - 2);
    }
    // An empty entry is the current directory, where every caller has looked already.
    if (!folder.empty()) {
      if (folder.back() != L'\\' && folder.back() != L'/') folder += L'\\';
      std::wstring candidate = folder + file;
      if (IsFile(candidate)) return candidate;
    }
    if (semicolon == std::wstring_view::npos) return std::nullopt;
    folders.remove_prefix(semicolon + 1);
  }
}

}  // namespace

std::optional<std::string> FindProgramOnPath(const std::string& name) {
  if (name.empty() || name.find_first_of("\\/:") != std::string::npos) return std::nullopt;
  const std::wstring search = EnvironmentVariable(L"PATH");
  const std::wstring wide = Widen(name);
  // SearchPathW's rule: ".exe" only for a name without an extension. The name as it is
  // comes after: Wine starts such a file, and a document found so opens in its application.
  if (wide.find(L'.') == std::wstring::npos) {
    if (auto program = FindInFolders(search, wide + L".exe")) return Narrow(*program);
  }
  if (auto file = FindInFolders(search, wide)) return Narrow(*file);
  return std::nullopt;
}

}  // namespace dubrel
