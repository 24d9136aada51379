// The program's arguments for the system seam. Apart from the rest of the process's calls, so
// that only the programs that read arguments import shell32.dll for them.
#include <windows.h>
#include <shellapi.h>

#include "backends/win32/win32_wide.h"
#include "base/system.h"

namespace dubrel {

std::vector<std::string> ProgramArguments(int, char**) {
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> arguments;
  for (int i = 1; wide && i < count; ++i) arguments.push_back(Narrow(wide[i]));
  LocalFree(wide);
  return arguments;
}

}  // namespace dubrel
