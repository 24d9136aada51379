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

// From the window's grid to the screen's pixels.
TRect TX11AccessibleWindow::OnScreen(const TRect& client) {
  const TRect device = window_.Backend().Scale().ToDevice(client);
  const TRect window = window_.DeviceBounds();
  return Bounds(window.left + device.left, window.top + device.top, device.Width(),
                device.Height());
}

std::vector<TAccessibleItem> TX11AccessibleWindow::Items() {
  std::vector<TAccessibleItem> items = content_.AccessibleItems();
  for (TAccessibleItem& item : items) item.bounds = OnScreen(item.bounds);
  return items;
}

std::vector<TRect> TX11AccessibleWindow::CharacterBoxes(std::size_t index) {
  std::vector<TRect> boxes = content_.AccessibleCharacterBoxes(index);
  for (TRect& box : boxes) box = OnScreen(box);
  return boxes;
}

// Input to the window is ignored while the error box is up.
bool TX11AccessibleWindow::TakesInput() { return !window_.Backend().ModalBoxUp(); }

}  // namespace dubrel
