// Xvfb for one test, and the X queries and synthetic input the tests use.
#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/shape.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <stdexcept>
#include <thread>

#include "support/poll.h"
#include "x_session.h"

// POSIX leaves it to the program to declare environ. EnvironmentWith walks it to build the
// environment of a child process.
extern char** environ;

namespace dubrel::e2e {

namespace {

pid_t Spawn(const std::vector<std::string>& args, const std::vector<std::string>& extra_env) {
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  // envp only points into these strings, so this vector must stay alive and unchanged until
  // posix_spawnp has returned. The same holds for args and argv.
  std::vector<std::string> env_storage = EnvironmentWith(extra_env);
  std::vector<char*> envp;
  for (auto& e : env_storage) envp.push_back(e.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The copies made by dup2 on 1 and 2 do not inherit the close-on-exec flag, so the child keeps
  // those two and loses only the original descriptor.
  int devnull = open("/dev/null", O_WRONLY | O_CLOEXEC);
  posix_spawn_file_actions_adddup2(&actions, devnull, 1);
  posix_spawn_file_actions_adddup2(&actions, devnull, 2);
  pid_t pid = -1;
  // Looks the program up in PATH and returns an error number directly instead of setting errno. On
  // success the caller owns the pid and has to reap it through Stop.
  int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  close(devnull);
  if (rc != 0) throw std::runtime_error("cannot start " + args[0]);
  return pid;
}

void Stop(pid_t& pid) {
  // Besides skipping a process that was never started, this keeps kill from getting 0 or -1, which
  // would signal a whole group or every process we may signal.
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  // Blocks until the process has ended and reaps it. Resetting the pid afterwards makes a second
  // Stop do nothing.
  waitpid(pid, nullptr, 0);
  pid = -1;
}

std::string ClassInstance(Display* display, Window window) {
  XClassHint hint{};
  if (!XGetClassHint(display, window, &hint)) return {};
  std::string instance = hint.res_name ? hint.res_name : "";
  // Xlib allocated both strings, so each is freed here, after the instance has been copied.
  if (hint.res_name) XFree(hint.res_name);
  if (hint.res_class) XFree(hint.res_class);
  return instance;
}

bool Viewable(Display* display, Window window) {
  XWindowAttributes attributes{};
  // IsViewable requires the ancestors to be mapped as well, so a mapped client inside an unmapped
  // frame does not count.
  return XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable;
}

void Collect(Display* display, Window parent, const std::string& instance, int depth,
             std::vector<Window>& found) {
  Window root_return, parent_return, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display, parent, &root_return, &parent_return, &children, &count)) return;
  for (unsigned i = 0; i < count; ++i) {
    // A window with the wanted instance is not searched any deeper, even when it is not viewable.
    // Others are entered while depth lasts: a depth of 2 covers three levels below the starting
    // window.
    if (ClassInstance(display, children[i]) == instance) {
      if (Viewable(display, children[i])) found.push_back(children[i]);
    } else if (depth > 0) {
      Collect(display, children[i], instance, depth - 1, found);
    }
  }
  if (children) XFree(children);
}

// Xlib's default handler ends the process on a protocol error. Windows of the client under test
// can vanish between two queries, so errors are dropped and the calls report failure by their
// return values.
int IgnoreErrors(Display*, XErrorEvent*) { return 0; }

}  // namespace

XSession::XSession(int width, int height, int depth) {
  int fds[2];
  if (pipe(fds) != 0) throw std::runtime_error("pipe");
  // Only the write end is meant for Xvfb. It keeps its number in the child, which is why that
  // number can be passed as text after -displayfd.
  fcntl(fds[0], F_SETFD, FD_CLOEXEC);
  // The pipe's write end stays open across the spawn: Xvfb writes its display number there.
  std::string screen =
      std::to_string(width) + "x" + std::to_string(height) + "x" + std::to_string(depth);
  server_ = Spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", screen,
                   "-nolisten", "tcp", "-noreset"},
                  {});
  // With our copy of the write end closed, the read below sees the end of the pipe if Xvfb exits
  // early. Otherwise it would block forever.
  close(fds[1]);
  std::string number;
  char c;
  while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
  close(fds[0]);
  // The pipe ended, or a line break came, before any digit was read.
  if (number.empty()) throw std::runtime_error("Xvfb did not start");
  name_ = ":" + number;
  display_ = XOpenDisplay(name_.c_str());
  if (!display_) throw std::runtime_error("cannot connect to " + name_);
  // The handler applies to the whole process, so it also covers other connections such as those
  // the tests open themselves.
  XSetErrorHandler(IgnoreErrors);
}

