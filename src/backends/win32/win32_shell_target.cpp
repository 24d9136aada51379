// Targets qualified against the current directory before the shell sees them.
#include "backends/win32/win32_shell_target.h"

#include "backends/win32/win32_wide.h"
#include "base/path_resolution.h"
#include "base/system.h"

namespace dubrel {

namespace {

template <class TChar>
bool IsSeparator(TChar c) {
  return c == TChar('\\') || c == TChar('/');
}

bool IsRelative(const std::string& path) {
  if (IsSeparator(path[0])) return false;
  return !(path.size() >= 2 && path[1] == ':');
}

std::wstring CurrentDirectory() {
  std::wstring folder(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetCurrentDirectoryW(DWORD(folder.size()), folder.data());
    if (length < folder.size()) {
      folder.resize(length);
      return folder;
    }
    folder.resize(length);  // the size it needs, its NUL included
  }
}

}  // namespace

TShellTarget ShellTarget(const std::string& written, bool search_path) {
  if (written.empty() || HasAddressScheme(written) || !IsRelative(written)) {
    return {Widen(written)};
  }
  std::wstring qualified = CurrentDirectory();
  if (!qualified.empty() && !IsSeparator(qualified.back())) qualified += L'\\';
  // Joined as text: blanks and dots at the end stay for the shell to read as it does.
  qualified += Widen(written);
  if (GetFileAttributesW(qualified.c_str()) != INVALID_FILE_ATTRIBUTES) return {qualified};
  const DWORD missing = GetLastError();
  if (search_path) {
    if (std::optional<std::string> program = FindProgramOnPath(written)) return {Widen(*program)};
  }
  return {{}, missing ? missing : DWORD(ERROR_FILE_NOT_FOUND)};
}

}  // namespace dubrel
