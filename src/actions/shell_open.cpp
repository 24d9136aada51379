// Shell requests and the action errors they raise.
#include "actions/shell_open.h"

#include "base/exception.h"
#include "base/path_resolution.h"
#include "base/system.h"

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
  // A byte search is exact: the path is UTF-8 or GB18030, where no separator byte is ever
  // part of a longer character. A drive's colon ends the folder too ("C:dubrel.exe").
  for (std::size_t at = exe_path.size(); at > 0; --at) {
    const char c = exe_path[at - 1];
    if (IsPathSeparator(c) || (c == ':' && IsPathSeparator('\\'))) return exe_path.substr(0, at);
  }
  return {};
}

}  // namespace dubrel
