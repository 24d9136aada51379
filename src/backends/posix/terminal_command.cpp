// Finding a terminal emulator and handing it a command as an argument vector.
#include "backends/posix/terminal_command.h"

#include <unistd.h>

#include <span>

#include "base/system.h"

namespace dubrel {

namespace {

// What comes between the terminal and the command: each terminal's own option that takes
// the rest of its arguments as the command and its arguments.
struct TTerminalKind {
  const char* name;
  const char* command_option;  // empty: the command follows at once
};
constexpr TTerminalKind kKinds[] = {
    {"xdg-terminal-exec", ""}, {"x-terminal-emulator", "-e"}, {"gnome-terminal", "--"},
    {"konsole", "-e"},         {"xfce4-terminal", "-x"},      {"xterm", "-e"},
};

std::string BaseName(const std::string& path) { return path.substr(path.rfind('/') + 1); }

// A name from PATH, or a path that this user can execute.
std::optional<std::string> Program(const std::string& name) {
  if (name.find('/') == std::string::npos) return FindProgramOnPath(name);
  if (access(name.c_str(), X_OK) == 0) return name;
  return std::nullopt;
}

std::vector<std::string> Wrapped(const std::string& terminal, const char* option,
                                 const std::vector<std::string>& command) {
  std::vector<std::string> words = {terminal};
  if (*option) words.push_back(option);
  words.insert(words.end(), command.begin(), command.end());
  return words;
}

}  // namespace

std::optional<std::vector<std::string>> TerminalCommand(const std::vector<std::string>& command,
                                                        const char* terminal_variable) {
  if (std::optional<std::string> found = FindProgramOnPath(kKinds[0].name)) {
    return Wrapped(*found, kKinds[0].command_option, command);
  }
  if (terminal_variable && *terminal_variable) {
    if (std::optional<std::string> found = Program(terminal_variable)) {
      // A terminal that is none of the known ones is taken to read "-e", as most do.
      const char* option = "-e";
      for (const TTerminalKind& kind : kKinds) {
        if (BaseName(*found) == kind.name) option = kind.command_option;
      }
      return Wrapped(*found, option, command);
    }
  }
  for (const TTerminalKind& kind : std::span(kKinds).subspan(1)) {
    if (std::optional<std::string> found = FindProgramOnPath(kind.name)) {
      return Wrapped(*found, kind.command_option, command);
    }
  }
  return std::nullopt;
}

std::string TerminalsSought() {
  std::string names = std::string(kKinds[0].name) + ", $TERMINAL";
  for (const TTerminalKind& kind : std::span(kKinds).subspan(1)) {
    names += ", ";
    names += kind.name;
  }
  return names;
}

}  // namespace dubrel
