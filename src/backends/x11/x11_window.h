// A top-level X window behind IWindow: hints, shape, painting (pictures straight to the
// window, the rest through a back buffer), and the pointer events the core sees.
#pragma once

#include <X11/Xlib.h>

#include <memory>
#include <string>
#include <vector>

#include "backends/cairo/cairo_canvas.h"
#include "backends/cairo/cairo_handles.h"
#include "backends/cairo/paint_plan.h"
#include "backends/x11/x11_display.h"
#include "backends/x11/x11_double_click.h"
#include "base/outline.h"
#include "platform/backend.h"

namespace dubrel {

class TX11AccessibleWindow;
class TX11Backend;

class TX11Window : public IWindow {
 public:
  TX11Window(TX11Backend& backend, IWindowEvents& events);
  ~TX11Window() override;
  TX11Window(const TX11Window&) = delete;
  TX11Window& operator=(const TX11Window&) = delete;

  void SetTitle(const std::string& title) override;
  // Bounds are on the core's grid and the window is the backend's scale larger. X has no
  // windows of no width or height: such a window stays unmapped while shown, so nothing of
  // it appears, and Bounds() still reports the size it was given.
  void SetBounds(const TRect& bounds) override;
  TRect Bounds() const override;
  // Where the window is on the screen, in its pixels.
  TRect DeviceBounds() const { return bounds_; }
  void SetBorderless(bool borderless) override;
  void Show() override;
  void Hide() override;
  bool Visible() const override { return visible_; }
  void SetShape(const TOutline* outline) override;
  void Invalidate(const TRect& area) override;
  void SetCursor(TCursor cursor) override;
  void SetCapture(bool captured) override;
  void MoveWithPointer(TMouseButton button) override;
  void SetIcon(const std::vector<const TImageData*>& images) override;
  void SetAccessibleContent(IAccessibleContent* content) override;
  void AccessibleChanged(TAccessibleChange change) override;

  TX11Backend& Backend() const { return backend_; }
  const std::string& Title() const { return title_; }

  Window Handle() const { return window_.Get(); }
  // Mapped and on screen as far as the server told us.
  bool Viewable() const { return viewable_; }

  void HandleEvent(XEvent& event);
  // Paints the damage collected since the last paint.
  void Paint();

 private:
  Window CreateXWindow(const TRect& bounds) const;
  void CreateAgainWhereItIs();
  void UpdateMapping();
  void MoveResize(const TRect& bounds);
  void AddDamage(const TRect& area);
  // Paints a picture's part straight to the window; what it leaves, to be composed.
  std::vector<TRect> PaintDirect(const TPaintSplit::TDirect& direct);
  // Paints the group in the back buffer, which holds its box, and copies it to the window.
  void Compose(const TRectGroup& group);
  void EnsureBackBuffer(TSize size);
  void ClearCutOuts();
  void NoteConfigure(const XConfigureEvent& event);
  void HandleButton(const XButtonEvent& event, bool press);
  TShiftState ShiftState(unsigned state) const;
  bool ButtonHeld(unsigned button) const;
  void MoveByWindowManager(unsigned button);
  void SendMoveResize(long action, unsigned button);
  void MoveByOwnLoop(unsigned button);
  void ReadPosition();
  void RequestFocus();

  TX11Backend& backend_;
  IWindowEvents& events_;
  Display* display_;
  TXWindow window_;
  TXGC gc_;
  std::string title_;
  TRect bounds_;  // screen pixels
  TSize design_size_;
  bool borderless_ = false;
  bool visible_ = false;
  bool mapped_ = false;
  bool ever_mapped_ = false;
  bool shaped_ = false;
  TRect created_at_ = {0, 0, 1, 1};  // screen pixels
  bool viewable_ = false;
  bool painted_ = false;          // the window has had its first paint
  bool wm_name_pending_ = false;  // WM_NAME still to be set, after the first paint
  bool reparented_ = false;
  // Mapped, and the keyboard not yet asked for since.
  bool focus_wanted_ = false;
  bool destroyed_ = false;  // by another client; the id is no longer ours to free
  TCursor cursor_ = TCursor::Arrow;
  TRect damage_;
  // With a visual that has alpha: the outline in the window's pixels, whose cut-outs are
  // cleared in the compositor's copy whenever the server makes a new one.
  std::unique_ptr<TOutline> device_outline_;
  TXPixmap back_pixmap_;
  TCairoPtr<cairo_surface_t> back_surface_;
  TSize back_size_;
  TFilledPicture filled_;  // during a paint
  // ConfigureNotify events older than our last move or resize are stale.
  unsigned long configure_serial_ = 0;
  TDoubleClickRule double_click_;
  // Where the last press was, in root coordinates: a move follows the pointer from there.
  int press_root_x_ = 0;
  int press_root_y_ = 0;
  std::unique_ptr<TX11AccessibleWindow> accessible_;
};

}  // namespace dubrel
