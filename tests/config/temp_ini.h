// A configuration file with given bytes in a fresh temporary folder, removed afterwards.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>

namespace dubrel::testing {

// Writes the given bytes to dubrel.ini in a new temporary folder and deletes the folder with all
// its content on destruction, so the paths it hands out are good only while it lives.
class TempIni {
 public:
  explicit TempIni(std::string_view bytes) {
    std::string pattern = (std::filesystem::temp_directory_path() / "dubrel-ini-XXXXXX").string();
    // mkdtemp fills in the six X's in place, so pattern names the real folder only afterwards.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    folder_ = pattern;
    path_ = (folder_ / "dubrel.ini").string();
    std::ofstream(path_, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
  }
  TempIni(const TempIni&) = delete;
  TempIni& operator=(const TempIni&) = delete;
  ~TempIni() { std::filesystem::remove_all(folder_); }

  const std::string& Path() const { return path_; }
  const std::filesystem::path& Folder() const { return folder_; }

 private:
  std::filesystem::path folder_;
  std::string path_;
};

}  // namespace dubrel::testing
