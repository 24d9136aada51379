// Text for a terminal: what a menu holds must never reach it as a command.
#pragma once

#include <string>
#include <string_view>

namespace dubrel {

// The program's narrow text as UTF-8 with every control character (C0, DEL, C1) and every
// byte that begins no UTF-8 character written as a visible escape, "\x1b". A terminal reads
// escape sequences out of its output: a menu's text could set the clipboard or the window
// title, or clear the screen.
std::string TerminalText(std::string_view text);

}  // namespace dubrel
