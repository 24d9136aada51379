// Reading and writing the window properties window managers look at.
#pragma once

#include <X11/Xlib.h>

#include <string>
#include <vector>

namespace dubrel {

// 32-bit items travel through Xlib as longs, whatever the size of a long.
void SetLongsProperty(Display* display, Window window, Atom property, Atom type,
                      const std::vector<long>& values);
void SetUtf8Property(Display* display, Window window, Atom property, Atom utf8_string,
                     const std::string& text);

// The 32-bit items of the property if it has the type, else none.
std::vector<long> ReadLongsProperty(Display* display, Window window, Atom property, Atom type);

}  // namespace dubrel
