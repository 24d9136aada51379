// A setup entry's target per system.
#include "config/setup_target.h"

namespace dubrel {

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
