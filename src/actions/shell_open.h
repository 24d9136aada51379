// The one way the launcher asks the desktop to open something, and the error it raises.
#pragma once

#include <string>

#include "platform/backend.h"

namespace dubrel {

// Asks the shell to carry out the verb on the file, a Windows path resolved (ResolvePath).
// Returns true, or raises an Exception "ShellExecute: <system text>" when the shell refuses.
bool ShellOpen(IShell& shell, const std::string& verb, const std::string& file,
               const std::string& parameters);

// Raises an Exception "<api>: <system text>".
[[noreturn]] void RaiseApiError(const std::string& api, const std::string& system_text);

// The folder of the executable, ending with its "/".
std::string ExecutableFolder(const std::string& exe_path);

}  // namespace dubrel
