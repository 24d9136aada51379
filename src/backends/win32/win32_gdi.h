// Owners of GDI objects and device contexts, colours for GDI, and DIB sections over pixels.
#pragma once

#include <cstdint>
#include <utility>

#include "backends/win32/win32_api.h"
#include "base/image.h"
#include "base/types.h"

namespace dubrel {

// Any HGDIOBJ (brush, pen, font, bitmap, region), deleted when the owner goes.
template <class THandle>
class TGdiObject {
 public:
  TGdiObject() = default;
  explicit TGdiObject(THandle handle) : handle_(handle) {}
  ~TGdiObject() { Reset(); }
  TGdiObject(TGdiObject&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
  TGdiObject& operator=(TGdiObject&& other) noexcept {
    if (this != &other) {
      Reset();
      handle_ = std::exchange(other.handle_, nullptr);
    }
    return *this;
  }
  THandle Get() const { return handle_; }
  // Hands the object to someone who deletes it (SetWindowRgn takes its region).
  THandle Release() { return std::exchange(handle_, nullptr); }
  void Reset() {
    if (handle_) DeleteObject(handle_);
    handle_ = nullptr;
  }

 private:
  THandle handle_ = nullptr;
};

// Selects an object into a device context for a scope and puts the previous one back.
class TSelected {
 public:
  TSelected(HDC dc, HGDIOBJ object) : dc_(dc), previous_(SelectObject(dc, object)) {}
  ~TSelected() { SelectObject(dc_, previous_); }
  TSelected(const TSelected&) = delete;
  TSelected& operator=(const TSelected&) = delete;

 private:
  HDC dc_;
  HGDIOBJ previous_;
};

// The screen's device context, for measuring.
class TScreenDc {
 public:
  TScreenDc() : dc_(GetDC(nullptr)) {}
  ~TScreenDc() { ReleaseDC(nullptr, dc_); }
  TScreenDc(const TScreenDc&) = delete;
  TScreenDc& operator=(const TScreenDc&) = delete;
  HDC Get() const { return dc_; }

 private:
  HDC dc_;
};

// A 32-bit top-down DIB section selected into a memory DC of its own: the bits are
// 0xAARRGGBB words, rows without padding, as TImageData keeps them.
class TDibSurface {
 public:
  TDibSurface(int width, int height);
  ~TDibSurface();
  TDibSurface(const TDibSurface&) = delete;
  TDibSurface& operator=(const TDibSurface&) = delete;

  bool Valid() const { return bits_ != nullptr; }
  HDC Dc() const { return dc_; }
  HBITMAP Bitmap() const { return bitmap_.Get(); }
  std::uint32_t* Bits() const { return bits_; }
  int Width() const { return width_; }
  int Height() const { return height_; }

 private:
  int width_, height_;
  HDC dc_ = nullptr;
  TGdiObject<HBITMAP> bitmap_;
  std::uint32_t* bits_ = nullptr;
  HGDIOBJ previous_ = nullptr;
};

// A DIB section holding a copy of the image's pixels.
TDibSurface* CopyToDib(const TImageData& image, TDibSurface& into);

// The colour GDI draws for a TColor; system colours are read with GetSysColor when asked.
COLORREF GdiColor(TColor color);

}  // namespace dubrel
