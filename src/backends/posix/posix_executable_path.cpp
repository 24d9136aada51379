// The program's own path for the system seam, also when autorun.sh started it through the
// dynamic loader or from a private copy of the medium's launcher.
#include <sys/auxv.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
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

// The kernel lists a mapped file's path with each newline written as "\\012" and a backslash
// as itself, so a name can read either way: the one that is the mapped file wins.
std::string MappedPath(std::string_view listed, std::string_view device, std::string_view inode) {
  std::string decoded;
  for (std::size_t at = 0; at < listed.size(); ++at) {
    const bool escape = listed.substr(at, 4) == "\\012";
    decoded += escape ? '\n' : listed[at];
    if (escape) at += 3;
  }
  if (decoded == listed) return decoded;
  const std::string device_text(device), inode_text(inode);
  char* minor_text = nullptr;
  const unsigned long major_number = std::strtoul(device_text.c_str(), &minor_text, 16);
  const unsigned long minor_number =
      *minor_text == ':' ? std::strtoul(minor_text + 1, nullptr, 16) : 0;
  const unsigned long long inode_number = std::strtoull(inode_text.c_str(), nullptr, 10);
  for (const std::string& candidate : {decoded, std::string(listed)}) {
    struct stat status;
    if (::stat(candidate.c_str(), &status) == 0 && status.st_ino == inode_number &&
        major(status.st_dev) == major_number && minor(status.st_dev) == minor_number) {
      return candidate;
    }
  }
  return decoded;
}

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
    std::string_view fields[6];
    std::size_t at = 0;
    for (std::string_view& field : fields) {
      at = line.find_first_not_of(' ', at);
      if (at == std::string_view::npos) return {};
      if (&field == &fields[5]) {
        field = line.substr(at);
        break;
      }
      const std::size_t blank = line.find(' ', at);
      field = line.substr(at, blank - at);
      at = blank;
    }
    return MappedPath(fields[5], fields[3], fields[4]);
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
