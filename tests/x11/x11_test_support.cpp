// Servers, pumping and child processes for the backend tests.
#include "x11/x11_test_support.h"

#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>

#include "backends/null/null_shell.h"

// Provides the X servers, the message pumping and the child processes that the fixtures and tests
// build on. A private fixture starts Xvfb, points DISPLAY at it and only then opens its backend;
// its destructor closes the backend, stops the server and restores DISPLAY, in that order.
// Programs started through StartCommand() inherit this process's environment, so they see the same
// DISPLAY. Messages are handled only while a test calls PumpUntil() or Settle().
extern char** environ;

namespace dubrel::x11test {

namespace {

// The pointers lead into argv's own strings, so argv must outlive the result. The closing null
// marks the end of the list for the spawn call.
std::vector<char*> ArgumentVector(const std::vector<std::string>& argv) {
  std::vector<char*> result;
  for (const std::string& argument : argv) result.push_back(const_cast<char*>(argument.c_str()));
  result.push_back(nullptr);
  return result;
}

// Starts Xvfb on a display number it picks itself; the number, or -1.
int StartXvfb(pid_t& pid) {
  // Xvfb writes its display number to this pipe once it is ready, so reading the number also waits
  // for the server.
  int ready[2];
  if (pipe(ready) != 0) return -1;
  pid = fork();
  if (pid == 0) {
    close(ready[0]);
    const std::string fd = std::to_string(ready[1]);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    dup2(null, STDERR_FILENO);
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten",
           "tcp", "-noreset", static_cast<char*>(nullptr));
    // Reached only if exec failed. _exit() skips the exit handlers and stdio buffers copied from
    // the parent, and the closed pipe tells the parent at once.
    _exit(127);
  }
  // While the parent held a write end, a child that died would not show as end of file, and the
  // loop below would sit out its timeout.
  close(ready[1]);
  if (pid < 0) {
    close(ready[0]);
    return -1;
  }
  std::string number;
  pollfd wait_for = {ready[0], POLLIN, 0};
  // The 10 seconds count anew for each byte. "51\n" yields "51"; end of file or a timeout before
  // the first digit leaves number empty.
  while (poll(&wait_for, 1, 10000) > 0) {
    char c;
    if (read(ready[0], &c, 1) != 1 || c == '\n') break;
    number += c;
  }
  close(ready[0]);
  if (number.empty()) {
    StopCommand(pid);
    // With -1 the fixture's destructor neither stops a process nor touches DISPLAY.
    pid = -1;
    return -1;
  }
  return std::atoi(number.c_str());
}

}  // namespace

std::unique_ptr<TX11Backend> OpenBackend() {
  auto shell = std::make_unique<TNullShell>();
  shell->Fail("no shell in these tests");
  return std::make_unique<TX11Backend>(std::move(shell));
}

bool PumpUntil(TX11Backend& backend, const std::function<bool()>& done, int timeout_ms) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  // done() is asked first and again after each message, so a condition that already holds succeeds
  // without handling anything.
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    if (backend.HasPendingMessages()) {
      backend.HandleMessage();
    } else {
      // Polled only when no message is pending, because events Xlib has already read no longer
      // make the socket readable. The 10 ms limit lets done() and the deadline be checked even if
      // the server stays silent.
      pollfd readable = {ConnectionNumber(backend.XDisplay()), POLLIN, 0};
      poll(&readable, 1, 10);
    }
  }
  return true;
}

void Settle(TX11Backend& backend) {
  // After the round trip, events caused by this connection's earlier requests are in the queue;
  // False keeps them there.
  XSync(backend.XDisplay(), False);
  while (backend.HasPendingMessages()) backend.HandleMessage();
}

TRect ServerGeometry(Display* display, Window window) {
  Window root = None, child = None;
  int x = 0, y = 0;
  unsigned width = 0, height = 0, border = 0, depth = 0;
  XGetGeometry(display, window, &root, &x, &y, &width, &height, &border, &depth);
  // XGetGeometry() gives a position relative to the parent, which is a frame under a window
  // manager. This replaces it with the place on the root, which the call above supplied.
  XTranslateCoordinates(display, window, root, 0, 0, &x, &y, &child);
  return Bounds(x, y, int(width), int(height));
}

