// Copies the medium's files into a folder.
#include "tools/folder_medium_writer.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <system_error>

#include "tools/fs_path.h"

namespace dubrel {

namespace fs = std::filesystem;

namespace {

[[noreturn]] void Fail(const std::string& what, const fs::path& path,
                       const std::error_code& error) {
  throw std::runtime_error("cannot " + what + " " + NarrowPath(path) + ": " + error.message());
}

void WriteContents(const fs::path& path, const std::vector<std::uint8_t>& contents) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(contents.data()), std::streamsize(contents.size()));
  out.close();
  if (!out) Fail("write", path, std::make_error_code(std::errc::io_error));
}

}  // namespace

void WriteMediumFolder(const TMediumLayout& layout, const std::string& folder) {
  const fs::path root = FsPath(folder);
  std::error_code error;
  for (const TMediumFile& file : layout.files) {
    const fs::path target = root / FsPath(file.path);
    if (fs::exists(fs::symlink_status(target, error))) {
      Fail("replace", target, std::make_error_code(std::errc::file_exists));
    }
  }
  fs::create_directories(root, error);
  if (error) Fail("create", root, error);
  for (const std::string& path : layout.folders) {
    fs::create_directories(root / FsPath(path), error);
    if (error) Fail("create", root / FsPath(path), error);
  }
  for (const TMediumFile& file : layout.files) {
    const fs::path target = root / FsPath(file.path);
    if (file.source.empty()) {
      WriteContents(target, file.contents);
    } else if (!fs::copy_file(FsPath(file.source), target, error)) {
      Fail("write", target, error);
    }
    using fs::perms;
    const perms mode = file.executable ? perms(0755) : perms(0644);
    fs::permissions(target, mode, error);  // FAT refuses modes; its mount decides them
  }
}

}  // namespace dubrel
