// A program that only says it ran, for end-to-end tests of what the launcher starts: each run
// appends its own path and its current directory, a tab between, as a UTF-8 line to
// "ran.txt" in its own folder, and exits.
#include <windows.h>

#include <string>

namespace {

std::wstring ModulePath() {
  std::wstring path(32768, L'\0');
  path.resize(GetModuleFileNameW(nullptr, path.data(), DWORD(path.size())));
  return path;
}

std::wstring CurrentDirectory() {
  std::wstring path(32768, L'\0');
  path.resize(GetCurrentDirectoryW(DWORD(path.size()), path.data()));
  return path;
}

std::string Utf8(const std::wstring& text) {
  const int length =
      WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0, nullptr, nullptr);
  std::string utf8(std::size_t(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), utf8.data(), length, nullptr,
                      nullptr);
  return utf8;
}

}  // namespace

int wmain() {
  const std::wstring self = ModulePath();
  const std::wstring record = self.substr(0, self.find_last_of(L'\\') + 1) + L"ran.txt";
  const std::string line = Utf8(self) + "\t" + Utf8(CurrentDirectory()) + "\n";
  HANDLE file = CreateFileW(record.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                            nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 1;
  DWORD written = 0;
  WriteFile(file, line.data(), DWORD(line.size()), &written, nullptr);
  CloseHandle(file);
  return 0;
}
