// The primary monitor, colour depth and pixel density as the X server and its resources tell.
#pragma once

#include <X11/Xlib.h>

#include "platform/backend.h"

namespace dubrel {

TScreenInfo ReadScreenInfo(Display* display);

// Xft.dpi from a resource manager string, rounded; 96 when absent or not a positive number.
int PixelsPerInchFromResources(const char* resources);

}  // namespace dubrel
