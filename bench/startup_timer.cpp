// Times one start of a window program on the X server named by DISPLAY: from starting it to
// its window's mapping and to its first complete paint, and reads its peak resident memory.
//
//   startup_timer WIDTH HEIGHT REFERENCE.ppm -- PROGRAM [ARGUMENTS...]
//
// The first top-level window of WIDTH by HEIGHT that maps is the program's. Damage events
// report every drawing into that window with the X server's time; whenever they pause, the
// screen under the window is read (shared memory) and compared with REFERENCE.ppm, and the
// paint counts as complete at the server's time of the last drawing before the first match,
// counted from the server's time at the start: the reading and comparing, which take longer
// the larger the window, are in no program's figure. A match counts only once the program's
// own drawing has covered the window's whole shape, so a picture left on the screen by an
// earlier run never completes a paint. Without REFERENCE.ppm the run
// calibrates instead: it waits until the window has drawn nothing for a second and saves what
// it shows there. Then the peak resident size (VmHWM) is read and the program killed. Prints
// "map_ms paint_ms hwm_kb cpu_ms": the mapping by our own clock, the paint by the server's
// (whole milliseconds), the last the processor time the program used in all (it is killed
// as soon as it painted), which a busy machine disturbs less than the wall times.
#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/Xdamage.h>
#include <X11/extensions/shape.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ipc.h>
#include <sys/resource.h>
#include <sys/shm.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <poll.h>
#include <string>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

int IgnoreErrors(Display*, XErrorEvent*) { return 0; }

long PeakResidentKb(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  }
  return -1;
}

// The screen under the window, read into shared memory, as packed RGB rows.
class ScreenReader {
 public:
  ScreenReader(Display* display, int width, int height) : display_(display) {
    const int screen = DefaultScreen(display);
    image_ = XShmCreateImage(display, DefaultVisual(display, screen),
                             unsigned(DefaultDepth(display, screen)), ZPixmap, nullptr, &shm_,
                             unsigned(width), unsigned(height));
    shm_.shmid = shmget(IPC_PRIVATE, std::size_t(image_->bytes_per_line) * std::size_t(height),
                        IPC_CREAT | 0600);
    shm_.shmaddr = image_->data = static_cast<char*>(shmat(shm_.shmid, nullptr, 0));
    shm_.readOnly = False;
    XShmAttach(display, &shm_);
    XSync(display, False);
    shmctl(shm_.shmid, IPC_RMID, nullptr);  // gone once both sides detach
  }
  ScreenReader(const ScreenReader&) = delete;
  ScreenReader& operator=(const ScreenReader&) = delete;
  ~ScreenReader() {
    XShmDetach(display_, &shm_);
    XDestroyImage(image_);
    shmdt(shm_.shmaddr);
  }

  std::vector<unsigned char> Read(int x, int y) {
    Fetch(x, y);
    std::vector<unsigned char> rgb;
    rgb.reserve(std::size_t(image_->width) * std::size_t(image_->height) * 3);
    for (int row = 0; row < image_->height; ++row) {
      for (int col = 0; col < image_->width; ++col) {
        const std::uint32_t p = Pixel(row, col);
        rgb.insert(rgb.end(), {static_cast<unsigned char>(p >> 16),
                               static_cast<unsigned char>(p >> 8), static_cast<unsigned char>(p)});
      }
    }
    return rgb;
  }

  // Compared in place: a copy of a full-screen picture would cost more than the reading.
  bool Matches(int x, int y, const std::vector<unsigned char>& rgb) {
    Fetch(x, y);
    const unsigned char* want = rgb.data();
    for (int row = 0; row < image_->height; ++row) {
      for (int col = 0; col < image_->width; ++col, want += 3) {
        const std::uint32_t p = Pixel(row, col);
        if (want[0] != (p >> 16 & 0xFF) || want[1] != (p >> 8 & 0xFF) || want[2] != (p & 0xFF)) {
          return false;
        }
      }
    }
    return true;
  }

