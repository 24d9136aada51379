// The primary monitor, colour depth and pixel density as the X server and its resources tell.
#pragma once

#include <X11/Xlib.h>

#include "backends/cairo/pango_text.h"
#include "platform/backend.h"

namespace dubrel {

TScreenInfo ReadScreenInfo(Display* display);

// Xft.dpi from a resource manager string, rounded; 96 when absent or not a positive number.
int PixelsPerInchFromResources(const char* resources);

// Xft.hinting, Xft.hintstyle, Xft.antialias and Xft.rgba from a resource manager string,
// read as cairo reads them for its X surfaces; the defaults for what is absent.
TTextRendering TextRenderingFromResources(const char* resources);

}  // namespace dubrel
