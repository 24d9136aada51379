// RandR monitors and the Xft resources: density and text rendering.
#include "backends/x11/x11_screen.h"

#include <X11/Xresource.h>
#include <X11/extensions/Xrandr.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>

#include "base/text_bytes.h"

namespace dubrel {

namespace {

constexpr int kDefaultPixelsPerInch = 96;

struct TMonitorsDeleter {
  void operator()(XRRMonitorInfo* monitors) const { XRRFreeMonitors(monitors); }
};

struct TResourceDatabaseDeleter {
  void operator()(XrmDatabase database) const { XrmDestroyDatabase(database); }
};

}  // namespace

int PixelsPerInchFromResources(const char* resources) {
  if (!resources) return kDefaultPixelsPerInch;
  XrmInitialize();
  std::unique_ptr<_XrmHashBucketRec, TResourceDatabaseDeleter> database(
      XrmGetStringDatabase(resources));
  if (!database) return kDefaultPixelsPerInch;
  char* type = nullptr;
  XrmValue value{};
  if (!XrmGetResource(database.get(), "Xft.dpi", "Xft.Dpi", &type, &value) || !value.addr) {
    return kDefaultPixelsPerInch;
  }
  const double dpi = std::strtod(value.addr, nullptr);
  if (!(dpi >= 1 && dpi < 10000)) return kDefaultPixelsPerInch;
  return int(std::lround(dpi));
}

TTextRendering TextRenderingFromResources(const char* resources) {
  TTextRendering rendering;
  if (!resources) return rendering;
  XrmInitialize();
  std::unique_ptr<_XrmHashBucketRec, TResourceDatabaseDeleter> database(
      XrmGetStringDatabase(resources));
  if (!database) return rendering;
  auto text = [&](const char* name, const char* class_name) -> std::string {
    char* type = nullptr;
    XrmValue value{};
    if (!XrmGetResource(database.get(), name, class_name, &type, &value) || !value.addr) return "";
    return AsciiLower(value.addr);
  };
  auto is_false = [](const std::string& value) {
    return value == "0" || value == "false" || value == "no" || value == "off";
  };
  const std::string hintstyle = text("Xft.hintstyle", "Xft.Hintstyle");
  if (hintstyle == "hintnone") rendering.hinting = TTextRendering::Hinting::Off;
  if (hintstyle == "hintslight") rendering.hinting = TTextRendering::Hinting::Slight;
  if (hintstyle == "hintmedium") rendering.hinting = TTextRendering::Hinting::Medium;
  if (is_false(text("Xft.hinting", "Xft.Hinting")))
    rendering.hinting = TTextRendering::Hinting::Off;
  const std::string rgba = text("Xft.rgba", "Xft.Rgba");
  const std::pair<const char*, TTextRendering::SubpixelOrder> orders[] = {
      {"rgb", TTextRendering::SubpixelOrder::Rgb},
      {"bgr", TTextRendering::SubpixelOrder::Bgr},
      {"vrgb", TTextRendering::SubpixelOrder::Vrgb},
      {"vbgr", TTextRendering::SubpixelOrder::Vbgr}};
  for (const auto& [name, order] : orders) {
    if (rgba == name) {
      rendering.smoothing = TTextRendering::Smoothing::Subpixel;
      rendering.order = order;
    }
  }
  if (is_false(text("Xft.antialias", "Xft.Antialias"))) {
    rendering.smoothing = TTextRendering::Smoothing::Off;
  }
  return rendering;
}

void TX11Monitors::Start() {
  started_ = true;
  Display* display = display_;
  int error_base = 0, major = 0, minor = 0;
  if (!XRRQueryExtension(display, &event_base_, &error_base) ||
      !XRRQueryVersion(display, &major, &minor)) {
    event_base_ = -1;
    return;
  }
  const int version = major * 100 + minor;
  has_monitors_ = version >= 105;  // monitors came with RandR 1.5
  // Changes of outputs and their modes are told through these since RandR 1.2; the screen's
  // size through the first alone before.
  int mask = RRScreenChangeNotifyMask;
  if (version >= 102) mask |= RRCrtcChangeNotifyMask | RROutputChangeNotifyMask;
  XRRSelectInput(display, DefaultRootWindow(display), mask);
}

const TRect& TX11Monitors::Primary() {
  if (!started_) Start();
  if (primary_) return *primary_;
  const int screen = DefaultScreen(display_);
  primary_ = TRect{0, 0, DisplayWidth(display_, screen), DisplayHeight(display_, screen)};
  if (!has_monitors_) return *primary_;
  int count = 0;
  std::unique_ptr<XRRMonitorInfo, TMonitorsDeleter> monitors(
      XRRGetMonitors(display_, RootWindow(display_, screen), True, &count));
  if (!monitors || count <= 0) return *primary_;
  const XRRMonitorInfo* chosen = &monitors.get()[0];
  for (int i = 0; i < count; ++i) {
    if (monitors.get()[i].primary) {
      chosen = &monitors.get()[i];
      break;
    }
  }
  primary_ = Bounds(chosen->x, chosen->y, chosen->width, chosen->height);
  return *primary_;
}

bool TX11Monitors::HandleEvent(XEvent& event) {
  if (event_base_ < 0 ||
      (event.type != event_base_ + RRScreenChangeNotify && event.type != event_base_ + RRNotify)) {
    return false;
  }
  XRRUpdateConfiguration(&event);  // Xlib's idea of the screen's size
  primary_.reset();
  return true;
}

}  // namespace dubrel
