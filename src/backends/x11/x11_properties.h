// Reading and writing the window properties window managers look at.
#pragma once

#include <X11/Xlib.h>

#include <optional>
#include <string>
#include <vector>

namespace dubrel {

// 32-bit items travel through Xlib as longs, whatever the size of a long.
void SetLongsProperty(Display* display, Window window, Atom property, Atom type,
                      const std::vector<long>& values);
void SetUtf8Property(Display* display, Window window, Atom property, Atom utf8_string,
                     const std::string& text);

// The 32-bit items of the property if it has the type, else none.
// A text property of the root window, by an atom name that may not exist yet (then nothing
// has set it either); nothing when unset.
std::optional<std::string> ReadRootString(Display* display, const char* name);

std::vector<long> ReadLongsProperty(Display* display, Window window, Atom property, Atom type);

// Every property of one window set the same on another.
void CopyProperties(Display* display, Window from, Window to);

}  // namespace dubrel
