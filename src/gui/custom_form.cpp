// Form window, control stacking, pointer routing and the showing sequence.
#include "gui/custom_form.h"

#include <algorithm>

#include "gui/application.h"

namespace dubrel {

// Joins one platform window to the windowless controls placed on it, and passes the window's
// paint, pointer, key and accessibility calls on to them. Controls adopted by the form live in
// owned_; placed ones are also held as plain pointers in stacked_, bottom to top, and in
// tab_list_, where each control's tab_index_ is its position. Pending sizes are worked out before
// painting and hit-testing. Pointer events go to the control holding the capture, else to the
// topmost one under the pointer, while entering and leaving are noticed in the application's idle
// step.
TCustomForm::TCustomForm(TApplication& application)
    : application_(application), window_(application.Backend().CreateWindow(*this)) {
  window_->SetTitle(application_.Title());
  window_->SetAccessibleContent(this);
}

TCustomForm::~TCustomForm() {
  // The window stops asking the form for accessible items before the lists behind them are
  // emptied.
  window_->SetAccessibleContent(nullptr);
  // Emptied before the controls are freed: each placed control's destructor calls RemoveControl(),
  // which then finds nothing in stacked_ and returns without touching the tab list or the window.
  stacked_.clear();
  tab_list_.clear();
  focused_control_ = nullptr;
  capture_control_ = nullptr;
  mouse_control_ = nullptr;
  owned_.clear();
}

void TCustomForm::SetBounds(int left, int top, int width, int height) {
  TRect bounds = Bounds(left, top, std::max(width, 0), std::max(height, 0));
  if (bounds == bounds_) return;
  bool resized = bounds.Width() != bounds_.Width() || bounds.Height() != bounds_.Height();
  bounds_ = bounds;
  window_->SetBounds(bounds_);
  // Client-aligned controls fill the form from 0, 0 in its own coordinates, so a move alone leaves
  // them as they are.
  if (resized) AlignControls();
}

void TCustomForm::SetClientWidth(int width) { SetBounds(Left(), Top(), width, Height()); }
void TCustomForm::SetClientHeight(int height) { SetBounds(Left(), Top(), Width(), height); }

void TCustomForm::SetColor(TColor color) {
  if (color == color_) return;
  color_ = color;
  InvalidateRect(Bounds(0, 0, Width(), Height()));
}

void TCustomForm::SetBorderless(bool borderless) {
  if (borderless == borderless_) return;
  borderless_ = borderless;
  window_->SetBorderless(borderless);
}

void TCustomForm::DoCreate() {
  try {
    FormCreate();
  } catch (const std::exception& error) {
    // The error is shown and not passed on, so AdoptForm() carries on and the form can still
    // become the main one.
    application_.HandleException(error);
  }
}

void TCustomForm::Show() {
  if (visible_) return;
  // Sizes settle before the handlers run, so that they see them (and a picture can decode
  // beside the measuring of labels), and again after, for what the handlers changed.
  UpdateControlBounds();
  try {
    if (OnShow) OnShow(*this);
  } catch (const std::exception& error) {
    // A failing handler does not stop the showing; the steps below still run.
    application_.HandleException(error);
  }
  if (position_ == TPosition::ScreenCenter) {
    CentreOnScreen();
    position_ = TPosition::Designed;
  }
  // Sizes settle while the window is still hidden, so its first paint is complete and the
  // last one the showing needs.
  UpdateControlBounds();
  visible_ = true;
  application_.FormWindowChanged();  // the window has the icon before it shows
  window_->Show();
}

void TCustomForm::CentreOnScreen() {
  TRect screen = application_.Backend().Screen().primary_monitor;
  // A 400 by 300 form on a 1920 by 1080 monitor lands 760 across and 390 down from the monitor's
  // corner. A form larger than the monitor gets 0, which keeps its top left corner in view.
  int left = std::max((screen.Width() - Width()) / 2, 0);
  int top = std::max((screen.Height() - Height()) / 2, 0);
  SetBounds(screen.left + left, screen.top + top, Width(), Height());
}

void TCustomForm::Close() {
  // Closing the main form ends the message loop; for another form this does nothing.
  if (application_.MainForm() == this) application_.Terminate();
}

void TCustomForm::SetOutline(std::unique_ptr<TOutline> outline) {
  outline_ = std::move(outline);
  window_->SetShape(outline_.get());
}

void TCustomForm::AdoptControl(std::unique_ptr<TControl> control) {
  owned_.push_back(std::move(control));
}

std::unique_ptr<TControl> TCustomForm::ReleaseControl(TControl& control) {
  // Takes the control out of the stack, the tab list, the focus and the capture while it is still
  // alive. This happens even when the form turns out not to own it and nullptr is returned.
  control.SetParent(nullptr);
  // Looked for from the end, where the controls made last are, which leave first.
  auto found =
      std::find_if(owned_.rbegin(), owned_.rend(),
                   [&](const std::unique_ptr<TControl>& owned) { return owned.get() == &control; });
  if (found == owned_.rend()) return nullptr;
  std::unique_ptr<TControl> released = std::move(*found);
  // A reverse iterator's base() is one place past its element, hence the step. With three controls
  // and the last one found, found.base() is the end and next(found).base() is index 2.
  owned_.erase(std::next(found).base());
  return released;
}

void TCustomForm::InsertControl(TControl& control) {
  stacked_.push_back(&control);
  // Taken before the push, so the number equals the place the control is about to get.
  control.tab_index_ = int(tab_list_.size());
  tab_list_.push_back(&control);
  if (control.Align() == TAlign::Client) control.SetBounds(0, 0, Width(), Height());
  if (visible_) InvalidateRect(control.BoundsRect());
}

void TCustomForm::RemoveControl(TControl& control) {
  auto found = std::find(stacked_.rbegin(), stacked_.rend(), &control);
  if (found == stacked_.rend()) return;
  stacked_.erase(std::next(found).base());
  tab_list_.erase(tab_list_.begin() + control.tab_index_);
  // Controls behind the gap have moved down by one. Removing index 1 of four leaves three, and 1
  // and 2 are numbered again.
  NumberTabList(control.tab_index_, int(tab_list_.size()));
  // If the control is being destroyed, its derived part is already gone, so the FocusChanged()
  // this calls on it is the empty one of TControl.
  if (focused_control_ == &control) SetFocusedControl(nullptr);
  if (mouse_control_ == &control) mouse_control_ = nullptr;
  if (capture_control_ == &control) SetCaptureControl(nullptr);
  if (visible_) InvalidateRect(control.BoundsRect());
}

void TCustomForm::InvalidateRect(const TRect& area) {
  if (!area.IsEmpty()) window_->Invalidate(area);
}

void TCustomForm::ControlBoundsChanged(TControl& control, const TRect& old_bounds) {
  if (!visible_) return;  // the first showing paints everything
  InvalidateRect(old_bounds);
  InvalidateRect(control.BoundsRect());
}

void TCustomForm::AlignControls() {
  for (TControl* control : stacked_) {
    if (control->Align() == TAlign::Client) control->SetBounds(0, 0, Width(), Height());
  }
}

void TCustomForm::SetCaptureControl(TControl* control) {
  if (control == capture_control_) return;
  capture_control_ = control;
  window_->SetCapture(control != nullptr);
}

void TCustomForm::CancelMode() {
  TControl* captured = capture_control_;
  if (!captured) return;
  // Released before the control is told, so a control that asks for the capture again in
  // CaptureCancelled() keeps it.
  SetCaptureControl(nullptr);
  captured->CaptureCancelled();
}

TControl* TCustomForm::ControlAt(TPoint at) const {
  if (!Bounds(0, 0, Width(), Height()).Contains(at)) return nullptr;
  if (outline_ && !outline_->Contains(at.x, at.y)) return nullptr;
  // Later entries paint over earlier ones, so the search runs from the end to meet the topmost
  // control first.
  for (auto it = stacked_.rbegin(); it != stacked_.rend(); ++it) {
    if ((*it)->BoundsRect().Contains(at)) return *it;
  }
  return nullptr;
}

TControl* TCustomForm::PointerTarget(TPoint at) {
  UpdateControlBounds();
  return capture_control_ ? capture_control_ : ControlAt(at);
}

void TCustomForm::UpdateControlBounds() {
  for (TControl* control : stacked_) control->UpdateBounds();
}

// Compares what is under the pointer now with what was there last time, so a control that moves
// beneath a resting pointer is noticed too.
void TCustomForm::CheckMouseControl() {
  UpdateControlBounds();
  TControl* under = pointer_inside_ ? ControlAt(pointer_) : nullptr;
  if (under == mouse_control_) return;
  // While a control holds the capture only it hears of entering and leaving; the form
  // still notes what is under the pointer.
  TControl* captured = capture_control_;
  if (mouse_control_ && (!captured || mouse_control_ == captured)) mouse_control_->MouseLeave();
  mouse_control_ = under;
  if (under && (!captured || under == captured)) under->MouseEnter();
  // Once the keyboard has picked an entry, pointing at another picks that one instead.
  if (under && focused_control_ && !captured && under->TabStop()) SetFocusedControl(under);
  // Fly-by changed fonts: measured now, not in the paint that shows them.
  UpdateControlBounds();
}

std::vector<TControl*> TCustomForm::KeyboardOrder() const {
  std::vector<TControl*> order;
  for (TControl* control : tab_list_) {
    if (control->TabStop()) order.push_back(control);
  }
  return order;
}

bool TCustomForm::InTabList(const TControl& control) const {
  const int index = control.tab_index_;
  // The number alone proves nothing: a control that was not placed has 0, and a removed one keeps
  // its old number. The entry at that place must be the control itself.
  return index < int(tab_list_.size()) && tab_list_[std::size_t(index)] == &control;
}

// Numbers the places from first up to but not including last.
void TCustomForm::NumberTabList(int first, int last) {
  for (int index = first; index < last; ++index) tab_list_[std::size_t(index)]->tab_index_ = index;
}

int TCustomForm::TabOrderOf(const TControl& control) const {
  return InTabList(control) ? control.tab_index_ : -1;
}

// Only the controls between the old place and the new one shift, so a new entry that joins
// at the end and moves before the few controls behind it costs the same at any count.
void TCustomForm::MoveInTabOrder(TControl& control, int order) {
  if (!InTabList(control)) return;
  const int from = control.tab_index_;
  const int to = std::clamp(order, 0, int(tab_list_.size()) - 1);
  const auto at = [this](int index) { return tab_list_.begin() + index; };
  // In A B C D, moving D to 1 rotates places 1 to 3 and gives A D B C. Moving A to 2 rotates
  // places 0 to 2 and gives B C A D. An unchanged place rotates nothing.
  if (to < from) {
    std::rotate(at(to), at(from), at(from + 1));
  } else {
    std::rotate(at(from), at(from + 1), at(to + 1));
  }
  NumberTabList(std::min(from, to), std::max(from, to) + 1);
}

void TCustomForm::SetFocusedControl(TControl* control) {
  if (control == focused_control_) return;
  TControl* previous = focused_control_;
  // Stored before anyone is told, so Focused() already gives the new answer in both FocusChanged()
  // calls and in OnFocusChange.
  focused_control_ = control;
  if (previous) previous->FocusChanged();
  if (control) control->FocusChanged();
  window_->AccessibleChanged(TAccessibleChange::Focus);
  if (OnFocusChange) OnFocusChange(*this);
}

void TCustomForm::MoveFocus(int step) {
  std::vector<TControl*> order = KeyboardOrder();
  if (order.empty()) return;
  const int count = int(order.size());
  auto found = std::find(order.begin(), order.end(), focused_control_);
  // With nothing focused, forward starts at the first and backward at the last.
  int from = found == order.end() ? (step > 0 ? -1 : count) : int(found - order.begin());
  // Adding count before the second remainder keeps a backward step from going negative. With three
  // controls, stepping back from 0 gives -1, then 2, the last. With none focused, from is 3 going
  // backward, which also gives 2.
  SetFocusedControl(order[std::size_t(((from + step) % count + count) % count)]);
}

bool TCustomForm::ActivateMnemonic(char32_t character) {
  std::vector<TControl*> order = KeyboardOrder();
  for (TControl* control : order) {
    if (control->Mnemonic() != character) continue;
    // The first match in tab order wins, and it has the focus before its action runs.
    SetFocusedControl(control);
    control->Activate();
    return true;
  }
  return false;
}

void TCustomForm::KeyDown(const TKeyEvent& key) {
  const bool plain = !(key.shift & (ssAlt | ssCtrl));
  // A zero character is kept out here, since a control without a mnemonic returns 0 and would
  // match it.
  if (key.shift & ssAlt && !(key.shift & ssCtrl) && key.character) {
    ActivateMnemonic(key.character);
    return;
  }
  if (!plain) return;
  switch (key.key) {
    case TKey::Tab: MoveFocus(key.shift & ssShift ? -1 : 1); break;
    case TKey::Down: MoveFocus(1); break;
    case TKey::Up: MoveFocus(-1); break;
    case TKey::Home: {
      std::vector<TControl*> order = KeyboardOrder();
      if (!order.empty()) SetFocusedControl(order.front());
      break;
    }
    case TKey::End: {
      std::vector<TControl*> order = KeyboardOrder();
      if (!order.empty()) SetFocusedControl(order.back());
      break;
    }
    case TKey::Enter:
    case TKey::Space:
      if (focused_control_) focused_control_->Activate();
      break;
    default: break;
  }
}

void TCustomForm::UpdateCursor() {
  // Once the pointer has left, pointer_ is only its last place, so just a control holding the
  // capture can still set the cursor.
  TControl* target = pointer_inside_ ? PointerTarget(pointer_) : capture_control_;
  window_->SetCursor(target ? target->Cursor() : TCursor::Arrow);
}

void TCustomForm::Paint(TCanvas& canvas, const TRect& area) {
  UpdateControlBounds();
  canvas.FillRect(area, color_);
  for (TControl* control : stacked_) {
    // Each control is limited to its own part of the area being repainted, and Save and Restore
    // keep that clip from reaching the next one.
    TRect clip = control->BoundsRect().Intersection(area);
    if (clip.IsEmpty()) continue;
    canvas.Save();
    canvas.ClipRect(clip);
    control->Paint(canvas);
    canvas.Restore();
  }
}

void TCustomForm::MouseDown(TMouseButton button, TShiftState shift, TPoint at) {
  pointer_ = at;
  pointer_inside_ = true;
  if (TControl* target = PointerTarget(at)) target->MouseDown(button, shift, at);
}

void TCustomForm::MouseMove(TShiftState shift, TPoint at) {
  pointer_ = at;
  pointer_inside_ = true;
  UpdateCursor();
  if (TControl* target = PointerTarget(at)) target->MouseMove(shift, at);
}

void TCustomForm::MouseUp(TMouseButton button, TShiftState shift, TPoint at) {
  pointer_ = at;
  pointer_inside_ = true;
  if (TControl* target = PointerTarget(at)) target->MouseUp(button, shift, at);
  // The handler may have moved controls or given up the capture, so the cursor is chosen again.
  UpdateCursor();
}

// Only noted here; the control that was under the pointer hears of it at the next
// CheckMouseControl().
void TCustomForm::MouseLeave() { pointer_inside_ = false; }

void TCustomForm::CloseRequested() { Close(); }

void TCustomForm::TextMetricsChanged() {
  for (TControl* control : stacked_) control->TextMetricsChanged();
}

// Lists plain texts in stacking order, then tab stops in keyboard order. Tools name an item by its
// index here, so AccessibleItems() and the calls that take an index must all use this same list.
std::vector<TControl*> TCustomForm::AccessibleControls() const {
  std::vector<TControl*> controls;
  for (TControl* control : stacked_) {
    if (!control->TabStop() && control->AccessibleItem()) controls.push_back(control);
  }
  for (TControl* control : KeyboardOrder()) {
    if (control->AccessibleItem()) controls.push_back(control);
  }
  return controls;
}

std::vector<TAccessibleItem> TCustomForm::AccessibleItems() {
  UpdateControlBounds();  // a tool may ask between a change and the paint that shows it
  std::vector<TAccessibleItem> items;
  for (TControl* control : AccessibleControls()) {
    // The list holds only controls that returned an item, so there is a value to take.
    TAccessibleItem item = *control->AccessibleItem();
    item.bounds = control->BoundsRect();
    item.states |= asEnabled;
    if (visible_) item.states |= asVisible | asShowing;
    if (control->TabStop()) item.states |= asFocusable;
    if (control->Focused()) item.states |= asFocused;
    if (item.clickable) item.mnemonic = control->Mnemonic();
    items.push_back(std::move(item));
  }
  return items;
}

// The list may have changed since the tool read it; an index past its end does nothing.
void TCustomForm::AccessibleClick(std::size_t index) {
  std::vector<TControl*> controls = AccessibleControls();
  if (index < controls.size()) controls[index]->Activate();
}

std::vector<TRect> TCustomForm::AccessibleCharacterBoxes(std::size_t index) {
  std::vector<TControl*> controls = AccessibleControls();
  return index < controls.size() ? controls[index]->AccessibleCharacterBoxes()
                                 : std::vector<TRect>{};
}

void TCustomForm::AccessibleFocus(std::size_t index) {
  std::vector<TControl*> controls = AccessibleControls();
  if (index < controls.size() && controls[index]->TabStop()) SetFocusedControl(controls[index]);
}

}  // namespace dubrel
