// The primary monitor and pixel density as the X server and its resources tell.
#pragma once

#include <X11/Xlib.h>
#include <xcb/randr.h>

#include <optional>

#include "backends/cairo/pango_text.h"
#include "platform/backend.h"

namespace dubrel {

// The primary monitor from RandR, or the whole screen when RandR gives none. RandR is asked
// when it is first wanted, and the monitors are read again once the server has told of a
// change to the screen's outputs. (Monitors set by hand through RandR 1.5 come with no
// notice; they are seen at the next change that has one.)
class TX11Monitors {
 public:
  // Asks whether the server has RandR, without waiting for the answer.
  explicit TX11Monitors(Display* display);

  const TRect& Primary();
  // True for RandR's notices, which are taken here.
  bool HandleEvent(XEvent& event);

 private:
  void Start();
  TRect Read(xcb_randr_get_monitors_cookie_t request) const;
  TRect WholeScreen() const;

  Display* display_;
  xcb_connection_t* connection_;
  bool started_ = false;
  int event_base_ = -1;        // RandR's first event; -1 without RandR
  bool has_monitors_ = false;  // RandR 1.5
  std::optional<TRect> primary_;
};

// Xft.dpi from a resource manager string, rounded; 96 when absent or not a positive number.
int PixelsPerInchFromResources(const char* resources);

// Xft.hinting, Xft.hintstyle, Xft.antialias and Xft.rgba from a resource manager string,
// read as cairo reads them for its X surfaces; the defaults for what is absent.
TTextRendering TextRenderingFromResources(const char* resources);

}  // namespace dubrel
