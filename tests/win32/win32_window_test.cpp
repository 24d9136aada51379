// The window procedure's failures reach the loop instead of vanishing inside the system, and
// a move to a screen of another dpi redraws the window at that screen's scale.
#include <gtest/gtest.h>

#include <cstdlib>

#include "backends/win32/win32_backend.h"
#include "backends/win32/win32_gdi.h"
#include "backends/win32/win32_region.h"
#include "backends/win32/win32_text_layout.h"
#include "backends/win32/win32_window.h"
#include "base/exception.h"
#include "graphics/device_scale.h"

namespace dubrel {
namespace {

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
  std::unique_ptr<IWindow> window = backend.CreateWindow(events);
  window->SetBounds({0, 0, 50, 40});
  window->Show();
  int thrown = 0;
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

class PressRecorder : public ThrowingPaint {
 public:
  void Paint(TCanvas&, const TRect&) override {}
  void MouseDown(TMouseButton, TShiftState, TPoint at) override { pressed = at; }
  void TextMetricsChanged() override { ++text_metrics_changed; }
  TPoint pressed{-1, -1};
  int text_metrics_changed = 0;
};

TEST(Win32Window, AnotherScreensDpiTakesTheSuggestedPlaceAndScalesSizeOutlineAndInput) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "Wine makes windows only on an X display";
  TWin32Backend backend;
  PressRecorder events;
  std::unique_ptr<IWindow> window = backend.CreateWindow(events);
  auto& win32 = static_cast<TWin32Window&>(*window);
  ASSERT_TRUE(win32.Scale().Identity()) << "the prefix is not at 96 dpi";
  TOutline outline(50, 40);
  outline.AddRun(0, 0, 50);
  outline.AddRun(5, 3, 47);  // rows 1 to 4 stay out
  window->SetBounds(Bounds(100, 80, 50, 40));
  window->SetShape(&outline);

  // A system at 144 dpi suggests its own rounding of the size; the layout's is kept.
  RECT suggested{300, 200, 376, 259};
  SendMessageW(win32.Handle(), WM_DPICHANGED, MAKEWPARAM(144, 144), LPARAM(&suggested));
  const TDeviceScale scale(1.5);
  RECT placed{};
  GetWindowRect(win32.Handle(), &placed);
  EXPECT_EQ(placed.left, 300);
  EXPECT_EQ(placed.top, 200);
  EXPECT_EQ(placed.right - placed.left, 75);
  EXPECT_EQ(placed.bottom - placed.top, 60);
  EXPECT_EQ(window->Bounds(), Bounds(200, 133, 50, 40));

  TGdiObject<HRGN> shape(CreateRectRgn(0, 0, 0, 0));
  ASSERT_NE(GetWindowRgn(win32.Handle(), shape.Get()), ERROR);
  const TGdiObject<HRGN> expected = RegionOfOutline(*ScaledOutline(outline, scale));
  EXPECT_TRUE(EqualRgn(shape.Get(), expected.Get()));

  // The labels measure again, for the new screen.
  EXPECT_EQ(events.text_metrics_changed, 1);
  TFont font;
  font.SetHeight(-20);
  const TSize grid = backend.TextMeasurer().MeasureLabelText({"Hello, World!", -1}, font);
  const TSize at_96 = CreateGdiTextMeasurer()->MeasureLabelText({"Hello, World!", -1}, font);
  EXPECT_NE(grid, at_96) << "still measured for 96 dpi";

  // Screen pixel 31 belongs to grid pixel 20 (its pixels are 30 and 31), 44 to 29.
  SendMessageW(win32.Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(31, 44));
  EXPECT_EQ(events.pressed, (TPoint{20, 29}));
}

}  // namespace
}  // namespace dubrel
