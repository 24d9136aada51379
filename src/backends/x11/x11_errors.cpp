// The X error handler and the traps that collect expected errors.
#include "backends/x11/x11_errors.h"

#include <cstdio>

namespace dubrel {

namespace {
TXErrorTrap* g_innermost_trap = nullptr;
}  // namespace

int HandleXError(Display* display, XErrorEvent* error) {
  for (TXErrorTrap* trap = g_innermost_trap; trap; trap = trap->outer_) {
    if (trap->display_ == display) {
      if (trap->error_code_ == 0) trap->error_code_ = error->error_code;
      return 0;
    }
  }
  // A window that went away under us (the server or the window manager destroyed it
  // first, typically at teardown) is no news; anything else is a bug worth a line.
  if (error->error_code == BadWindow) return 0;
  char text[256];
  XGetErrorText(display, error->error_code, text, sizeof text);
  std::fprintf(stderr, "dubrel: X error: %s (request %d.%d)\n", text, error->request_code,
               error->minor_code);
  return 0;
}

void InstallXErrorHandler() { XSetErrorHandler(HandleXError); }

TXErrorTrap::TXErrorTrap(Display* display) : display_(display), outer_(g_innermost_trap) {
  // Errors of requests sent before the trap belong to whoever sent them.
  XSync(display_, False);
  g_innermost_trap = this;
}

TXErrorTrap::~TXErrorTrap() {
  XSync(display_, False);
  g_innermost_trap = outer_;
}

bool TXErrorTrap::Failed() {
  XSync(display_, False);
  return error_code_ != 0;
}

}  // namespace dubrel
