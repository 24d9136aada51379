// Bitmap and JPEG fixtures made in code, menus around them, a click target and drags.
#include "window_support.h"

// GoogleTest first: Xlib's macros (None, Bool...) would break its headers.
#include <gtest/gtest.h>
#include <X11/Xlib.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

#include "support/bitmap_files.h"

namespace dubrel::e2e::shaped {

namespace fs = std::filesystem;

namespace {

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  // A file that cannot be opened yields an empty string, which ReadPpm then rejects because it
  // finds no magic.
  return {std::istreambuf_iterator<char>(in), {}};
}

std::string PpmFile(const Pixels& pixels) {
  std::string out =
      "P6\n" + std::to_string(pixels.width) + " " + std::to_string(pixels.height) + "\n255\n";
  // The cast to char keeps the low eight bits of each shift, so 0x2050C0 becomes the bytes 20, 50,
  // C0 in the red, green, blue order that P6 asks for.
  for (std::uint32_t p : pixels.rgb) {
    out += char(p >> 16);
    out += char(p >> 8);
    out += char(p);
  }
  return out;
}

std::optional<Pixels> ReadPpm(const std::string& bytes) {
  std::istringstream in(bytes);
  std::string magic;
  int width = 0, height = 0, max = 0;
  in >> magic >> width >> height >> max;
  in.get();  // the one blank before the samples
  // The numbers start at 0, so a header that breaks off early also ends here. Only 255 is accepted
  // because the loop below reads one byte per sample.
  if (magic != "P6" || max != 255 || width <= 0 || height <= 0) return std::nullopt;
  Pixels pixels(width, height, 0);
  for (std::uint32_t& p : pixels.rgb) {
    // Unsigned, because a negative char would spread its sign bits over the other channels when
    // widened and shifted.
    unsigned char rgb[3];
    if (!in.read(reinterpret_cast<char*>(rgb), 3)) return std::nullopt;
    p = std::uint32_t(rgb[0]) << 16 | std::uint32_t(rgb[1]) << 8 | rgb[2];
  }
  return pixels;
}

// std::system gives 0 only when the shell ran and the command exited with 0, so a tool that is not
// installed counts as a failure too.
bool Run(const std::string& command) { return std::system(command.c_str()) == 0; }

std::string AsString(const testing::TBytes& bytes) { return {bytes.begin(), bytes.end()}; }

}  // namespace

// Covers x up to but not including area.x + area.width, and likewise for y. At does no bounds
// check and nothing is clipped here, so the area must lie inside the picture.
void Pixels::Fill(Rect area, std::uint32_t colour) {
  for (int y = area.y; y < area.y + area.height; ++y) {
    for (int x = area.x; x < area.x + area.width; ++x) At(x, y) = colour;
  }
}

Pixels HolesPicture(int width, int height) {
  Pixels p(width, height, kMagenta);
  // At 40 by 30 the body spans x 4..35 and y 3..22. The holes are punched afterwards, at x 10..15,
  // y 8..12 and at x 20..22, y 15..17, since a later fill overwrites an earlier one.
  p.Fill({4, 3, width - 8, height - 10}, 0x2050C0);
  p.Fill({10, 8, 6, 5}, kMagenta);
  p.Fill({width / 2, height / 2, 3, 3}, kMagenta);
  for (int x = 0; x < width; x += 2) p.At(x, 0) = 0x000000;
  // Stops one row short, so the bottom row stays wholly magenta, including the bottom-left pixel
  // that OutlineReference takes as the key. At an odd width this also turns the black pixel in the
  // top right corner white.
  for (int y = 0; y < height - 1; ++y) p.At(width - 1, y) = 0xFFFFFF;
  // Each of these three pixels differs from the key by one step in a single channel: red, green,
  // then blue. A comparison with any tolerance would wrongly drop them from the outline.
  p.At(6, height / 2) = 0xFE00FF;
  p.At(7, height / 2) = 0xFF01FF;
  p.At(8, height / 2) = 0xFF00FE;
  return p;
}

