// The visual the launcher's windows are made with: the screen's default, or one with an alpha
// channel when a compositing manager will honour it.
#pragma once

#include <X11/Xlib.h>
#include <xcb/xcb.h>

#include "backends/x11/x11_display.h"

namespace dubrel {

class TWindowVisual {
 public:
  TWindowVisual() = default;
  // A 32-bit TrueColor visual with its own colormap when a compositing manager runs and the
  // server names windows' off-screen pixmaps (Composite 0.2), else the default visual and
  // colormap.
  TWindowVisual(Display* display, int screen, bool compositing_manager_runs);

  Visual* XVisual() const { return visual_; }
  int Depth() const { return depth_; }
  Colormap XColormap() const { return colormap_ ? colormap_.Get() : default_colormap_; }
  // Pixels outside the window's outline can be made transparent.
  bool HasAlpha() const { return bool(colormap_); }

 private:
  Visual* visual_ = nullptr;
  int depth_ = 0;
  Colormap default_colormap_ = None;
  TXColormap colormap_;  // only for the visual with alpha
};

// Whether a compositing manager owns the screen's _NET_WM_CM_Sn selection (selection): asked
// when made, read by ManagerRuns(), so that the server answers while other work is done.
class TCompositingQuery {
 public:
  TCompositingQuery(Display* display, Atom selection);
  ~TCompositingQuery();
  TCompositingQuery(const TCompositingQuery&) = delete;
  TCompositingQuery& operator=(const TCompositingQuery&) = delete;

  // Waits only if the answer has not come.
  bool ManagerRuns();

 private:
  xcb_connection_t* connection_;
  xcb_get_selection_owner_cookie_t cookie_;
  bool read_ = false;
  bool owned_ = false;
};

}  // namespace dubrel
