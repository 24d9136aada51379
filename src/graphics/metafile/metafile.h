// Metafile pictures: enhanced and placeable Windows metafiles played through a canvas.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <variant>
#include <vector>

#include "base/image.h"
#include "graphics/graphic.h"
#include "graphics/metafile/emf_player.h"
#include "graphics/metafile/wmf_player.h"

namespace dubrel {

class TMetafile : public TGraphic {
 public:
  // data: the metafile's bytes from its first header on, checked by its header reader.
  TMetafile(std::vector<std::uint8_t> data, const TEmfHeader& header);
  TMetafile(std::vector<std::uint8_t> data, const TWmfHeader& header);

  bool Enhanced() const { return std::holds_alternative<TEmfHeader>(header_); }

  int Width() const override { return width_; }
  int Height() const override { return height_; }

  // Plays the records into the rectangle (x, y, Width(), Height()), clipped to it. What no
  // record paints stays as it was.
  void Draw(TCanvas& canvas, int x, int y) override;

 private:
  std::vector<std::uint8_t> data_;
  std::variant<TEmfHeader, TWmfHeader> header_;
  int width_ = 0;
  int height_ = 0;
};

// The largest metafile worth reading. Its bytes are kept beside the pixels they are played
// into, so, as for JPEG files, two bytes a pixel of the largest picture keep both within
// one and a half decoded pictures; that still holds a bitmap record of the whole frame at
// 16 bits a pixel, and the playback budget stops long before records of that many bytes
// that do not draw are all read.
constexpr std::size_t kMaxMetafileFileBytes = std::size_t(kMaxPicturePixels) * 2 + (1u << 20);

// Reads a whole metafile file. Throws Exception("Stream read error") when the data end
// inside a header or inside the size that an enhanced metafile's header declares, and
// Exception("Metafile is not valid") for anything else that is not an acceptable metafile.
// The metafile keeps the bytes, as every drawing plays them again.
std::unique_ptr<TGraphic> ReadMetafile(std::vector<std::uint8_t> bytes);

}  // namespace dubrel
