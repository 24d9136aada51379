// Moving a window with the pointer, by each button, without and with a window manager.
#include <gtest/gtest.h>

#include "x11/x11_test_support.h"

#include <sys/wait.h>

#include "backends/x11/x11_window.h"

namespace dubrel::x11test {
namespace {

struct ButtonCase {
  TMouseButton button;
  const char* xdotool_button;
};

constexpr ButtonCase kButtons[] = {
    {TMouseButton::Left, "1"}, {TMouseButton::Middle, "2"}, {TMouseButton::Right, "3"}};

class X11MoveTest : public WindowTest<PrivateServerTest> {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    if (IsSkipped()) return;
    // A press on the window moves it, as a press on the launcher's picture does.
    events.on_mouse_down = [this](TMouseButton button) {
      window->MoveWithPointer(button);
      ++moves_done;
    };
  }

  void ShowAt(const TRect& bounds) {
    window->SetBorderless(true);
    window->SetBounds(bounds);
    window->Show();
    ASSERT_TRUE(PumpUntil(*backend, [&] { return window->Viewable(); }));
    Settle(*backend);
  }

  // Presses at `from`, drags by (dx, dy) in two steps and releases, with the pointer's
  // events coming from another program while this one is inside MoveWithPointer.
  void Drag(const char* button, TPoint from, int dx, int dy) {
    const auto at = [](int x, int y) {
      return std::vector<std::string>{std::to_string(x), std::to_string(y)};
    };
    std::vector<std::string> argv = {"xdotool", "mousemove"};
    for (const std::string& s : at(from.x, from.y)) argv.push_back(s);
    argv.insert(argv.end(), {"sleep", "0.1", "mousedown", button, "sleep", "0.2", "mousemove"});
    for (const std::string& s : at(from.x + dx / 2, from.y + dy / 2)) argv.push_back(s);
    argv.insert(argv.end(), {"sleep", "0.2", "mousemove"});
    for (const std::string& s : at(from.x + dx, from.y + dy)) argv.push_back(s);
    argv.insert(argv.end(), {"sleep", "0.2", "mouseup", button});
    const int before = moves_done;
    const pid_t xdotool = StartCommand(argv);
    ASSERT_GT(xdotool, 0);
    const bool moved = PumpUntil(
        *backend, [&] { return moves_done > before; }, 10000);
    int status = 0;
    waitpid(xdotool, &status, 0);
    ASSERT_TRUE(moved) << "no press arrived";
    Settle(*backend);
  }

  int moves_done = 0;
};

TEST_F(X11MoveTest, WithoutWindowManagerOurOwnLoopFollowsThePointer) {
  ASSERT_FALSE(backend->WindowManagerSupports(backend->Atoms().net_wm_moveresize));
  ShowAt(Bounds(100, 100, 200, 150));
  TRect expected = window->Bounds();
  for (const ButtonCase& c : kButtons) {
    SCOPED_TRACE(c.xdotool_button);
    Drag(c.xdotool_button, {expected.left + 50, expected.top + 40}, 80, 60);
    expected = dubrel::Bounds(expected.left + 80, expected.top + 60, 200, 150);
    EXPECT_EQ(window->Bounds(), expected);
    EXPECT_EQ(ServerGeometry(display(), window->Handle()), expected);
  }
  // The release ended the move; the core never hears of it.
  EXPECT_TRUE(events.ups.empty());
}

TEST_F(X11MoveTest, WithOpenboxTheWindowManagerMovesIt) {
  const pid_t openbox = StartOpenbox(display());
  ASSERT_GT(openbox, 0) << "openbox could not be started";
  ASSERT_TRUE(backend->WindowManagerSupports(backend->Atoms().net_wm_moveresize));

  ShowAt(Bounds(100, 100, 200, 150));
  TRect expected = ServerGeometry(display(), window->Handle());
  EXPECT_EQ(window->Bounds(), expected);
  for (const ButtonCase& c : kButtons) {
    SCOPED_TRACE(c.xdotool_button);
    Drag(c.xdotool_button, {expected.left + 50, expected.top + 40}, 80, 60);
    expected = dubrel::Bounds(expected.left + 80, expected.top + 60, 200, 150);
    EXPECT_EQ(ServerGeometry(display(), window->Handle()), expected);
    EXPECT_EQ(window->Bounds(), expected);
  }
  owned.reset();
  StopCommand(openbox);
  // Once it is gone, the root's stale check property must not fool us.
  EXPECT_FALSE(backend->WindowManagerSupports(backend->Atoms().net_wm_moveresize));
}

}  // namespace
}  // namespace dubrel::x11test
