// Choosing the windows' visual: alpha only where somebody composites it.
#include "backends/x11/x11_visual.h"

#include <X11/Xutil.h>
#include <X11/extensions/Xcomposite.h>

#include <string>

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

bool CompositingManagerRuns(Display* display, int screen) {
  const std::string name = "_NET_WM_CM_S" + std::to_string(screen);
  const Atom selection = XInternAtom(display, name.c_str(), False);
  return XGetSelectionOwner(display, selection) != None;
}

TWindowVisual::TWindowVisual(Display* display, int screen)
    : visual_(DefaultVisual(display, screen)),
      depth_(DefaultDepth(display, screen)),
      default_colormap_(DefaultColormap(display, screen)) {
  // Without a compositor a 32-bit window shows its colour bytes as they are and the X shape
  // alone cuts it, so the default visual serves and costs less.
  if (!CompositingManagerRuns(display, screen) || !CanNameWindowPixmaps(display)) return;
  Visual* alpha = FindAlphaVisual(display, screen);
  if (!alpha) return;
  visual_ = alpha;
  depth_ = 32;
  colormap_ =
      TXColormap(display, XCreateColormap(display, RootWindow(display, screen), alpha, AllocNone));
}

}  // namespace dubrel
