// The seam between the core and a window system: windows, the message loop, the screen,
// text measuring, the error box and the shell. One factory per backend creates it.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/image.h"
#include "base/outline.h"
#include "base/types.h"
#include "platform/accessibility.h"
#include "platform/canvas.h"

namespace dubrel {

enum class TMouseButton { Left, Right, Middle };

enum TShiftFlag : unsigned {
  ssShift = 1,
  ssAlt = 2,
  ssCtrl = 4,
  ssLeft = 8,
  ssRight = 16,
  ssMiddle = 32,
  ssDouble = 64,  // the second press of a double click
};
using TShiftState = unsigned;

enum class TCursor { Arrow, Hand };

// The keys the core acts on, by what they mean rather than by any window system's codes: X
// key symbols map onto them as Windows' virtual keys of WM_KEYDOWN and, with Alt held,
// WM_SYSKEYDOWN do.
enum class TKey { Other, Tab, Enter, Space, Escape, Up, Down, Left, Right, Home, End };

struct TKeyEvent {
  TKey key = TKey::Other;
  TShiftState shift = 0;  // ssShift, ssAlt and ssCtrl as held at the press
  // What the key types with no modifier held, letters in lower case; 0 for none. Alt and a
  // letter pick an entry by its mnemonic.
  char32_t character = 0;
  friend bool operator==(const TKeyEvent&, const TKeyEvent&) = default;
};

// What a window reports to the core. Coordinates are client pixels.
class IWindowEvents {
 public:
  virtual ~IWindowEvents() = default;
  virtual void Paint(TCanvas& canvas, const TRect& area) = 0;
  virtual void MouseDown(TMouseButton button, TShiftState shift, TPoint at) = 0;
  virtual void MouseMove(TShiftState shift, TPoint at) = 0;
  virtual void MouseUp(TMouseButton button, TShiftState shift, TPoint at) = 0;
  // The pointer left the window's visible pixels.
  virtual void MouseLeave() = 0;
  // A key went down (or repeats) while the window had the keyboard.
  virtual void KeyDown(const TKeyEvent& key) = 0;
  // The window manager asked the window to close.
  virtual void CloseRequested() = 0;
  // The window went to a screen that lays text out at another size (another dpi): what was
  // measured is measured again. A window whose screen never changes never says so.
  virtual void TextMetricsChanged() {}
};

// A top-level window. It is created hidden and never has a frame of its own drawn by us.
class IWindow {
 public:
  virtual ~IWindow() = default;

  virtual void SetTitle(const std::string& title) = 0;
  // Outer bounds in screen pixels; a borderless window's client area is all of it.
  virtual void SetBounds(const TRect& bounds) = 0;
  virtual TRect Bounds() const = 0;
  virtual void SetBorderless(bool borderless) = 0;
  virtual void Show() = 0;
  virtual void Hide() = 0;
  virtual bool Visible() const = 0;

  // Cuts the window to the outline, drawing and input alike; nullptr removes any cut.
  virtual void SetShape(const TOutline* outline) = 0;

  virtual void Invalidate(const TRect& area) = 0;
  virtual void SetCursor(TCursor cursor) = 0;
  // While captured, every pointer event goes to this window, wherever the pointer is.
  virtual void SetCapture(bool captured) = 0;
  // Moves the window with the pointer until the button that is down is released.
  virtual void MoveWithPointer(TMouseButton button) = 0;
  // Every size of the program's icon, for the task bar and task switcher.
  virtual void SetIcon(const std::vector<const TImageData*>& images) = 0;

  // Publishes the window's content to assistive tools, or withdraws it for nullptr. A backend
  // with no accessibility support of its own keeps these as they are.
  virtual void SetAccessibleContent(IAccessibleContent* /*content*/) {}
  virtual void AccessibleChanged(TAccessibleChange /*change*/) {}
};

struct TScreenInfo {
  TRect primary_monitor;  // screen pixels
  int depth = 24;         // bits per pixel of the default visual
  int pixels_per_inch = 96;
};

// The verb of a click that starts a program inside the desktop's terminal emulator, where
// the system has programs that need one given; anything else it opens as "open" does.
constexpr const char* kTerminalVerb = "terminal";

class IShell {
 public:
  virtual ~IShell() = default;
  // Carries out the verb on the file. Returns nothing on success, or the system's text for
  // the refusal (which may be empty). A silent request shows nothing of the shell's own on
  // failure and, unlike a click's, never looks a bare name up on PATH.
  virtual std::optional<std::string> Open(const std::string& verb, const std::string& file,
                                          const std::string& parameters, bool silent) = 0;
};

class IBackend {
 public:
  virtual ~IBackend() = default;

  virtual std::unique_ptr<IWindow> CreateWindow(IWindowEvents& events) = 0;

  // The message loop is the application's: it asks whether messages wait (and does its
  // idle work when none do), then has one handled. Exceptions thrown by event handlers
  // leave HandleMessage; the loop catches them and goes on.
  virtual bool HasPendingMessages() = 0;
  virtual void HandleMessage() = 0;  // waits for one message and dispatches it
  virtual void PostQuit() = 0;
  virtual bool QuitPosted() const = 0;

  virtual TScreenInfo Screen() = 0;
  virtual ITextMeasurer& TextMeasurer() = 0;
  virtual std::unique_ptr<TImageCanvas> CreateImageCanvas(int width, int height) = 0;

  // A modal error box: stop icon, the text, one OK button; caption as its title. Input to
  // the owner is ignored while it is up. Returns when the user closes it.
  virtual void ShowErrorBox(const std::string& text, const std::string& caption,
                            IWindow* owner) = 0;

  virtual IShell& Shell() = 0;

  // The full path of the running executable.
  virtual std::string ExecutablePath() = 0;
};

// Defined once per backend, in its factory file.
std::unique_ptr<IBackend> CreateBackend();

}  // namespace dubrel
