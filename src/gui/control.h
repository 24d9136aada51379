// A windowless control: a rectangle of its form's client area that paints itself and
// handles the pointer events that fall inside it.
#pragma once

#include <optional>
#include <string>

#include "base/types.h"
#include "gui/object.h"
#include "platform/accessibility.h"
#include "platform/backend.h"
#include "platform/canvas.h"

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
  int Width() const { return bounds_.Width(); }
  int Height() const { return bounds_.Height(); }
  TRect BoundsRect() const { return bounds_; }
  void SetLeft(int left);
  void SetTop(int top);
  virtual void SetBounds(int left, int top, int width, int height);
  // Works out a size that changes have left pending (a label measures its text here). The
  // form runs it for its controls before it paints, hit-tests or shows.
  virtual void UpdateBounds() {}

  TAlign Align() const { return align_; }
  void SetAlign(TAlign align);

  const std::string& Hint() const { return hint_; }
  void SetHint(const std::string& hint) { hint_ = hint; }

  virtual TCursor Cursor() const { return TCursor::Arrow; }

  // Keyboard: a tab stop takes part in its form's keyboard order, at its tab order (its
  // place in the form's list, which a new control joins at the end).
  bool TabStop() const { return tab_stop_; }
  void SetTabStop(bool tab_stop) { tab_stop_ = tab_stop; }
  int TabOrder() const;
  void SetTabOrder(int order);
  bool Focused() const;
  // The form's focus came to or left the control.
  virtual void FocusChanged() {}
  // Text measures anew on the window's new screen.
  virtual void TextMetricsChanged() {}
  // Does what a click on it does: the keyboard's Enter, a mnemonic or an assistive tool.
  virtual void Activate() {}
  // The character that, with Alt, picks the control, lower case; 0 for none.
  virtual char32_t Mnemonic() const { return 0; }
  // What assistive tools are told the control is: its role, name and description; the form
  // adds the states and the place. Nothing for a control that shows no text or entry.
  virtual std::optional<TAccessibleItem> AccessibleItem() const { return std::nullopt; }
  // Each character's box in the accessible name, in the form's coordinates; measured only
  // when a tool asks.
  virtual std::vector<TRect> AccessibleCharacterBoxes() { return {}; }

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

 private:
  TCustomForm& owner_;
  TCustomForm* parent_ = nullptr;
  TRect bounds_;
  TAlign align_ = TAlign::None;
  std::string hint_;
  bool tab_stop_ = false;
  // The control's place in its parent's tab list, kept by the parent.
  friend class TCustomForm;
  int tab_index_ = 0;
};

}  // namespace dubrel
