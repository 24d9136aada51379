// How often the server saw each pixel of a window painted, from its damage reports, watched
// from the moment the window is created.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "x_session.h"

namespace dubrel::e2e {

class PaintCounter {
 public:
  // Watches every top-level window created on the session from now on.
  explicit PaintCounter(XSession& x);
  ~PaintCounter();
  PaintCounter(const PaintCounter&) = delete;
  PaintCounter& operator=(const PaintCounter&) = delete;

  // Follows the reports until a window of this WM_CLASS instance was painted and then nothing
  // more came for quiet_ms. The window, or 0 when none was painted within the timeout.
  Window WatchUntilQuiet(const std::string& instance, int quiet_ms, int timeout_ms = 10000);

  // Whether the watch on the window began while it was still unmapped, so no paint was missed.
  bool WatchedFromTheStart(Window window) const;
  // Per pixel of the window, rows top down, how many reports covered it.
  std::vector<std::uint16_t> Counts(Window window, int width, int height) const;

 private:
  struct Watch {
    unsigned long damage = 0;
    bool unmapped_at_start = false;
    std::vector<Rect> reports;
  };
  void HandlePending();
  std::string Instance(Window window);

  Display* display_ = nullptr;
  int damage_event_ = 0;
  std::map<Window, Watch> watches_;
};

}  // namespace dubrel::e2e
