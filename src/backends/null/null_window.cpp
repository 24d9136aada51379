// Headless windows: damage as a window system reports it, painting into an image.
#include "backends/null/null_window.h"

#include "backends/null/null_backend.h"

namespace dubrel {

// Keeps one pending damage rectangle per window and turns it into pixels when asked. Show,
// SetBounds and Invalidate feed AddDamage, which clips and merges the area and queues the window
// with the backend; Paint later takes that damage and lets the event handler draw it. Damage
// gathers only while the window is mapped, that is visible with non-empty bounds, and is dropped
// once it no longer is. The destructor calls the backend, so the backend must outlive the window.
TNullWindow::TNullWindow(TNullBackend& backend, IWindowEvents& events)
    : backend_(backend), events_(events) {
  backend_.AddWindow(*this);
}

TNullWindow::~TNullWindow() { backend_.RemoveWindow(*this); }

void TNullWindow::SetBounds(const TRect& bounds) {
  const bool was_mapped = Mapped();
  const bool resized = bounds.Width() != bounds_.Width() || bounds.Height() != bounds_.Height();
  bounds_ = bounds;
  // A resized window starts over on a fresh image, all of it to be painted.
  if (resized && Mapped()) AddDamage(dubrel::Bounds(0, 0, bounds_.Width(), bounds_.Height()));
  if (was_mapped && !Mapped()) damage_ = {};
}

void TNullWindow::Show() {
  if (visible_) return;
  visible_ = true;
  if (Mapped()) AddDamage(dubrel::Bounds(0, 0, bounds_.Width(), bounds_.Height()));
}

void TNullWindow::Hide() {
  visible_ = false;
  damage_ = {};
}

void TNullWindow::SetShape(const TOutline* outline) {
  shape_ = outline ? std::make_unique<TOutline>(*outline) : nullptr;
}

void TNullWindow::Invalidate(const TRect& area) {
  invalidated_.push_back(area);
  if (Mapped()) AddDamage(area);
}

void TNullWindow::SetIcon(const std::vector<const TImageData*>& images) {
  icon_sizes_.clear();
  for (const TImageData* image : images) icon_sizes_.push_back({image->Width(), image->Height()});
}

void TNullWindow::AddDamage(const TRect& area) {
  // For a window of 100 by 50, an area from (90, 40) to (120, 60) is cut to end at (100, 50).
  const TRect visible = area.Intersection(dubrel::Bounds(0, 0, bounds_.Width(), bounds_.Height()));
  if (visible.IsEmpty()) return;
  damage_ = damage_.Union(visible);
  backend_.QueuePaint(*this);
}

void TNullWindow::Paint() {
  // Taken and cleared before the handler runs, so an Invalidate made while painting is kept for
  // the next Paint.
  const TRect area = damage_;
  damage_ = {};
  if (!Mapped() || area.IsEmpty()) return;
  const TSize size{bounds_.Width(), bounds_.Height()};
  if (!surface_ || size != surface_size_) {
    surface_ = backend_.CreateWindowCanvas(size.width, size.height);
    surface_size_ = size;
  }
  surface_->Save();
  surface_->ClipRect(area);
  events_.Paint(*surface_, area);
  surface_->Restore();
  painted_.push_back(area);
}

const TImageData& TNullWindow::Pixels() {
  static const TImageData kNothing;
  return surface_ ? surface_->Pixels() : kNothing;
}

TImageData TNullWindow::ShapedPixels() {
  TImageData pixels = Pixels();
  if (!shape_ || pixels.Empty()) return pixels;
  // The image may be scaled; the outline is in window pixels.
  for (int y = 0; y < pixels.Height(); ++y) {
    // With a window 100 high and an image 200 high, row 151 tests outline row 75. The product is
    // 64-bit so that large sizes cannot overflow it.
    const int shape_y = int(std::int64_t(y) * bounds_.Height() / pixels.Height());
    for (int x = 0; x < pixels.Width(); ++x) {
      const int shape_x = int(std::int64_t(x) * bounds_.Width() / pixels.Width());
      if (!shape_->Contains(shape_x, shape_y)) pixels.SetPixel(x, y, 0);
    }
  }
  return pixels;
}

}  // namespace dubrel
