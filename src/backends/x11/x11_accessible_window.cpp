// The window's accessible items in screen pixels.
#include "backends/x11/x11_accessible_window.h"

#include "backends/x11/x11_backend.h"
#include "backends/x11/x11_window.h"
#include "base/text_encoding.h"

namespace dubrel {

TX11AccessibleWindow::TX11AccessibleWindow(TX11Window& window, IAccessibleContent& content)
    : window_(window), content_(content) {}

std::string TX11AccessibleWindow::Name() { return ToUtf8(window_.Title()); }

TRect TX11AccessibleWindow::ScreenBounds() { return window_.DeviceBounds(); }

bool TX11AccessibleWindow::Showing() { return window_.Viewable(); }

std::vector<TAccessibleItem> TX11AccessibleWindow::Items() {
  std::vector<TAccessibleItem> items = content_.AccessibleItems();
  const TDeviceScale& scale = window_.Backend().Scale();
  const TRect window = window_.DeviceBounds();
  for (TAccessibleItem& item : items) {
    const TRect device = scale.ToDevice(item.bounds);
    item.bounds =
        Bounds(window.left + device.left, window.top + device.top, device.Width(), device.Height());
  }
  return items;
}

// Input to the window is ignored while the error box is up.
bool TX11AccessibleWindow::TakesInput() { return !window_.Backend().ModalBoxUp(); }

}  // namespace dubrel
