// The visual the launcher's windows are made with: the screen's default, or one with an alpha
// channel when a compositing manager will honour it.
#pragma once

#include <X11/Xlib.h>

#include "backends/x11/x11_display.h"

namespace dubrel {

class TWindowVisual {
 public:
  // A 32-bit TrueColor visual with its own colormap when the screen's _NET_WM_CM_Sn
  // selection has an owner and the server names windows' off-screen pixmaps (Composite 0.2),
  // else the default visual and colormap.
  TWindowVisual(Display* display, int screen);

  Visual* XVisual() const { return visual_; }
  int Depth() const { return depth_; }
  Colormap XColormap() const { return colormap_ ? colormap_.Get() : default_colormap_; }
  // Pixels outside the window's outline can be made transparent.
  bool HasAlpha() const { return bool(colormap_); }

 private:
  Visual* visual_;
  int depth_;
  Colormap default_colormap_;
  TXColormap colormap_;  // only for the visual with alpha
};

// True when a compositing manager owns the screen's _NET_WM_CM_Sn selection.
bool CompositingManagerRuns(Display* display, int screen);

}  // namespace dubrel
