// CreateIconIndirect from premultiplied pixels.
#include "backends/win32/win32_icon.h"

#include <algorithm>

#include "backends/win32/win32_gdi.h"

namespace dubrel {

namespace {

// Turns an image with premultiplied alpha into a Windows icon. IconOfImage walks the pixels once,
// writing each through Unpremultiplied into a colour DIB section and marking the fully transparent
// ones in a monochrome mask, then joins the two bitmaps.
std::uint32_t Unpremultiplied(std::uint32_t argb) {
  const std::uint32_t alpha = argb >> 24;
  if (alpha == 0 || alpha == 255) return alpha == 0 ? 0 : argb;
  auto channel = [&](int shift) {
    const std::uint32_t value = argb >> shift & 0xFF;
    // Adding half of alpha rounds to nearest: red 64 at alpha 128 gives (16320 + 64) / 128 = 128.
    // The cap holds a channel larger than its alpha to 8 bits, so it cannot spill into its
    // neighbour.
    return std::min<std::uint32_t>(255, (value * 255 + alpha / 2) / alpha) << shift;
  };
  return alpha << 24 | channel(16) | channel(8) | channel(0);
}

}  // namespace

TIconHandle IconOfImage(const TImageData& image) {
  if (image.Empty()) return TIconHandle();
  BITMAPINFO bitmap_info{};
  bitmap_info.bmiHeader = {
      sizeof(BITMAPINFOHEADER), image.Width(), -image.Height(), 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  // Not selected into any context: CreateIconIndirect copies it.
  TGdiObject<HBITMAP> colour(
      CreateDIBSection(nullptr, &bitmap_info, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (!colour.Get() || !bits) return TIconHandle();
  // Monochrome bitmap rows are padded to 16 bits; a set bit is a transparent pixel.
  const int mask_stride = (image.Width() + 15) / 16 * 2;
  std::vector<std::uint8_t> mask(std::size_t(mask_stride) * std::size_t(image.Height()), 0);
  for (int y = 0; y < image.Height(); ++y) {
    const std::uint32_t* in = image.Row(y);
    std::uint32_t* out =
        static_cast<std::uint32_t*>(bits) + std::size_t(y) * std::size_t(image.Width());
    for (int x = 0; x < image.Width(); ++x) {
      out[x] = Unpremultiplied(in[x]);
      if ((in[x] >> 24) == 0)
        mask[std::size_t(y * mask_stride + x / 8)] |= std::uint8_t(0x80 >> (x % 8));
    }
  }
  GdiFlush();
  TGdiObject<HBITMAP> mask_bitmap(CreateBitmap(image.Width(), image.Height(), 1, 1, mask.data()));
  ICONINFO info{TRUE, 0, 0, mask_bitmap.Get(), colour.Get()};
  return TIconHandle(CreateIconIndirect(&info));
}

}  // namespace dubrel
