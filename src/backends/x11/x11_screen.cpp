// RandR monitors, the default visual's depth and the Xft resources: density and text rendering.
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

TRect PrimaryMonitor(Display* display) {
  const int screen = DefaultScreen(display);
  const TRect whole = {0, 0, DisplayWidth(display, screen), DisplayHeight(display, screen)};

  int event_base = 0, error_base = 0, major = 0, minor = 0;
  if (!XRRQueryExtension(display, &event_base, &error_base) ||
      !XRRQueryVersion(display, &major, &minor) || major * 100 + minor < 105) {
    return whole;  // monitors came with RandR 1.5
  }
  int count = 0;
  std::unique_ptr<XRRMonitorInfo, TMonitorsDeleter> monitors(
      XRRGetMonitors(display, RootWindow(display, screen), True, &count));
  if (!monitors || count <= 0) return whole;
  const XRRMonitorInfo* chosen = &monitors.get()[0];
  for (int i = 0; i < count; ++i) {
    if (monitors.get()[i].primary) {
      chosen = &monitors.get()[i];
      break;
    }
  }
  return Bounds(chosen->x, chosen->y, chosen->width, chosen->height);
}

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

TScreenInfo ReadScreenInfo(Display* display) {
  TScreenInfo info;
  info.primary_monitor = PrimaryMonitor(display);
  info.depth = DefaultDepth(display, DefaultScreen(display));
  info.pixels_per_inch = PixelsPerInchFromResources(XResourceManagerString(display));
  return info;
}

}  // namespace dubrel