XSession::~XSession() {
  // The window manager is a client of the server, so it stops first, then our connection closes,
  // and the server goes last.
  Stop(window_manager_);
  if (display_) XCloseDisplay(display_);
  Stop(server_);
}

void XSession::StartWindowManager() {
  window_manager_ = Spawn({"openbox", "--sm-disable"}, {"DISPLAY=" + name_});
  // Openbox announces itself before it manages windows, and a window mapped in between stays
  // unmanaged: map a probe until it is framed. Generous, for a loaded machine.
  XSetWindowAttributes attributes{};
  // ReparentNotify is delivered only with this mask. It is the sign that openbox has put the probe
  // into a frame.
  attributes.event_mask = StructureNotifyMask;
  Window probe =
      XCreateWindow(display_, DefaultRootWindow(display_), 0, 0, 10, 10, 0, CopyFromParent,
                    InputOutput, CopyFromParent, CWEventMask, &attributes);
  bool managed = false;
  // Each attempt waits up to 25 times 10 ms, so 120 attempts last about 30 seconds before giving
  // up.
  for (int attempt = 0; attempt < 120 && !managed; ++attempt) {
    // A result equal to the pid means openbox has exited and has just been reaped. The pid is
    // cleared so the destructor does not signal a number that may belong to another process by
    // then.
    if (waitpid(window_manager_, nullptr, WNOHANG) == window_manager_) {
      window_manager_ = -1;
      break;
    }
    XMapWindow(display_, probe);
    XFlush(display_);
    for (int wait = 0; wait < 25 && !managed; ++wait) {
      XEvent event;
      if (XCheckTypedWindowEvent(display_, probe, ReparentNotify, &event)) {
        managed = true;
      } else {
        Settle(10);
      }
    }
    if (!managed) {
      // Mapping a window that is already mapped does nothing, so the probe is unmapped to make the
      // next attempt send a new map request.
      XUnmapWindow(display_, probe);
      XFlush(display_);
    }
  }
  // The probe is removed on success and failure alike, and the sync makes sure it is gone before a
  // test looks at the screen.
  XDestroyWindow(display_, probe);
  XSync(display_, False);
  if (!managed) throw std::runtime_error("openbox did not start");
}

std::vector<Window> XSession::FindWindows(const std::string& instance) {
  std::vector<Window> found;
  Collect(display_, DefaultRootWindow(display_), instance, 2, found);
  return found;
}

Window XSession::WaitForWindow(const std::string& instance, int timeout_ms) {
  Window found = 0;
  testing::PollUntil(
      [&] {
        const std::vector<Window> windows = FindWindows(instance);
        // If several windows match, the first one Collect found is taken. XQueryTree lists
        // siblings from the bottom of the stack up.
        if (!windows.empty()) found = windows.front();
        return found != 0;
      },
      timeout_ms, 20);
  return found;
}

bool XSession::WaitForNoWindow(const std::string& instance, int timeout_ms) {
  return testing::PollUntil([&] { return FindWindows(instance).empty(); }, timeout_ms, 20);
}

Rect XSession::Geometry(Window window) {
  XWindowAttributes attributes{};
  XGetWindowAttributes(display_, window, &attributes);
  int x = 0, y = 0;
  Window child;
  // The position in the attributes is relative to the parent, which may be a window manager's
  // frame. Translating the window's own (0, 0) gives root coordinates in either case.
  XTranslateCoordinates(display_, window, DefaultRootWindow(display_), 0, 0, &x, &y, &child);
  return {x, y, attributes.width, attributes.height};
}

