// The window procedure's failures reach the loop instead of vanishing inside the system, a
// move to a screen of another dpi redraws the window at that screen's scale, and what a hidden
// window is given (its place, its icon) reaches the system once it shows.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "backends/win32/win32_backend.h"
#include "backends/win32/win32_gdi.h"
#include "backends/win32/win32_region.h"
#include "backends/win32/win32_text_layout.h"
#include "backends/win32/win32_window.h"
#include "base/exception.h"
#include "graphics/device_scale.h"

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

// Handles the messages there are, up to a time, until the condition holds.
bool PumpUntil(TWin32Backend& backend, const std::function<bool()>& condition) {
  for (int round = 0; round < 400; ++round) {
    if (condition()) return true;
    if (backend.HasPendingMessages()) backend.HandleMessage();
    else Sleep(5);
  }
  return condition();
}

TEST(Win32Window, AHiddenWindowKeepsItsPlaceUntilItShows) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "Wine makes windows only on an X display";
  TWin32Backend backend;
  PressRecorder events;
  std::unique_ptr<IWindow> window = backend.CreateWindow(events);
  auto& win32 = static_cast<TWin32Window&>(*window);
  window->SetBounds(Bounds(10, 20, 30, 40));
  window->SetBounds(Bounds(100, 80, 50, 40));
  EXPECT_EQ(window->Bounds(), Bounds(100, 80, 50, 40));
  window->Show();
  RECT placed{};
  GetWindowRect(win32.Handle(), &placed);
  EXPECT_EQ(placed.left, 100);
  EXPECT_EQ(placed.top, 80);
  EXPECT_EQ(placed.right, 150);
  EXPECT_EQ(placed.bottom, 120);
  // Shown, a move is the system's at once.
  window->SetBounds(Bounds(120, 90, 50, 40));
  GetWindowRect(win32.Handle(), &placed);
  EXPECT_EQ(placed.left, 120);
  EXPECT_EQ(window->Bounds(), Bounds(120, 90, 50, 40));
  window->Hide();
}

TEST(Win32Window, TheIconFollowsTheFirstPaintAndIsRemadeOnlyWhenItsPicturesChange) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "Wine makes windows only on an X display";
  TWin32Backend backend;
  PressRecorder events;
  std::unique_ptr<IWindow> window = backend.CreateWindow(events);
  const HWND hwnd = static_cast<TWin32Window&>(*window).Handle();
  const auto icon = [&](WPARAM which) { return SendMessageW(hwnd, WM_GETICON, which, 0); };
  const TImageData small(16, 16, 0xFF0000FFu), big(32, 32, 0xFF00FF00u);
  window->SetBounds(Bounds(0, 0, 50, 40));
  window->SetIcon({&small, &big});
  EXPECT_EQ(icon(ICON_BIG), 0) << "made before the window painted";
  window->Show();
  ASSERT_TRUE(PumpUntil(backend, [&] { return icon(ICON_BIG) != 0; }));
  const LRESULT first_big = icon(ICON_BIG), first_small = icon(ICON_SMALL);
  EXPECT_NE(first_small, 0);
  EXPECT_NE(first_small, first_big);

  // The same pictures again (the form and the application both give them): nothing is remade.
  const TImageData small_again(16, 16, 0xFF0000FFu), big_again(32, 32, 0xFF00FF00u);
  window->SetIcon({&big_again, &small_again});
  EXPECT_EQ(icon(ICON_BIG), first_big);
  EXPECT_EQ(icon(ICON_SMALL), first_small);

  // Shown, other pictures are the window's at once; a single one serves both sizes.
  window->SetIcon({&big});
  EXPECT_NE(icon(ICON_BIG), first_big);
  EXPECT_EQ(icon(ICON_SMALL), icon(ICON_BIG));
  window->SetIcon({});
  EXPECT_EQ(icon(ICON_BIG), 0);
  window->Hide();
}

}  // namespace
}  // namespace dubrel
