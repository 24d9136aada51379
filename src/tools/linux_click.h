// What a click on a setup entry does on Linux with a file of a medium: the launcher's own
// plan (actions/program_start), made for the medium's bytes and this system's programs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/medium_view.h"

namespace dubrel {

// The most of a file the plan is made from: the "#!" line, an ELF program's headers.
constexpr std::size_t kClickHeadBytes = 64 * 1024;

enum class TLinuxClick {
  Runs,             // a program with its execute bit
  RunsInterpreted,  // a script without one: through the interpreter its "#!" line names
  RunsLoaded,       // an ELF program without one: through the system's dynamic loader
  Opens,            // a document or folder, opened by its default application
  NotStarted,       // a script or program that no interpreter or loader here can start
};

// head is the file's start, kClickHeadBytes of it or the whole when shorter. Interpreters and
// loaders are looked for on the system the check runs on.
TLinuxClick LinuxClick(const TMediumEntry& entry, const std::vector<std::uint8_t>& head);

}  // namespace dubrel