std::string XSession::Title(Window window) {
  Atom utf8 = XInternAtom(display_, "UTF8_STRING", False);
  Atom name = XInternAtom(display_, "_NET_WM_NAME", False);
  Atom type;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  std::string title;
  // The length is counted in units of four bytes, so 1 << 16 allows 262144 bytes. A missing
  // property, or one that is not UTF8_STRING, gives an empty title.
  if (XGetWindowProperty(display_, window, name, 0, 1 << 16, False, utf8, &type, &format, &count,
                         &after, &data) == Success &&
      data) {
    title.assign(reinterpret_cast<char*>(data), count);
    XFree(data);
  }
  return title;
}

std::string XSession::WmName(Window window) {
  XTextProperty property{};
  std::string name;
  if (XGetWMName(display_, window, &property) && property.value) {
    // The bytes are taken as stored; property.encoding is not looked at and nothing is converted.
    name.assign(reinterpret_cast<char*>(property.value), property.nitems);
    XFree(property.value);
  }
  return name;
}

std::vector<std::string> XSession::AtomList(Window window, const char* property) {
  std::vector<std::string> names;
  // Atoms are stored as 32-bit items just like cardinals, so the same reader serves both. Atoms
  // the server cannot name are left out.
  for (unsigned long atom : Cardinals(window, property)) {
    char* name = XGetAtomName(display_, Atom(atom));
    if (name) {
      names.emplace_back(name);
      XFree(name);
    }
  }
  return names;
}

std::optional<Window> XSession::TransientFor(Window window) {
  Window owner = 0;
  // A hint that is present but names window 0 counts as no owner.
  if (XGetTransientForHint(display_, window, &owner) && owner) return owner;
  return std::nullopt;
}

std::vector<unsigned long> XSession::Cardinals(Window window, const char* property) {
  Atom atom = XInternAtom(display_, property, False);
  Atom type;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  std::vector<unsigned long> values;
  if (XGetWindowProperty(display_, window, atom, 0, 1 << 24, False, AnyPropertyType, &type, &format,
                         &count, &after, &data) == Success &&
      data) {
    if (format == 32) {
      // Xlib hands out 32-bit items as an array of C longs, eight bytes each on 64-bit Linux, so
      // reading them as 32-bit integers would go wrong. Properties of another format give an empty
      // list.
      auto* longs = reinterpret_cast<unsigned long*>(data);
      values.assign(longs, longs + count);
    }
    XFree(data);
  }
  return values;
}

std::vector<Rect> XSession::ShapeRects(Window window, int kind) {
  int count = 0, ordering = 0;
  // A window that was never shaped yields its default rectangle, while an empty shape yields none.
  // The ordering is ignored because Coverage does not depend on it.
  XRectangle* rects = XShapeGetRectangles(display_, window, kind, &count, &ordering);
  std::vector<Rect> result;
  for (int i = 0; i < count; ++i)
    result.push_back({rects[i].x, rects[i].y, rects[i].width, rects[i].height});
  if (rects) XFree(rects);
  return result;
}

bool XSession::IsShaped(Window window) {
  Bool bounding = False, clip = False;
  int xb, yb, xc, yc;
  unsigned wb, hb, wc, hc;
  XShapeQueryExtents(display_, window, &bounding, &xb, &yb, &wb, &hb, &clip, &xc, &yc, &wc, &hc);
  // The call also fills in the clip shape and the extents, but only the bounding answer is used.
  // It says nothing about the input shape.
  return bounding;
}

std::vector<std::uint32_t> XSession::ScreenImage(Rect area) {
  XImage* image = XGetImage(display_, DefaultRootWindow(display_), area.x, area.y,
                            unsigned(area.width), unsigned(area.height), AllPlanes, ZPixmap);
  std::vector<std::uint32_t> pixels;
  // The server refuses an area that reaches beyond the screen. With errors ignored that shows up
  // as a null image and gives an empty vector, so callers can tell it by the size.
  if (!image) return pixels;
  pixels.reserve(std::size_t(area.width) * std::size_t(area.height));
  for (int y = 0; y < area.height; ++y) {
    for (int x = 0; x < area.width; ++x)
      pixels.push_back(std::uint32_t(XGetPixel(image, x, y)) & 0xFFFFFF);
  }
  XDestroyImage(image);
  return pixels;
}

