// How much the Wayland compositor behind Xwayland enlarges X clients by itself.
#pragma once

#include <X11/Xlib.h>

#include <string>

#include "base/types.h"

namespace dubrel {

// The output's own pixels per X pixel on the monitor at monitor (in X pixels): above 1 where
// the compositor gives X clients a screen of its logical pixels and enlarges their windows
// (sway, weston at an output scale of 2); 1 under Xorg, where the compositor hands X clients
// the output's pixels, or where it cannot be asked within a few milliseconds.
double CompositorUpscale(Display* display, const TRect& monitor);

// The same, asked of the compositor listening at socket_path whatever the X server is.
double OutputUpscale(const std::string& socket_path, const TRect& monitor);

}  // namespace dubrel
