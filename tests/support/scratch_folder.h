// A fresh folder in the system's temporary folder, removed with all it holds.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

namespace dubrel::testing {

class TScratchFolder {
 public:
  // The folder's name starts with prefix and ends in a random part.
  explicit TScratchFolder(std::string_view prefix = "dubrel-test");
  ~TScratchFolder();
  TScratchFolder(const TScratchFolder&) = delete;
  TScratchFolder& operator=(const TScratchFolder&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  std::filesystem::path operator/(const std::filesystem::path& name) const { return path_ / name; }

  // Writes a file at a path relative to the folder, making the folders on the way; the
  // file's whole path.
  std::filesystem::path Write(const std::filesystem::path& name, std::string_view bytes) const;
  std::filesystem::path Write(const std::filesystem::path& name,
                              std::span<const std::uint8_t> bytes) const;

 private:
  std::filesystem::path path_;
};

}  // namespace dubrel::testing
