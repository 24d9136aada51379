// The launcher's rules for a click on Linux, applied to a file of a medium.
#include "tools/linux_click.h"

#include "base/system.h"

namespace dubrel {

namespace {

constexpr std::uint16_t kElfMachineX86_64 = 62;

// The interpreter of a "#!" line and, for /usr/bin/env, the program it looks up.
struct TInterpreter {
  std::string path;
  std::string looked_up;
};

TInterpreter ReadInterpreter(const std::vector<std::uint8_t>& head) {
  std::string line(head.begin() + 2, head.end());
  line = line.substr(0, line.find('\n'));
  std::vector<std::string> words;
  std::size_t at = 0;
  while (words.size() < 2) {
    at = line.find_first_not_of(" \t\r", at);
    if (at == std::string::npos) break;
    const std::size_t end = line.find_first_of(" \t\r", at);
    words.push_back(line.substr(at, end - at));
    at = end;
  }
  TInterpreter interpreter;
  if (!words.empty()) interpreter.path = words[0];
  if (words.size() > 1 && interpreter.path == "/usr/bin/env") interpreter.looked_up = words[1];
  return interpreter;
}

TLinuxClickOutcome Script(const TMediumEntry& entry, const std::vector<std::uint8_t>& head) {
  const TInterpreter interpreter = ReadInterpreter(head);
  const TLinuxClick runs = entry.executable ? TLinuxClick::Runs : TLinuxClick::RunsInterpreted;
  if (interpreter.path.empty() || interpreter.path.front() != '/') {
    return {TLinuxClick::Fails, "names no interpreter by an absolute path on its \"#!\" line"};
  }
  if (!PathExists(interpreter.path)) {
    return {runs, "names the interpreter " + interpreter.path + ", which this system lacks"};
  }
  if (!interpreter.looked_up.empty() && !FindProgramOnPath(interpreter.looked_up)) {
    return {runs, "has env look up " + interpreter.looked_up + ", which this system's PATH lacks"};
  }
  return {runs, ""};
}

}  // namespace

TLinuxClickOutcome LinuxClick(const TMediumEntry& entry, const std::vector<std::uint8_t>& head) {
  if (entry.folder) return {TLinuxClick::Opens, ""};
  if (head.size() >= 2 && head[0] == '#' && head[1] == '!') return Script(entry, head);
  const bool elf =
      head.size() >= 20 && head[0] == 0x7F && head[1] == 'E' && head[2] == 'L' && head[3] == 'F';
  if (!elf) return {TLinuxClick::Opens, ""};
  const bool ours = head[4] == 2 && head[5] == 1 && (head[18] | head[19] << 8) == kElfMachineX86_64;
  if (!ours) return {TLinuxClick::Fails, "is an ELF program for another kind of machine"};
  return {entry.executable ? TLinuxClick::Runs : TLinuxClick::RunsLoaded, ""};
}

}  // namespace dubrel
