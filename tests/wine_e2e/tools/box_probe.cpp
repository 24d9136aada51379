// A Windows-side look at an error box, for end-to-end tests that run the launcher under Wine:
//
//   box_probe CAPTION [MILLISECONDS]   waits for a message box with that caption, prints
//                                      "owner=<0|1>", "owner_enabled=<0|1>" and then
//                                      "text=<its text>" to the end, and
//                                      presses its OK button; exit code 1 when none came
//   box_probe --error-text CODE        prints the system's text for an error code
//
// Output is UTF-8, whatever the code page.
#include <windows.h>

#include <cstdlib>
#include <string>

namespace {

void Print(const std::wstring& text) {
  const int length =
      WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0, nullptr, nullptr);
  std::string utf8(std::size_t(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), utf8.data(), length, nullptr,
                      nullptr);
  DWORD written = 0;
  WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), utf8.data(), DWORD(utf8.size()), &written, nullptr);
}

std::wstring ErrorText(DWORD code) {
  wchar_t* text = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), reinterpret_cast<wchar_t*>(&text),
      0, nullptr);
  std::wstring result(text ? text : L"", length);
  LocalFree(text);
  return result;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc == 3 && std::wstring(argv[1]) == L"--error-text") {
    Print(ErrorText(DWORD(std::wcstoul(argv[2], nullptr, 10))));
    return 0;
  }
  if (argc < 2) return 2;
  const DWORD limit = argc > 2 ? DWORD(std::wcstoul(argv[2], nullptr, 10)) : 10000;
  const DWORD start = GetTickCount();
  HWND box = nullptr;
  while (!(box = FindWindowW(L"#32770", argv[1]))) {
    if (GetTickCount() - start > limit) return 1;
    Sleep(20);
  }
  // The text is the box's static control, id 0xFFFF.
  wchar_t text[4096] = L"";
  GetDlgItemTextW(box, 0xFFFF, text, 4096);
  HWND owner = GetWindow(box, GW_OWNER);
  Print(L"owner=" + std::wstring(owner ? L"1" : L"0") + L"\n");
  Print(L"owner_enabled=" + std::wstring(owner && IsWindowEnabled(owner) ? L"1" : L"0") + L"\n");
  Print(L"text=" + std::wstring(text));  // last: the text may hold line breaks
  PostMessageW(box, WM_COMMAND, IDOK, 0);
  return 0;
}
