// The program's own path for the system seam, also when autorun.sh started it through the
// dynamic loader or from a private copy of the medium's launcher.
#include <sys/auxv.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "base/system.h"

namespace dubrel {

namespace {

// The folder autorun.sh copies the launcher into when the medium lets no program run
// (mounted noexec), and the link beside the copy that leads back to the medium's folder.
constexpr std::string_view kCopyFolderPrefix = "dubrel-medium.";
constexpr std::string_view kMediumLink = "medium";

std::string LinkTarget(const std::string& link) {
  std::string target(256, '\0');
  for (;;) {
    const ssize_t length = ::readlink(link.c_str(), target.data(), target.size());
    if (length < 0) return {};
    if (std::size_t(length) < target.size()) {
      target.resize(std::size_t(length));
      return target;
    }
    target.resize(target.size() * 2);
  }
}

// Run as "ld.so PROGRAM", the kernel started the loader as the program: the process then
// has no interpreter (AT_BASE is 0), and /proc/self/exe names the loader, not us.
bool StartedThroughLoader() { return ::getauxval(AT_BASE) == 0; }

// The file that holds the code at the address, as the kernel lists the process's mappings:
// an absolute path with links resolved, like /proc/self/exe's.
std::string FileMappedAt(std::uintptr_t address) {
  const TFileBytes maps = ReadFileBytes("/proc/self/maps", std::size_t(16) << 20, TOversize::Cut);
  std::string_view text(reinterpret_cast<const char*>(maps.bytes.data()), maps.bytes.size());
  while (!text.empty()) {
    const auto end_of_line = text.find('\n');
    std::string_view line = text.substr(0, end_of_line);
    text.remove_prefix(end_of_line == std::string_view::npos ? text.size() : end_of_line + 1);
    // start-end perms offset device inode path
    char* after = nullptr;
    const std::string range(line.substr(0, line.find(' ')));
    const std::uintptr_t start = std::strtoull(range.c_str(), &after, 16);
    const std::uintptr_t end = *after == '-' ? std::strtoull(after + 1, nullptr, 16) : 0;
    if (address < start || address >= end) continue;
    std::size_t at = 0;
    for (int field = 0; field < 5 && at != std::string_view::npos; ++field) {
      at = line.find_first_not_of(' ', line.find(' ', at));
    }
    return at == std::string_view::npos ? std::string() : std::string(line.substr(at));
  }
  return {};
}

// A copy made by autorun.sh stands for the launcher on the medium: the same file name in
// the medium's folder. Only a path in such a folder costs the link's read.
std::string AsOnTheMedium(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return path;
  const std::string folder = path.substr(0, slash);
  const std::string_view folder_name = std::string_view(folder).substr(folder.rfind('/') + 1);
  if (!folder_name.starts_with(kCopyFolderPrefix)) return path;
  std::string medium = LinkTarget(folder + "/" + std::string(kMediumLink));
  if (medium.empty() || medium.front() != '/') return path;
  if (medium.back() != '/') medium += '/';
  return medium + path.substr(slash + 1);
}

}  // namespace

std::string ExecutablePath() {
  std::string path;
  if (StartedThroughLoader())
    path = FileMappedAt(reinterpret_cast<std::uintptr_t>(&ExecutablePath));
  if (path.empty()) path = LinkTarget("/proc/self/exe");
  return AsOnTheMedium(path);
}

}  // namespace dubrel