std::string BmpFile(const Pixels& pixels) {
  return AsString(testing::RgbBmpFile(pixels.width, pixels.height,
                                      [&](int x, int y) { return pixels.At(x, y); }));
}

std::string MonoBmpFile(const Pixels& pixels, std::uint32_t zero, std::uint32_t one) {
  testing::TDibLayout layout;
  layout.width = pixels.width;
  layout.height = pixels.height;
  layout.bits_per_pixel = 1;
  layout.colors_used = 2;
  // A pixel's bit is its index into the palette, so zero has to come first and one second.
  layout.palette = {zero, one};
  layout.bits = testing::BottomUpBitRows(pixels.width, pixels.height,
                                         [&](int x, int y) { return pixels.At(x, y) == one; });
  return AsString(testing::BmpFile(layout));
}

// The opaque entries run in the same order as the pixels, row by row from the top, and there must
// be width * height of them. The image is put together as header, colour rows, mask rows. The
// directory entry keeps each side in one byte, where 0 stands for 256, hence the modulo: 48 stays
// 48 and 256 becomes 0.
std::string IcoFile(const Pixels& pixels, const std::vector<std::uint8_t>& opaque) {
  auto is_opaque = [&](int x, int y) {
    return opaque[std::size_t(y) * std::size_t(pixels.width) + std::size_t(x)] != 0;
  };
  testing::TDibLayout layout;
  layout.width = pixels.width;
  layout.height = pixels.height * 2;  // the colour rows and the mask rows
  layout.bits_per_pixel = 32;
  testing::TBytes image = testing::InfoBytes(layout);
  const testing::TBytes colour = testing::BottomUpArgbRows(
      pixels.width, pixels.height,
      [&](int x, int y) { return (is_opaque(x, y) ? 0xFF000000 : 0) | pixels.At(x, y); });
  // The mask has the opposite sense to the opaque entries: a set bit marks a transparent pixel.
  const testing::TBytes mask = testing::BottomUpBitRows(
      pixels.width, pixels.height, [&](int x, int y) { return !is_opaque(x, y); });
  image.insert(image.end(), colour.begin(), colour.end());
  image.insert(image.end(), mask.begin(), mask.end());
  // A colour count of 0: more than 256 colours.
  return AsString(testing::IconFile({{pixels.width % 256, pixels.height % 256, 0, image}}));
}

bool HaveJpegTools() {
  return Run("command -v cjpeg >/dev/null 2>&1 && command -v djpeg >/dev/null 2>&1");
}

std::optional<Pixels> WriteJpeg(const Pixels& pixels, const fs::path& path, int quality) {
  fs::path source = path.string() + ".source.ppm";
  fs::path decoded = path.string() + ".decoded.ppm";
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before cjpeg opens it.
  std::ofstream(source, std::ios::binary) << PpmFile(pixels);
  bool ok = Run("cjpeg -quality " + std::to_string(quality) + " -outfile '" + path.string() +
                "' '" + source.string() + "'") &&
            Run("djpeg -pnm -outfile '" + decoded.string() + "' '" + path.string() + "'");
  std::optional<Pixels> result;
  if (ok) result = ReadPpm(ReadAll(decoded));
  // Both helper files go whether or not the tools succeeded, leaving only the JPEG. Removing a
  // file that was never written is not an error for fs::remove.
  fs::remove(source);
  fs::remove(decoded);
  return result;
}

