// The setup entries' sections, and which target each opens on each system: one menu serves a
// medium for both.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/system.h"
#include "config/ini_file.h"

namespace dubrel {

// "SETUP1", "SETUP2" ...
std::string SetupSection(int number);

// The setup sections that are read, in order: from SETUP1 up to the first number missing.
std::vector<std::string> SetupSections(const std::function<bool(const std::string&)>& exists);
std::vector<std::string> SetupSections(const TIniFile& ini);

// The key that names an entry's target on that system alone: "EXE-LINUX", "EXE-WINDOWS".
const char* SystemTargetKey(TSystem system);

// The key the entry's target on the system comes from: the system's own key when the section
// has it, else "EXE".
std::string SetupTargetKey(const TIniFile& ini, const std::string& section, TSystem system);

// The entry's target on the system, or nothing when the system's own key is there and empty:
// the entry is not shown on that system.
std::optional<std::string> SetupTarget(const TIniFile& ini, const std::string& section,
                                       TSystem system);

}  // namespace dubrel
