// Pictures through shared memory, each band's completion awaited only when it is needed again.
#include "backends/x11/x11_picture_upload.h"

#include <X11/Xutil.h>
#include <poll.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "backends/x11/x11_errors.h"
#include "backends/x11/x11_visual.h"

namespace dubrel {

namespace {

constexpr std::size_t kBandBytes = 1 << 20;
// How long a completion is awaited before a round trip makes sure.
constexpr int kPatienceMs = 100;

// A transparent pixel (0, premultiplied) becomes what lies beneath it, as drawing it over
// that would leave it; the result ANDed into all, so that any pixel neither opaque nor
// transparent shows in its alpha. Kept free of branches, so that it vectorises.
inline std::uint32_t Over(std::uint32_t pixel, std::uint32_t beneath, std::uint32_t& all) {
  const std::uint32_t shown = pixel == 0 ? beneath : pixel;
  all &= shown;
  return shown;
}

}  // namespace

TX11PictureUpload::TX11PictureUpload(Display* display) : display_(display) {}

std::unique_ptr<TX11PictureUpload> TX11PictureUpload::Create(Display* display,
                                                             const TWindowVisual& visual) {
  if (!XShmQueryExtension(display)) return nullptr;
  std::unique_ptr<TX11PictureUpload> upload(new TX11PictureUpload(display));
  if (!upload->Attach(visual)) return nullptr;
  return upload;
}

bool TX11PictureUpload::Attach(const TWindowVisual& visual) {
  const Visual* v = visual.XVisual();
  // Our pixels are 0xAARRGGBB words in this machine's order, and so must the server's be.
  if (v->red_mask != 0xFF0000 || v->green_mask != 0xFF00 || v->blue_mask != 0xFF) return false;
  completion_event_ = XShmGetEventBase(display_) + ShmCompletion;
  for (TBand& band : bands_) {
    band.image = XShmCreateImage(display_, visual.XVisual(), unsigned(visual.Depth()), ZPixmap,
                                 nullptr, &band.segment, 1, 1);
    if (!band.image || band.image->bits_per_pixel != 32 ||
        band.image->byte_order !=
            (std::endian::native == std::endian::little ? LSBFirst : MSBFirst)) {
      return false;
    }
    band.segment.shmid = shmget(IPC_PRIVATE, kBandBytes, IPC_CREAT | 0600);
    if (band.segment.shmid < 0) return false;
    void* memory = shmat(band.segment.shmid, nullptr, 0);
    // Removed at once: the segment goes when both sides have let go of it.
    shmctl(band.segment.shmid, IPC_RMID, nullptr);
    if (memory == reinterpret_cast<void*>(-1)) return false;
    band.segment.shmaddr = band.image->data = static_cast<char*>(memory);
    band.segment.readOnly = True;
  }
  attaching_ = std::make_unique<TXErrorTrap>(display_);
  for (TBand& band : bands_) XShmAttach(display_, &band.segment);
  attaching_->Close();
  XFlush(display_);
  return true;
}

bool TX11PictureUpload::Attached() {
  if (attaching_) {
    refused_ = attaching_->Failed();
    attaching_.reset();
    if (refused_) {
      for (TBand& band : bands_) band.segment.shmseg = 0;
    }
  }
  return !refused_;
}

TX11PictureUpload::~TX11PictureUpload() {
  Attached();  // a refused band is not detached
  for (TBand& band : bands_) {
    if (band.segment.shmseg) XShmDetach(display_, &band.segment);
    if (band.segment.shmaddr) shmdt(band.segment.shmaddr);
    if (!band.image) continue;
    band.image->data = nullptr;  // the segment's, not the image's
    XDestroyImage(band.image);
  }
}

bool TX11PictureUpload::Fill(TBand& band, const TImageData& picture, TPoint origin,
                             std::uint32_t beneath, const TRect& rows) {
  const int width = rows.Width();
  band.image->width = width;
  band.image->height = rows.Height();
  band.image->bytes_per_line = width * 4;
  auto* out = reinterpret_cast<std::uint32_t*>(band.image->data);
  // A picture known to be opaque shows as it is: nothing to look for in its pixels.
  const bool opaque = picture.KnownAlpha() == TKnownAlpha::Opaque;
  std::uint32_t all = ~0u;
  for (int y = rows.top; y < rows.bottom; ++y, out += width) {
    // Copied first, then changed in place: the library's copy reads memory faster than a
    // loop of ours, and the second pass finds the row in the cache.
    std::memcpy(out, picture.Row(y - origin.y) + (rows.left - origin.x), std::size_t(width) * 4);
    if (opaque) continue;
    for (int x = 0; x < width; ++x) out[x] = Over(out[x], beneath, all);
  }
  return all >> 24 == 0xFF;
}

std::vector<TRect> TX11PictureUpload::Put(Drawable target, GC gc, const TImageData& picture,
                                          TPoint origin, std::uint32_t beneath,
                                          const std::vector<TRect>& parts) {
  std::vector<TRect> unput;
  for (const TRect& part : parts) {
    const int band_rows = std::max(1, int(kBandBytes / (std::size_t(part.Width()) * 4)));
    for (int top = part.top; top < part.bottom; top += band_rows) {
      const TRect rows = {part.left, top, part.right, std::min(part.bottom, top + band_rows)};
      TBand& band = bands_[next_];
      Wait(band);
      if (!Fill(band, picture, origin, beneath, rows)) {
        // Bands of one part below each other make one rectangle.
        if (!unput.empty() && unput.back().bottom == rows.top && unput.back().left == rows.left &&
            unput.back().right == rows.right) {
          unput.back().bottom = rows.bottom;
        } else {
          unput.push_back(rows);
        }
        continue;
      }
      XShmPutImage(display_, target, gc, band.image, 0, 0, rows.left, rows.top,
                   unsigned(rows.Width()), unsigned(rows.Height()), True);
      XFlush(display_);
      band.busy = true;
      next_ ^= 1;
    }
  }
  for (TBand& band : bands_) Wait(band);
  return unput;
}

void TX11PictureUpload::Wait(TBand& band) {
  const auto completion = [](Display*, XEvent* e, XPointer self) {
    return Bool(e->type == reinterpret_cast<TX11PictureUpload*>(self)->completion_event_);
  };
  while (band.busy) {
    XEvent event;
    if (XCheckIfEvent(display_, &event, completion, reinterpret_cast<XPointer>(this))) {
      const auto& done = reinterpret_cast<const XShmCompletionEvent&>(event);
      for (TBand& b : bands_) {
        if (b.segment.shmseg == done.shmseg) b.busy = false;
      }
      continue;
    }
    pollfd connection = {ConnectionNumber(display_), POLLIN, 0};
    if (poll(&connection, 1, kPatienceMs) > 0) continue;
    // A failed put (the window destroyed meanwhile) sends no completion. Once the server
    // has answered a round trip, it has read every band it is going to.
    XSync(display_, False);
    while (XCheckIfEvent(display_, &event, completion, reinterpret_cast<XPointer>(this))) {
    }
    for (TBand& b : bands_) b.busy = false;
  }
}

}  // namespace dubrel
