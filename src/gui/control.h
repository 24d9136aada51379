// A windowless control: a rectangle of its form's client area that paints itself and
// handles the pointer events that fall inside it.
#pragma once

#include <string>

#include "platform/backend.h"
#include "platform/canvas.h"
#include "gui/object.h"
#include "base/types.h"

namespace dubrel {

class TCustomForm;

enum class TAlign { None, Client };

class TControl : public TObject {
 public:
  // The owner frees the control; placing it on a parent makes it part of the window.
  explicit TControl(TCustomForm& owner);
  ~TControl() override;

  TCustomForm& Owner() const { return owner_; }
  TCustomForm* Parent() const { return parent_; }
  // Stacks the control above everything placed before it.
  void SetParent(TCustomForm* parent);

  int Left() const { return bounds_.left; }
  int Top() const { return bounds_.top; }
  int Width() const {
    ResolveBounds();
    return bounds_.Width();
  }
  int Height() const {
    ResolveBounds();
    return bounds_.Height();
  }
  TRect BoundsRect() const {
    ResolveBounds();
    return bounds_;
  }
  void SetLeft(int left);
  void SetTop(int top);
  virtual void SetBounds(int left, int top, int width, int height);

  TAlign Align() const { return align_; }
  void SetAlign(TAlign align);

  const std::string& Hint() const { return hint_; }
  void SetHint(const std::string& hint) { hint_ = hint; }

  virtual TCursor Cursor() const { return TCursor::Arrow; }

  // Repaints the control's rectangle, with everything beneath and above it.
  void Invalidate();

  // Paints in client coordinates, already clipped to the control's rectangle.
  virtual void Paint(TCanvas& canvas) = 0;

  virtual void MouseDown(TMouseButton, TShiftState, TPoint) {}
  virtual void MouseMove(TShiftState, TPoint) {}
  virtual void MouseUp(TMouseButton, TShiftState, TPoint) {}
  // The pointer became, or stopped being, over this control as the topmost one.
  virtual void MouseEnter() {}
  virtual void MouseLeave() {}
  // The capture was taken away (the error display cancels any mouse mode).
  virtual void CaptureCancelled() {}

 protected:
  void ApplyBounds(const TRect& bounds);
  // A control that works out its size only when someone looks at it does so here.
  virtual void ResolveBounds() const {}

 private:
  TCustomForm& owner_;
  TCustomForm* parent_ = nullptr;
  TRect bounds_;
  TAlign align_ = TAlign::None;
  std::string hint_;
};

}  // namespace dubrel
