// ShellExecuteW for a click's request, ShellExecuteExW without the shell's own error box for
// a silent one; a refusal answers with FormatMessageW's text for the thread's last error. The
// shell gets each target qualified as the launcher's rules find it (ShellTarget). shell32.dll
// loads at the first request: imported, it and its own libraries would load at every start.
#include "backends/win32/win32_shell.h"

#include "backends/win32/win32_api.h"
#include "backends/win32/win32_library.h"
#include "backends/win32/win32_shell_target.h"
#include "backends/win32/win32_wide.h"
#include "base/system.h"
#include "base/text_encoding.h"

namespace dubrel {

namespace {

// The last error as the failed call left it; a shell that set none still gave its result,
// whose small numbers are the same codes (2 file not found, 3 path not found, ...).
std::string FailureText(INT_PTR result) {
  DWORD code = GetLastError();
  if (code == 0 && result > 0 && result <= 32) code = DWORD(result);
  return SystemErrorText(int(code));
}

using TShellExecute = HINSTANCE(WINAPI*)(HWND, LPCWSTR, LPCWSTR, LPCWSTR, LPCWSTR, INT);
using TShellExecuteEx = BOOL(WINAPI*)(SHELLEXECUTEINFOW*);

class TWin32Shell : public IShell {
 public:
  explicit TWin32Shell(TComApartment& com) : com_(com) {}

  std::optional<std::string> Open(const std::string& verb, const std::string& file,
                                  const std::string& parameters, bool silent) override {
    const std::wstring wide_verb = Widen(ToUtf8(verb));
    const TShellTarget target = ShellTarget(ToUtf8(file), /*search_path=*/!silent);
    if (target.missing) return SystemErrorText(int(target.missing));
    const std::wstring& wide_file = target.file;
    const std::wstring wide_parameters = Widen(ToUtf8(parameters));
    com_.Enter();
    if (!silent) {
      static const auto shell_execute =
          LibraryFunction<TShellExecute>(L"shell32.dll", "ShellExecuteW");
      if (!shell_execute) return SystemErrorText(ERROR_MOD_NOT_FOUND);
      // Empty texts are passed as empty strings, never as null pointers.
      SetLastError(0);
      const auto result = reinterpret_cast<INT_PTR>(shell_execute(
          nullptr, wide_verb.c_str(), wide_file.c_str(), wide_parameters.c_str(), L"", SW_SHOW));
      if (result > 32) return std::nullopt;
      return FailureText(result);
    }
    static const auto shell_execute_ex =
        LibraryFunction<TShellExecuteEx>(L"shell32.dll", "ShellExecuteExW");
    if (!shell_execute_ex) return SystemErrorText(ERROR_MOD_NOT_FOUND);
    SHELLEXECUTEINFOW request{};
    request.cbSize = sizeof request;
    request.fMask = SEE_MASK_FLAG_NO_UI | SEE_MASK_NOASYNC | SEE_MASK_NOCLOSEPROCESS;
    request.lpVerb = wide_verb.c_str();
    request.lpFile = wide_file.c_str();
    request.lpParameters = parameters.empty() ? nullptr : wide_parameters.c_str();
    request.nShow = SW_SHOWNORMAL;
    SetLastError(0);
    if (!shell_execute_ex(&request))
      return FailureText(reinterpret_cast<INT_PTR>(request.hInstApp));
    if (request.hProcess) CloseHandle(request.hProcess);  // the program runs on by itself
    return std::nullopt;
  }

 private:
  TComApartment& com_;
};

}  // namespace

std::unique_ptr<IShell> CreateWin32Shell(TComApartment& com) {
  return std::make_unique<TWin32Shell>(com);
}

}  // namespace dubrel
