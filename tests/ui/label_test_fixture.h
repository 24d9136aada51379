// A form on the fake backend for label tests, and pointer steps that run the idle
// bookkeeping after each event as the message loop does.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "gui/application.h"
#include "gui/custom_form.h"
#include "support/fake_backend.h"
#include "ui/rz_label.h"
#include "ui/rz_url_label.h"

namespace dubrel::label_tests {

using testing::FakeBackend;

class LabelForm : public TCustomForm {
 public:
  using TCustomForm::TCustomForm;
};

// The size the control's changes call for, as the form's update step works it out.
inline TRect Measured(TControl& control) {
  control.UpdateBounds();
  return control.BoundsRect();
}

inline TPoint Centre(TControl& control) {
  const TRect bounds = Measured(control);
  return {bounds.left + bounds.Width() / 2, bounds.top + bounds.Height() / 2};
}

struct LabelFixture : ::testing::Test {
  FakeBackend backend;
  TApplication application{backend};
  LabelForm* form = nullptr;

  LabelFixture() {
    application.CreateForm(form);
    form->SetBounds(0, 0, 400, 300);
  }

  template <class Label>
  Label& Place(const std::string& caption, int left, int top) {
    Label& label = form->CreateControl<Label>();
    label.SetParent(form);
    label.SetLeft(left);
    label.SetTop(top);
    label.SetCaption(caption);
    return label;
  }

  TNullWindow& Window() { return backend.LastWindow(); }
  IWindowEvents& Events() { return Window().Events(); }

  void MoveTo(TPoint at) {
    Events().MouseMove(0, at);
    form->CheckMouseControl();
  }
  void Press(TPoint at, TMouseButton button = TMouseButton::Left, TShiftState shift = 0) {
    Events().MouseDown(button, shift, at);
    form->CheckMouseControl();
  }
  void Release(TPoint at, TMouseButton button = TMouseButton::Left) {
    Events().MouseUp(button, 0, at);
    form->CheckMouseControl();
  }
  void LeaveWindow() {
    Events().MouseLeave();
    form->CheckMouseControl();
  }
  void ClickAt(TPoint at) {
    MoveTo(at);
    Press(at);
    Release(at);
  }
};

}  // namespace dubrel::label_tests
