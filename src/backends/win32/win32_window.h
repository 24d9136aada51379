// A top-level window: WS_POPUP, its window procedure, region, icon and the move loop.
#pragma once

#include <vector>

#include "backends/win32/win32_accessible.h"
#include "backends/win32/win32_api.h"
#include "backends/win32/win32_icon.h"
#include "graphics/device_scale.h"
#include "platform/backend.h"

namespace dubrel {

class TWin32Backend;

class TWin32Window : public IWindow {
 public:
  TWin32Window(TWin32Backend& backend, IWindowEvents& events);
  ~TWin32Window() override;
  TWin32Window(const TWin32Window&) = delete;
  TWin32Window& operator=(const TWin32Window&) = delete;

  HWND Handle() const { return hwnd_; }
  // The factor the 96-dpi layout is drawn at on the window's screen.
  const TDeviceScale& Scale() const { return scale_; }

  void SetTitle(const std::string& title) override;
  void SetBounds(const TRect& bounds) override;
  TRect Bounds() const override;
  void SetBorderless(bool borderless) override;
  void Show() override;
  void Hide() override;
  bool Visible() const override;
  void SetShape(const TOutline* outline) override;
  void Invalidate(const TRect& area) override;
  void SetCursor(TCursor cursor) override;
  void SetCapture(bool captured) override;
  void MoveWithPointer(TMouseButton button) override;
  void SetIcon(const std::vector<const TImageData*>& images) override;
  void SetAccessibleContent(IAccessibleContent* content) override;
  void AccessibleChanged(TAccessibleChange change) override;

  // The window class's procedure; what a handler throws is kept for the loop to rethrow.
  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);

 private:
  LRESULT Handle(UINT message, WPARAM wparam, LPARAM lparam);
  void Paint();
  void Mouse(UINT message, WPARAM wparam, LPARAM lparam);
  // The client area's object, made when a tool first asks for it.
  LRESULT AccessibleObject(WPARAM wparam, LPARAM lparam);
  void AccessibleRequest(WPARAM index, LPARAM click);
  // Another screen's dpi: the system's rectangle for the window, then everything at the new
  // scale.
  void DpiChanged(WPARAM dpi, const RECT& suggested);
  void Place(const RECT& place);
  void ApplyShape();
  void ApplyIcon();

  TWin32Backend& backend_;
  IWindowEvents& events_;
  HWND hwnd_ = nullptr;
  TDeviceScale scale_;
  TSize design_size_;  // the size last set, which the screen's size only rounds
  // A hidden window's place, given to the system as it shows: under Wine every move of a
  // window, hidden or not, waits for the X server.
  std::optional<RECT> pending_place_;
  const TOutline* outline_ = nullptr;  // the form's, kept by it until it sets another
  TCursor cursor_ = TCursor::Arrow;
  bool tracking_leave_ = false;
  // The pictures of the big and small icon as last asked for. They reach the window after
  // its first paint: under Wine each icon costs the start-up milliseconds of X requests.
  TImageData big_icon_image_;
  TImageData small_icon_image_;
  bool icon_pending_ = false;
  bool painted_ = false;
  std::vector<TIconHandle> icons_;
  IAccessibleContent* accessible_content_ = nullptr;
  TWin32AccessibleRef accessible_;
};

}  // namespace dubrel
