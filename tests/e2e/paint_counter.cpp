// Damage reports per window, on a connection of the counter's own.
#include "paint_counter.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>

#include <chrono>
#include <stdexcept>

namespace dubrel::e2e {

namespace {

// Windows come and go while they are watched; a request on one already gone is no failure.
int IgnoreErrors(::Display*, XErrorEvent*) { return 0; }

}  // namespace

// Selecting for children of the root window brings a CreateNotify for new top-level windows. The
// final XSync makes sure the server has the selection before the constructor returns, so a
// launcher started afterwards cannot create its window unnoticed.
PaintCounter::PaintCounter(XSession& x) {
  display_ = XOpenDisplay(x.DisplayName().c_str());
  if (!display_) throw std::runtime_error("cannot connect to " + x.DisplayName());
  int error_base = 0;
  if (!XDamageQueryExtension(display_, &damage_event_, &error_base)) {
    throw std::runtime_error("the server has no DAMAGE extension");
  }
  XSelectInput(display_, DefaultRootWindow(display_), SubstructureNotifyMask);
  XSync(display_, False);
}

PaintCounter::~PaintCounter() {
  // A watched window may be gone, and its damage object with it, so destroying that is an error to
  // ignore. XSync collects such errors before the previous handler returns; the handler is shared
  // by the whole process.
  XErrorHandler previous = XSetErrorHandler(IgnoreErrors);
  for (auto& [window, watch] : watches_) XDamageDestroy(display_, watch.damage);
  XSync(display_, False);
  XSetErrorHandler(previous);
  XCloseDisplay(display_);
}

// Takes in what has arrived without blocking: new windows get a watch, damage reports are added to
// their window's list.
void PaintCounter::HandlePending() {
  XErrorHandler previous = XSetErrorHandler(IgnoreErrors);
  while (XPending(display_) > 0) {
    XEvent event;
    XNextEvent(display_, &event);
    if (event.type == CreateNotify) {
      const ::Window window = event.xcreatewindow.window;
      Watch& watch = watches_[window];
      // Raw rectangles report painting as it happens, also where an area was damaged before, so
      // repeated painting of a pixel can be counted.
      watch.damage = XDamageCreate(display_, window, XDamageReportRawRectangles);
      XWindowAttributes attributes{};
      // Asked after the damage object was requested: if the window is still unmapped now, the
      // watch was in place before it could show. The round trip also brings in an error from that
      // request while errors are being ignored.
      watch.unmapped_at_start =
          XGetWindowAttributes(display_, window, &attributes) && attributes.map_state == IsUnmapped;
    } else if (event.type == damage_event_ + XDamageNotify) {
      const auto& damage = reinterpret_cast<const XDamageNotifyEvent&>(event);
      auto found = watches_.find(damage.drawable);
      if (found != watches_.end()) {
        found->second.reports.push_back(
            {damage.area.x, damage.area.y, damage.area.width, damage.area.height});
      }
    }
  }
  XSetErrorHandler(previous);
}

// Empty when the window is gone or has no class hint yet, so callers can simply ask again later.
std::string PaintCounter::Instance(Window window) {
  XClassHint hint{};
  std::string instance;
  XErrorHandler previous = XSetErrorHandler(IgnoreErrors);
  if (XGetClassHint(display_, window, &hint)) {
    if (hint.res_name) instance = hint.res_name;
    XFree(hint.res_name);
    XFree(hint.res_class);
  }
  XSetErrorHandler(previous);
  return instance;
}

// The quiet time counts from the moment a change in the number of reports was last noticed. With
// quiet_ms 300 and reports noticed at 100 and 250 ms, it returns at about 550 ms. If the timeout
// comes first, a window already found is still returned, though it may not be quiet.
Window PaintCounter::WatchUntilQuiet(const std::string& instance, int quiet_ms, int timeout_ms) {
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
  Window found = 0;
  std::size_t reports_seen = 0;
  auto last_report = Clock::now();
  while (Clock::now() < deadline) {
    pollfd connection{ConnectionNumber(display_), POLLIN, 0};
    // Waits at most 20 ms, so that the quiet time and the deadline are checked even when no event
    // comes. Events that Xlib has already queued are handled after a timeout too.
    poll(&connection, 1, 20);
    HandlePending();
    if (!found) {
      for (const auto& [window, watch] : watches_) {
        if (!watch.reports.empty() && Instance(window) == instance) found = window;
      }
      if (!found) continue;
    }
    const std::size_t reports = watches_[found].reports.size();
    if (reports != reports_seen) {
      reports_seen = reports;
      last_report = Clock::now();
    } else if (Clock::now() - last_report >= std::chrono::milliseconds(quiet_ms)) {
      return found;
    }
  }
  return found;
}

// A window that was never seen created gives false.
bool PaintCounter::WatchedFromTheStart(Window window) const {
  auto found = watches_.find(window);
  return found != watches_.end() && found->second.unmapped_at_start;
}

// Reports are clipped to the given size: one at x = -5 with width 10 counts for columns 0 to 4. An
// unknown window gives all zeros.
std::vector<std::uint16_t> PaintCounter::Counts(Window window, int width, int height) const {
  std::vector<std::uint16_t> counts(std::size_t(width) * std::size_t(height), 0);
  auto found = watches_.find(window);
  if (found == watches_.end()) return counts;
  for (const Rect& report : found->second.reports) {
    for (int y = std::max(0, report.y); y < std::min(height, report.y + report.height); ++y) {
      for (int x = std::max(0, report.x); x < std::min(width, report.x + report.width); ++x) {
        ++counts[std::size_t(y) * std::size_t(width) + std::size_t(x)];
      }
    }
  }
  return counts;
}

}  // namespace dubrel::e2e
