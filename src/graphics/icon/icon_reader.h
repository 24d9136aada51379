// Windows icon files (.ico) and the icon graphic: images decoded when first used.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "base/image.h"
#include "graphics/graphic.h"
#include "graphics/icon/icon_choice.h"

namespace dubrel {

class TIcon : public TGraphic {
 public:
  // An icon file's bytes, its type already checked. A directory that does not fit in the
  // file leaves the icon without images.
  explicit TIcon(std::vector<std::uint8_t> file);
  // Images made in memory, as the built-in icons are.
  explicit TIcon(std::vector<TImageData> images);

  // The standard icon size until the chosen image has been decoded, then that image's.
  int Width() const override;
  int Height() const override;
  // The chosen image at its own size, through its mask. An image that does not decode
  // throws as ChosenImage does at the first drawing and draws nothing after that.
  void Draw(TCanvas& canvas, int x, int y) override;

  const std::vector<TIconEntry>& Entries() const { return entries_; }
  // By the screen's depth at the time of asking; -1 for an icon without images.
  int ChosenIndex() const;
  // Decodes the chosen image on first use; throws Exception("Out of system resources").
  const TImageData& ChosenImage();
  // The images for the program's windows, in directory order: up to 32 that decode and are
  // at most 256 pixels a side; the others are left out, larger ones without decoding.
  std::vector<const TImageData*> AllImages();

 private:
  struct TSlot {
    enum class State { Pending, Ready, Failed };
    State state = State::Pending;
    std::uint32_t offset = 0;
    std::uint32_t size = 0;
    TImageData image;
  };

  // Decodes a slot once; false when it does not decode.
  bool Decode(TSlot& slot);

  std::vector<std::uint8_t> file_;
  std::vector<TIconEntry> entries_;
  std::vector<TSlot> slots_;
  bool draw_failure_reported_ = false;
};

// The largest icon file worth reading: one image of the largest size at 32 bits a pixel
// and its one-bit mask, and 1 MiB for a directory of all 65 535 entries and the headers.
// Smaller images that share the file add up to less.
constexpr std::size_t kMaxIconFileBytes =
    std::size_t(kMaxPicturePixels) * 4 + std::size_t(kMaxPicturePixels) / 8 + (1u << 20);

// Throws "Stream read error" for a file shorter than the 6-byte header, and "Icon image is
// not valid" when its type word is neither 1 (icon) nor 0, which stands for the generic
// application icon whatever the file holds after it.
// The icon keeps the file's bytes, as its images decode when first used.
std::unique_ptr<TIcon> ReadIconFile(std::vector<std::uint8_t> bytes);
// The same as a picture reader.
std::unique_ptr<TGraphic> ReadIcon(std::vector<std::uint8_t> bytes);

}  // namespace dubrel
