// The windows' visual: 32-bit with alpha when a compositing manager owns _NET_WM_CM_S0, and
// what a compositor then reads from the window: transparent cut-outs, the rest opaque.
#include <gtest/gtest.h>

#include "x11/x11_test_support.h"

#include <X11/Xutil.h>
#include <X11/extensions/Xcomposite.h>
#include <X11/extensions/shape.h>

#include <cstdint>
#include <vector>

#include "backends/x11/x11_window.h"
#include "base/outline.h"

namespace dubrel::x11test {
namespace {

constexpr int kSide = 40;

// A square with its top-left quarter cut out.
TOutline NotchedSquare() {
  TOutline outline(kSide, kSide);
  for (int y = 0; y < kSide; ++y) outline.AddRun(y, y < kSide / 2 ? kSide / 2 : 0, kSide);
  return outline;
}

// A compositing manager as far as clients can tell: it owns the selection and takes every
// top-level window's contents off screen, into pixmaps it reads.
class StandInCompositor {
 public:
  explicit StandInCompositor(const char* display_name) : display_(XOpenDisplay(display_name)) {
    if (!display_) return;
    owner_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 1, 1, 0, 0, 0);
    XSetSelectionOwner(display_, XInternAtom(display_, "_NET_WM_CM_S0", False), owner_,
                       CurrentTime);
    XCompositeRedirectSubwindows(display_, DefaultRootWindow(display_), CompositeRedirectManual);
    XSync(display_, False);
  }
  ~StandInCompositor() {
    if (display_) XCloseDisplay(display_);
  }
  bool Running() const { return display_ != nullptr; }

  // The window's pixels as the compositor gets them, 0xAARRGGBB for a 32-bit window.
  std::vector<std::uint32_t> Contents(Window window, int width, int height) {
    const Pixmap pixmap = XCompositeNameWindowPixmap(display_, window);
    XImage* image =
        XGetImage(display_, pixmap, 0, 0, unsigned(width), unsigned(height), AllPlanes, ZPixmap);
    std::vector<std::uint32_t> pixels;
    if (image) {
      for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) pixels.push_back(std::uint32_t(XGetPixel(image, x, y)));
      }
      XDestroyImage(image);
    }
    XFreePixmap(display_, pixmap);
    return pixels;
  }

 private:
  Display* display_;
  Window owner_ = None;
};

class X11VisualTest : public PrivateServerTest {
 protected:
  // A window cut to the notched square, shown and painted white.
  std::unique_ptr<IWindow> ShowNotchedWindow(TX11Backend& on) {
    events_.paints.clear();
    std::unique_ptr<IWindow> window = on.CreateWindow(events_);
    auto& x11 = static_cast<TX11Window&>(*window);
    const TOutline outline = NotchedSquare();
    window->SetShape(&outline);
    window->SetBounds(Bounds(30, 30, kSide, kSide));
    window->Show();
    EXPECT_TRUE(PumpUntil(on, [&] { return x11.Viewable() && !events_.paints.empty(); }));
    Settle(on);
    return window;
  }

  static Window Handle(const std::unique_ptr<IWindow>& window) {
    return static_cast<TX11Window&>(*window).Handle();
  }

  static int ShapeRectangleCount(Display* display, Window window, int kind) {
    int count = 0, ordering = 0;
    XRectangle* rectangles = XShapeGetRectangles(display, window, kind, &count, &ordering);
    if (rectangles) XFree(rectangles);
    return count;
  }

  RecordingEvents events_;
};

TEST_F(X11VisualTest, WithoutACompositorTheWindowHasTheDefaultVisual) {
  const std::unique_ptr<IWindow> window = ShowNotchedWindow(*backend);
  XWindowAttributes attributes{};
  ASSERT_TRUE(XGetWindowAttributes(display(), Handle(window), &attributes));
  EXPECT_EQ(attributes.depth, DefaultDepth(display(), 0));
  EXPECT_EQ(attributes.visual, DefaultVisual(display(), 0));
  EXPECT_EQ(attributes.colormap, DefaultColormap(display(), 0));
}

TEST_F(X11VisualTest, UnderACompositorCutOutsAreTransparentAndTheRestOpaque) {
  const int plain_rectangles =
      ShapeRectangleCount(display(), Handle(ShowNotchedWindow(*backend)), ShapeBounding);

  StandInCompositor compositor(DisplayString(display()));
  ASSERT_TRUE(compositor.Running());
  const std::unique_ptr<TX11Backend> composited = OpenBackend();
  const std::unique_ptr<IWindow> window = ShowNotchedWindow(*composited);
  Display* own = composited->XDisplay();

  XWindowAttributes attributes{};
  ASSERT_TRUE(XGetWindowAttributes(own, Handle(window), &attributes));
  EXPECT_EQ(attributes.depth, 32);
  EXPECT_EQ(attributes.visual->c_class, TrueColor);
  EXPECT_NE(attributes.colormap, DefaultColormap(own, 0));
  // The shapes are what they are without a compositor: clicks and outlines stay the same.
  for (int kind : {ShapeBounding, ShapeInput}) {
    EXPECT_EQ(ShapeRectangleCount(own, Handle(window), kind), plain_rectangles) << kind;
  }

  const std::vector<std::uint32_t> pixels = compositor.Contents(Handle(window), kSide, kSide);
  ASSERT_EQ(pixels.size(), std::size_t(kSide * kSide));
  const auto at = [&](int x, int y) { return pixels[std::size_t(y * kSide + x)]; };
  const struct {
    int x, y;
    std::uint32_t pixel;
  } cases[] = {
      {0, 0, 0x00000000},
      {kSide / 2 - 1, kSide / 2 - 1, 0x00000000},  // cut out
      {kSide / 2, 0, 0xFFFFFFFF},
      {0, kSide / 2, 0xFFFFFFFF},
      {kSide - 1, kSide - 1, 0xFFFFFFFF},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(at(c.x, c.y), c.pixel) << c.x << "," << c.y;
  }
}

}  // namespace
}  // namespace dubrel::x11test
