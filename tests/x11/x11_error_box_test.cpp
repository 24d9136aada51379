// The error box: its window manager properties, its place and size, what closes it, and
// that the owner repaints but hears no input while it is up.
#include <gtest/gtest.h>

#include "x11/x11_test_support.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

#include "backends/x11/x11_error_box.h"
#include "backends/x11/x11_properties.h"
#include "backends/x11/x11_window.h"

namespace dubrel::x11test {
namespace {

// Runs the error box against a private X server, with xdotool as the user and a second backend
// where another scale is needed. The fixture creates an owner window whose events are recorded;
// tests that need it on screen call ShowOwner before they build the box. While a box is up, its
// own HandleNextEvent takes the events, so PumpBox drives those stretches and PumpUntil the ones
// without a box. Queries go to the server itself, so the tests check what another client would
// see.
class X11ErrorBoxTest : public PrivateServerTest {
 protected:
  // A skip in the base SetUp only returns from that function, so it is checked again here;
  // otherwise CreateWindow would run without a backend.
  void SetUp() override {
    PrivateServerTest::SetUp();
    if (IsSkipped()) return;
    owned = backend->CreateWindow(owner_events);
    owner = static_cast<TX11Window*>(owned.get());
  }

  // Waits until the window is viewable and its first events are handled, so a box made next finds
  // an owner that is really on screen.
  void ShowOwner(const TRect& bounds) {
    owner->SetBounds(bounds);
    owner->Show();
    ASSERT_TRUE(PumpUntil(*backend, [&] { return owner->Viewable(); }));
    Settle(*backend);
  }

  // Runs the box's loop until done() holds, never blocking on an empty queue.
  bool PumpBox(TX11ErrorBox& box, const std::function<bool()>& done, int timeout_ms = 5000) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      // HandleNextEvent is called only when an event or a paint is waiting. XPending also flushes
      // our requests, so the server has them before the poll below.
      if (XPending(display()) > 0 || backend->PaintQueued()) {
        box.HandleNextEvent();
      } else {
        // Sleeps 10 ms at most, so done() and the deadline are looked at again even if the server
        // sends nothing.
        pollfd readable = {ConnectionNumber(display()), POLLIN, 0};
        poll(&readable, 1, 10);
      }
    }
    return true;
  }
  bool Focused(const TX11ErrorBox& box) {
    Window focus = None;
    int revert = 0;
    XGetInputFocus(display(), &focus, &revert);
    return focus == box.Handle();
  }

  Atom Intern(const char* name) { return XInternAtom(display(), name, False); }
  std::vector<long> Longs(Window window, const char* property, Atom type) {
    return ReadLongsProperty(display(), window, Intern(property), type);
  }

  RecordingEvents owner_events;
  std::unique_ptr<IWindow> owned;
  TX11Window* owner = nullptr;
};

TEST_F(X11ErrorBoxTest, DialogModalOverItsOwnerAndCentredOnIt) {
  ShowOwner(Bounds(100, 80, 600, 400));
  TX11ErrorBox box(*backend, "ShellExecute: No such file or directory.", "安装引导", owner);
  ASSERT_TRUE(PumpBox(box, [&] { return Focused(box); }));

  // The whole list is compared, so an additional type beside the dialog one fails too.
  EXPECT_EQ(Longs(box.Handle(), "_NET_WM_WINDOW_TYPE", XA_ATOM),
            std::vector<long>{long(Intern("_NET_WM_WINDOW_TYPE_DIALOG"))});
  EXPECT_EQ(Longs(box.Handle(), "_NET_WM_STATE", XA_ATOM),
            std::vector<long>{long(Intern("_NET_WM_STATE_MODAL"))});
  Window transient_for = None;
  ASSERT_TRUE(XGetTransientForHint(display(), box.Handle(), &transient_for));
  EXPECT_EQ(transient_for, owner->Handle());
  XClassHint class_hint{};
  ASSERT_TRUE(XGetClassHint(display(), box.Handle(), &class_hint));
  EXPECT_STREQ(class_hint.res_name, "dubrel-error");
  EXPECT_STREQ(class_hint.res_class, "Dubrel");
  // XGetClassHint allocates both strings and leaves them to the caller to free.
  XFree(class_hint.res_name);
  XFree(class_hint.res_class);
  XTextProperty name{};
  ASSERT_TRUE(XGetTextProperty(display(), box.Handle(), &name, Intern("_NET_WM_NAME")));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(name.value), name.nitems), "安装引导");
  XFree(name.value);

  const TRect geometry = ServerGeometry(display(), box.Handle());
  // The owner's centre is 100 + 600 / 2 = 400 across and 80 + 400 / 2 = 280 down; the one pixel
  // allowed covers halving an odd size.
  EXPECT_NEAR(geometry.left + geometry.Width() / 2, 100 + 300, 1);
  EXPECT_NEAR(geometry.top + geometry.Height() / 2, 80 + 200, 1);
}