std::vector<std::uint8_t> OutlineReference(const Pixels& picture, int width, int height) {
  std::vector<std::uint8_t> covered(std::size_t(width) * std::size_t(height), 0);
  // Without this check an empty picture would make the key lookup below read outside the pixel
  // vector.
  if (picture.width == 0 || picture.height == 0) return covered;
  const std::uint32_t key = picture.At(0, picture.height - 1);
  for (int y = 0; y < std::min(height, picture.height); ++y) {
    for (int x = 0; x < std::min(width, picture.width); ++x) {
      // The index uses the window's width, not the picture's. With a window 50 wide and a picture
      // 40 wide, columns 40..49 keep their 0.
      covered[std::size_t(y) * std::size_t(width) + std::size_t(x)] = picture.At(x, y) != key;
    }
  }
  return covered;
}

std::string ShapeMismatch(XSession& x, Window window, const std::vector<std::uint8_t>& reference,
                          int width, int height) {
  std::string result;
  for (auto [kind, name] :
       {std::pair{XSession::kBounding, "bounding"}, {XSession::kInput, "input"}}) {
    // Both kinds are compared even if the first one differs, so a single failure message can
    // report "bounding: ...; input: ...".
    std::string mismatch =
        Mismatch(Coverage(x.ShapeRects(window, kind), width, height), reference, width);
    if (!mismatch.empty())
      result += std::string(result.empty() ? "" : "; ") + name + ": " + mismatch;
  }
  return result;
}

std::vector<std::uint32_t> ScreenOverWindow(const Pixels& picture,
                                            const std::vector<std::uint32_t>& under, int width,
                                            int height) {
  const auto outline = OutlineReference(picture, width, height);
  // Starts from the old screen content, so pixels off the outline or beyond the picture need no
  // handling. The vector under must hold width * height values in row order.
  std::vector<std::uint32_t> expected = under;
  for (int y = 0; y < std::min(height, picture.height); ++y) {
    for (int x = 0; x < std::min(width, picture.width); ++x) {
      std::size_t i = std::size_t(y) * std::size_t(width) + std::size_t(x);
      if (outline[i]) expected[i] = picture.At(x, y);
    }
  }
  return expected;
}

std::size_t CountCovered(const std::vector<std::uint8_t>& coverage) {
  std::size_t count = 0;
  // Summing equals counting only because coverage entries are 0 or 1.
  for (std::uint8_t c : coverage) count += c;
  return count;
}

// Of browse only x and y reach the menu; its width and height are not written. DUBREL_EXAMPLES_DIR
// must be a string literal, since it is joined to the file name at compile time.
void WriteMenu(LauncherRun& run, const std::string& image_name, int width, int height, Rect browse,
               const std::string& browse_font_colour) {
  run.CopyFile(DUBREL_EXAMPLES_DIR "/icon.ico", "icon.ico");
  run.WriteIni("[MAIN]\nIMAGE=" + image_name + "\nWIDTH=" + std::to_string(width) +
               "\nHEIGHT=" + std::to_string(height) +
               "\nICON=icon.ico\nTITLE=Window test\n"
               "[TITLE]\nTEXT=Title\nLEFT=4000\nTOP=4000\n"
               "[EXIT]\nLEFT=4000\nTOP=4100\n"
               "[BROWSE]\nLEFT=" +
               std::to_string(browse.x) + "\nTOP=" + std::to_string(browse.y) +
               "\nSTYLE=0\nFONT-NAME=DejaVu Sans\nFONT-SIZE=14\nFONT-COLOR=" + browse_font_colour +
               "\n");
}

Window StartLauncher(XSession& x, LauncherRun& run, const std::vector<std::string>& env) {
  run.Start(x.DisplayName(), env);
  Window window = 0;
  bool box = false;
  // An error box ends the wait at once instead of letting the time run out. If a box and a window
  // turn up in the same pass, the box wins and the result is 0.
  PollUntil(
      [&] {
        box = !x.FindWindows("dubrel-error").empty();
        auto windows = x.FindWindows("dubrel");
        if (!windows.empty()) window = windows.front();
        return box || window != 0;
      },
      10000);
  // ADD_FAILURE does not leave the function, so callers still have to check for a result of 0.
  if (box) ADD_FAILURE() << "the set-up showed an error box";
  if (!window) ADD_FAILURE() << "the launcher window never showed";
  return box ? 0 : window;
}

