// The window procedure's failures reach the loop instead of vanishing inside the system.
#include <gtest/gtest.h>

#include <cstdlib>

#include "backends/win32/win32_backend.h"
#include "base/exception.h"

namespace dubrel {
namespace {

// Event sink whose Paint always throws, while its other handlers do nothing. The test shows a
// window wired to it and pumps messages by hand until the exception comes out of HandleMessage.
class ThrowingPaint : public IWindowEvents {
 public:
  void Paint(TCanvas&, const TRect&) override { throw Exception("paint failed"); }
  void MouseDown(TMouseButton, TShiftState, TPoint) override {}
  void MouseMove(TShiftState, TPoint) override {}
  void MouseUp(TMouseButton, TShiftState, TPoint) override {}
  void MouseLeave() override {}
  void KeyDown(const TKeyEvent&) override {}
  void CloseRequested() override {}
};

TEST(Win32Window, WhatAPaintThrowsLeavesHandleMessageOnce) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "Wine makes windows only on an X display";
  TWin32Backend backend;
  ThrowingPaint events;
  // Declared after the backend and the events, so it is destroyed before either of them.
  std::unique_ptr<IWindow> window = backend.CreateWindow(events);
  window->SetBounds({0, 0, 50, 40});
  window->Show();
  int thrown = 0;
  // Idle rounds sleep 5 ms, so 400 of them give the paint about two seconds to arrive before the
  // count below fails.
  for (int round = 0; round < 400 && thrown == 0; ++round) {
    if (!backend.HasPendingMessages()) {
      Sleep(5);
      continue;
    }
    try {
      backend.HandleMessage();
    } catch (const Exception& error) {
      EXPECT_EQ(error.Message(), "paint failed");
      ++thrown;
    }
  }
  EXPECT_EQ(thrown, 1);
  window->Hide();
}

}  // namespace
}  // namespace dubrel
