// The properties window managers read from our top-level windows.
#pragma once

#include <X11/Xlib.h>

#include <string>

#include "backends/x11/x11_atoms.h"
#include "base/types.h"

namespace dubrel {

// What every window of the program carries: class (instance_name, "Dubrel"), process id and
// host, the close protocol, input focus wanted, and the window type.
void SetProgramWindowProperties(Display* display, const TAtoms& atoms, Window window,
                                const char* instance_name, Atom window_type);

// WM_NAME (as a string or compound text) and _NET_WM_NAME.
void SetTitleProperties(Display* display, const TAtoms& atoms, Window window,
                        const std::string& utf8_title);

// _NET_WM_NAME alone, which current window managers and task bars read.
void SetNetWmName(Display* display, const TAtoms& atoms, Window window,
                  const std::string& utf8_title);

// WM_NAME alone, for older window managers. A title beyond Latin-1 needs compound text, whose
// converter first loads Xlib's locale tables: the costliest property of a start.
bool TitleIsLatin1(const std::string& utf8_title);
void SetWmName(Display* display, const TAtoms& atoms, Window window, const std::string& utf8_title);

// Where the window manager should place the window and the one size it may have.
void SetPlacementHints(Display* display, Window window, const TRect& bounds);

// Asks for no title bar and no frame (the Motif hint that window managers honour).
void SetBorderlessHint(Display* display, const TAtoms& atoms, Window window, bool borderless);

}  // namespace dubrel
