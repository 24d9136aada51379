// The modal error box: stop icon, wrapped text, one OK button, the caption as its title.
#pragma once

#include <X11/Xlib.h>

#include <string>

#include "backends/atspi/atspi_frame.h"
#include "backends/cairo/error_box_drawing.h"
#include "backends/x11/x11_display.h"
#include "base/types.h"

namespace dubrel {

class TX11Backend;
class TX11Window;

// Assistive tools see it as an alert named by its caption, holding its text and its OK button;
// it has no description of its own, which screen readers would read after the text again.
class TX11ErrorBox : private IAtspiFrame {
 public:
  // Creates and maps the box, transient for and centred on the owner when it is shown.
  TX11ErrorBox(TX11Backend& backend, const std::string& text, const std::string& caption,
               TX11Window* owner);
  ~TX11ErrorBox();
  TX11ErrorBox(const TX11ErrorBox&) = delete;
  TX11ErrorBox& operator=(const TX11ErrorBox&) = delete;

  Window Handle() const { return window_.Get(); }
  bool Closed() const { return closed_; }

  // Paints a window with pending damage when no event is queued; otherwise waits for one
  // event and handles it: the box's own, and all but input for the program's other windows.
  void HandleNextEvent();
  // Until Return, Enter, Space, Escape, OK or the window manager closes the box, or another
  // client destroys it.
  void Run();

 private:
  TAccessibleRole Role() const override { return TAccessibleRole::Alert; }
  std::string Name() override { return caption_; }
  TRect ScreenBounds() override;
  bool Showing() override { return viewable_; }
  std::vector<TAccessibleItem> Items() override;
  bool TakesInput() override { return true; }
  void Click(std::size_t index) override;
  void Focus(std::size_t) override {}

  void HandleOwnEvent(XEvent& event);
  void Paint();

  TX11Backend& backend_;
  Display* display_;
  TRect monitor_;
  TErrorBoxDrawing drawing_;  // the box is as much larger as the backend's windows
  TSize size_;
  TXWindow window_;
  Window focus_before_ = None;
  std::string message_;  // UTF-8, as is the caption
  std::string caption_;
  bool viewable_ = false;
  bool closed_ = false;
  bool ok_pressed_ = false;
};

}  // namespace dubrel
