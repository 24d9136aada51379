// The X11 backend: one display connection, its windows, the message loop and the screen.
#pragma once

#include <X11/Xlib.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backends/cairo/cairo_handles.h"
#include "backends/x11/x11_atoms.h"
#include "backends/x11/x11_display.h"
#include "backends/x11/x11_screen.h"
#include "backends/x11/x11_visual.h"
#include "graphics/device_scale.h"
#include "platform/backend.h"

namespace dubrel {

class IAtspiFrame;
class TAtspiBridge;
class TX11PictureUpload;
class TX11Window;

class TX11Backend : public IBackend {
 public:
  // Opens the display named by DISPLAY; throws Exception when there is none.
  explicit TX11Backend(std::unique_ptr<IShell> shell);
  ~TX11Backend() override;

  std::unique_ptr<IWindow> CreateWindow(IWindowEvents& events) override;
  bool HasPendingMessages() override;
  void HandleMessage() override;
  void PostQuit() override { quit_posted_ = true; }
  bool QuitPosted() const override { return quit_posted_; }
  TScreenInfo Screen() override;
  ITextMeasurer& TextMeasurer() override;
  std::unique_ptr<TImageCanvas> CreateImageCanvas(int width, int height) override;
  void ShowErrorBox(const std::string& text, const std::string& caption, IWindow* owner) override;
  IShell& Shell() override { return *shell_; }
  std::string ExecutablePath() override;

  // What the windows and the error box share.
  Display* XDisplay() const { return display_.get(); }
  int ScreenNumber() const { return DefaultScreen(display_.get()); }
  Window Root() const { return RootWindow(display_.get(), ScreenNumber()); }
  const TAtoms& Atoms() const { return atoms_; }
  bool HasShapeExtension() const { return has_shape_; }
  // What the launcher's windows are made with; the error box keeps the default visual.
  const TWindowVisual& WindowVisual() const { return visual_; }
  // In the screen's pixels.
  const TRect& PrimaryMonitor() { return monitors_.Primary(); }
  // From the grid the core lays out in to the screen's pixels: Xft.dpi's share of 96.
  const TDeviceScale& Scale() const { return scale_; }
  Cursor HandCursor();
  // Memory shared with the server for pictures; null when the server does not take it.
  TX11PictureUpload* PictureUpload();
  // True when a running window manager announces the hint or message.
  bool WindowManagerSupports(Atom feature);

  // The program's icon as _NET_WM_ICON items, last given to any window; for the error box.
  const std::vector<long>& ProgramIcon() const { return program_icon_; }
  void SetProgramIcon(std::vector<long> items) { program_icon_ = std::move(items); }

  void AddWindow(TX11Window& window);
  void RemoveWindow(TX11Window& window);
  TX11Window* FindWindow(Window handle) const;

  // Repaints wait until no event is queued, as paint messages do on Windows.
  void QueuePaint(TX11Window& window);
  bool PaintQueued() const { return !paint_queue_.empty(); }
  void PaintNext();

  // Hands an event to the window it is for.
  void Dispatch(XEvent& event);
  // True once an X event waits. While the accessibility bus is up, its calls are answered
  // meanwhile; false when a tool's request was carried out instead, which may throw what
  // a click throws.
  bool WaitForEvent();

  // Windows and the error box offered to assistive tools. They are published once a bus is
  // found, which is looked for after the first paint, so that nobody waits for it.
  void PublishAccessible(IAtspiFrame& frame);
  void WithdrawAccessible(IAtspiFrame& frame);
  void AccessibleFocusChanged(IAtspiFrame& frame);
  void AccessibleShown(IAtspiFrame& frame);
  void StartAccessibility();
  // Offers a key press or release to the screen reader first: true when it took the key,
  // which is then not the program's.
  bool KeyTakenByTool(XKeyEvent& key);
  // While the error box is up, the other windows take no input.
  bool ModalBoxUp() const { return modal_boxes_ > 0; }
  void SetModalBoxUp(bool up) { modal_boxes_ += up ? 1 : -1; }

 private:
  TDisplayPtr display_;
  TAtoms atoms_;
  TWindowVisual visual_;
  bool has_shape_ = false;
  TX11Monitors monitors_;
  TDeviceScale scale_;
  TCairoPtr<cairo_device_t> cairo_device_;
  std::unique_ptr<TX11PictureUpload> upload_;
  std::unique_ptr<IShell> shell_;
  std::unique_ptr<ITextMeasurer> text_measurer_;
  TXCursor hand_cursor_;
  std::vector<long> program_icon_;
  std::map<Window, TX11Window*> windows_;
  std::vector<TX11Window*> paint_queue_;
  bool quit_posted_ = false;
  int modal_boxes_ = 0;
  std::vector<IAtspiFrame*> accessible_frames_;
  bool accessibility_sought_ = false;
  std::unique_ptr<TAtspiBridge> accessibility_;
};

}  // namespace dubrel
