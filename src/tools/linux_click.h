// What a click on a setup entry does on Linux with a file of the medium, told from its first
// bytes and whether the mount gives it an execute bit.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/medium_view.h"

namespace dubrel {

enum class TLinuxClick {
  Runs,             // a program with its execute bit
  RunsInterpreted,  // a script without one: through the interpreter its "#!" line names
  RunsLoaded,       // an ELF program without one: through the system's dynamic loader
  Opens,            // a document or folder, opened by its default application
  Fails,
};

struct TLinuxClickOutcome {
  TLinuxClick click = TLinuxClick::Opens;
  // Why it fails, or what it leans on that this system lacks, to follow the file's name:
  // "is an ELF program for another kind of machine".
  std::string reason;
};

// The bytes are the file's first ones, at least its "#!" line or ELF header.
TLinuxClickOutcome LinuxClick(const TMediumEntry& entry, const std::vector<std::uint8_t>& head);

}  // namespace dubrel
