// The error box window and its own modal loop; its look is the cairo backend's.
#include "backends/x11/x11_error_box.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <cairo/cairo-xlib.h>

#include <algorithm>

#include "backends/cairo/cairo_handles.h"
#include "backends/cairo/error_box_drawing.h"
#include "backends/x11/x11_backend.h"
#include "backends/x11/x11_errors.h"
#include "backends/x11/x11_properties.h"
#include "backends/x11/x11_window.h"
#include "backends/x11/x11_window_hints.h"
#include "base/text_encoding.h"

namespace dubrel {

namespace {

// Builds the box's window, then runs the backend's event queue on its behalf until something
// dismisses it. The constructor places, creates and maps the window and tells the backend that a
// modal box is up; the destructor takes that back and returns the keyboard focus. Between them
// HandleNextEvent takes one event at a time, keeps the box's own, drops input meant for other
// windows and dispatches the rest. A key, the OK button, a close request and an assistive tool's
// click all merely set closed_, which Run tests between events.
constexpr long kEventMask = ExposureMask | KeyPressMask | KeyReleaseMask | ButtonPressMask |
                            ButtonReleaseMask | StructureNotifyMask;

// Input that would reach other windows of the program while the box is up.
bool IsInputEvent(const XEvent& event) {
  switch (event.type) {
    case KeyPress:
    case KeyRelease:
    case ButtonPress:
    case ButtonRelease:
    case MotionNotify:
    case EnterNotify:
    // Window managers send close requests as client messages, so these are held back from other
    // windows too.
    case ClientMessage: return true;
    default: return false;
  }
}

// When high is below low, low wins: a box 900 wide on a monitor 800 wide has low 0 and high -100,
// and gets 0, keeping its left edge on the screen.
int Clamp(int value, int low, int high) { return std::max(low, std::min(value, high)); }

}  // namespace

// Members initialise in the order the class declares them: drawing_ needs monitor_, and size_
// needs drawing_, so their declarations must keep that order.
TX11ErrorBox::TX11ErrorBox(TX11Backend& backend, const std::string& text,
                           const std::string& caption, TX11Window* owner)
    : backend_(backend),
      display_(backend.XDisplay()),
      monitor_(backend.PrimaryMonitor()),
      drawing_(ToUtf8(text), backend.Scale().Factor(), monitor_.Height()),
      size_(drawing_.Size()),
      message_(ToUtf8(text)),
      caption_(ToUtf8(caption)) {
  const TRect& monitor = monitor_;
  const bool owner_shown = owner && owner->Viewable();
  const TRect around = owner_shown ? owner->DeviceBounds() : monitor;
  TRect bounds =
      Bounds(around.left + (around.Width() - size_.width) / 2,
             around.top + (around.Height() - size_.height) / 2, size_.width, size_.height);
  // An owner near an edge must not push the box off the monitor: on one from 0 to 1920, a box 400
  // wide centred at left 1700 moves back to 1520.
  bounds = Bounds(Clamp(bounds.left, monitor.left, monitor.right - size_.width),
                  Clamp(bounds.top, monitor.top, monitor.bottom - size_.height), size_.width,
                  size_.height);

  const int screen = backend_.ScreenNumber();
  XSetWindowAttributes attributes{};
  // With no background the server clears nothing on exposure, so no plain colour flashes up before
  // Paint draws.
  attributes.background_pixmap = None;
  attributes.border_pixel = 0;
  attributes.event_mask = kEventMask;
  attributes.colormap = DefaultColormap(display_, screen);
  window_ = TXWindow(
      display_,
      XCreateWindow(display_, backend_.Root(), bounds.left, bounds.top, unsigned(size_.width),
                    unsigned(size_.height), 0, DefaultDepth(display_, screen), InputOutput,
                    DefaultVisual(display_, screen),
                    CWBackPixmap | CWBorderPixel | CWEventMask | CWColormap, &attributes));
  const TAtoms& atoms = backend_.Atoms();
  SetProgramWindowProperties(display_, atoms, window_.Get(), "dubrel-error",
                             atoms.net_wm_window_type_dialog);
  SetTitleProperties(display_, atoms, window_.Get(), ToUtf8(caption));
  SetPlacementHints(display_, window_.Get(), bounds);
  // Set before mapping: a window manager reads the initial state when the window is mapped, and
  // later changes have to be requested by message.
  SetLongsProperty(display_, window_.Get(), atoms.net_wm_state, XA_ATOM,
                   {long(atoms.net_wm_state_modal)});
  if (!backend_.ProgramIcon().empty()) {
    SetLongsProperty(display_, window_.Get(), atoms.net_wm_icon, XA_CARDINAL,
                     backend_.ProgramIcon());
  }
  if (owner_shown) XSetTransientForHint(display_, window_.Get(), owner->Handle());

  int revert_to = 0;
  // Asked before the box is mapped, since mapping may already move the focus; the destructor gives
  // it back.
  XGetInputFocus(display_, &focus_before_, &revert_to);
  // A capture left behind by the failing click would keep the pointer from the box.
  XUngrabPointer(display_, CurrentTime);
  XMapRaised(display_, window_.Get());
  XFlush(display_);
  backend_.SetModalBoxUp(true);
  backend_.PublishAccessible(*this);
}

TX11ErrorBox::~TX11ErrorBox() {
  backend_.SetModalBoxUp(false);  // first: the window beneath is active again when told of it
  backend_.WithdrawAccessible(*this);
  // Destroyed here, because the member's own destructor would run only after the focus had been
  // given back. If another client destroyed the window, the handle is already empty and nothing is
  // freed.
  window_.Reset();
  if (focus_before_ != None && focus_before_ != PointerRoot) {
    TXErrorTrap trap(display_);  // the window that had the focus may be gone
    XSetInputFocus(display_, focus_before_, RevertToPointerRoot, CurrentTime);
  }
  XFlush(display_);
}

void TX11ErrorBox::Run() {
  while (!closed_) HandleNextEvent();
}

void TX11ErrorBox::HandleNextEvent() {
  // Painting waits until the queue is empty, so waiting events are handled before any drawing.
  if (backend_.PaintQueued() && XPending(display_) == 0) {
    backend_.PaintNext();
    return;
  }
  // With no event to read, XNextEvent would block; returning lets Run test closed_ again, which
  // Click may have set.
  if (!backend_.WaitForEvent()) return;
  XEvent event;
  XNextEvent(display_, &event);
  if (event.xany.window == window_.Get()) {
    HandleOwnEvent(event);
  } else if (!IsInputEvent(event)) {
    backend_.Dispatch(event);
  }
}

void TX11ErrorBox::HandleOwnEvent(XEvent& event) {
  switch (event.type) {
    case Expose:
      // Paint redraws the whole box, so only the last of a series counts: exposures with counts 2,
      // 1 and 0 cause one paint.
      if (event.xexpose.count == 0) Paint();
      break;
    case UnmapNotify: viewable_ = false; break;
    case DestroyNotify:
      // Another client destroyed it: the box is gone from the screen, so it is dismissed.
      if (event.xdestroywindow.window != window_.Get()) break;
      window_.Forget();
      viewable_ = false;
      closed_ = true;
      break;
    case MapNotify: {
      viewable_ = true;
      backend_.AccessibleShown(*this);
      // Without a window manager nobody else gives the box the keyboard.
      TXErrorTrap trap(display_);
      // The server refuses focus to a window that is not viewable, hence the wait for MapNotify;
      // the trap takes the error if the box is unmapped again meanwhile.
      XSetInputFocus(display_, window_.Get(), RevertToPointerRoot, CurrentTime);
      break;
    }
    case KeyRelease: backend_.KeyTakenByTool(event.xkey); break;
    case KeyPress: {
      // A key that the tool has taken must not close the box as well.
      if (backend_.KeyTakenByTool(event.xkey)) break;
      // Index 0 is the symbol without modifiers, so Shift or Caps Lock makes no difference.
      const KeySym key = XLookupKeysym(&event.xkey, 0);
      if (key == XK_Return || key == XK_KP_Enter || key == XK_space || key == XK_Escape) {
        closed_ = true;
      }
      break;
    }
    case ButtonPress:
      if (event.xbutton.button == Button1 &&
          drawing_.OkButton().Contains({event.xbutton.x, event.xbutton.y})) {
        ok_pressed_ = true;
        Paint();
      }
      break;
    case ButtonRelease:
      // The press grabs the pointer, so the release arrives here even from outside the box.
      // Letting go away from OK cancels the press and redraws the button as released.
      if (event.xbutton.button == Button1 && ok_pressed_) {
        ok_pressed_ = false;
        if (drawing_.OkButton().Contains({event.xbutton.x, event.xbutton.y})) {
          closed_ = true;
        } else {
          Paint();
        }
      }
      break;
    case ClientMessage:
      if (event.xclient.message_type == backend_.Atoms().wm_protocols &&
          Atom(event.xclient.data.l[0]) == backend_.Atoms().wm_delete_window) {
        closed_ = true;
      }
      break;
  }
}

// Draws the whole box with the button as ok_pressed_ has it; the flush hands over whatever cairo
// still holds back.
void TX11ErrorBox::Paint() {
  const int screen = backend_.ScreenNumber();
  TCairoPtr<cairo_surface_t> surface(cairo_xlib_surface_create(
      display_, window_.Get(), DefaultVisual(display_, screen), size_.width, size_.height));
  TCairoPtr<cairo_t> cr(cairo_create(surface.get()));
  drawing_.Paint(cr.get(), ok_pressed_);
  cairo_surface_flush(surface.get());
  backend_.StartAccessibility();  // a box shown before the launcher's window is read out too
}

// Asks the server where the window is now, as the window manager may have placed or moved it
// elsewhere than the constructor asked.
TRect TX11ErrorBox::ScreenBounds() {
  int x = 0, y = 0;
  Window child = None;
  TXErrorTrap trap(display_);
  XTranslateCoordinates(display_, window_.Get(), backend_.Root(), 0, 0, &x, &y, &child);
  return Bounds(x, y, size_.width, size_.height);
}

std::vector<TAccessibleItem> TX11ErrorBox::Items() {
  const TRect box = ScreenBounds();
  // Drawing areas are relative to the box: with the box at (300, 200), an area at (150, 90) is
  // reported at (450, 290).
  auto on_screen = [&box](const TRect& area) {
    return Bounds(box.left + area.left, box.top + area.top, area.Width(), area.Height());
  };
  const unsigned shown = asEnabled | (viewable_ ? asVisible | asShowing : 0u);
  TAccessibleItem text{TAccessibleRole::Label,         message_, "", shown,
                       on_screen(drawing_.TextArea()), false};
  // Return and Space press OK wherever the keyboard is: it is the focus.
  TAccessibleItem ok{TAccessibleRole::PushButton,    "OK", "", shown | asFocusable | asFocused,
                     on_screen(drawing_.OkButton()), true};
  // Click relies on this order: the text is 0 and OK is 1.
  return {text, ok};
}

void TX11ErrorBox::Click(std::size_t index) {
  if (index == 1) closed_ = true;
}

}  // namespace dubrel
