// RandR monitors and the Xft resources: density and text rendering.
#include "backends/x11/x11_screen.h"

#include <X11/Xlib-xcb.h>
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

// Turns a resource manager string into a pixel density and text rendering settings, and keeps one
// cached monitor rectangle. The two resource functions share no state: each parses the string into
// its own database and falls back to defaults. The monitor class sends its requests over the XCB
// connection beneath Xlib's display. The first Primary() runs Start(), which learns the RandR
// version and selects change notices; HandleEvent() then empties the cache, and the next Primary()
// fills it again.
constexpr int kDefaultPixelsPerInch = 96;

// XrmDatabase is already a pointer type, so the unique_ptr below names the struct behind it and
// frees the database on every return path.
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
  // value.addr points into the database, so it is parsed while the database still lives.
  const double dpi = std::strtod(value.addr, nullptr);
  // Written as a negation so that NaN fails too. Text without a number parses as 0 and gives 96,
  // while "96.5" gives 97; the upper bound keeps the rounded result within int.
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
  // Returns a lower-cased copy, so values match in any case and outlive the database.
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
  // Comes after the style so that it wins: "hintslight" with hinting "0" ends as Off. An unlisted
  // style leaves the default.
  if (is_false(text("Xft.hinting", "Xft.Hinting")))
    rendering.hinting = TTextRendering::Hinting::Off;
  const std::string rgba = text("Xft.rgba", "Xft.Rgba");
  const std::pair<const char*, TTextRendering::SubpixelOrder> orders[] = {
      {"rgb", TTextRendering::SubpixelOrder::Rgb},
      {"bgr", TTextRendering::SubpixelOrder::Bgr},
      {"vrgb", TTextRendering::SubpixelOrder::Vrgb},
      {"vbgr", TTextRendering::SubpixelOrder::Vbgr}};
  // A named order also turns subpixel smoothing on; any other value leaves both settings alone.
  for (const auto& [name, order] : orders) {
    if (rgba == name) {
      rendering.smoothing = TTextRendering::Smoothing::Subpixel;
      rendering.order = order;
    }
  }
  // Must follow the rgba step: "rgb" with antialias "0" ends with smoothing Off, though the order
  // stays Rgb.
  if (is_false(text("Xft.antialias", "Xft.Antialias"))) {
    rendering.smoothing = TTextRendering::Smoothing::Off;
  }
  return rendering;
}

TX11Monitors::TX11Monitors(Display* display)
    : display_(display), connection_(XGetXCBConnection(display)) {
  xcb_prefetch_extension_data(connection_, &xcb_randr_id);
}

// The version and the monitors are asked for together, and answered while Xlib looks the
// extension up for itself, which it must for RandR's notices to reach us: one round trip.
void TX11Monitors::Start() {
  // Set before the early return, so a server without RandR is not asked again and Primary() uses
  // the whole screen.
  started_ = true;
  // This reply belongs to XCB's cache and is not freed, unlike those below.
  const xcb_query_extension_reply_t* randr = xcb_get_extension_data(connection_, &xcb_randr_id);
  if (!randr || !randr->present) return;
  const xcb_randr_query_version_cookie_t asked_version = xcb_randr_query_version(connection_, 1, 5);
  const xcb_randr_get_monitors_cookie_t asked_monitors =
      xcb_randr_get_monitors(connection_, xcb_window_t(DefaultRootWindow(display_)), 1);
  int error_base = 0;
  if (!XRRQueryExtension(display_, &event_base_, &error_base)) event_base_ = -1;
  xcb_generic_error_t* error = nullptr;
  xcb_randr_query_version_reply_t* version =
      xcb_randr_query_version_reply(connection_, asked_version, &error);
  std::free(error);
  // Version 1.5 becomes 105 and 1.2 becomes 102; a failed query counts as 0.
  const int version_number =
      version ? int(version->major_version * 100 + version->minor_version) : 0;
  std::free(version);
  // Monitors came with RandR 1.5; before, the request fails, and its answer is the error.
  has_monitors_ = version_number >= 105;
  // Read even from an old server, so that the pending answer is taken off the connection. The
  // result is kept only with RandR 1.5.
  const TRect monitor = Read(asked_monitors);
  if (has_monitors_) primary_ = monitor;
  if (event_base_ < 0 || version_number == 0) return;
  // Changes of outputs and their modes are told through these since RandR 1.2; the screen's
  // size through the first alone before.
  int mask = RRScreenChangeNotifyMask;
  if (version_number >= 102) mask |= RRCrtcChangeNotifyMask | RROutputChangeNotifyMask;
  XRRSelectInput(display_, DefaultRootWindow(display_), mask);
}

TRect TX11Monitors::WholeScreen() const {
  const int screen = DefaultScreen(display_);
  return {0, 0, DisplayWidth(display_, screen), DisplayHeight(display_, screen)};
}

// The primary one, else the first; the whole screen when there is none.
TRect TX11Monitors::Read(xcb_randr_get_monitors_cookie_t request) const {
  xcb_generic_error_t* error = nullptr;
  xcb_randr_get_monitors_reply_t* reply =
      xcb_randr_get_monitors_reply(connection_, request, &error);
  std::free(error);
  TRect chosen = WholeScreen();
  bool found = false;
  // A failed request gives an empty iterator, so the whole screen stays chosen.
  for (auto it = reply ? xcb_randr_get_monitors_monitors_iterator(reply)
                       : xcb_randr_monitor_info_iterator_t{};
       it.rem > 0; xcb_randr_monitor_info_next(&it)) {
    const xcb_randr_monitor_info_t& monitor = *it.data;
    // With a first monitor and a later primary one, the first is taken, then replaced; without a
    // primary, later ones are skipped.
    if (found && !monitor.primary) continue;
    chosen = Bounds(monitor.x, monitor.y, monitor.width, monitor.height);
    found = true;
    if (monitor.primary) break;
  }
  std::free(reply);
  return chosen;
}

// The reference points into the cache, so it must not be held across HandleEvent().
const TRect& TX11Monitors::Primary() {
  if (!started_) Start();
  if (!primary_) {
    primary_ = has_monitors_ ? Read(xcb_randr_get_monitors(
                                   connection_, xcb_window_t(DefaultRootWindow(display_)), 1))
                             : WholeScreen();
  }
  return *primary_;
}

bool TX11Monitors::HandleEvent(XEvent& event) {
  if (event_base_ < 0 ||
      (event.type != event_base_ + RRScreenChangeNotify && event.type != event_base_ + RRNotify)) {
    return false;
  }
  XRRUpdateConfiguration(&event);  // Xlib's idea of the screen's size
  // Only empties the cache, so several notices in a row cost one new read.
  primary_.reset();
  return true;
}

}  // namespace dubrel
