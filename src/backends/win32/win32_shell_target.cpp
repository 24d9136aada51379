// Targets qualified against the current directory before the shell sees them.
#include "backends/win32/win32_shell_target.h"

#include "backends/win32/win32_wide.h"
#include "base/path_resolution.h"
#include "base/system.h"

namespace dubrel {

namespace {

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

bool IsRelative(const std::wstring& path) {
  if (IsSeparator(path[0])) return false;
  return !(path.size() >= 2 && path[1] == L':');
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

TShellTarget ShellTarget(const std::wstring& written, bool search_path) {
  if (written.empty() || HasAddressScheme(Narrow(written)) || !IsRelative(written)) {
    return {written};
  }
  std::wstring qualified = CurrentDirectory();
  if (!qualified.empty() && !IsSeparator(qualified.back())) qualified += L'\\';
  // Joined as text: blanks and dots at the end stay for the shell to read as it does.
  qualified += written;
  if (GetFileAttributesW(qualified.c_str()) != INVALID_FILE_ATTRIBUTES) return {qualified};
  const DWORD missing = GetLastError();
  if (search_path) {
    if (std::optional<std::string> program = FindProgramOnPath(Narrow(written))) {
      return {Widen(*program)};
    }
  }
  return {{}, missing ? missing : DWORD(ERROR_FILE_NOT_FOUND)};
}

}  // namespace dubrel
