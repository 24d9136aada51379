// Pictures handed to the X server through two bands of shared memory: the server reads one
// band while the next is filled.
#pragma once

#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "base/image.h"
#include "base/types.h"

namespace dubrel {

class TWindowVisual;
class TXErrorTrap;

class TX11PictureUpload {
 public:
  // Null when the server cannot share memory or its pixels are not laid out as ours. Asks
  // the server to take our memory and does not wait for its answer: Attached() collects it.
  static std::unique_ptr<TX11PictureUpload> Create(Display* display, const TWindowVisual& visual);
  ~TX11PictureUpload();
  TX11PictureUpload(const TX11PictureUpload&) = delete;
  TX11PictureUpload& operator=(const TX11PictureUpload&) = delete;

  // Whether the server took our memory (a server on another machine, or one that may not
  // read it, refuses); false means Put must not be used. Waits only if the answer has not
  // come yet.
  bool Attached();

  // Puts the parts (target pixels) of a picture whose top-left pixel is at origin, and returns when
  // the server has read them all. Its transparent pixels show beneath (an opaque pixel); parts with
  // pixels neither opaque nor transparent, or transparent ones when beneath is 0, are returned
  // unput, to be composed.
  std::vector<TRect> Put(Drawable target, GC gc, const TImageData& picture, TPoint origin,
                         std::uint32_t beneath, const std::vector<TRect>& parts);

 private:
  struct TBand {
    XImage* image = nullptr;
    XShmSegmentInfo segment{};
    bool busy = false;
  };
  explicit TX11PictureUpload(Display* display);
  bool Attach(const TWindowVisual& visual);
  // Whether every pixel put is opaque.
  bool Fill(TBand& band, const TImageData& picture, TPoint origin, std::uint32_t beneath,
            const TRect& rows);
  void Wait(TBand& band);

  Display* display_;
  std::unique_ptr<TXErrorTrap> attaching_;  // until the answer is collected
  bool refused_ = false;
  int completion_event_ = 0;
  TBand bands_[2];
  int next_ = 0;
};

}  // namespace dubrel