Rect CentredLauncher::Centred(int width, int height) {
  // A 300 by 200 window lands at (362, 284). An odd remainder is rounded down, so a width of 301
  // gives x = 361.
  return {(kScreenWidth - width) / 2, (kScreenHeight - height) / 2, width, height};
}

void CentredLauncher::Show(int width, int height, const std::vector<std::string>& env) {
  area = Centred(width, height);
  // Has to be taken before the launcher starts; afterwards the window would already cover what
  // lies beneath it.
  under = x.ScreenImage(area);
  window = StartLauncher(x, run, env);
  // A failed ASSERT leaves only Show, not the test that called it. The window is checked first
  // because its geometry means nothing when it is 0.
  ASSERT_NE(window, 0u);
  ASSERT_EQ(x.Geometry(window), area);
}

std::string CentredLauncher::ScreenMismatch(const std::vector<std::uint32_t>& expected) {
  // The poll's result is ignored on purpose: the fresh image below either matches or yields the
  // text that describes the difference.
  PollUntil([&] { return x.ScreenImage(area) == expected; });
  return Mismatch(x.ScreenImage(area), expected, area.width);
}

bool Reparented(XSession& x, Window window) {
  ::Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  // A window that is already gone makes the query fail and counts as not reparented.
  if (!XQueryTree(x.display(), window, &root, &parent, &children, &count)) return false;
  if (children) XFree(children);
  return parent != root;
}

void Drag(XSession& x, int button, int from_x, int from_y, int travel_x, int travel_y) {
  constexpr int kSteps = 8;
  x.MovePointer(from_x, from_y);
  XSession::Settle(60);
  x.Press(button);
  XSession::Settle(80);
  for (int step = 1; step <= kSteps; ++step) {
    // Multiplying before dividing makes the last step land exactly on the target. A travel of 100
    // gives 12, 25, 37 and so on up to 100, whereas dividing first would stop at 96.
    x.MovePointer(from_x + travel_x * step / kSteps, from_y + travel_y * step / kSteps);
    XSession::Settle(15);
  }
  XSession::Settle(60);
  x.Release(button);
  x.Sync();
}

ClickTarget::ClickTarget(const std::string& display_name, Rect area) {
  display_ = XOpenDisplay(display_name.c_str());
  if (!display_) throw std::runtime_error("cannot connect to " + display_name);
  XSetWindowAttributes attributes{};
  // Keeps a window manager from framing or moving the window, so it stays exactly at the given
  // area.
  attributes.override_redirect = True;
  attributes.background_pixel = BlackPixel(display_, DefaultScreen(display_));
  attributes.event_mask = ButtonPressMask;
  window_ =
      XCreateWindow(display_, DefaultRootWindow(display_), area.x, area.y, unsigned(area.width),
                    unsigned(area.height), 0, CopyFromParent, InputOutput, CopyFromParent,
                    CWOverrideRedirect | CWBackPixel | CWEventMask, &attributes);
  XMapWindow(display_, window_);
  // Waits until the server has handled the creation and mapping, so that clicks sent over another
  // connection can already hit the window.
  XSync(display_, False);
}

ClickTarget::~ClickTarget() {
  XDestroyWindow(display_, window_);
  XCloseDisplay(display_);
}

std::vector<std::pair<int, int>> ClickTarget::Presses() {
  // The round trip brings presses the server has already reported into the local queue, which the
  // loop then empties. Results add up in presses_, so each call also returns the earlier ones.
  XSync(display_, False);
  XEvent event;
  while (XCheckTypedWindowEvent(display_, window_, ButtonPress, &event)) {
    presses_.emplace_back(event.xbutton.x_root, event.xbutton.y_root);
  }
  return presses_;
}

}  // namespace dubrel::e2e::shaped
