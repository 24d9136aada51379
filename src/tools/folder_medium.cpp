// Reads a folder's tree as a stick's.
#include "tools/folder_medium.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "base/system.h"
#include "base/text_bytes.h"
#include "tools/fs_path.h"

namespace dubrel {

namespace fs = std::filesystem;

namespace {

bool ShowexecRuns(const std::string& path) {
  const std::size_t dot = path.rfind('.');
  if (dot == std::string::npos || path.find('/', dot) != std::string::npos) return false;
  const std::string extension = AsciiLower(path.substr(dot));
  return extension == ".exe" || extension == ".com" || extension == ".bat";
}

}  // namespace

TMedium OpenFolderMedium(const std::string& folder) {
  const fs::path root = FsPath(folder);
  std::vector<TMediumEntry> entries;
  std::error_code error;
  if (!fs::is_directory(root, error)) throw std::runtime_error(folder + " is no folder");
  for (auto it = fs::recursive_directory_iterator(root, error); !error && it != fs::end(it);
       it.increment(error)) {
    TMediumEntry entry;
    entry.path = NarrowGenericPath(it->path().lexically_relative(root));
    entry.folder = it->is_directory(error);
    if (!entry.folder) {
      entry.size = it->is_regular_file(error) ? it->file_size(error) : 0;
      entry.executable = ShowexecRuns(entry.path);
    }
    entries.push_back(std::move(entry));
  }
  if (error) throw std::runtime_error("cannot read " + folder + ": " + error.message());
  // Directory order is the file system's: findings come in name order, parents first.
  std::sort(entries.begin(), entries.end(),
            [](const TMediumEntry& a, const TMediumEntry& b) { return a.path < b.path; });
  const std::string base = NarrowPath(root);
  auto reader = [base](const std::string& path, std::size_t limit) {
    return ReadFileBytes(base + "/" + path, limit, TOversize::Cut).bytes;
  };
  TMedium medium;
  medium.kind = TMediumKind::Stick;
  medium.linux_mount = "a FAT stick (showexec)";
  medium.linux_view = std::make_shared<const TMediumView>(std::move(entries), reader);
  medium.windows_view = medium.linux_view;
  return medium;
}

}  // namespace dubrel
