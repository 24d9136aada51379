// Dragging the launcher window by its picture, with each button, with and without a window
// manager.
#include <gtest/gtest.h>

#include "window_support.h"

namespace dubrel::e2e::shaped {
namespace {

// A picture that is all body but for its bottom-left pixel, with the Browse entry at (10, 10).
void WriteDragMenu(LauncherRun& run) {
  Pixels picture(160, 120, 0x2050C0);
  picture.At(0, 119) = kMagenta;
  picture.Fill({0, 100, 20, 20}, kMagenta);
  run.WriteFile("back.bmp", BmpFile(picture));
  WriteMenu(run, "back.bmp", 160, 120, {10, 10, 0, 0});
}

// Rows 40 to 99 of the drag picture are all body, clear of the label and the cut-out corner.
bool ShowsBody(XSession& x, Rect window) {
  for (std::uint32_t p : x.ScreenImage({window.x, window.y + 40, window.width, 60})) {
    if (p != 0x2050C0) return false;
  }
  return true;
}

// Waits for the window to keep one place for a while: a window manager may still be placing it.
Rect SettledGeometry(XSession& x, Window window) {
  Rect last = x.Geometry(window);
  PollUntil([&] {
    XSession::Settle(100);
    Rect now = x.Geometry(window);
    bool same = now == last;
    last = now;
    return same;
  });
  return last;
}

struct DragCase {
  int button;
  int travel_x, travel_y;
  bool window_manager;
};
void PrintTo(const DragCase& c, std::ostream* os) {
  *os << "button " << c.button << (c.window_manager ? " under openbox" : " alone");
}

// The drag menu shown, under openbox when asked, and where its window settled.
class DragMenu : public ::testing::Test {
 protected:
  void Show(bool window_manager, const std::vector<std::string>& env = {}) {
    if (window_manager) x.StartWindowManager();
    WriteDragMenu(run);
    window = StartLauncher(x, run, env);
    ASSERT_NE(window, 0u);
    if (window_manager) {
      ASSERT_TRUE(PollUntil([&] { return Reparented(x, window); }));
    }
    before = SettledGeometry(x, window);
  }

  XSession x;
  LauncherRun run;
  Window window = 0;
  Rect before;
};

class WindowDrag : public DragMenu, public ::testing::WithParamInterface<DragCase> {};

TEST_P(WindowDrag, MovesTheWindowByThePointersTravel) {
  const DragCase& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(Show(c.window_manager));

  Drag(x, c.button, before.x + 80, before.y + 60, c.travel_x, c.travel_y);
  const Rect expected{before.x + c.travel_x, before.y + c.travel_y, before.width, before.height};
  EXPECT_TRUE(PollUntil([&] { return x.Geometry(window) == expected; }));
  EXPECT_EQ(x.Geometry(window), expected);

  // The move ended with the release: the pointer moving on leaves the window alone.
  x.MovePointer(before.x + 10, before.y + 10);
  XSession::Settle(150);
  EXPECT_EQ(x.Geometry(window), expected);
  EXPECT_TRUE(PollUntil([&] { return ShowsBody(x, expected); }))
      << "the moved window lost its picture";
}

class WindowRepaint : public WindowDrag {};

// Pixels that went off the screen are gone; the window must paint them again on its return.
TEST_P(WindowRepaint, RepaintsWhatComesBackFromBeyondTheScreensEdge) {
  const DragCase& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(Show(c.window_manager));
  ASSERT_TRUE(PollUntil([&] { return ShowsBody(x, before); }));

  const int off = before.x + 100;  // moves 100 of the 160 columns off the left edge
  Drag(x, c.button, before.x + 120, before.y + 60, -off, 0);
  ASSERT_TRUE(PollUntil([&] { return x.Geometry(window).x == before.x - off; }));
  Drag(x, c.button, 20, before.y + 60, off, 0);
  ASSERT_TRUE(PollUntil([&] { return x.Geometry(window) == before; }));
  EXPECT_TRUE(PollUntil([&] { return ShowsBody(x, before); }))
      << "the returning part stayed unpainted";
}

INSTANTIATE_TEST_SUITE_P(Buttons, WindowDrag,
                         ::testing::Values(DragCase{1, 37, 23, false}, DragCase{2, -41, 19, false},
                                           DragCase{3, 29, -33, false}, DragCase{1, 37, 23, true},
                                           DragCase{2, -41, 19, true}, DragCase{3, 29, -33, true}),
                         [](const auto& info) {
                           return "Button" + std::to_string(info.param.button) +
                                  (info.param.window_manager ? "UnderOpenbox" : "Alone");
                         });

INSTANTIATE_TEST_SUITE_P(Moves, WindowRepaint,
                         ::testing::Values(DragCase{1, 0, 0, false}, DragCase{1, 0, 0, true}),
                         [](const auto& info) {
                           return std::string(info.param.window_manager ? "UnderOpenbox" : "Alone");
                         });

// The second press of a double click drags like any other.
class WindowDragByDoubleClick : public DragMenu {};

TEST_F(WindowDragByDoubleClick, TheSecondPressMovesTheWindow) {
  ASSERT_NO_FATAL_FAILURE(Show(false));
  x.MovePointer(before.x + 80, before.y + 60);
  XSession::Settle(60);
  x.Press(1);
  x.Release(1);
  XSession::Settle(30);
  Drag(x, 1, before.x + 80, before.y + 60, 25, 15);
  const Rect expected{before.x + 25, before.y + 15, before.width, before.height};
  EXPECT_TRUE(PollUntil([&] { return x.Geometry(window) == expected; }));
  EXPECT_EQ(x.Geometry(window), expected);
}

// A press released at once must not leave a move running that follows the pointer until
// the next click, whoever moves the window.
class QuickClick : public DragMenu, public ::testing::WithParamInterface<bool> {};

TEST_P(QuickClick, LeavesTheWindowWhereItIsWhenThePointerMovesOn) {
  ASSERT_NO_FATAL_FAILURE(Show(GetParam()));
  for (int button : {1, 2, 3, 1, 2, 3}) {
    x.MovePointer(before.x + 80, before.y + 60);
    XSession::Settle(40);
    x.Press(button);
    x.Release(button);
    XSession::Settle(40);
    x.MovePointer(before.x + 130, before.y + 90);
    XSession::Settle(120);
    ASSERT_EQ(x.Geometry(window), before) << "button " << button;
  }
}

INSTANTIATE_TEST_SUITE_P(Clicks, QuickClick, ::testing::Bool(), [](const auto& info) {
  return std::string(info.param ? "UnderOpenbox" : "Alone");
});

class NoDrag : public DragMenu {};

TEST_F(NoDrag, APressOnALabelLeavesTheWindowInPlace) {
  ASSERT_NO_FATAL_FAILURE(Show(false, run.HandlerEnvironment()));
  // The label is there: a click on it opens the launcher's folder.
  x.Click(before.x + 16, before.y + 18);
  ASSERT_TRUE(PollUntil([&] { return !run.OpenedLines().empty(); }, 3000));

  Drag(x, 1, before.x + 16, before.y + 18, 30, 20);
  XSession::Settle(200);
  EXPECT_EQ(x.Geometry(window), before);
}

TEST_F(NoDrag, APressOnACutOutPixelLeavesTheWindowInPlace) {
  ASSERT_NO_FATAL_FAILURE(Show(false));
  Drag(x, 1, before.x + 5, before.y + 110, 30, 20);
  XSession::Settle(200);
  EXPECT_EQ(x.Geometry(window), before);
}

}  // namespace
}  // namespace dubrel::e2e::shaped
