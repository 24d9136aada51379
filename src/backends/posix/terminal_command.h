// The desktop's terminal emulator, and how each takes a command to run.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace dubrel {

// The command line that runs command (a program's path and its arguments) in a new window
// of the desktop's terminal emulator, each word an argument of its own: the one that
// xdg-terminal-exec stands for, else $TERMINAL (terminal_variable), else Debian's
// x-terminal-emulator, else the first of gnome-terminal, konsole, xfce4-terminal and xterm
// on PATH. Nothing when none is there.
std::optional<std::vector<std::string>> TerminalCommand(const std::vector<std::string>& command,
                                                        const char* terminal_variable);

// The terminals TerminalCommand looks for, in its order, for a message that none is there.
std::string TerminalsSought();

}  // namespace dubrel
