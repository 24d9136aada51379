// A configuration file with given bytes in a scratch folder of its own.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "support/scratch_folder.h"

namespace dubrel::testing {

class TScratchIni {
 public:
  explicit TScratchIni(std::string_view bytes)
      : path_(folder_.Write("dubrel.ini", bytes).string()) {}

  const std::string& Path() const { return path_; }
  const std::filesystem::path& Folder() const { return folder_.Path(); }

 private:
  TScratchFolder folder_{"dubrel-ini"};
  std::string path_;
};

}  // namespace dubrel::testing
