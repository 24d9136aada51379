// Plain pictures, screen colours, laid-out texts, ordered opens and the cursor for the tests.
#include "label_support.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>
#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <map>
#include <sstream>

#include "support/bitmap_files.h"

namespace dubrel::e2e {

namespace {

// Gives the end-to-end tests their means of observation: generated pictures, exact-colour searches
// in screen readings, logs written by helper programs, and the current cursor. Colours are packed
// as 0xRRGGBB, both for the generated bitmap and for comparison with the pixels read back, so a
// match is exact and a blended edge pixel does not count. The log readers pair with the
// environment builders: pass the builder's result to StartAndWaitForPaint, then read the log from
// the same run folder.
std::uint32_t Packed(Rgb c) {
  return std::uint32_t(c.red) << 16 | std::uint32_t(c.green) << 8 | c.blue;
}

// A file that does not exist yet gives an empty list, so callers can poll a log before its first
// line is written.
std::vector<std::string> Lines(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

}  // namespace

std::string PlainBitmap(int width, int height, Rgb fill, Rgb key) {
  const testing::TBytes file = testing::RgbBmpFile(
      width, height, [&](int x, int y) { return Packed(x == 0 && y == height - 1 ? key : fill); });
  return {file.begin(), file.end()};
}

ScreenArea ScreenArea::Read(XSession& x, Rect area) { return {area, x.ScreenImage(area)}; }

std::optional<Rect> ScreenArea::InkBox(Rgb colour) const {
  const std::uint32_t wanted = Packed(colour);
  // The box starts inside out, so the first match sets all four edges; right stays -1 when nothing
  // matches.
  int left = area.width, top = area.height, right = -1, bottom = -1;
  for (int y = 0; y < area.height; ++y) {
    for (int x = 0; x < area.width; ++x) {
      // Pixels lie row by row: in an area 260 wide, x = 3, y = 2 is index 523.
      if (pixels[std::size_t(y) * std::size_t(area.width) + std::size_t(x)] != wanted) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  if (right < 0) return std::nullopt;
  // Both edges are inclusive, hence the + 1: columns 12 to 15 make a width of 4. Adding the area's
  // origin turns the result into screen coordinates, ready for moving the pointer.
  return Rect{area.x + left, area.y + top, right - left + 1, bottom - top + 1};
}

int ScreenArea::Count(Rgb colour) const {
  return int(std::count(pixels.begin(), pixels.end(), Packed(colour)));
}

Rect Shifted(Rect r, int dx, int dy) { return {r.x + dx, r.y + dy, r.width, r.height}; }

Window StartAndWaitForPaint(XSession& x, LauncherRun& run, Rgb colour, int x_in_window,
                            int y_in_window, const std::vector<std::string>& extra_env,
                            const std::optional<std::filesystem::path>& working_dir) {
  run.Start(x.DisplayName(), extra_env, working_dir);
  Window window = x.WaitForWindow("dubrel");
  if (!window) return 0;
  // The position is taken once, before polling, so the sampled pixel is right as long as the
  // window stays where it was first found.
  const Rect at = x.Geometry(window);
  const bool painted =
      PollUntil([&] { return x.ScreenPixel(at.x + x_in_window, at.y + y_in_window) == colour; });
  return painted ? window : 0;
}

std::vector<std::string> TextProbeEnvironment(const LauncherRun& run) {
  return {"LD_PRELOAD=" DUBREL_TEXT_PROBE,
          "DUBREL_TEXT_PROBE_LOG=" + (run.Folder() / "texts.log").string()};
}

std::vector<std::string> LaidOutTexts(const LauncherRun& run) {
  return Lines(run.Folder() / "texts.log");
}

std::vector<std::string> OrderedHandlerEnvironment(LauncherRun& run) {
  std::vector<std::string> env = run.HandlerEnvironment();
  const std::string log = (run.Folder() / "ordered.log").string();
  // Must come after HandlerEnvironment, so that this script is the one left at that path. The
  // shell expands $$ to its own process id, which becomes the sort key.
  run.WriteFile("xdg/bin/record-open",
                "#!/bin/sh\nprintf '%s %s\\n' \"$$\" \"$*\" >> '" + log + "'\n", true);
  return env;
}

std::vector<std::string> OrderedOpens(const LauncherRun& run) {
  // The map sorts by number, not by arrival: lines "120 a" then "118 b" come back as b, a.
  std::map<long, std::string> by_pid;
  for (const std::string& line : Lines(run.Folder() / "ordered.log")) {
    const auto blank = line.find(' ');
    // Splits at the first blank alone, so a path containing spaces stays whole.
    by_pid[std::stol(line.substr(0, blank))] = line.substr(blank + 1);
  }
  std::vector<std::string> arguments;
  for (auto& [pid, argument] : by_pid) arguments.push_back(argument);
  return arguments;
}

std::optional<ShownCursor> CursorShown(XSession& x) {
  // Loaded at run time: the support library links no more X libraries than the rest need.
  static void* library = dlopen("libXfixes.so.3", RTLD_NOW | RTLD_LOCAL);
  if (!library) return std::nullopt;
  // decltype takes the function type from the header without creating a link-time reference to the
  // library.
  auto query =
      reinterpret_cast<decltype(&XFixesQueryVersion)>(dlsym(library, "XFixesQueryVersion"));
  auto image =
      reinterpret_cast<decltype(&XFixesGetCursorImage)>(dlsym(library, "XFixesGetCursorImage"));
  if (!query || !image) return std::nullopt;
  int major = 0, minor = 0;
  // The version has to be exchanged before other XFixes requests, and cursor names exist from
  // version 2 on.
  if (!query(x.display(), &major, &minor) || major < 2) return std::nullopt;
  XFixesCursorImage* cursor = image(x.display());
  if (!cursor) return std::nullopt;
  // The name is copied into a string before XFree releases the cursor data.
  ShownCursor shown{cursor->cursor_serial, cursor->name ? cursor->name : ""};
  XFree(cursor);
  return shown;
}

}  // namespace dubrel::e2e
