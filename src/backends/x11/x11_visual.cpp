// Choosing the windows' visual: alpha only where somebody composites it.
#include "backends/x11/x11_visual.h"

#include <X11/Xlib-xcb.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xcomposite.h>

#include <cstdlib>

namespace dubrel {

namespace {

// Depth 32 with colour in the low 24 bits: the remaining byte is alpha.
Visual* FindAlphaVisual(Display* display, int screen) {
  XVisualInfo info{};
  if (!XMatchVisualInfo(display, screen, 32, TrueColor, &info)) return nullptr;
  if (info.red_mask != 0xFF0000 || info.green_mask != 0xFF00 || info.blue_mask != 0xFF) {
    return nullptr;
  }
  return info.visual;
}

// Naming a window's off-screen pixmap came with Composite 0.2.
bool CanNameWindowPixmaps(Display* display) {
  int event_base = 0, error_base = 0, major = 0, minor = 0;
  return XCompositeQueryExtension(display, &event_base, &error_base) &&
         XCompositeQueryVersion(display, &major, &minor) && major * 100 + minor >= 2;
}

}  // namespace

TCompositingQuery::TCompositingQuery(Display* display, Atom selection)
    : connection_(XGetXCBConnection(display)),
      cookie_(xcb_get_selection_owner(connection_, xcb_atom_t(selection))) {
  xcb_flush(connection_);
}

TCompositingQuery::~TCompositingQuery() {
  if (!read_) xcb_discard_reply(connection_, cookie_.sequence);
}

bool TCompositingQuery::ManagerRuns() {
  if (read_) return owned_;
  read_ = true;
  xcb_generic_error_t* error = nullptr;
  xcb_get_selection_owner_reply_t* reply =
      xcb_get_selection_owner_reply(connection_, cookie_, &error);
  std::free(error);
  owned_ = reply && reply->owner != XCB_NONE;
  std::free(reply);
  return owned_;
}

TWindowVisual::TWindowVisual(Display* display, int screen, bool compositing_manager_runs)
    : visual_(DefaultVisual(display, screen)),
      depth_(DefaultDepth(display, screen)),
      default_colormap_(DefaultColormap(display, screen)) {
  // Without a compositor a 32-bit window shows its colour bytes as they are and the X shape
  // alone cuts it, so the default visual serves and costs less.
  if (!compositing_manager_runs || !CanNameWindowPixmaps(display)) return;
  Visual* alpha = FindAlphaVisual(display, screen);
  if (!alpha) return;
  visual_ = alpha;
  depth_ = 32;
  colormap_ =
      TXColormap(display, XCreateColormap(display, RootWindow(display, screen), alpha, AllocNone));
}

}  // namespace dubrel
