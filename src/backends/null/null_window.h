// A window with no screen behind it: it paints into an image and keeps a record of what it
// was asked to do, for headless runs and tests.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/backend.h"

namespace dubrel {

class TNullBackend;

class TNullWindow : public IWindow {
 public:
  TNullWindow(TNullBackend& backend, IWindowEvents& events);
  ~TNullWindow() override;
  TNullWindow(const TNullWindow&) = delete;
  TNullWindow& operator=(const TNullWindow&) = delete;

  void SetTitle(const std::string& title) override { title_ = title; }
  void SetBounds(const TRect& bounds) override;
  TRect Bounds() const override { return bounds_; }
  void SetBorderless(bool borderless) override { borderless_ = borderless; }
  // Showing a window of some size maps it, which damages all of it, as a server's expose.
  void Show() override;
  void Hide() override;
  bool Visible() const override { return visible_; }
  void SetShape(const TOutline* outline) override;
  // Recorded always; damage only while mapped, as on a window system.
  void Invalidate(const TRect& area) override;
  void SetCursor(TCursor cursor) override { cursor_ = cursor; }
  void SetCapture(bool captured) override { captured_ = captured; }
  void MoveWithPointer(TMouseButton button) override { moves_.push_back(button); }
  void SetIcon(const std::vector<const TImageData*>& images) override;
  // Kept and counted, for what stands in for assistive tools.
  void SetAccessibleContent(IAccessibleContent* content) override { accessible_ = content; }
  void AccessibleChanged(TAccessibleChange change) override {
    accessible_changes_.push_back(change);
  }
  IAccessibleContent* AccessibleContent() const { return accessible_; }
  const std::vector<TAccessibleChange>& AccessibleChanges() const { return accessible_changes_; }

  IWindowEvents& Events() const { return events_; }
  const std::string& Title() const { return title_; }
  bool Borderless() const { return borderless_; }
  bool Mapped() const { return visible_ && !bounds_.IsEmpty(); }
  // A copy of the outline last applied; nullptr when the window is not cut.
  const TOutline* Shape() const { return shape_.get(); }
  const std::vector<TRect>& Invalidated() const { return invalidated_; }
  void ClearInvalidated() { invalidated_.clear(); }
  TCursor Cursor() const { return cursor_; }
  bool Captured() const { return captured_; }
  const std::vector<TMouseButton>& Moves() const { return moves_; }
  // The sizes of the icon's images, last given.
  const std::vector<TSize>& IconSizes() const { return icon_sizes_; }

  // Painting: the damage waits for the message loop, which paints it when no other
  // message is queued.
  const TRect& Damage() const { return damage_; }
  void Paint();
  // Each area painted so far, in order.
  const std::vector<TRect>& PaintedAreas() const { return painted_; }
  // The window's pixels as painted so far (empty before the first paint); as large as
  // the window times the drawing's scale.
  const TImageData& Pixels();
  // The painted pixels with what lies outside the shape transparent: what a screen shows.
  TImageData ShapedPixels();

 private:
  void AddDamage(const TRect& area);

  TNullBackend& backend_;
  IWindowEvents& events_;
  std::string title_;
  TRect bounds_;
  bool borderless_ = false;
  bool visible_ = false;
  std::unique_ptr<TOutline> shape_;
  std::vector<TRect> invalidated_;
  TCursor cursor_ = TCursor::Arrow;
  bool captured_ = false;
  std::vector<TMouseButton> moves_;
  std::vector<TSize> icon_sizes_;
  TRect damage_;
  std::vector<TRect> painted_;
  std::unique_ptr<TImageCanvas> surface_;
  TSize surface_size_;
  IAccessibleContent* accessible_ = nullptr;
  std::vector<TAccessibleChange> accessible_changes_;
};

}  // namespace dubrel
