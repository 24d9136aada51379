// X protocol errors: recorded where the backend expects them, reported otherwise, and
// never the end of the program as Xlib's default handler would make them.
#pragma once

#include <X11/Xlib.h>

namespace dubrel {

// Installs the process-wide handler; the backend does it when it opens its display.
void InstallXErrorHandler();

// While one lives, errors of its display are recorded silently; traps nest.
class TXErrorTrap {
 public:
  explicit TXErrorTrap(Display* display);
  ~TXErrorTrap();
  TXErrorTrap(const TXErrorTrap&) = delete;
  TXErrorTrap& operator=(const TXErrorTrap&) = delete;

  // Waits until the server has answered every request sent so far; true if one failed.
  bool Failed();

 private:
  friend int HandleXError(Display* display, XErrorEvent* error);

  Display* display_;
  TXErrorTrap* outer_;
  unsigned char error_code_ = 0;
};

}  // namespace dubrel
