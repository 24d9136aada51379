// The setup sections, and each setup entry's target per system.
#include "config/setup_target.h"

#include <utility>

namespace dubrel {

std::string SetupSection(int number) { return "SETUP" + std::to_string(number); }

std::vector<std::string> SetupSections(const std::function<bool(const std::string&)>& exists) {
  std::vector<std::string> sections;
  for (int n = 1;; ++n) {
    std::string section = SetupSection(n);
    if (!exists(section)) return sections;
    sections.push_back(std::move(section));
  }
}

std::vector<std::string> SetupSections(const TIniFile& ini) {
  return SetupSections([&](const std::string& section) { return ini.SectionExists(section); });
}

const char* SystemTargetKey(TSystem system) {
  return system == TSystem::Linux ? "EXE-LINUX" : "EXE-WINDOWS";
}

std::string SetupTargetKey(const TIniFile& ini, const std::string& section, TSystem system) {
  const char* own = SystemTargetKey(system);
  return ini.KeyExists(section, own) ? own : "EXE";
}

std::optional<std::string> SetupTarget(const TIniFile& ini, const std::string& section,
                                       TSystem system) {
  const std::string key = SetupTargetKey(ini, section, system);
  std::string target = ini.ReadString(section, key, "");
  // An empty EXE stays a target whose click fails, as it always did; an empty system key is
  // how a menu leaves the entry out on that system.
  if (target.empty() && key != "EXE") return std::nullopt;
  return target;
}

}  // namespace dubrel
