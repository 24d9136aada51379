// X protocol errors: recorded where the backend expects them, reported otherwise, and
// never the end of the program as Xlib's default handler would make them.
#pragma once

#include <X11/Xlib.h>

namespace dubrel {

// Installs the process-wide handler; the backend does it when it opens its display.
void InstallXErrorHandler();

// Before its display closes: waits for the errors still to come from ended traps' requests,
// and forgets them.
void EndXErrorTraps(Display* display);

// Records silently the errors of its display's requests sent from its making until Close()
// (or its end), which it knows by their serial numbers. It waits for the server only when
// the answer is wanted and has not come yet; errors of its requests that come after its end
// are silenced all the same. Traps may overlap; the newest that sent a request takes its
// error.
class TXErrorTrap {
 public:
  explicit TXErrorTrap(Display* display);
  ~TXErrorTrap();
  TXErrorTrap(const TXErrorTrap&) = delete;
  TXErrorTrap& operator=(const TXErrorTrap&) = delete;

  // Requests sent from now on are not the trap's.
  void Close();
  // True if one of its requests failed.
  bool Failed();

 private:
  friend int HandleXError(Display* display, XErrorEvent* error);

  unsigned long LastRequest() const;
  bool Answered() const;

  Display* display_;
  unsigned long first_;
  bool closed_ = false;
  unsigned long last_ = 0;  // once closed
  unsigned char error_code_ = 0;
};

}  // namespace dubrel
