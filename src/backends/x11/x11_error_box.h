// The modal error box: stop icon, wrapped text, one OK button, the caption as its title.
#pragma once

#include <X11/Xlib.h>

#include <string>

#include "base/types.h"
#include "backends/cairo/error_box_drawing.h"
#include "backends/x11/x11_display.h"

namespace dubrel {

class X11Backend;
class X11Window;

class X11ErrorBox {
 public:
  // Creates and maps the box, transient for and centred on the owner when it is shown.
  X11ErrorBox(X11Backend& backend, const std::string& text, const std::string& caption,
              X11Window* owner);
  ~X11ErrorBox();
  X11ErrorBox(const X11ErrorBox&) = delete;
  X11ErrorBox& operator=(const X11ErrorBox&) = delete;

  Window Handle() const { return window_.Get(); }
  bool Closed() const { return closed_; }

  // Paints a window with pending damage when no event is queued; otherwise waits for one
  // event and handles it: the box's own, and all but input for the program's other windows.
  void HandleNextEvent();
  // Until Return, Enter, Space, Escape, OK or the window manager closes the box.
  void Run();

 private:
  void HandleOwnEvent(XEvent& event);
  void Paint();

  X11Backend& backend_;
  Display* display_;
  TRect monitor_;
  TErrorBoxDrawing drawing_;  // the box is as much larger as the backend's windows
  TSize size_;
  TXWindow window_;
  Window focus_before_ = None;
  bool closed_ = false;
  bool ok_pressed_ = false;
};

}  // namespace dubrel
