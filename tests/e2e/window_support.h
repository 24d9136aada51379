// Pictures made in code, menus around them, and the X helpers the window tests share.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "launcher_run.h"
#include "support/poll.h"
#include "x_session.h"

namespace dubrel::e2e::shaped {

using testing::PollUntil;

// A picture's pixels, 0xRRGGBB, rows top down.
struct Pixels {
  Pixels() = default;
  Pixels(int w, int h, std::uint32_t fill)
      : width(w), height(h), rgb(std::size_t(w) * std::size_t(h), fill) {}
  std::uint32_t& At(int x, int y) {
    return rgb[std::size_t(y) * std::size_t(width) + std::size_t(x)];
  }
  std::uint32_t At(int x, int y) const {
    return rgb[std::size_t(y) * std::size_t(width) + std::size_t(x)];
  }
  void Fill(Rect area, std::uint32_t colour);

  int width = 0, height = 0;
  std::vector<std::uint32_t> rgb;
};

constexpr std::uint32_t kMagenta = 0xFF00FF;

// A magenta-keyed picture of at least 40 by 30 with what outlines get wrong: a body with
// inner holes (one around (12, 10)), one-pixel runs and gaps along the top row, a white
// rightmost column reaching the edge, and pixels one step off the key at (6..8, height / 2)
// that must stay. (20, 20) lies on the body.
Pixels HolesPicture(int width, int height);

// A 24-bit Windows bitmap file of the pixels.
std::string BmpFile(const Pixels& pixels);

// A two-colour (one bit per pixel) Windows bitmap file: pixels of colour one get bit 1, all
// others bit 0 (colour zero).
std::string MonoBmpFile(const Pixels& pixels, std::uint32_t zero, std::uint32_t one);

// A one-image Windows icon file of 32-bit pixels; pixels whose opaque entry is 0 are
// transparent, by the alpha channel and by the mask alike.
std::string IcoFile(const Pixels& pixels, const std::vector<std::uint8_t>& opaque);

// Whether the libjpeg command-line tools (cjpeg, djpeg) are there.
bool HaveJpegTools();
// Encodes the pixels as a JPEG file at path with cjpeg and returns what libjpeg decodes it
// to at its default settings (djpeg); nullopt when either tool fails.
std::optional<Pixels> WriteJpeg(const Pixels& pixels, const std::filesystem::path& path,
                                int quality = 85);

// The pixels of a window of the given size that the picture's outline covers: those whose
// colour differs from the bottom-left pixel's, clipped to the window; 1 per covered pixel.
std::vector<std::uint8_t> OutlineReference(const Pixels& picture, int width, int height);
std::size_t CountCovered(const std::vector<std::uint8_t>& coverage);

// Empty when the window's bounding and input shapes, clipped to a window of the given size,
// cover exactly the reference's pixels; else which of them differs and how.
std::string ShapeMismatch(XSession& x, Window window, const std::vector<std::uint8_t>& reference,
                          int width, int height);

// What the screen should show over a window of the given size with the picture: the
// picture's pixels on its outline, elsewhere what the screen showed before (under).
std::vector<std::uint32_t> ScreenOverWindow(const Pixels& picture,
                                            const std::vector<std::uint32_t>& under, int width,
                                            int height);

// Empty when the two images of the given width agree; else how many values differ and the
// first of them, for a readable failure.
template <typename T>
std::string Mismatch(const std::vector<T>& actual, const std::vector<T>& expected, int width) {
  if (actual.size() != expected.size()) {
    return "sizes differ: " + std::to_string(actual.size()) + " vs " +
           std::to_string(expected.size());
  }
  std::size_t count = 0, first = 0;
  for (std::size_t i = 0; i < actual.size(); ++i) {
    if (actual[i] != expected[i] && count++ == 0) first = i;
  }
  if (count == 0) return {};
  return std::to_string(count) + " differ, first at (" +
         std::to_string(first % std::size_t(width)) + ", " +
         std::to_string(first / std::size_t(width)) + "): got " + std::to_string(actual[first]) +
         ", want " + std::to_string(expected[first]);
}

// Writes a dubrel.ini naming the picture: the window's size, the example icon, the title
// and Exit labels far outside the window and the Browse label at browse.
void WriteMenu(LauncherRun& run, const std::string& image_name, int width, int height,
               Rect browse = {4000, 4000, 0, 0}, const std::string& browse_font_colour = "FFFFFF");

// Starts the launcher and waits for its window; 0 when it did not show. Fails the test when
// an error box came instead.
Window StartLauncher(XSession& x, LauncherRun& run, const std::vector<std::string>& env = {});

// A screen of its own with the launcher shown centred on it, and what the screen showed
// beneath the window's area before, to tell what the window shows from what it lets through.
class CentredLauncher : public ::testing::Test {
 protected:
  static constexpr int kScreenWidth = 1024, kScreenHeight = 768;
  static Rect Centred(int width, int height);

  // Starts the launcher on the menu written into run; fails the test unless its window
  // comes centred at width by height.
  void Show(int width, int height, const std::vector<std::string>& env = {});
  // Empty once the window's area shows expected (waited for a while); else where it does not.
  std::string ScreenMismatch(const std::vector<std::uint32_t>& expected);

  XSession x{kScreenWidth, kScreenHeight};
  LauncherRun run;
  Rect area;
  std::vector<std::uint32_t> under;
  Window window = 0;
};

// Whether a window manager took the window into a frame of its own.
bool Reparented(XSession& x, Window window);

// Presses the button at the start, moves the pointer by the travel in steps and releases.
void Drag(XSession& x, int button, int from_x, int from_y, int travel_x, int travel_y);

// A plain window of our own, on a connection of its own, that records button presses.
class ClickTarget {
 public:
  ClickTarget(const std::string& display_name, Rect area);
  ~ClickTarget();
  ClickTarget(const ClickTarget&) = delete;
  ClickTarget& operator=(const ClickTarget&) = delete;

  // Root positions of the presses that reached the window so far.
  std::vector<std::pair<int, int>> Presses();

 private:
  Display* display_ = nullptr;
  Window window_ = 0;
  std::vector<std::pair<int, int>> presses_;
};

}  // namespace dubrel::e2e::shaped
