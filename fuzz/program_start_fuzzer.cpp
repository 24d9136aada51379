// libFuzzer target for how a click starts a program that its medium cannot execute: arbitrary
// bytes as the clicked file, read as a "#!" script or an ELF program.
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

#include "actions/program_start.h"
#include "support/scratch_folder.h"

namespace {

std::string g_path;

// The real file system's word on interpreters and loaders; the clicked file is the medium's.
std::optional<dubrel::TFileFacts> FactsOf(const std::string& path) {
  struct stat status;
  if (stat(path.c_str(), &status) != 0) return std::nullopt;
  const bool regular = S_ISREG(status.st_mode);
  return dubrel::TFileFacts{regular, regular && access(path.c_str(), X_OK) == 0, false,
                            std::uint64_t(status.st_dev) + 1};
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Removed at exit with the folder.
  static const dubrel::testing::TScratchFolder folder("dubrel-start-fuzz");
  g_path = (folder / "setup").string();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::ofstream(g_path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), std::streamsize(size));
  for (bool no_exec_mount : {false, true}) {
    dubrel::PlanStart(g_path, {true, false, no_exec_mount, 0}, FactsOf);
  }
  return 0;
}
