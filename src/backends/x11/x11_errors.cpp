// The X error handler and the traps that collect expected errors.
#include "backends/x11/x11_errors.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace dubrel {

namespace {

std::vector<TXErrorTrap*> g_traps;  // oldest first

// The requests of traps that ended before the server had answered them all.
struct TEndedTrap {
  Display* display;
  unsigned long first, last;
};
std::vector<TEndedTrap> g_ended;

void ForgetAnswered(Display* display) {
  std::erase_if(g_ended, [&](const TEndedTrap& ended) {
    return ended.display == display && LastKnownRequestProcessed(display) >= ended.last;
  });
}

}  // namespace

int HandleXError(Display* display, XErrorEvent* error) {
  for (auto trap = g_traps.rbegin(); trap != g_traps.rend(); ++trap) {
    TXErrorTrap& t = **trap;
    if (t.display_ == display && error->serial >= t.first_ && error->serial <= t.LastRequest()) {
      if (t.error_code_ == 0) t.error_code_ = error->error_code;
      return 0;
    }
  }
  const bool expected = std::any_of(g_ended.begin(), g_ended.end(), [&](const TEndedTrap& ended) {
    return ended.display == display && error->serial >= ended.first && error->serial <= ended.last;
  });
  ForgetAnswered(display);
  if (expected) return 0;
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

void EndXErrorTraps(Display* display) {
  if (std::none_of(g_ended.begin(), g_ended.end(),
                   [&](const TEndedTrap& ended) { return ended.display == display; })) {
    return;
  }
  XSync(display, False);
  std::erase_if(g_ended, [&](const TEndedTrap& ended) { return ended.display == display; });
}

// Errors of requests sent before belong to whoever sent them; the serial numbers tell
// them apart without waiting for the server.
TXErrorTrap::TXErrorTrap(Display* display) : display_(display), first_(NextRequest(display)) {
  g_traps.push_back(this);
}

// Errors still to come are known by their serials after the trap has gone, so that its end
// need not wait for them.
TXErrorTrap::~TXErrorTrap() {
  if (!Answered()) g_ended.push_back({display_, first_, LastRequest()});
  std::erase(g_traps, this);
  ForgetAnswered(display_);
}

void TXErrorTrap::Close() {
  if (closed_) return;
  last_ = LastRequest();
  closed_ = true;
}

bool TXErrorTrap::Failed() {
  if (!Answered()) XSync(display_, False);
  return error_code_ != 0;
}

unsigned long TXErrorTrap::LastRequest() const {
  return closed_ ? last_ : NextRequest(display_) - 1;
}

// The server answers in order: once Xlib has read what it said to a request, any error of
// an earlier one has been handled.
bool TXErrorTrap::Answered() const {
  const unsigned long last = LastRequest();
  return last < first_ || LastKnownRequestProcessed(display_) >= last;
}

}  // namespace dubrel
