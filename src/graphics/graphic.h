// A picture of one kind (bitmap, icon, metafile, JPEG) as the picture holder keeps it.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "platform/canvas.h"

namespace dubrel {

class TGraphic {
 public:
  virtual ~TGraphic() = default;

  virtual int Width() const = 0;
  virtual int Height() const = 0;
  bool Empty() const { return Width() == 0 || Height() == 0; }

  // Draws at the picture's own size with its top-left pixel at (x, y). Not const: some
  // kinds decode their pixels on first drawing, and a decoding error is thrown from here.
  virtual void Draw(TCanvas& canvas, int x, int y) = 0;

  // Says the graphic is to be drawn soon: a kind that decodes on first drawing may start
  // decoding now, beside the caller's own work. The drawing still throws what the decoding
  // threw.
  virtual void DecodeAhead() {}

  // Bitmaps and JPEG images take over the holder's transparency; a transparent bitmap
  // leaves its key-colour pixels undrawn. Other kinds ignore it.
  virtual void SetTransparent(bool) {}

  // The pixels this graphic leaves when composed over its key colour (a bitmap) or over
  // anything (an opaque picture), when it draws exactly its own pixels 1:1; nullptr when
  // it must be drawn to find out. Every pixel is opaque or fully transparent (0), and a
  // transparent one stands for KeyColor(), what it shows composed. May decode, and throw
  // as Draw does.
  virtual const TImageData* ComposedPixels() { return nullptr; }

  // Only a bitmap has a key colour of its own.
  virtual bool IsBitmap() const { return false; }
  virtual TColor KeyColor() const { return clWhite; }
};

// A reader takes a whole file's bytes and returns its graphic, or throws Exception with
// its kind's message. It owns the bytes: a graphic that needs them later keeps them
// without a copy, and the others free them as soon as the pixels are out.
using TGraphicReader = std::unique_ptr<TGraphic> (*)(std::vector<std::uint8_t> bytes);

}  // namespace dubrel
