// Error traps on a real server: which errors a trap takes as its own, and when it waits.
#include <gtest/gtest.h>

#include "x11/x11_test_support.h"

#include <memory>
#include <string>

#include "backends/x11/x11_errors.h"

namespace dubrel::x11test {
namespace {

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

class XErrorTrapTest : public DisplayTest {
 protected:
  void SetUp() override {
    DisplayTest::SetUp();
    gone = XCreatePixmap(display(), DefaultRootWindow(display()), 1, 1, 1);
    XFreePixmap(display(), gone);
  }
  // A request that fails with BadPixmap, which the handler reports when nobody expects it.
  void Fail() { XFreePixmap(display(), gone); }
  bool Reported() {
    XSync(display(), False);
    return GetCapturedStderr().find("X error") != std::string::npos;
  }
  Pixmap gone = None;
};

TEST_F(XErrorTrapTest, TakesOnlyTheErrorsOfItsOwnRequests) {
  CaptureStderr();
  Fail();  // sent before the trap, answered while it lives
  {
    TXErrorTrap trap(display());
    EXPECT_FALSE(trap.Failed());
  }
  EXPECT_TRUE(Reported());

  CaptureStderr();
  {
    TXErrorTrap trap(display());
    Fail();
    EXPECT_TRUE(trap.Failed());
  }
  EXPECT_FALSE(Reported());

  CaptureStderr();
  {
    TXErrorTrap trap(display());
    EXPECT_FALSE(trap.Failed());
    Fail();  // after the last look, before the trap ends: still its own
  }
  EXPECT_FALSE(Reported());

  CaptureStderr();
  {
    TXErrorTrap trap(display());
    trap.Close();
    Fail();
    EXPECT_FALSE(trap.Failed());
  }
  EXPECT_TRUE(Reported());
}

TEST_F(XErrorTrapTest, ClosedTrapKeepsItsErrorsBesideANewerOne) {
  CaptureStderr();
  auto older = std::make_unique<TXErrorTrap>(display());
  Fail();
  older->Close();
  auto newer = std::make_unique<TXErrorTrap>(display());
  XFlush(display());
  EXPECT_FALSE(newer->Failed());
  older.reset();
  newer.reset();
  EXPECT_FALSE(Reported());

  older = std::make_unique<TXErrorTrap>(display());
  older->Close();
  newer = std::make_unique<TXErrorTrap>(display());
  Fail();
  EXPECT_TRUE(newer->Failed());
  EXPECT_FALSE(older->Failed());
}

// A wait for the server is a request of its own: none is sent when the answer is in.
TEST_F(XErrorTrapTest, WaitsOnlyForAnAnswerNotYetRead) {
  const auto sends_nothing = [&](const auto& step) {
    const unsigned long next = NextRequest(display());
    step();
    return NextRequest(display()) == next;
  };
  {
    std::unique_ptr<TXErrorTrap> trap;
    EXPECT_TRUE(sends_nothing([&] { trap = std::make_unique<TXErrorTrap>(display()); }));
    EXPECT_TRUE(sends_nothing([&] { EXPECT_FALSE(trap->Failed()); }));
    EXPECT_TRUE(sends_nothing([&] { trap.reset(); }));
  }
  {
    TXErrorTrap trap(display());
    Fail();
    trap.Close();
    Window focus = None;
    int revert = 0;
    XGetInputFocus(display(), &focus, &revert);  // answered after the failed request
    EXPECT_TRUE(sends_nothing([&] { EXPECT_TRUE(trap.Failed()); }));
  }
  // Ended before its error came: the error is still the trap's when it comes.
  CaptureStderr();
  {
    std::unique_ptr<TXErrorTrap> trap = std::make_unique<TXErrorTrap>(display());
    Fail();
    EXPECT_TRUE(sends_nothing([&] { trap.reset(); }));
  }
  EXPECT_FALSE(Reported());
}

}  // namespace
}  // namespace dubrel::x11test
