// Stands in for a compositing manager on the X server named by DISPLAY until it is killed:
// owns the screen's _NET_WM_CM_S0 selection and has the server composite every top-level
// window automatically, so that programs take their compositor paths and the screen still
// shows their windows for the start-up timer to read.
#include <X11/Xlib.h>
#include <X11/extensions/Xcomposite.h>
#include <unistd.h>

#include <cstdio>

int main() {
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "compositing_standin: no X display\n");
    return 1;
  }
  const Window root = DefaultRootWindow(display);
  const Window owner = XCreateSimpleWindow(display, root, 0, 0, 1, 1, 0, 0, 0);
  XSetSelectionOwner(display, XInternAtom(display, "_NET_WM_CM_S0", False), owner, CurrentTime);
  XCompositeRedirectSubwindows(display, root, CompositeRedirectAutomatic);
  XSync(display, False);
  std::puts("ready");
  std::fflush(stdout);
  pause();
  return 0;
}