pid_t StartCommand(const std::vector<std::string>& argv) {
  std::vector<char*> arguments = ArgumentVector(argv);
  pid_t pid = -1;
  if (posix_spawnp(&pid, arguments[0], nullptr, nullptr, arguments.data(), environ) != 0) {
    return -1;
  }
  return pid;
}

int RunCommand(const std::vector<std::string>& argv) {
  const pid_t pid = StartCommand(argv);
  if (pid < 0) return -1;
  int status = 0;
  // A program ended by a signal gives -1, the same as one that could not be started.
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

void StopCommand(pid_t pid) {
  // A failed start yields -1, and kill() with -1 would signal every process it may, with 0 the
  // whole process group.
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  // Waits without a limit, so the program has to end on SIGTERM.
  waitpid(pid, nullptr, 0);
}

pid_t StartOpenbox(Display* display) {
  const pid_t openbox = StartCommand({"openbox", "--sm-disable"});
  if (openbox < 0) return -1;
  // Openbox announces itself before it handles requests, and a window mapped in between is
  // never managed: map a probe until the window manager frames it.
  XSetWindowAttributes attributes{};
  attributes.event_mask = StructureNotifyMask;
  const Window probe =
      XCreateWindow(display, DefaultRootWindow(display), 0, 0, 10, 10, 0, CopyFromParent,
                    InputOutput, CopyFromParent, CWEventMask, &attributes);
  bool managed = false;
  // Twenty attempts of 250 ms give openbox about five seconds.
  for (int attempt = 0; attempt < 20 && !managed; ++attempt) {
    XMapWindow(display, probe);
    XFlush(display);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(250);
    while (!managed && std::chrono::steady_clock::now() < deadline) {
      XEvent event;
      // Takes just this event out of the queue and leaves others for the backend, which may share
      // the connection.
      if (XCheckTypedWindowEvent(display, probe, ReparentNotify, &event)) {
        managed = true;
      } else {
        usleep(10000);
      }
    }
    // Mapping a window that is already mapped does nothing, so it must be unmapped for the next
    // attempt to make a new request.
    if (!managed) XUnmapWindow(display, probe);
  }
  XDestroyWindow(display, probe);
  XSync(display, False);
  if (!managed) {
    StopCommand(openbox);
    return -1;
  }
  return openbox;
}

void DisplayTest::SetUp() {
  const char* name = std::getenv("DISPLAY");
  if (!name || !*name) {
    // A missing server is a test set-up fault, not a test that does not apply here.
    GTEST_FAIL() << "DISPLAY is not set: the X11 backend tests need an X server (source "
                    "scripts/with-display.sh, or Xvfb :51 -screen 0 1024x768x24 -nolisten tcp "
                    "-noreset and DISPLAY=:51)";
  }
  backend = OpenBackend();
}

void PrivateServerTest::SetUp() {
  const int number = StartXvfb(server_);
  if (number < 0) {
    GTEST_FAIL() << "Xvfb could not be started: this test needs an X server of its own, "
                    "since it moves the pointer, the keyboard focus or runs a window manager";
  }
  const char* name = std::getenv("DISPLAY");
  had_display_ = name != nullptr;
  // Copied, since setenv() below may invalidate the pointer from getenv(). had_display_ tells an
  // unset variable from an empty one.
  if (name) saved_display_ = name;
  std::string own_display = ":";
  own_display += std::to_string(number);
  setenv("DISPLAY", own_display.c_str(), 1);
  backend = OpenBackend();
}

PrivateServerTest::~PrivateServerTest() {
  // A derived fixture's members, its window among them, are already destroyed here, so the
  // connection closes after them and while the server still runs.
  backend.reset();
  if (server_ > 0) {
    StopCommand(server_);
    if (had_display_) {
      setenv("DISPLAY", saved_display_.c_str(), 1);
    } else {
      unsetenv("DISPLAY");
    }
  }
}

}  // namespace dubrel::x11test
