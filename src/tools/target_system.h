// Which system a setup target is a program of, for menus that serve both.
#pragma once

#include <optional>
#include <string>

#include "base/system.h"

namespace dubrel {

// The one system that starts the target as a program, or nothing for documents, folders,
// addresses and what both can start. Told by the name's extension (".exe", ".sh", ...), or,
// for a name without one, by the file's first bytes (a Windows or an ELF executable, "#!").
std::optional<TSystem> ProgramSystem(const std::string& target);

// What a Linux click opens instead of starting, for a target that is no program there: "an
// address", "a folder", "a Windows program" or "a document", by its first bytes as the
// kernel tells them. Nothing for a program, for a name that is only
// found on PATH and for a target that is missing.
std::optional<std::string> LinuxNonProgram(const std::string& target);

// The system's name as messages write it.
const char* SystemName(TSystem system);

}  // namespace dubrel
