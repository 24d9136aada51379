// Programs for the system seam: what counts as one, and the PATH search a bare name gets.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string_view>

#include "base/system.h"

namespace dubrel {

bool IsExecutableFile(const std::string& path) {
  struct stat status;
  return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
         access(path.c_str(), X_OK) == 0;
}

std::optional<std::string> FindProgramOnPath(const std::string& name) {
  if (name.empty() || name.find('/') != std::string::npos) return std::nullopt;
  const char* search = std::getenv("PATH");
  std::string_view folders = search ? search : "/bin:/usr/bin";
  while (true) {
    const auto colon = folders.find(':');
    std::string_view folder = folders.substr(0, colon);
    // An empty entry is the current directory, where every caller has looked already.
    if (!folder.empty()) {
      std::string candidate = std::string(folder) + "/" + name;
      if (IsExecutableFile(candidate)) return candidate;
    }
    if (colon == std::string_view::npos) return std::nullopt;
    folders.remove_prefix(colon + 1);
  }
}

}  // namespace dubrel
