// Moving a window with the pointer: by the window manager where it offers that, else by
// following the pointer ourselves under a grab.
#include <X11/Xlib.h>
#include <unistd.h>

#include "backends/x11/x11_backend.h"
#include "backends/x11/x11_window.h"

namespace dubrel {

namespace {

constexpr long kNetWmMoveResizeMove = 8;
constexpr long kNetWmMoveResizeCancel = 11;
constexpr long kSourceApplication = 1;
constexpr useconds_t kPollInterval = 5000;

constexpr long kPointerEvents = ButtonPressMask | ButtonReleaseMask | PointerMotionMask;

// Events that keep windows painted and their geometry known while the move runs; input
// stays queued for afterwards.
Bool IsPaintOrStructureEvent(Display*, XEvent* event, XPointer) {
  switch (event->type) {
    case Expose:
    case ConfigureNotify:
    case MapNotify:
    case UnmapNotify:
    case ReparentNotify: return True;
    default: return False;
  }
}

// During our own move the pointer's events are the move's, everything else is dispatched.
Bool IsMoveLoopEvent(Display* display, XEvent* event, XPointer argument) {
  switch (event->type) {
    case ButtonPress:
    case ButtonRelease:
    case MotionNotify:
    case EnterNotify:
    case LeaveNotify: return True;
    default: return IsPaintOrStructureEvent(display, event, argument);
  }
}

// Lets the pointer go however the move loop ends: a paint handler may throw.
class TPointerGrab {
 public:
  explicit TPointerGrab(Display* display) : display_(display) {}
  ~TPointerGrab() {
    XUngrabPointer(display_, CurrentTime);
    XFlush(display_);
  }
  TPointerGrab(const TPointerGrab&) = delete;
  TPointerGrab& operator=(const TPointerGrab&) = delete;

 private:
  Display* display_;
};

}  // namespace

void TX11Window::MoveWithPointer(TMouseButton which) {
  const unsigned button = which == TMouseButton::Left     ? Button1
                          : which == TMouseButton::Middle ? Button2
                                                          : Button3;
  // Our own grab (the press's implicit one or a capture) would keep the pointer from
  // whoever moves the window.
  XUngrabPointer(display_, CurrentTime);
  if (backend_.WindowManagerSupports(backend_.Atoms().net_wm_moveresize)) {
    MoveByWindowManager(button);
  } else {
    MoveByOwnLoop(button);
  }
}

bool TX11Window::ButtonHeld(unsigned button) const {
  Window root = None, child = None;
  int root_x = 0, root_y = 0, x = 0, y = 0;
  unsigned mask = 0;
  XQueryPointer(display_, window_.Get(), &root, &child, &root_x, &root_y, &x, &y, &mask);
  return mask & (Button1Mask << (button - Button1));
}

void TX11Window::MoveByWindowManager(unsigned button) {
  // Asked to move with no button down, a window manager would follow the pointer until
  // the next click.
  if (!ButtonHeld(button)) return;
  SendMoveResize(kNetWmMoveResizeMove, button);
  // The window manager holds the pointer now, so no release reaches us: watch the button.
  while (ButtonHeld(button)) {
    XEvent event;
    while (XCheckIfEvent(display_, &event, IsPaintOrStructureEvent, nullptr)) {
      backend_.Dispatch(event);
    }
    while (backend_.PaintQueued()) backend_.PaintNext();
    XFlush(display_);
    usleep(kPollInterval);
  }
  // A button released before the window manager took the pointer would leave it moving the
  // window until the next click. After a move it ended itself, the cancel finds none: the
  // release reached it before this message.
  SendMoveResize(kNetWmMoveResizeCancel, button);
  ReadPosition();
}

void TX11Window::SendMoveResize(long action, unsigned button) {
  XEvent message{};
  message.xclient.type = ClientMessage;
  message.xclient.window = window_.Get();
  message.xclient.message_type = backend_.Atoms().net_wm_moveresize;
  message.xclient.format = 32;
  message.xclient.data.l[0] = press_root_x_;
  message.xclient.data.l[1] = press_root_y_;
  message.xclient.data.l[2] = action;
  message.xclient.data.l[3] = long(button);
  message.xclient.data.l[4] = kSourceApplication;
  XSendEvent(display_, backend_.Root(), False, SubstructureRedirectMask | SubstructureNotifyMask,
             &message);
  XFlush(display_);
}

void TX11Window::MoveByOwnLoop(unsigned button) {
  if (!ButtonHeld(button)) return;
  if (XGrabPointer(display_, window_.Get(), False, kPointerEvents, GrabModeAsync, GrabModeAsync,
                   None, None, CurrentTime) != GrabSuccess) {
    return;
  }
  const TPointerGrab grab(display_);
  const int start_left = bounds_.left;
  const int start_top = bounds_.top;
  for (;;) {
    XEvent event;
    if (!XCheckIfEvent(display_, &event, IsMoveLoopEvent, nullptr)) {
      while (backend_.PaintQueued()) backend_.PaintNext();
      XIfEvent(display_, &event, IsMoveLoopEvent, nullptr);
    }
    if (event.type == ButtonRelease && event.xbutton.button == button) break;
    if (event.type == MotionNotify) {
      while (XEventsQueued(display_, QueuedAfterReading) > 0) {
        XEvent next;
        XPeekEvent(display_, &next);
        if (next.type != MotionNotify) break;
        XNextEvent(display_, &event);
      }
      bounds_ = dubrel::Bounds(start_left + event.xmotion.x_root - press_root_x_,
                               start_top + event.xmotion.y_root - press_root_y_, bounds_.Width(),
                               bounds_.Height());
      MoveResize(bounds_);
    } else if (IsPaintOrStructureEvent(display_, &event, nullptr)) {
      backend_.Dispatch(event);
      // Unmapped, the window lost the grab and will hear of no release.
      if (event.type == UnmapNotify && event.xunmap.window == window_.Get()) break;
    }
  }
}

}  // namespace dubrel