Rgb XSession::ScreenPixel(int x, int y) {
  // at throws std::out_of_range for a point off the screen, where ScreenImage returns nothing.
  std::uint32_t p = ScreenImage({x, y, 1, 1}).at(0);
  return {std::uint8_t(p >> 16), std::uint8_t(p >> 8), std::uint8_t(p)};
}

void XSession::MovePointer(int x, int y) {
  // The -1 means the screen the pointer is on. The last argument of the XTest calls is a delay,
  // and CurrentTime is 0, so the event happens at once.
  XTestFakeMotionEvent(display_, -1, x, y, CurrentTime);
  XFlush(display_);
}

void XSession::Press(int button) {
  XTestFakeButtonEvent(display_, unsigned(button), True, CurrentTime);
  XFlush(display_);
}

void XSession::Release(int button) {
  XTestFakeButtonEvent(display_, unsigned(button), False, CurrentTime);
  XFlush(display_);
}

void XSession::Click(int x, int y, int button) {
  MovePointer(x, y);
  // The pauses let the client handle the pointer's arrival before the press, and the press before
  // the release.
  Settle(60);
  Press(button);
  Settle(40);
  Release(button);
}

void XSession::Key(const char* keysym_name, Window focus) {
  if (focus) XSetInputFocus(display_, focus, RevertToParent, CurrentTime);
  // Only the key itself is pressed, without modifiers, so "A" sends the same key as "a". With
  // focus 0 the key goes to whichever window has the focus already.
  KeyCode code = XKeysymToKeycode(display_, XStringToKeysym(keysym_name));
  XTestFakeKeyEvent(display_, code, True, CurrentTime);
  XTestFakeKeyEvent(display_, code, False, CurrentTime);
  XFlush(display_);
}

void XSession::SetResources(const std::string& resources) {
  XChangeProperty(display_, DefaultRootWindow(display_), XA_RESOURCE_MANAGER, XA_STRING, 8,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(resources.data()),
                  int(resources.size()));
  // Clients read the resources when they connect, so the property must be in place before the
  // caller starts one.
  XSync(display_, False);
}

void XSession::Sync() { XSync(display_, False); }

void XSession::Settle(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

std::vector<std::string> EnvironmentWith(const std::vector<std::string>& overrides) {
  // The name includes its '='. An entry without one gets an empty name, because npos + 1 wraps
  // round to 0.
  auto name_of = [](const std::string& entry) { return entry.substr(0, entry.find('=') + 1); };
  std::vector<std::string> merged;
  for (char** e = environ; *e; ++e) {
    std::string entry(*e);
    bool replaced = false;
    for (const auto& o : overrides) replaced = replaced || name_of(o) == name_of(entry);
    if (!replaced) merged.push_back(entry);
  }
  // Overrides go in as given, so two of them with the same name would both be kept.
  merged.insert(merged.end(), overrides.begin(), overrides.end());
  return merged;
}

std::vector<std::uint8_t> Coverage(const std::vector<Rect>& rects, int width, int height) {
  std::vector<std::uint8_t> covered(std::size_t(width) * std::size_t(height), 0);
  for (const Rect& r : rects) {
    // Clips each rectangle to the window: x = -2 with a width of 5 covers columns 0..2.
    // Overlapping rectangles just set the same entry to 1 again, so nothing is counted twice.
    for (int y = std::max(r.y, 0); y < std::min(r.y + r.height, height); ++y) {
      for (int x = std::max(r.x, 0); x < std::min(r.x + r.width, width); ++x) {
        covered[std::size_t(y) * std::size_t(width) + std::size_t(x)] = 1;
      }
    }
  }
  return covered;
}

}  // namespace dubrel::e2e
