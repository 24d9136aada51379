// What a window reports: presses with their shift state and double clicks, moves under
// capture, leaving (the shape's holes included), and paints of the collected damage.
#include <gtest/gtest.h>

#include "x11/x11_test_support.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include "backends/cairo/cairo_canvas.h"
#include "backends/x11/x11_window.h"

namespace dubrel::x11test {
namespace {

std::string Xdotool(std::initializer_list<std::string> arguments) {
  std::vector<std::string> argv = {"xdotool"};
  argv.insert(argv.end(), arguments);
  return RunCommand(argv) == 0 ? "" : "xdotool failed";
}

class X11PressTest : public WindowTest<DisplayTest> {
 protected:
  // Sends a press or release as the server would, with our own time stamps.
  void SendButton(int type, unsigned button, unsigned long time, int x, int y, unsigned state) {
    XEvent event{};
    event.xbutton.type = type;
    event.xbutton.window = window->Handle();
    event.xbutton.root = backend->Root();
    event.xbutton.time = time;
    event.xbutton.x = x;
    event.xbutton.y = y;
    event.xbutton.x_root = x + 300;
    event.xbutton.y_root = y + 200;
    event.xbutton.state = state;
    event.xbutton.button = button;
    event.xbutton.same_screen = True;
    XSendEvent(display(), window->Handle(), False,
               type == ButtonPress ? ButtonPressMask : ButtonReleaseMask, &event);
  }
};

TEST_F(X11PressTest, ButtonsShiftStateAndDoubleClicks) {
  SendButton(ButtonPress, Button1, 1000, 10, 20, ShiftMask);
  SendButton(ButtonRelease, Button1, 1050, 10, 20, ShiftMask | Button1Mask);
  SendButton(ButtonPress, Button1, 1300, 12, 21, ControlMask);  // second press: double
  SendButton(ButtonPress, Button1, 1400, 12, 21, 0);            // third: plain
  SendButton(ButtonPress, Button2, 1450, 12, 21, Mod1Mask | Button1Mask);
  SendButton(ButtonPress, Button3, 5000, 40, 40, 0);
  SendButton(ButtonPress, 4, 5010, 40, 40, 0);  // the wheel is no button of ours
  ASSERT_TRUE(PumpUntil(*backend, [&] { return events.downs.size() == 5; }));
  Settle(*backend);

  ASSERT_EQ(events.downs.size(), 5u);
  EXPECT_EQ(events.downs[0].button, TMouseButton::Left);
  EXPECT_EQ(events.downs[0].shift, ssShift | ssLeft);
  EXPECT_EQ(events.downs[0].at, (TPoint{10, 20}));
  EXPECT_EQ(events.downs[1].shift, ssCtrl | ssLeft | ssDouble);
  EXPECT_EQ(events.downs[2].shift, unsigned(ssLeft));
  EXPECT_EQ(events.downs[3].button, TMouseButton::Middle);
  EXPECT_EQ(events.downs[3].shift, ssAlt | ssLeft | ssMiddle);
  EXPECT_EQ(events.downs[4].button, TMouseButton::Right);
  EXPECT_EQ(events.downs[4].shift, unsigned(ssRight));

  // A release reports the buttons still held after it.
  ASSERT_EQ(events.ups.size(), 1u);
  EXPECT_EQ(events.ups[0].button, TMouseButton::Left);
  EXPECT_EQ(events.ups[0].shift, unsigned(ssShift));
}

class X11PointerTest : public WindowTest<PrivateServerTest> {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    if (IsSkipped()) return;
    window->SetBounds(Bounds(0, 0, 100, 80));
    window->Show();
    ASSERT_TRUE(PumpUntil(*backend, [&] { return !events.paints.empty(); }));
  }

