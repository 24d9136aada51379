// A top-level form: its window, its controls in stacking order, pointer routing with
// capture and enter/leave tracking, and the showing sequence.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "base/font.h"
#include "base/outline.h"
#include "gui/control.h"
#include "gui/object.h"
#include "platform/backend.h"

namespace dubrel {

class TApplication;

enum class TPosition { Designed, ScreenCenter };

class TCustomForm : public TObject, private IWindowEvents, private IAccessibleContent {
 public:
  explicit TCustomForm(TApplication& application);
  ~TCustomForm() override;

  TApplication& Application() const { return application_; }
  IWindow& Window() { return *window_; }

  int Left() const { return bounds_.left; }
  int Top() const { return bounds_.top; }
  int Width() const { return bounds_.Width(); }
  int Height() const { return bounds_.Height(); }
  void SetBounds(int left, int top, int width, int height);
  // Without a border the client area is the whole window.
  int ClientWidth() const { return Width(); }
  int ClientHeight() const { return Height(); }
  void SetClientWidth(int width);
  void SetClientHeight(int height);

  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& caption) { caption_ = caption; }
  TColor Color() const { return color_; }
  void SetColor(TColor color);
  TFont& Font() { return font_; }
  TPosition Position() const { return position_; }
  void SetPosition(TPosition position) { position_ = position; }
  bool Borderless() const { return borderless_; }
  void SetBorderless(bool borderless);

  // Raised by the showing, before the window becomes visible.
  TNotifyEvent OnShow;

  // Creation step: runs the creation handler; what it raises goes to the error display
  // and creation carries on.
  void DoCreate();
  // Shows the window: the show notification (errors to the error display), centring at
  // the first showing, then visibility.
  void Show();
  bool Visible() const { return visible_; }
  // Closing the main form ends the application.
  void Close();

  // Cuts the window to the outline, or removes any cut for nullptr. The form keeps it to
  // tell which pixels receive the pointer.
  void SetOutline(std::unique_ptr<TOutline> outline);

  // Controls: the form owns every control made with it as owner.
  template <class Control>
  Control& CreateControl() {
    auto control = std::make_unique<Control>(*this);
    Control& made = *control;
    AdoptControl(std::move(control));
    return made;
  }
  void AdoptControl(std::unique_ptr<TControl> control);
  // Takes the control off the form and hands its ownership back to the caller.
  std::unique_ptr<TControl> ReleaseControl(TControl& control);
  const std::vector<TControl*>& Controls() const { return stacked_; }
  void InsertControl(TControl& control);
  void RemoveControl(TControl& control);
  void InvalidateRect(const TRect& area);

  // The control holding the pointer capture, if any.
  TControl* CaptureControl() const { return capture_control_; }
  void SetCaptureControl(TControl* control);
  void CancelMode();

  // Has every control work out a size its changes left pending. Run before painting,
  // hit-testing and showing, so that none of them sees a stale size.
  void UpdateControlBounds();
  // The topmost control under a client point, or nullptr outside the visible pixels, by the
  // sizes as they stand.
  TControl* ControlAt(TPoint at) const;
  // Enter/leave bookkeeping, run when the message loop has nothing left to handle.
  void CheckMouseControl();

  void ControlBoundsChanged(TControl& control, const TRect& old_bounds);

  // The keyboard order: the tab stops among the controls, by tab order. The focused control
  // is one of them, or none until a key or a call picks one; OnFocusChange follows every
  // change, for whatever else presents the focus.
  std::vector<TControl*> KeyboardOrder() const;
  TControl* FocusedControl() const { return focused_control_; }
  void SetFocusedControl(TControl* control);
  TNotifyEvent OnFocusChange;
  int TabOrderOf(const TControl& control) const;
  void MoveInTabOrder(TControl& control, int order);

 protected:
  virtual void FormCreate() {}
  // Tab, Shift+Tab and the arrows move the focus round the keyboard order, Home and End to
  // its ends; Enter and Space activate the focused control, Alt and a letter the control
  // with that mnemonic.
  void KeyDown(const TKeyEvent& key) override;

 private:
  void Paint(TCanvas& canvas, const TRect& area) override;
  void MouseDown(TMouseButton button, TShiftState shift, TPoint at) override;
  void MouseMove(TShiftState shift, TPoint at) override;
  void MouseUp(TMouseButton button, TShiftState shift, TPoint at) override;
  void MouseLeave() override;
  void CloseRequested() override;
  void TextMetricsChanged() override;
  std::vector<TAccessibleItem> AccessibleItems() override;
  void AccessibleClick(std::size_t index) override;
  void AccessibleFocus(std::size_t index) override;
  std::vector<TRect> AccessibleCharacterBoxes(std::size_t index) override;
  // The controls behind AccessibleItems(), in the same order.
  std::vector<TControl*> AccessibleControls() const;

  TControl* PointerTarget(TPoint at);
  void UpdateCursor();
  void AlignControls();
  void CentreOnScreen();
  void MoveFocus(int step);
  bool ActivateMnemonic(char32_t character);
  bool InTabList(const TControl& control) const;
  void NumberTabList(int first, int last);

  TApplication& application_;
  std::unique_ptr<IWindow> window_;
  TRect bounds_;
  std::string caption_;
  TColor color_ = clBtnFace;
  TFont font_;
  TPosition position_ = TPosition::Designed;
  bool borderless_ = false;
  bool visible_ = false;

  std::vector<std::unique_ptr<TControl>> owned_;
  std::vector<TControl*> stacked_;
  std::vector<TControl*> tab_list_;
  TControl* focused_control_ = nullptr;
  std::unique_ptr<TOutline> outline_;

  TControl* capture_control_ = nullptr;
  TControl* mouse_control_ = nullptr;
  bool pointer_inside_ = false;
  TPoint pointer_;
};

}  // namespace dubrel
