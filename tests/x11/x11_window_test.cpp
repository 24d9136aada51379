// Window geometry, zero sizes, and the properties window managers read.
#include <gtest/gtest.h>

#include "x11/x11_test_support.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/shape.h>
#include <unistd.h>

#include "backends/x11/x11_properties.h"
#include "backends/x11/x11_window.h"

namespace dubrel::x11test {
namespace {

// Checks what a window leaves on the X server against what the backend reports about it. Tests
// change the window through the backend's calls, then wait with PumpUntil() or Settle() where the
// result depends on events, or with XSync() where requests alone decide it. They read back
// geometry, map state, shapes and properties, and some open a second connection to act or watch as
// another client. The readers here turn properties into plain strings and numbers, so that a test
// compares whole values. Tests that cover the screen or watch the root window run on a server of
// their own.
class X11WindowTest : public WindowTest<DisplayTest> {
 protected:
  Atom Intern(const char* name) { return XInternAtom(display(), name, False); }
  std::vector<long> Longs(const char* property, Atom type) {
    return ReadLongsProperty(display(), window->Handle(), Intern(property), type);
  }
  std::string Utf8Property(const char* property) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // The length is in 32-bit units, so up to 16384 bytes are read. A missing property, or one of
    // another type, gives count 0 and thus an empty string.
    XGetWindowProperty(display(), window->Handle(), Intern(property), 0, 4096, False,
                       Intern("UTF8_STRING"), &type, &format, &count, &after, &data);
    std::string text(data ? reinterpret_cast<char*>(data) : "", count);
    if (data) XFree(data);
    return text;
  }
  std::string WmName() {
    XTextProperty property{};
    // Keeps a window without WM_NAME apart from one whose name is empty.
    if (!XGetWMName(display(), window->Handle(), &property)) return "(none)";
    char** list = nullptr;
    int count = 0;
    std::string text;
    // Converts either encoding, STRING or compound text, to UTF-8. A positive result counts
    // characters that could not be converted but still comes with a list; only negative results
    // are errors.
    if (Xutf8TextPropertyToTextList(display(), &property, &list, &count) >= Success && count > 0) {
      text = list[0];
      XFreeStringList(list);
    }
    XFree(property.value);
    return text;
  }
  bool MapState(int state) {
    // Asks the server itself, so the answer does not depend on which events the backend has
    // handled.
    XWindowAttributes attributes{};
    XGetWindowAttributes(display(), window->Handle(), &attributes);
    return attributes.map_state == state;
  }
};

TEST_F(X11WindowTest, BoundsAreTheServersGeometryAndTheHints) {
  window->SetBounds(Bounds(30, 40, 200, 100));
  window->Show();
  ASSERT_TRUE(PumpUntil(*backend, [&] { return window->Viewable(); }));
  EXPECT_EQ(ServerGeometry(display(), window->Handle()), Bounds(30, 40, 200, 100));
  EXPECT_EQ(window->Bounds(), Bounds(30, 40, 200, 100));

  window->SetBounds(Bounds(5, 6, 320, 240));
  // The move and resize reach the backend as events too, so they are handled before its own
  // Bounds() is compared.
  Settle(*backend);
  EXPECT_EQ(ServerGeometry(display(), window->Handle()), Bounds(5, 6, 320, 240));
  EXPECT_EQ(window->Bounds(), Bounds(5, 6, 320, 240));

  // Window managers keep the place we chose and the one size we have.
  XSizeHints hints{};
  long supplied = 0;
  ASSERT_TRUE(XGetWMNormalHints(display(), window->Handle(), &hints, &supplied));
  // Tested bit by bit, as the hints carry other flags as well.
  EXPECT_TRUE(hints.flags & USPosition);
  EXPECT_TRUE(hints.flags & PPosition);
  EXPECT_EQ(hints.x, 5);
  EXPECT_EQ(hints.y, 6);
  EXPECT_EQ(hints.width, 320);
  EXPECT_EQ(hints.min_width, 320);
  EXPECT_EQ(hints.max_height, 240);
}

TEST_F(X11WindowTest, ZeroWidthOrHeightShowsNothingAndIsReportedAsGiven) {
  // X has no windows with a zero side. The window therefore counts as visible to its user while
  // the server keeps it unmapped, and Bounds() still returns the zero.
  window->SetBounds(Bounds(10, 10, 0, 50));
  window->Show();
  Settle(*backend);
  EXPECT_TRUE(window->Visible());
  EXPECT_TRUE(MapState(IsUnmapped));
  EXPECT_EQ(window->Bounds(), Bounds(10, 10, 0, 50));

  // No second Show(): a usable size alone must bring the window up, because it was asked to be
  // visible.
  window->SetBounds(Bounds(10, 10, 80, 50));
  ASSERT_TRUE(PumpUntil(*backend, [&] { return window->Viewable(); }));
  EXPECT_EQ(ServerGeometry(display(), window->Handle()), Bounds(10, 10, 80, 50));

  window->SetBounds(Bounds(10, 10, 80, 0));
  ASSERT_TRUE(PumpUntil(*backend, [&] { return !window->Viewable(); }));
  EXPECT_TRUE(MapState(IsUnmapped));
  EXPECT_EQ(window->Bounds(), Bounds(10, 10, 80, 0));

  // The reverse case: once hidden, a usable size must not map the window.
  window->Hide();
  window->SetBounds(Bounds(10, 10, 80, 50));
  Settle(*backend);
  EXPECT_FALSE(window->Visible());
  EXPECT_TRUE(MapState(IsUnmapped));
}

// Covers the whole screen, so on a server of its own.
class X11HugeWindowTest : public WindowTest<PrivateServerTest> {};

TEST_F(X11HugeWindowTest, SidesBeyondWhatXCanShowAreCutTo32767AndStillPainted) {
  // TColor has red in its low byte, while the server's pixel read below has it in the high one of
  // three, hence 0xFF0000 there.
  events.paint_color = 0x0000FF;  // red
  window->SetBounds(Bounds(0, 0, 40000, 70000));
  window->Show();
  ASSERT_TRUE(PumpUntil(*backend, [&] { return !events.paints.empty(); }));
  Settle(*backend);
  // 32767 is the largest signed 16-bit coordinate. Cutting 70000 to its low 16 bits would instead
  // give 4464.
  EXPECT_EQ(ServerGeometry(display(), window->Handle()), Bounds(0, 0, 32767, 32767));
  EXPECT_EQ(window->Bounds(), Bounds(0, 0, 32767, 32767));
  // A pixel near the corner, since XGetImage() on a window can read only what lies on the screen.
  XImage* image = XGetImage(display(), window->Handle(), 5, 5, 1, 1, AllPlanes, ZPixmap);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(XGetPixel(image, 0, 0) & 0xFFFFFF, 0xFF0000u);
  XDestroyImage(image);
}

class X11PlacedWindowTest : public WindowTest<PrivateServerTest> {};

// A window manager that places windows where they were created (weston's) sees the window
// where it is to show, with everything it was given before.
TEST_F(X11PlacedWindowTest, MovedBeforeItsFirstShowingItIsCreatedWhereItShows) {
  // The fixture has already created a window by now, and this connection sees only later events. A
  // CreateNotify for the final handle thus proves that the window was created anew, at its place.
  Display* watcher = XOpenDisplay(DisplayString(display()));
  ASSERT_NE(watcher, nullptr);
  XSelectInput(watcher, DefaultRootWindow(watcher), SubstructureNotifyMask);
  // Makes sure the server has the event selection before the backend's requests arrive on the
  // other connection, as X orders requests only within one connection.
  XSync(watcher, False);
  TOutline outline(40, 40);
  // Rows 0 to 19 have the run [20, 40) and rows 20 to 39 the run [0, 40), hence the two rectangles
  // expected at the end.
  for (int y = 0; y < 40; ++y) outline.AddRun(y, y < 20 ? 20 : 0, 40);
  // The title, decorations, cursor and shape are all given before the first showing, so the window
  // that is finally shown must carry them over.
  window->SetTitle("Menu");
  window->SetBorderless(true);
  window->SetCursor(TCursor::Hand);
  window->SetShape(&outline);
  window->SetBounds(Bounds(100, 80, 40, 40));
  window->Show();
  ASSERT_TRUE(PumpUntil(*backend, [&] { return window->Viewable(); }));

  // Brings in the events the server has sent so far; XPending() alone could miss some still on
  // their way.
  XSync(watcher, False);
  bool created_there = false;
  while (XPending(watcher) > 0) {
    XEvent event;
    XNextEvent(watcher, &event);
    // Handle() is read after the showing, so it names the window in use now and not one it may
    // have replaced.
    if (event.type == CreateNotify && event.xcreatewindow.window == window->Handle()) {
      created_there = event.xcreatewindow.x == 100 && event.xcreatewindow.y == 80;
    }
  }
  XCloseDisplay(watcher);
  EXPECT_TRUE(created_there);
  EXPECT_EQ(ServerGeometry(display(), window->Handle()), Bounds(100, 80, 40, 40));
  XClassHint class_hint{};
  ASSERT_TRUE(XGetClassHint(display(), window->Handle(), &class_hint));
  EXPECT_STREQ(class_hint.res_class, "Dubrel");
  XFree(class_hint.res_name);
  XFree(class_hint.res_class);
  const Atom motif = XInternAtom(display(), "_MOTIF_WM_HINTS", False);
  EXPECT_EQ(ReadLongsProperty(display(), window->Handle(), motif, motif),
            (std::vector<long>{2, 0, 0, 0, 0}));
  XTextProperty name{};
  ASSERT_TRUE(XGetWMName(display(), window->Handle(), &name));
  // "Menu" is plain ASCII, so the raw bytes can be compared without conversion.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(name.value), name.nitems), "Menu");
  XFree(name.value);
  for (int kind : {ShapeBounding, ShapeInput}) {
    int count = 0, ordering = 0;
    XRectangle* rectangles =
        XShapeGetRectangles(display(), window->Handle(), kind, &count, &ordering);
    EXPECT_EQ(count, 2) << kind;  // two bands of one run, as cut
    if (rectangles) XFree(rectangles);
  }
}

TEST_F(X11WindowTest, DestroyedFromOutsideItAsksToClose) {
  window->SetBounds(Bounds(10, 10, 50, 40));
  window->Show();
  ASSERT_TRUE(PumpUntil(*backend, [&] { return window->Viewable(); }));
  // A separate client, so that the backend learns of the loss only through the event the server
  // sends.
  Display* other = XOpenDisplay(DisplayString(display()));
  ASSERT_NE(other, nullptr);
  XDestroyWindow(other, window->Handle());
  // Closing the connection first sends the buffered destroy request.
  XCloseDisplay(other);
  EXPECT_TRUE(PumpUntil(*backend, [&] { return events.close_requests == 1; }));
  EXPECT_FALSE(window->Viewable());
}

TEST_F(X11WindowTest, TitleGoesToBothNameProperties) {
  // The GB18030 case is not valid UTF-8, since 0xB0 cannot start a character, so its bytes have to
  // be converted. The escape literals are split because "\x1Bb" would read the b as another hex
  // digit.
  const struct {
    const char* title;
    const char* utf8;
  } cases[] = {
      {"安装引导", "安装引导"},
      {"Café menu", "Café menu"},
      {"\xB0\xB2\xD7\xB0", "安装"},  // GB18030 bytes of a menu written on Chinese Windows
      {"a\x1B"
       "b",
       "a\x1B"
       "b"},  // a control character is no STRING's: compound text
      {"", ""},
  };
  window->SetBounds(Bounds(10, 10, 50, 40));
  window->SetTitle("first");
  window->Show();
  // Names beyond Latin-1 reach WM_NAME only after the first paint, so checking earlier would fail
  // on them.
  ASSERT_TRUE(PumpUntil(*backend, [&] { return !events.paints.empty(); }));
  for (const auto& c : cases) {
    window->SetTitle(c.title);
    XSync(display(), False);
    EXPECT_EQ(Utf8Property("_NET_WM_NAME"), c.utf8) << c.utf8;
    EXPECT_EQ(WmName(), c.utf8) << c.utf8;
  }
}

// Compound text costs Xlib's locale tables, so WM_NAME beyond Latin-1 waits for the first
// paint; _NET_WM_NAME, which current desktops read, and a Latin-1 WM_NAME do not.
TEST_F(X11WindowTest, CompoundTextTitleFollowsTheFirstPaint) {
  window->SetBounds(Bounds(10, 10, 50, 40));
  window->SetTitle("Café");
  // The window is not shown yet, so a Latin-1 name must arrive without any paint.
  XSync(display(), False);
  EXPECT_EQ(WmName(), "Café");
  window->SetTitle("安装引导");
  XSync(display(), False);
  EXPECT_EQ(Utf8Property("_NET_WM_NAME"), "安装引导");
  // The old "Café" has to be removed at once. Otherwise a reader of WM_NAME would see a title that
  // no longer applies until the first paint.
  EXPECT_EQ(WmName(), "(none)");  // never the title before
  window->Show();
  // PumpUntil() looks at paints only between messages, so the delayed name must be written by the
  // time the message with the first paint has been handled.
  ASSERT_TRUE(PumpUntil(*backend, [&] { return !events.paints.empty(); }));
  XSync(display(), False);
  EXPECT_EQ(WmName(), "安装引导");
}

TEST_F(X11WindowTest, ClassTypeProcessProtocolsAndDecorations) {
  XClassHint class_hint{};
  ASSERT_TRUE(XGetClassHint(display(), window->Handle(), &class_hint));
  EXPECT_STREQ(class_hint.res_name, "dubrel");
  EXPECT_STREQ(class_hint.res_class, "Dubrel");
  XFree(class_hint.res_name);
  XFree(class_hint.res_class);

  EXPECT_EQ(Longs("_NET_WM_WINDOW_TYPE", XA_ATOM),
            std::vector<long>{long(Intern("_NET_WM_WINDOW_TYPE_NORMAL"))});
  // The backend runs inside the test, so the process id is the test's own.
  EXPECT_EQ(Longs("_NET_WM_PID", XA_CARDINAL), std::vector<long>{long(getpid())});
  Atom* protocols = nullptr;
  int count = 0;
  ASSERT_TRUE(XGetWMProtocols(display(), window->Handle(), &protocols, &count));
  EXPECT_EQ(std::vector<Atom>(protocols, protocols + count),
            std::vector<Atom>{Intern("WM_DELETE_WINDOW")});
  XFree(protocols);

  const Atom motif = Intern("_MOTIF_WM_HINTS");
  // Empty both before and after: turning borderless off must delete the property, not leave other
  // values in it.
  EXPECT_TRUE(Longs("_MOTIF_WM_HINTS", motif).empty());
  window->SetBorderless(true);
  EXPECT_EQ(Longs("_MOTIF_WM_HINTS", motif), (std::vector<long>{2, 0, 0, 0, 0}));
  window->SetBorderless(false);
  EXPECT_TRUE(Longs("_MOTIF_WM_HINTS", motif).empty());
}

TEST_F(X11WindowTest, IconCarriesEverySizeAndGoesWithNone) {
  TImageData big(3, 2, OpaquePixel(1, 2, 3));
  TImageData small(1, 1, OpaquePixel(200, 100, 50));
  window->SetIcon({&big, &small});
  const std::vector<long> items = Longs("_NET_WM_ICON", XA_CARDINAL);
  // Each size takes its width, its height and one item per pixel: 2 + 6 for the 3 by 2 image and 2
  // + 1 for the single pixel, 11 in all.
  ASSERT_EQ(items.size(), 2 + 6 + 2 + 1u);
  EXPECT_EQ(items[0], 3);
  EXPECT_EQ(items[1], 2);
  EXPECT_EQ(items[2] & 0xFFFFFFFF, 0xFF010203);  // Xlib widens 32-bit items with their sign
  // The second image starts at 8, after the first one's two sides and six pixels. Its pixel is
  // item 10, where 200, 100, 50 read as C8, 64, 32 in hex.
  EXPECT_EQ(items[8], 1);
  EXPECT_EQ(items[10] & 0xFFFFFFFF, 0xFFC86432);
  // An empty list must remove the property, so that no earlier icon remains.
  window->SetIcon({});
  EXPECT_TRUE(Longs("_NET_WM_ICON", XA_CARDINAL).empty());
}

TEST_F(X11WindowTest, CloseRequestFromTheWindowManager) {
  XEvent message{};
  message.xclient.type = ClientMessage;
  message.xclient.window = window->Handle();
  message.xclient.message_type = Intern("WM_PROTOCOLS");
  message.xclient.format = 32;
  message.xclient.data.l[0] = long(Intern("WM_DELETE_WINDOW"));
  message.xclient.data.l[1] = CurrentTime;
  // With no event mask, the server delivers the event to the client that created the window, which
  // is the backend's own connection.
  XSendEvent(display(), window->Handle(), False, NoEventMask, &message);
  EXPECT_TRUE(PumpUntil(*backend, [&] { return events.close_requests == 1; }));
}

}  // namespace
}  // namespace dubrel::x11test
