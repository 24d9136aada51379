// How a click starts a program that cannot be executed where it lies: a script without an
// execute bit, or a program on a medium that has none (FAT, plain ISO 9660, noexec mounts).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace dubrel {

// What the system says of a file.
struct TFileFacts {
  bool regular = false;
  bool executable = false;     // this user may execute it where it lies: mode and mount allow it
  bool no_exec_mount = false;  // its file system forbids mapping programs from it
  std::uint64_t device = 0;    // the file system it lies on
};
using TFactsOf = std::function<std::optional<TFileFacts>(const std::string& path)>;

struct TStartPlan {
  std::vector<std::string> argv;  // argv[0] is the program's path; empty when refused
  std::string refusal;            // why it cannot start at all
};

// For a regular file that cannot be executed where it lies (target): a script through the
// interpreter its "#!" line names, or an ELF program through the dynamic loader it names,
// either only when that lies on another file system and can be executed; an ELF program on
// a noexec mount is refused with a reason. Nothing for any other file, which opens as a
// document. "/usr/bin/env NAME" takes NAME from PATH. The file is read through the system
// seam; path is the file as the program is to be given it.
std::optional<TStartPlan> PlanStart(const std::string& path, const TFileFacts& target,
                                    const TFactsOf& facts_of);

}  // namespace dubrel
