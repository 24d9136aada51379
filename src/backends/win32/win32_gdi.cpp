// DIB sections and GDI colours.
#include "backends/win32/win32_gdi.h"

#include <cstring>

namespace dubrel {

TDibSurface::TDibSurface(int width, int height) : width_(width), height_(height) {
  if (width <= 0 || height <= 0) return;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // top-down
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  bitmap_ =
      TGdiObject<HBITMAP>(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (!bitmap_.Get()) return;
  dc_ = CreateCompatibleDC(nullptr);
  if (!dc_) return;
  previous_ = SelectObject(dc_, bitmap_.Get());
  bits_ = static_cast<std::uint32_t*>(bits);
}

TDibSurface::~TDibSurface() {
  if (dc_) {
    // GDI does not delete a bitmap that is selected into a DC, so it comes out here, before the
    // bitmap_ member is destroyed.
    SelectObject(dc_, previous_);
    DeleteDC(dc_);
  }
}

TDibSurface* CopyToDib(const TImageData& image, TDibSurface& into) {
  if (!into.Valid() || into.Width() != image.Width() || into.Height() != image.Height())
    return nullptr;
  GdiFlush();
  std::memcpy(into.Bits(), image.Data(),
              std::size_t(image.Width()) * std::size_t(image.Height()) * 4);
  return &into;
}

COLORREF GdiColor(TColor color) {
  if (color & clSystemColor) return GetSysColor(int(color & 0xFF));
  const TRgb rgb = ColorToRgb(color);
  return RGB(rgb.red, rgb.green, rgb.blue);
}

}  // namespace dubrel
