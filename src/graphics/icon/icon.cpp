// The icon graphic: its directory, the image choice and decoding on first use.
#include <algorithm>

#include "base/exception.h"
#include "base/screen.h"
#include "graphics/bitmap/dib_header.h"
#include "graphics/icon/builtin_icons.h"
#include "graphics/icon/icon_image.h"
#include "graphics/icon/icon_reader.h"

namespace dubrel {

namespace {

constexpr std::size_t kHeaderSize = 6;
constexpr std::size_t kEntrySize = 16;
// Task bars and task switchers show a few sizes up to 256 pixels.
constexpr int kMaxWindowIconSide = 256;
constexpr std::size_t kMaxWindowIcons = 32;

}  // namespace

TIcon::TIcon(std::vector<std::uint8_t> file) : file_(std::move(file)) {
  if (file_.size() < kHeaderSize) return;
  const std::size_t count = ReadU16(file_.data() + 4);
  if (file_.size() < kHeaderSize + count * kEntrySize) return;
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint8_t* entry = file_.data() + kHeaderSize + i * kEntrySize;
    // A byte of 0 stands for 256 pixels.
    entries_.push_back({entry[0] == 0 ? 256 : entry[0], entry[1] == 0 ? 256 : entry[1], entry[2]});
    TSlot& slot = slots_.emplace_back();
    slot.size = ReadU32(entry + 8);
    slot.offset = ReadU32(entry + 12);
  }
}

TIcon::TIcon(std::vector<TImageData> images) {
  for (TImageData& image : images) {
    entries_.push_back({image.Width(), image.Height(), 0});
    TSlot& slot = slots_.emplace_back();
    slot.state = TSlot::State::Ready;
    slot.image = std::move(image);
  }
}

int TIcon::ChosenIndex() const { return ChooseIconImage(entries_, ScreenBitsPerPixel()); }

int TIcon::Width() const {
  const int chosen = ChosenIndex();
  if (chosen < 0 || slots_[chosen].state != TSlot::State::Ready) return kStandardIconSize;
  return slots_[chosen].image.Width();
}

int TIcon::Height() const {
  const int chosen = ChosenIndex();
  if (chosen < 0 || slots_[chosen].state != TSlot::State::Ready) return kStandardIconSize;
  return slots_[chosen].image.Height();
}

void TIcon::Draw(TCanvas& canvas, int x, int y) {
  const int chosen = ChosenIndex();
  if (chosen >= 0 && Decode(slots_[chosen])) {
    canvas.DrawImage(slots_[chosen].image, x, y);
    return;
  }
  // Said once: every paint draws the icon, and an error box that closes makes a paint.
  if (draw_failure_reported_) return;
  draw_failure_reported_ = true;
  throw Exception("Out of system resources");
}

const TImageData& TIcon::ChosenImage() {
  const int chosen = ChosenIndex();
  if (chosen < 0 || !Decode(slots_[chosen])) throw Exception("Out of system resources");
  return slots_[chosen].image;
}

std::vector<const TImageData*> TIcon::AllImages() {
  std::vector<const TImageData*> images;
  for (TSlot& slot : slots_) {
    if (images.size() == kMaxWindowIcons) break;
    if (slot.state == TSlot::State::Pending) {
      // Refused by its header before it costs anything: a directory may list thousands of
      // entries that all point at one image of 8192 by 8192 pixels.
      const std::optional<TSize> size =
          std::uint64_t(slot.offset) + slot.size <= file_.size()
              ? IconImageSize(std::span(file_).subspan(slot.offset, slot.size))
              : std::nullopt;
      if (!size || size->width > kMaxWindowIconSide || size->height > kMaxWindowIconSide) continue;
    } else if (slot.state == TSlot::State::Ready && (slot.image.Width() > kMaxWindowIconSide ||
                                                     slot.image.Height() > kMaxWindowIconSide)) {
      continue;
    }
    if (Decode(slot)) images.push_back(&slot.image);
  }
  return images;
}

bool TIcon::Decode(TSlot& slot) {
  if (slot.state == TSlot::State::Pending) {
    slot.state = TSlot::State::Failed;
    // An image must lie wholly inside the file; its directory size is taken at its word.
    if (std::uint64_t(slot.offset) + slot.size <= file_.size()) {
      try {
        slot.image = DecodeIconImage(std::span(file_).subspan(slot.offset, slot.size));
        slot.state = TSlot::State::Ready;
      } catch (const Exception&) {
        // stays Failed; the caller reports it or leaves the image out
      }
    }
  }
  return slot.state == TSlot::State::Ready;
}

std::unique_ptr<TIcon> ReadIconFile(std::vector<std::uint8_t> bytes) {
  if (bytes.size() < kHeaderSize) throw Exception("Stream read error");
  const std::uint16_t type = ReadU16(bytes.data() + 2);
  if (type > 1) throw Exception("Icon image is not valid");
  if (type == 0) return std::make_unique<TIcon>(GenericApplicationImages());
  return std::make_unique<TIcon>(std::move(bytes));
}

std::unique_ptr<TGraphic> ReadIcon(std::vector<std::uint8_t> bytes) {
  return ReadIconFile(std::move(bytes));
}

}  // namespace dubrel