TEST_F(X11ErrorBoxTest, KeysThatClose) {
  ShowOwner(Bounds(0, 0, 400, 300));
  // Each key needs a box of its own, as the one before has been closed.
  for (const char* key : {"Return", "KP_Enter", "space", "Escape"}) {
    SCOPED_TRACE(key);
    TX11ErrorBox box(*backend, "Text", "Caption", owner);
    ASSERT_TRUE(PumpBox(box, [&] { return Focused(box); }));
    ASSERT_EQ(RunCommand({"xdotool", "key", "a", "Tab"}), 0);
    // The round trip brings the events of the keys into our queue. Without it the drain below
    // could find the queue empty and pass before the box has seen them.
    XSync(display(), False);
    PumpBox(box, [&] { return XPending(display()) == 0 && !backend->PaintQueued(); });
    EXPECT_FALSE(box.Closed());
    ASSERT_EQ(RunCommand({"xdotool", "key", key}), 0);
    EXPECT_TRUE(PumpBox(box, [&] { return box.Closed(); }));
  }
}

TEST_F(X11ErrorBoxTest, OwnerRepaintsButHearsNoInputAndOkCloses) {
  ShowOwner(Bounds(0, 0, 800, 600));
  TX11ErrorBox box(*backend, "Text", "Caption", owner);
  ASSERT_TRUE(PumpBox(box, [&] { return Focused(box); }));

  // Forgets the paints from showing the window, so the wait below can only end by a new one.
  owner_events.paints.clear();
  owner->Invalidate(Bounds(0, 0, 50, 50));
  ASSERT_EQ(RunCommand({"xdotool", "mousemove", "20", "20", "click", "1"}), 0);
  ASSERT_TRUE(PumpBox(box, [&] { return !owner_events.paints.empty(); }));
  XSync(display(), False);
  PumpBox(box, [&] { return XPending(display()) == 0 && !backend->PaintQueued(); });
  EXPECT_TRUE(owner_events.downs.empty());
  EXPECT_TRUE(owner_events.ups.empty());
  EXPECT_FALSE(box.Closed());
  // Nor keys sent straight to it.
  for (KeySym keysym : {XK_Tab, XK_Return}) {
    // An event sent to the owner's window reaches it whatever has the focus, whereas typed keys
    // would go to the box. Return would also close the box if it were taken for the box's own.
    XEvent key{};
    key.xkey.type = KeyPress;
    key.xkey.window = owner->Handle();
    key.xkey.root = backend->Root();
    key.xkey.keycode = XKeysymToKeycode(display(), keysym);
    key.xkey.same_screen = True;
    XSendEvent(display(), owner->Handle(), False, KeyPressMask, &key);
  }
  XSync(display(), False);
  PumpBox(box, [&] { return XPending(display()) == 0 && !backend->PaintQueued(); });
  EXPECT_TRUE(owner_events.keys.empty());
  EXPECT_FALSE(box.Closed());

  // OK sits at the right of the band along the bottom.
  const TRect geometry = ServerGeometry(display(), box.Handle());
  // A point 56 pixels in from the right edge and 23 up from the bottom. The offsets are fixed, so
  // they follow the button's place in the box at normal scale.
  const int ok_x = geometry.right - 16 - 40;
  const int ok_y = geometry.bottom - 10 - 13;
  // Same height as the button but at the left end of the band: a click there must not close the
  // box.
  ASSERT_EQ(RunCommand({"xdotool", "mousemove", std::to_string(geometry.left + 5),
                        std::to_string(ok_y), "click", "1"}),
            0);
  PumpBox(box, [&] { return XPending(display()) == 0; });
  EXPECT_FALSE(box.Closed());
  ASSERT_EQ(RunCommand(
                {"xdotool", "mousemove", std::to_string(ok_x), std::to_string(ok_y), "click", "1"}),
            0);
  EXPECT_TRUE(PumpBox(box, [&] { return box.Closed(); }));
}

TEST_F(X11ErrorBoxTest, WindowManagerCloseRequestCloses) {
  TX11ErrorBox box(*backend, "Text", "Caption", nullptr);
  XEvent message{};
  message.xclient.type = ClientMessage;
  message.xclient.window = box.Handle();
  message.xclient.message_type = Intern("WM_PROTOCOLS");
  message.xclient.format = 32;
  message.xclient.data.l[0] = long(Intern("WM_DELETE_WINDOW"));
  // With an empty event mask the server delivers the message to the client that created the
  // window.
  XSendEvent(display(), box.Handle(), False, NoEventMask, &message);
  EXPECT_TRUE(PumpBox(box, [&] { return box.Closed(); }));
}

