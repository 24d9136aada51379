// Shell requests and the action errors they raise.
#include "actions/shell_open.h"

#include "base/exception.h"
#include "base/path_resolution.h"

namespace dubrel {

bool ShellOpen(IShell& shell, const std::string& verb, const std::string& file,
               const std::string& parameters) {
  std::optional<std::string> failure =
      shell.Open(verb, ResolvePath(file), parameters, /*silent=*/false);
  if (!failure) return true;
  RaiseApiError("ShellExecute", *failure);
}

void RaiseApiError(const std::string& api, const std::string& system_text) {
  throw Exception(api + ": " + system_text);
}

std::string ExecutableFolder(const std::string& exe_path) {
  // A byte search is exact: "/" is never part of a multibyte character in UTF-8 or GB18030.
  const auto slash = exe_path.rfind('/');
  return slash == std::string::npos ? std::string() : exe_path.substr(0, slash + 1);
}

}  // namespace dubrel
