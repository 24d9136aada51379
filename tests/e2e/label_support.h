// Helpers for the tests of clicks and labels: plain pictures, colours read from the screen,
// the texts the launcher lays out, the order of desktop opens and the pointer's cursor.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "launcher_run.h"
#include "support/poll.h"
#include "x_session.h"

namespace dubrel::e2e {

using testing::PollUntil;

// A 24-bit bitmap file of one colour, except its bottom-left pixel: that one holds the key
// colour, so the outline cuts away just that pixel.
std::string PlainBitmap(int width, int height, Rgb fill, Rgb key);

// One reading of a screen area.
struct ScreenArea {
  Rect area;
  std::vector<std::uint32_t> pixels;

  static ScreenArea Read(XSession& x, Rect area);
  // The smallest screen rectangle holding every pixel of exactly this colour.
  std::optional<Rect> InkBox(Rgb colour) const;
  int Count(Rgb colour) const;
};

Rect Shifted(Rect r, int dx, int dy);

// Starts the launcher and waits until its window shows the pixel at (x, y) of the window
// in the given colour, so it has painted; returns the window (0 when it never did).
Window StartAndWaitForPaint(XSession& x, LauncherRun& run, Rgb colour, int x_in_window,
                            int y_in_window, const std::vector<std::string>& extra_env = {},
                            const std::optional<std::filesystem::path>& working_dir = {});

// Environment that makes the launcher record each text it lays out (see text_probe.cpp).
std::vector<std::string> TextProbeEnvironment(const LauncherRun& run);
std::vector<std::string> LaidOutTexts(const LauncherRun& run);

// LauncherRun's recording handler, changed to write one line per start, "<pid> <argument>",
// to ordered.log: handlers that run at the same time may finish in any order, but process
// ids are handed out in the order of the requests.
std::vector<std::string> OrderedHandlerEnvironment(LauncherRun& run);
std::vector<std::string> OrderedOpens(const LauncherRun& run);

// The cursor now shown, as XFixes tells it: a number that tells cursors apart, and the name
// a theme cursor was loaded by (empty for others).
struct ShownCursor {
  unsigned long serial = 0;
  std::string name;
  friend bool operator==(const ShownCursor&, const ShownCursor&) = default;
};
// nullopt when the extension or its library is missing.
std::optional<ShownCursor> CursorShown(XSession& x);

}  // namespace dubrel::e2e