 private:
  void Fetch(int x, int y) {
    XShmGetImage(display_, DefaultRootWindow(display_), image_, x, y, AllPlanes);
  }
  std::uint32_t Pixel(int row, int col) const {
    return reinterpret_cast<const std::uint32_t*>(image_->data + row * image_->bytes_per_line)[col];
  }

  Display* display_;
  XImage* image_ = nullptr;
  XShmSegmentInfo shm_{};
};

std::vector<unsigned char> ReadPpm(const std::string& path, int width, int height) {
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  int w = 0, h = 0, max = 0;
  if (!(in >> magic >> w >> h >> max) || magic != "P6" || w != width || h != height) return {};
  in.get();
  std::vector<unsigned char> rgb(std::size_t(w) * std::size_t(h) * 3);
  in.read(reinterpret_cast<char*>(rgb.data()), std::streamsize(rgb.size()));
  return in ? rgb : std::vector<unsigned char>{};
}

void WritePpm(const std::string& path, int width, int height,
              const std::vector<unsigned char>& rgb) {
  std::ofstream out(path, std::ios::binary);
  out << "P6\n" << width << " " << height << "\n255\n";
  out.write(reinterpret_cast<const char*>(rgb.data()), std::streamsize(rgb.size()));
}

// The server's own clock now, in milliseconds: the time of a property change it reports.
Time ServerTime(Display* display) {
  XSetWindowAttributes attributes{};
  attributes.event_mask = PropertyChangeMask;
  const Window probe = XCreateWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0,
                                     InputOnly, CopyFromParent, CWEventMask, &attributes);
  const Atom atom = XInternAtom(display, "STARTUP_TIMER_CLOCK", False);
  XChangeProperty(display, probe, atom, XA_STRING, 8, PropModeAppend, nullptr, 0);
  XEvent event;
  XWindowEvent(display, probe, PropertyChangeMask, &event);
  XDestroyWindow(display, probe);
  return event.xproperty.time;
}

// Waits for the next event up to the timeout; false when none came.
bool NextEvent(Display* display, XEvent& event, int timeout_ms) {
  if (!XPending(display)) {
    pollfd fd{ConnectionNumber(display), POLLIN, 0};
    if (poll(&fd, 1, timeout_ms) <= 0) return false;
  }
  XNextEvent(display, &event);
  return true;
}

