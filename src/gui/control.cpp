// Windowless control placement and repainting.
#include "gui/control.h"

#include "gui/custom_form.h"

namespace dubrel {

// Holds a control's rectangle and its link to the form it is placed on, and tells that form when
// either changes. Changes of bounds end in ApplyBounds(), which hands the form the old rectangle
// so that both places repaint. Tab order and focus are kept by the parent, so without one they
// read as -1 and false.
TControl::TControl(TCustomForm& owner) : owner_(owner) {}

TControl::~TControl() {
  if (parent_) parent_->RemoveControl(*this);
}

void TControl::SetParent(TCustomForm* parent) {
  if (parent == parent_) return;
  if (parent_) parent_->RemoveControl(*this);
  // Set before InsertControl(), which may resize an aligned control and so come back through
  // ApplyBounds() to this parent.
  parent_ = parent;
  if (parent_) parent_->InsertControl(*this);
}

// Moving keeps the size as it stands, without working out one that is still pending.
void TControl::SetLeft(int left) {
  ApplyBounds(dubrel::Bounds(left, Top(), bounds_.Width(), bounds_.Height()));
}
void TControl::SetTop(int top) {
  ApplyBounds(dubrel::Bounds(Left(), top, bounds_.Width(), bounds_.Height()));
}

void TControl::SetBounds(int left, int top, int width, int height) {
  ApplyBounds(Bounds(left, top, width, height));
}

void TControl::ApplyBounds(const TRect& bounds) {
  if (bounds == bounds_) return;
  TRect old = bounds_;
  bounds_ = bounds;
  if (parent_) parent_->ControlBoundsChanged(*this, old);
}

void TControl::SetAlign(TAlign align) {
  if (align == align_) return;
  align_ = align;
  if (align_ == TAlign::Client && parent_)
    SetBounds(0, 0, parent_->ClientWidth(), parent_->ClientHeight());
}

int TControl::TabOrder() const { return parent_ ? parent_->TabOrderOf(*this) : -1; }

void TControl::SetTabOrder(int order) {
  if (parent_) parent_->MoveInTabOrder(*this, order);
}

bool TControl::Focused() const { return parent_ && parent_->FocusedControl() == this; }

void TControl::Invalidate() {
  if (parent_ && parent_->Visible()) parent_->InvalidateRect(BoundsRect());
}

}  // namespace dubrel
