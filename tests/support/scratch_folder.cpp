// Scratch folders for tests and benchmarks.
#include "support/scratch_folder.h"

#include <fstream>
#include <random>
#include <stdexcept>

namespace dubrel::testing {

namespace fs = std::filesystem;

TScratchFolder::TScratchFolder(std::string_view prefix) {
  std::random_device seed;
  std::mt19937_64 random(seed());
  const fs::path temporary = fs::temp_directory_path();
  // create_directory fails on a name that exists, so a folder left by another run, or made
  // at the same moment by a test running in parallel, is never shared.
  for (int attempt = 0; attempt < 100; ++attempt) {
    fs::path candidate = temporary / (std::string(prefix) + "-" + std::to_string(random()));
    if (fs::create_directory(candidate)) {
      path_ = std::move(candidate);
      return;
    }
  }
  throw std::runtime_error("no fresh folder in " + temporary.string());
}

TScratchFolder::~TScratchFolder() {
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

fs::path TScratchFolder::Write(const fs::path& name, std::string_view bytes) const {
  const fs::path file = path_ / name;
  fs::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), std::streamsize(bytes.size()));
  if (!out.flush()) throw std::runtime_error("cannot write " + file.string());
  return file;
}

fs::path TScratchFolder::Write(const fs::path& name, std::span<const std::uint8_t> bytes) const {
  return Write(name, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

}  // namespace dubrel::testing
