// The backend's connection and what it tells of the screen and the program.
#include <gtest/gtest.h>

#include "x11/x11_test_support.h"

#include <X11/Xatom.h>
#include <X11/extensions/Xrandr.h>

#include <cstdlib>
#include <string>

#include "base/exception.h"

namespace dubrel::x11test {
namespace {

TEST(TX11Backend, NoDisplayIsAnExceptionNamingIt) {
  const char* name = std::getenv("DISPLAY");
  const std::string saved = name ? name : "";
  setenv("DISPLAY", ":9997", 1);
  try {
    OpenBackend();
    ADD_FAILURE() << "a backend without a display";
  } catch (const Exception& error) {
    EXPECT_NE(error.Message().find(":9997"), std::string::npos) << error.Message();
  }
  if (name) {
    setenv("DISPLAY", saved.c_str(), 1);
  } else {
    unsetenv("DISPLAY");
  }
}

class X11ScreenTest : public PrivateServerTest {};

TEST_F(X11ScreenTest, PrimaryMonitorDepthAndResolution) {
  TScreenInfo screen = backend->Screen();
  EXPECT_EQ(screen.primary_monitor, Bounds(0, 0, 1024, 768));
  EXPECT_EQ(screen.depth, 24);
  EXPECT_EQ(screen.pixels_per_inch, 96);

  const auto add_monitor = [&](const char* name, int x, bool primary) {
    XRRMonitorInfo* monitor = XRRAllocateMonitor(display(), 0);
    monitor->name = XInternAtom(display(), name, False);
    monitor->primary = primary;
    monitor->x = x;
    monitor->y = 0;
    monitor->width = 512;
    monitor->height = 768;
    monitor->mwidth = 135;
    monitor->mheight = 203;
    XRRSetMonitor(display(), backend->Root(), monitor);
    XRRFreeMonitors(monitor);
  };
  add_monitor("left", 0, false);
  add_monitor("right", 512, true);
  // Monitors set by hand come with no notice; the screen's size set again brings one, as a
  // change of outputs would. The backend learns of it by handling its events.
  XRRSetScreenSize(display(), backend->Root(), 1024, 768, 271, 203);
  Settle(*backend);
  EXPECT_EQ(backend->Screen().primary_monitor, Bounds(512, 0, 512, 768));

  // Resources are read when a connection opens. The core always sees the 96-dpi grid, and
  // the screen as that grid covers it; the backend keeps the factor.
  const auto open_at = [&](const std::string& resources) {
    XChangeProperty(display(), backend->Root(), XA_RESOURCE_MANAGER, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(resources.data()),
                    int(resources.size()));
    XSync(display(), False);
    return OpenBackend();
  };
  const struct {
    const char* resources;
    double factor;
    TRect monitor;
  } cases[] = {
      {"Xft.antialias:\t1\nXft.dpi:\t120\n", 1.25, Bounds(409, 0, 410, 614)},
      {"Xft.dpi:\t192\n", 2, Bounds(256, 0, 256, 384)},
      {"Xft.dpi:\t72\n", 1, Bounds(512, 0, 512, 768)},
      {"Xft.dpi:\t960\n", 4, Bounds(128, 0, 128, 192)},
      {"Xft.antialias:\t1\n", 1, Bounds(512, 0, 512, 768)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.resources);
    const std::unique_ptr<TX11Backend> scaled = open_at(c.resources);
    EXPECT_EQ(scaled->Scale().Factor(), c.factor);
    EXPECT_EQ(scaled->Screen().pixels_per_inch, 96);
    EXPECT_EQ(scaled->Screen().primary_monitor, c.monitor);
  }
}

// The bands are offered to the server when the display opens; by the first paint the window's
// mapping has been read, so the server's answer is in and reading it sends nothing.
TEST_F(X11ScreenTest, SharedMemoryAnsweredBeforeItIsWanted) {
  XSync(display(), False);
  const unsigned long next = NextRequest(display());
  EXPECT_NE(backend->PictureUpload(), nullptr);
  EXPECT_EQ(NextRequest(display()), next);
}

TEST_F(X11ScreenTest, ExecutablePathIsThisProgram) {
  const std::string path = backend->ExecutablePath();
  EXPECT_EQ(path.front(), '/');
  EXPECT_EQ(path.substr(path.rfind('/') + 1), "test_x11");
}

}  // namespace
}  // namespace dubrel::x11test
