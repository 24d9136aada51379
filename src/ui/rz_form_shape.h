// The shaped surface: shows the background picture, cuts its window to the picture's
// outline at the first showing, and drags the window by the picture.
#pragma once

#include <functional>
#include <memory>

#include "base/outline.h"
#include "graphics/pictures/picture.h"
#include "gui/control.h"

namespace dubrel {

using TMouseEvent = std::function<void(TObject& sender, TMouseButton, TShiftState, TPoint)>;

class TRzFormShape : public TControl {
 public:
  // Fills its owner's client area, makes the owner borderless and takes over its show
  // notification.
  explicit TRzFormShape(TCustomForm& owner);

  TPicture& Picture() { return picture_; }

  bool Transparent() const { return transparent_; }
  void SetTransparent(bool transparent);
  bool AllowFormDrag() const { return allow_form_drag_; }
  void SetAllowFormDrag(bool allow) { allow_form_drag_ = allow; }

  TNotifyEvent OnFormShow;
  TMouseEvent OnMouseDown;

  // The outline of a composed image, or none; its transparent pixels show the backdrop.
  virtual std::unique_ptr<TOutline> BuildOutline(const TImageData& image, TColor backdrop);

  // Cuts the window to the picture as it is now, once it has been shown with another.
  void RecomputeOutline();

  void Paint(TCanvas& canvas) override;
  void MouseDown(TMouseButton button, TShiftState shift, TPoint at) override;

 private:
  void PictureChanged();
  void FormShow();
  std::unique_ptr<TOutline> OutlineOfPicture();

  TPicture picture_;
  bool transparent_ = true;
  bool allow_form_drag_ = true;
  bool outline_done_ = false;
};

}  // namespace dubrel
