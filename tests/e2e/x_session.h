// A private X server (Xvfb) for one test, with the queries and input the tests need.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

// Xlib's own header defines macros (None, Bool, Status...) that clash with GoogleTest, so
// tests see only these stand-ins for its types.
struct _XDisplay;

namespace dubrel::e2e {

using Display = ::_XDisplay;
using Window = unsigned long;

struct Rect {
  int x = 0, y = 0, width = 0, height = 0;
  friend bool operator==(const Rect&, const Rect&) = default;
};

struct Rgb {
  std::uint8_t red = 0, green = 0, blue = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

// Starts Xvfb on a free display number and connects to it; stops it when destroyed.
class XSession {
 public:
  explicit XSession(int width = 1024, int height = 768, int depth = 24);
  ~XSession();
  XSession(const XSession&) = delete;
  XSession& operator=(const XSession&) = delete;

  const std::string& DisplayName() const { return name_; }
  Display* display() const { return display_; }

  // Runs openbox on this display, for the tests where a window manager matters.
  void StartWindowManager();
  // Replaces the server's resource database (as xrdb does), e.g. "Xft.dpi: 192\n"; clients
  // read it when they connect.
  void SetResources(const std::string& resources);

  // Top-level windows (children of the root, or their client windows under a window
  // manager) whose WM_CLASS instance is the given one and that are mapped.
  std::vector<Window> FindWindows(const std::string& instance);
  // Waits up to the timeout for such a window; 0 when none came.
  Window WaitForWindow(const std::string& instance, int timeout_ms = 10000);
  bool WaitForNoWindow(const std::string& instance, int timeout_ms = 10000);

  Rect Geometry(Window window);       // root coordinates of the window's inside
  std::string Title(Window window);   // _NET_WM_NAME, UTF-8
  std::string WmName(Window window);  // WM_NAME
  std::vector<std::string> AtomList(Window window, const char* property);
  std::optional<Window> TransientFor(Window window);
  std::vector<unsigned long> Cardinals(Window window, const char* property);
  // The shape rectangles in window coordinates; kind is ShapeBounding or ShapeInput.
  std::vector<Rect> ShapeRects(Window window, int kind);
  static constexpr int kBounding = 0;  // ShapeBounding
  static constexpr int kInput = 2;     // ShapeInput
  // Whether the window has a shape of that kind at all (else its whole rectangle counts).
  bool IsShaped(Window window);

  Rgb ScreenPixel(int x, int y);
  // The screen's pixels, rows top down, 0xRRGGBB.
  std::vector<std::uint32_t> ScreenImage(Rect area);

  void MovePointer(int x, int y);
  void Press(int button);
  void Release(int button);
  void Click(int x, int y, int button = 1);
  void Key(const char* keysym_name, Window focus = 0);
  void Sync();
  // Waits briefly so the client under test handles what was sent.
  static void Settle(int ms = 150);

 private:
  std::string name_;
  pid_t server_ = -1;
  pid_t window_manager_ = -1;
  Display* display_ = nullptr;
};

// This process's environment with the given NAME=value entries replacing inherited ones of
// the same name (a child would see only the first of two).
std::vector<std::string> EnvironmentWith(const std::vector<std::string>& overrides);

// A covered pixel set, for comparing shapes given in different rectangle groupings.
std::vector<std::uint8_t> Coverage(const std::vector<Rect>& rects, int width, int height);

}  // namespace dubrel::e2e
