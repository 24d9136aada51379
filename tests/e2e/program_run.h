// One run of a command-line program, its output kept: the medium maker, xorriso, osirrox;
// and the reading of the files such runs leave.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace dubrel::e2e {

struct ProgramRun {
  int status = -1;  // the exit status, or -1 when it did not exit by itself
  std::string out;
  std::string err;
};

// A file's bytes, or nothing when it cannot be read.
std::string Slurp(const std::filesystem::path& path);

// Runs argv[0] (looked up on PATH when it has no "/") in folder, with extra_env added to the
// environment, the display unset and no standard input.
ProgramRun RunProgram(const std::vector<std::string>& argv, const std::filesystem::path& folder,
                      const std::vector<std::string>& extra_env = {});

}  // namespace dubrel::e2e