  unsigned long PixelAt(int x, int y) {
    XImage* image = XGetImage(display(), window->Handle(), x, y, 1, 1, AllPlanes, ZPixmap);
    const unsigned long pixel = XGetPixel(image, 0, 0) & 0xFFFFFF;
    XDestroyImage(image);
    return pixel;
  }
};

TEST_F(X11PointerTest, DamageIsCollectedAndPaintedAsOneArea) {
  events.paint_color = RgbToColor(255, 0, 0);
  window->Invalidate(Bounds(0, 0, 100, 80));
  ASSERT_TRUE(PumpUntil(*backend, [&] { return !backend->PaintQueued(); }));
  EXPECT_EQ(PixelAt(50, 70), 0xFF0000u);

  events.paints.clear();
  events.paint_color = RgbToColor(0, 0, 255);
  window->Invalidate(Bounds(5, 5, 10, 10));
  window->Invalidate(Bounds(30, 20, 10, 10));
  window->Invalidate(Bounds(90, 70, 40, 40));  // partly beyond the window
  Settle(*backend);
  // Traced once, then drawn once: both of the union.
  ASSERT_EQ(events.paints.size(), 2u);
  for (const TRect& area : events.paints) EXPECT_EQ(area, (TRect{5, 5, 100, 80}));
  EXPECT_EQ(PixelAt(6, 6), 0x0000FFu);
  EXPECT_EQ(PixelAt(99, 79), 0x0000FFu);
  EXPECT_EQ(PixelAt(50, 2), 0xFF0000u);  // outside the damage: left as it was
}

// The picture goes to the window by itself where nothing covers it: its transparent pixels
// must still show the fill beneath, its translucent ones the blend, and what is drawn over
// it must stay on top.
TEST_F(X11PointerTest, APictureShowsAsComposedWhereverItGoesStraightToTheWindow) {
  TImageData picture(100, 80, OpaquePixel(0, 255, 0));
  for (int y = 0; y < 80; ++y) {
    for (int x = 30; x < 60; ++x) picture.SetPixel(x, y, 0);
    for (int x = 60; x < 100 && y >= 40; ++x) picture.SetPixel(x, y, 0x80000080);
  }
  events.paint_color = RgbToColor(255, 0, 0);
  events.paint_over = [&](TCanvas& canvas) {
    canvas.DrawImage(picture, 0, 0);
    canvas.FillRect({10, 10, 20, 20}, RgbToColor(0, 0, 255));
  };
  window->Invalidate(Bounds(0, 0, 100, 80));
  ASSERT_TRUE(PumpUntil(*backend, [&] { return !backend->PaintQueued(); }));
  Settle(*backend);
  const struct {
    int x, y;
    unsigned long rgb;
  } expected[] = {
      {5, 5, 0x00FF00},                        // opaque
      {15, 15, 0x0000FF},                      // drawn over the picture
      {40, 70, 0xFF0000},                      // transparent: the fill
      {70, 5, 0x00FF00},  {70, 60, 0x7F0080},  // half blue over red
  };
  for (const auto& pixel : expected) {
    EXPECT_EQ(PixelAt(pixel.x, pixel.y), pixel.rgb) << pixel.x << "," << pixel.y;
  }
  events.paint_over = nullptr;
}

// Known alpha spares the look at the pixels only where it says opaque: a picture opaque or
// clear must still show the fill through its clear pixels.
TEST_F(X11PointerTest, APictureOfKnownAlphaShowsAsComposed) {
  events.paint_color = RgbToColor(255, 0, 0);
  for (const TKnownAlpha known : {TKnownAlpha::Opaque, TKnownAlpha::OpaqueOrClear}) {
    const bool clear = known == TKnownAlpha::OpaqueOrClear;
    TImageData picture(100, 80, OpaquePixel(0, 255, 0));
    for (int y = 0; y < 80 && clear; ++y) {
      for (int x = 30; x < 60; ++x) picture.SetPixel(x, y, 0);
    }
    picture.SetKnownAlpha(known);
    events.paint_over = [&](TCanvas& canvas) { canvas.DrawImage(picture, 0, 0); };
    window->Invalidate(Bounds(0, 0, 100, 80));
    ASSERT_TRUE(PumpUntil(*backend, [&] { return !backend->PaintQueued(); }));
    Settle(*backend);
    EXPECT_EQ(PixelAt(5, 5), 0x00FF00u);
    EXPECT_EQ(PixelAt(40, 70), clear ? 0xFF0000u : 0x00FF00u) << int(known);
  }
  events.paint_over = nullptr;
}

// Magnified, the picture's uncovered parts go straight to the window: at a whole factor the
// server magnifies them, at others they are scaled here. Either way the window shows what an
// image canvas of that scale composes: the picture's pixels, its clear ones as the fill
// beneath, what is drawn over it on top, and a later paint of part of it in the right place.
class X11MagnifiedTest : public PrivateServerTest {
 protected:
  std::unique_ptr<TX11Backend> OpenAt(int dpi) {
    const std::string resources = "Xft.dpi:\t" + std::to_string(dpi) + "\n";
    XChangeProperty(display(), backend->Root(), XA_RESOURCE_MANAGER, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(resources.data()),
                    int(resources.size()));
    XSync(display(), False);
    return OpenBackend();
  }
};

TEST_F(X11MagnifiedTest, APictureShowsAsComposedWhereItGoesStraightToTheWindow) {
  TImageData picture(50, 40);
  const auto draw = [&](bool changed) {
    for (int y = 0; y < 40; ++y) {
      for (int x = 0; x < 50; ++x) {
        const std::uint32_t colour = 0xFF000000u | std::uint32_t(x * 5) << 16 |
                                     std::uint32_t(y * 6) << 8 | (changed ? 0xFF : 0);
        picture.SetPixel(x, y, x >= 30 && x < 34 ? 0 : colour);
      }
    }
    picture.SetKnownAlpha(TKnownAlpha::OpaqueOrClear);
  };
  const auto paint = [&](TCanvas& canvas) {
    canvas.DrawImage(picture, 0, 0);
    canvas.FillRect({10, 10, 20, 20}, RgbToColor(0, 0, 255));
  };
  const auto composed = [&](double factor) {
    const std::unique_ptr<TImageCanvas> canvas = CreateScaledImageCanvas(50, 40, factor);
    canvas->FillRect({0, 0, 50, 40}, RgbToColor(255, 0, 0));
    paint(*canvas);
    return canvas->Pixels();
  };
  const TRect repainted = {25, 5, 45, 30};
  for (int dpi : {192, 288, 144}) {
    SCOPED_TRACE(dpi);
    const std::unique_ptr<TX11Backend> scaled = OpenAt(dpi);
    const TDeviceScale& scale = scaled->Scale();
    ASSERT_EQ(scale.Factor(), dpi / 96.0);
    draw(false);
    const TImageData before = composed(scale.Factor());
    RecordingEvents events;
    events.paint_color = RgbToColor(255, 0, 0);
    events.paint_over = paint;
    const std::unique_ptr<IWindow> owned = scaled->CreateWindow(events);
    auto& window = static_cast<TX11Window&>(*owned);
    window.SetBounds(Bounds(0, 0, 50, 40));
    window.Show();
    ASSERT_TRUE(
        PumpUntil(*scaled, [&] { return !events.paints.empty() && !scaled->PaintQueued(); }));
    Settle(*scaled);
    // Part of it again, after the picture changed: only that part shows the change.
    draw(true);
    const TImageData after = composed(scale.Factor());
    window.Invalidate(repainted);
    ASSERT_TRUE(PumpUntil(*scaled, [&] { return !scaled->PaintQueued(); }));
    Settle(*scaled);
    const TRect device = scale.ToDevice(repainted);
    XImage* image = XGetImage(scaled->XDisplay(), window.Handle(), 0, 0, unsigned(before.Width()),
                              unsigned(before.Height()), AllPlanes, ZPixmap);
    ASSERT_NE(image, nullptr);
    int wrong = 0;
    for (int y = 0; y < before.Height(); ++y) {
      for (int x = 0; x < before.Width(); ++x) {
        const std::uint32_t expected =
            (device.Contains({x, y}) ? after : before).Pixel(x, y) & 0xFFFFFF;
        if ((XGetPixel(image, x, y) & 0xFFFFFF) != expected && ++wrong <= 5) {
          ADD_FAILURE() << x << "," << y << ": " << std::hex << XGetPixel(image, x, y) << " where "
                        << expected;
        }
      }
    }
    XDestroyImage(image);
    EXPECT_EQ(wrong, 0);
  }
}

TEST_F(X11PointerTest, LeavingTheWindowAndItsHoles) {
  TOutline outline(100, 80);
  for (int y = 0; y < 80; ++y) {
    outline.AddRun(y, 0, 40);
    outline.AddRun(y, 60, 100);
  }
  window->SetShape(&outline);
  ASSERT_EQ(Xdotool({"mousemove", "10", "10"}), "");
  ASSERT_TRUE(PumpUntil(*backend, [&] { return !events.moves.empty(); }));
  EXPECT_EQ(events.moves.back(), (TPoint{10, 10}));

  ASSERT_EQ(Xdotool({"mousemove", "50", "40"}), "");  // into the hole
  ASSERT_TRUE(PumpUntil(*backend, [&] { return events.leaves == 1; }));
  ASSERT_EQ(Xdotool({"mousemove", "70", "40"}), "");
  ASSERT_TRUE(PumpUntil(*backend, [&] { return events.moves.back() == TPoint{70, 40}; }));
  ASSERT_EQ(Xdotool({"mousemove", "500", "400"}), "");  // off the window
  ASSERT_TRUE(PumpUntil(*backend, [&] { return events.leaves == 2; }));
}

TEST_F(X11PointerTest, CaptureBringsMovesFromOutside) {
  ASSERT_EQ(Xdotool({"mousemove", "20", "20"}), "");
  ASSERT_TRUE(PumpUntil(*backend, [&] { return !events.moves.empty(); }));
  window->SetCapture(true);
  ASSERT_EQ(Xdotool({"mousemove", "300", "200"}), "");
  ASSERT_TRUE(PumpUntil(*backend, [&] { return events.moves.back() == TPoint{300, 200}; }));

  window->SetCapture(false);
  Settle(*backend);
  const std::size_t moves = events.moves.size();
  ASSERT_EQ(Xdotool({"mousemove", "400", "300"}), "");
  XSync(display(), False);
  Settle(*backend);
  EXPECT_EQ(events.moves.size(), moves);
}

TEST_F(X11PointerTest, ShownItAsksForTheKeyboardAndReportsKeysByMeaning) {
  ASSERT_TRUE(PumpUntil(*backend, [&] {
    Window focus = None;
    int revert = 0;
    XGetInputFocus(display(), &focus, &revert);
    return focus == window->Handle();
  }));
  ASSERT_EQ(Xdotool({"key", "Tab", "shift+Tab", "KP_Enter", "Return", "space", "Escape", "Up",
                     "KP_Down", "Home", "End", "alt+i", "ctrl+shift+A", "F5"}),
            "");
  const auto meaningful = [&] {
    std::vector<TKeyEvent> keys;
    for (const TKeyEvent& key : events.keys) {
      if (key.key != TKey::Other || key.character) keys.push_back(key);
    }
    return keys;
  };
  ASSERT_TRUE(PumpUntil(*backend, [&] { return meaningful().size() == 12; }));
  const std::vector<TKeyEvent> expected = {
      {TKey::Tab, 0, 0},
      {TKey::Tab, ssShift, 0},
      {TKey::Enter, 0, 0},
      {TKey::Enter, 0, 0},
      {TKey::Space, 0, U' '},
      {TKey::Escape, 0, 0},
      {TKey::Up, 0, 0},
      {TKey::Down, 0, 0},
      {TKey::Home, 0, 0},
      {TKey::End, 0, 0},
      {TKey::Other, ssAlt, U'i'},
      {TKey::Other, ssCtrl | ssShift, U'a'},  // the letter without its shift
  };
  EXPECT_EQ(meaningful(), expected);
}

}  // namespace
}  // namespace dubrel::x11test
