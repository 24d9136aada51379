// A top-level window: WS_POPUP, its window procedure, region, icon and the move loop.
#pragma once

#include <vector>

#include "backends/win32/win32_accessible.h"
#include "backends/win32/win32_api.h"
#include "backends/win32/win32_icon.h"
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

  TWin32Backend& backend_;
  IWindowEvents& events_;
  HWND hwnd_ = nullptr;
  TCursor cursor_ = TCursor::Arrow;
  bool tracking_leave_ = false;
  std::vector<TIconHandle> icons_;
  IAccessibleContent* accessible_content_ = nullptr;
  TWin32AccessibleRef accessible_;
};

}  // namespace dubrel