TEST_F(X11ErrorBoxTest, DestroyedByAnotherClientCountsAsDismissed) {
  ShowOwner(Bounds(0, 0, 400, 300));
  {
    TX11ErrorBox box(*backend, "Text", "Caption", owner);
    ASSERT_TRUE(PumpBox(box, [&] { return Focused(box); }));
    Display* other = XOpenDisplay(DisplayString(display()));
    ASSERT_NE(other, nullptr);
    XDestroyWindow(other, box.Handle());
    // Closing the connection flushes the destroy request and waits until the server has handled
    // it.
    XCloseDisplay(other);
    EXPECT_TRUE(PumpBox(box, [&] { return box.Closed(); }));
  }
  // The owner takes input again.
  ASSERT_EQ(RunCommand({"xdotool", "mousemove", "20", "20", "click", "1"}), 0);
  EXPECT_TRUE(PumpUntil(*backend, [&] { return !owner_events.downs.empty(); }));
}

TEST_F(X11ErrorBoxTest, SizedByItsTextWrappedAndCentredOnTheScreenWithoutOwner) {
  // Each box is gone when the lambda returns, so only one is up at a time. The check inside is an
  // EXPECT because an ASSERT cannot return from a function with a result.
  const auto box_size = [&](const std::string& text) {
    TX11ErrorBox box(*backend, text, "Caption", nullptr);
    XSync(display(), False);
    Window transient_for = None;
    EXPECT_FALSE(XGetTransientForHint(display(), box.Handle(), &transient_for));
    return ServerGeometry(display(), box.Handle());
  };
  const TRect one_line = box_size("Short.");
  const TRect three_lines = box_size("Short.\nSecond line.\r\nThird line.");
  // The 300 x's offer no space to break at, so the width limit of 476 below is also tested on a
  // word longer than a line.
  const TRect long_line = box_size(std::string(60, 'w') + " " + std::string(300, 'x'));
  EXPECT_GT(three_lines.Height(), one_line.Height());
  EXPECT_GT(long_line.Height(), one_line.Height());
  EXPECT_LE(long_line.Width(), 16 + 32 + 12 + 400 + 16);
  // 512 and 384 are the centre of a 1024 by 768 screen, the size these checks count on.
  EXPECT_NEAR(one_line.left + one_line.Width() / 2, 512, 1);
  EXPECT_NEAR(one_line.top + one_line.Height() / 2, 384, 1);
  // The owner that is not shown yet (a failing set-up) gets no transient box either.
  TX11ErrorBox box(*backend, "Text", "Caption", owner);
  Window transient_for = None;
  EXPECT_FALSE(XGetTransientForHint(display(), box.Handle(), &transient_for));
}

TEST_F(X11ErrorBoxTest, OnADenserScreenTheBoxAndItsTextGrowWithTheWindowsScale) {
  const std::string text = "Cannot open file \"setup.exe\". No such file or directory.";
  const TRect normal = [&] {
    TX11ErrorBox box(*backend, text, "Caption", nullptr);
    XSync(display(), False);
    return ServerGeometry(display(), box.Handle());
  }();
  const std::string resources = "Xft.dpi:\t192\n";
  // 192 dpi is twice the 96 of normal scale.
  XChangeProperty(display(), backend->Root(), XA_RESOURCE_MANAGER, XA_STRING, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(resources.data()), int(resources.size()));
  // The property must be on the server before the next connection opens, since Xlib reads the
  // resources at that moment.
  XSync(display(), False);
  const std::unique_ptr<TX11Backend> doubled_backend = OpenBackend();
  TX11ErrorBox box(*doubled_backend, text, "Caption", nullptr);
  XSync(doubled_backend->XDisplay(), False);
  const TRect doubled = ServerGeometry(doubled_backend->XDisplay(), box.Handle());
  // Text hinted at each size differs by a pixel or two.
  EXPECT_NEAR(doubled.Width(), 2 * normal.Width(), 6);
  EXPECT_NEAR(doubled.Height(), 2 * normal.Height(), 6);
  // Keeps the comparison meaningful: a box that did not grow would miss the doubled width by over
  // 300 pixels, far beyond the 6 allowed.
  EXPECT_GT(normal.Width(), 300);
}

TEST_F(X11ErrorBoxTest, ShowErrorBoxReturnsWhenClosed) {
  // The key goes through XTest, as a user's would, once the box has the focus.
  const pid_t xdotool = StartCommand({"sh", "-c",
                                      "xdotool search --sync --classname dubrel-error windowfocus "
                                      "--sync %1 && xdotool key Return"});
  ASSERT_GT(xdotool, 0);
  // ShowErrorBox blocks, so the closing key has to come from the process started above. If it
  // fails, SIGALRM ends the test program after 30 seconds.
  alarm(30);  // a box nobody closes would hang the test
  backend->ShowErrorBox("Text", "Caption", nullptr);
  alarm(0);
  int status = 0;
  waitpid(xdotool, &status, 0);
  // Makes sure the server has handled our requests before another client searches; xdotool exits
  // with 1 when it finds no window.
  XSync(display(), False);
  // The box's window is gone.
  EXPECT_EQ(RunCommand({"xdotool", "search", "--classname", "dubrel-error"}), 1);
}

}  // namespace
}  // namespace dubrel::x11test