// Whether the drawing reported so far covers every pixel of the window's bounding shape.
bool CoversShape(Display* display, Window window, Region drawn) {
  int count = 0, ordering = 0;
  XRectangle* rectangles = XShapeGetRectangles(display, window, ShapeBounding, &count, &ordering);
  Region missing = XCreateRegion();
  for (int i = 0; i < count; ++i) XUnionRectWithRegion(&rectangles[i], missing, missing);
  if (rectangles) XFree(rectangles);
  XSubtractRegion(missing, drawn, missing);
  const bool covered = XEmptyRegion(missing);
  XDestroyRegion(missing);
  return covered;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 6 || std::strcmp(argv[4], "--") != 0) {
    std::fprintf(stderr, "usage: %s WIDTH HEIGHT REFERENCE.ppm -- PROGRAM [ARGUMENTS...]\n",
                 argv[0]);
    return 2;
  }
  const int width = std::atoi(argv[1]), height = std::atoi(argv[2]);
  const std::string reference_path = argv[3];
  const std::vector<unsigned char> reference = ReadPpm(reference_path, width, height);
  const bool calibrating = reference.empty();

  Display* display = XOpenDisplay(nullptr);
  int damage_event = 0, damage_error = 0;
  if (!display || !XDamageQueryExtension(display, &damage_event, &damage_error)) {
    std::fprintf(stderr, "no X server with the Damage extension\n");
    return 1;
  }
  XSetErrorHandler(IgnoreErrors);
  const Window root = DefaultRootWindow(display);
  // Keep the pointer off the window, so that nothing there is hovered.
  XWarpPointer(display, None, root, 0, 0, 0, 0, 0, 0);
  XSelectInput(display, root, SubstructureNotifyMask);
  ScreenReader screen(display, width, height);
  XSync(display, False);

  const Time server_start = ServerTime(display);
  const Clock::time_point start = Clock::now();
  pid_t pid = -1;
  if (posix_spawnp(&pid, argv[5], nullptr, nullptr, argv + 5, environ) != 0) {
    std::fprintf(stderr, "cannot start %s\n", argv[5]);
    return 1;
  }

  // Damage is watched on every new top-level window from its creation, so that no drawing
  // between its mapping and our noticing it is missed. Every drawing request is reported
  // with the server's time; the screen is compared only once the queue is empty, and the
  // paint counts as complete at the last drawing that came before a matching read.
  std::map<Window, Damage> damages;
  Window window = 0;
  int window_x = 0, window_y = 0;
  Clock::time_point mapped{};
  Time last_drawn = 0;
  bool drawn_since_compare = false;
  int shape_event = 0, shape_error = 0;
  XShapeQueryExtension(display, &shape_event, &shape_error);
  int shapes = 0, configures = 0;
  Region drawn = XCreateRegion();
  bool done = false;
  auto handle = [&](XEvent& event) {
    if (event.type == CreateNotify && event.xcreatewindow.parent == root) {
      damages[event.xcreatewindow.window] =
          XDamageCreate(display, event.xcreatewindow.window, XDamageReportRawRectangles);
      XShapeSelectInput(display, event.xcreatewindow.window, ShapeNotifyMask);
    } else if (event.type == MapNotify && !window && event.xmap.event == root) {
      XWindowAttributes attributes{};
      if (XGetWindowAttributes(display, event.xmap.window, &attributes) &&
          attributes.width == width && attributes.height == height) {
        mapped = Clock::now();
        window = event.xmap.window;
        window_x = attributes.x;
        window_y = attributes.y;
      }
    } else if (event.type == damage_event + XDamageNotify) {
      const auto& notify = reinterpret_cast<const XDamageNotifyEvent&>(event);
      if (notify.drawable != window) return;
      last_drawn = notify.timestamp;
      drawn_since_compare = true;
      XRectangle area = notify.area;
      XUnionRectWithRegion(&area, drawn, drawn);
    } else if (event.type == shape_event + ShapeNotify) {
      if (reinterpret_cast<const XShapeEvent&>(event).window == window) ++shapes;
    } else if (event.type == ConfigureNotify && event.xconfigure.window == window) {
      ++configures;
    }
  };
  const Clock::time_point deadline = start + std::chrono::seconds(10);
  while (!done && Clock::now() < deadline) {
    XEvent event;
    const int wait_ms = calibrating && window ? 1000 : 100;
    if (!NextEvent(display, event, wait_ms)) {
      if (calibrating && window) {
        WritePpm(reference_path, width, height, screen.Read(window_x, window_y));
        done = true;
      }
      continue;
    }
    handle(event);
    if (calibrating || !drawn_since_compare || XPending(display)) continue;
    drawn_since_compare = false;
    if (CoversShape(display, window, drawn) && screen.Matches(window_x, window_y, reference)) {
      // Drawing reported before the read's reply is part of what it saw.
      while (XEventsQueued(display, QueuedAlready)) {
        XNextEvent(display, &event);
        handle(event);
      }
      done = true;
    }
  }

  XDestroyRegion(drawn);
  const long hwm = PeakResidentKb(pid);
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  const double cpu_ms = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000.0 +
                        (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000.0;
  if (!done) {
    std::fprintf(stderr,
                 window ? "the window never matched the reference\n" : "no window mapped\n");
    return 1;
  }
  const double painted_ms = calibrating ? 0.0 : double(last_drawn - server_start);
  std::printf("%.1f %.1f %ld %.1f %d %d\n", Ms(start, mapped), painted_ms, hwm, cpu_ms, shapes,
              configures);
  return 0;
}
