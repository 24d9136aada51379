// Icons for the task bar and the task switcher, made from decoded images.
#pragma once

#include <vector>

#include "backends/win32/win32_api.h"
#include "base/image.h"

namespace dubrel {

// An icon made by CreateIconIndirect, destroyed with its owner.
class TIconHandle {
 public:
  explicit TIconHandle(HICON icon = nullptr) : icon_(icon) {}
  ~TIconHandle() {
    if (icon_) DestroyIcon(icon_);
  }
  TIconHandle(TIconHandle&& other) noexcept : icon_(other.icon_) { other.icon_ = nullptr; }
  TIconHandle& operator=(TIconHandle&& other) noexcept {
    std::swap(icon_, other.icon_);
    return *this;
  }
  HICON Get() const { return icon_; }

 private:
  HICON icon_;
};

// The image as an icon: its colours un-premultiplied in a 32-bit bitmap with the alpha,
// and a mask that leaves out every fully transparent pixel.
TIconHandle IconOfImage(const TImageData& image);

}  // namespace dubrel
