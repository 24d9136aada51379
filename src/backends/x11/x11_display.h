// Move-only owners of the Xlib handles the backend creates.
#pragma once

#include <X11/Xlib.h>

#include <memory>
#include <utility>

#include "backends/x11/x11_errors.h"

namespace dubrel {

struct TDisplayCloser {
  void operator()(Display* display) const {
    EndXErrorTraps(display);
    XCloseDisplay(display);
  }
};
using TDisplayPtr = std::unique_ptr<Display, TDisplayCloser>;

// Memory that Xlib hands out and XFree releases.
struct TXFreeDeleter {
  void operator()(void* memory) const { XFree(memory); }
};
template <class T>
using TXFreePtr = std::unique_ptr<T, TXFreeDeleter>;

// A server resource (an XID or a GC) released through its display when the owner goes.
template <class Id, auto Free>
class TXResource {
 public:
  TXResource() = default;
  TXResource(Display* display, Id id) : display_(display), id_(id) {}
  ~TXResource() { Reset(); }
  TXResource(TXResource&& other) noexcept
      : display_(other.display_), id_(std::exchange(other.id_, Id{})) {}
  TXResource& operator=(TXResource&& other) noexcept {
    if (this != &other) {
      Reset();
      display_ = other.display_;
      id_ = std::exchange(other.id_, Id{});
    }
    return *this;
  }

  Id Get() const { return id_; }
  // Forgets a resource that the server no longer has, without freeing it.
  void Forget() { id_ = Id{}; }
  explicit operator bool() const { return id_ != Id{}; }
  void Reset() {
    if (id_ != Id{}) Free(display_, id_);
    id_ = Id{};
  }

 private:
  Display* display_ = nullptr;
  Id id_{};
};

using TXWindow = TXResource<Window, XDestroyWindow>;
using TXPixmap = TXResource<Pixmap, XFreePixmap>;
using TXCursor = TXResource<Cursor, XFreeCursor>;
using TXGC = TXResource<GC, XFreeGC>;
using TXColormap = TXResource<Colormap, XFreeColormap>;

}  // namespace dubrel
