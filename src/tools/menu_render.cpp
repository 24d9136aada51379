// Drawing the loaded menu off screen and saving it.
#include "tools/menu_render.h"

#include <png.h>

#include <stdexcept>
#include <vector>

#include "base/system.h"
#include "base/text_bytes.h"

namespace dubrel {

namespace {

// Gives null for a setup number the menu does not have, which RenderMenu turns into an error.
TRzLabel* HoveredLabel(TForm1& form, const THover& hover) {
  switch (hover.kind) {
    case THover::Kind::Browse: return form.rzlblBrowse;
    case THover::Kind::Exit: return form.rzlblClose;
    case THover::Kind::SetupEntry: break;
  }
  std::vector<TRzLabel*> entries = SetupEntryLabels(form);
  // Entry n sits at index n - 1. The lower bound is tested first, because a negative number cast
  // to size_t would become huge.
  if (hover.number >= 1 && std::size_t(hover.number) <= entries.size()) {
    return entries[std::size_t(hover.number) - 1];
  }
  return nullptr;
}

// The point nearest the label's centre, row by row, where it is the control the pointer
// would reach.
std::optional<TPoint> PointOn(TForm1& form, TRzLabel& label) {
  TRect bounds = label.BoundsRect();
  TPoint centre{(bounds.left + bounds.right) / 2, (bounds.top + bounds.bottom) / 2};
  // ControlAt answers with the control on top at that point, so comparing addresses tells whether
  // this very label would receive the pointer.
  if (form.ControlAt(centre) == &label) return centre;
  // Reached only when the centre belongs to something else. The right and bottom edges are
  // exclusive, and the first point found wins: the highest row, then the leftmost in it.
  for (int y = bounds.top; y < bounds.bottom; ++y) {
    for (int x = bounds.left; x < bounds.right; ++x) {
      if (form.ControlAt({x, y}) == &label) return TPoint{x, y};
    }
  }
  return std::nullopt;
}

// Asks again after each message, so messages queued while handling another are dealt with too
// before the pixels are read.
void PaintPending(TNullBackend& backend) {
  while (backend.HasPendingMessages()) backend.HandleMessage();
}

}  // namespace

std::optional<THover> ParseHover(const std::string& text) {
  if (AsciiEqualNoCase(text, "browse")) return THover{THover::Kind::Browse, 0};
  if (AsciiEqualNoCase(text, "exit")) return THover{THover::Kind::Exit, 0};
  // The test on the first character refuses "0" along with "07". With nine digits at most and the
  // loop below admitting digits only, std::stoi can neither overflow nor throw. Whether the entry
  // exists is found out later, in RenderMenu.
  if (text.empty() || text.size() > 9 || text.front() == '0') return std::nullopt;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  return THover{THover::Kind::SetupEntry, std::stoi(text)};
}

// Paints the window as it first appears, then, with a hover, moves the pointer and paints again.
// The pointer is not moved back, so a later call on the same check starts from the hovered state.
TImageData RenderMenu(TMenuCheck& check, TNullBackend& backend,
                      const std::optional<THover>& hover) {
  PaintPending(backend);
  if (hover) {
    TForm1& form = check.Form();
    TRzLabel* label = HoveredLabel(form, *hover);
    if (!label) {
      throw std::runtime_error("the menu has no setup entry " + std::to_string(hover->number));
    }
    std::optional<TPoint> at = PointOn(form, *label);
    if (!at)
      throw std::runtime_error(
          "that entry cannot be pointed at: it is covered or outside the outline");
    // The move and the control check must come before the second PaintPending, so that the drawing
    // they queue is in the pixels returned.
    check.Window().Events().MouseMove(0, *at);
    form.CheckMouseControl();
    PaintPending(backend);
  }
  return check.Window().ShapedPixels();
}

void WritePngFile(const std::string& path, const std::string& name, const TImageData& image) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // Holds references to the two pointers, so both structures are released on each way out, the
  // exceptions below included.
  struct TWriter {
    png_structp& png;
    png_infop& info;
    ~TWriter() { png_destroy_write_struct(&png, &info); }
  } writer{png, info};
  // info is also null when png could not be created, so this one test covers both allocations.
  if (!info) throw std::runtime_error("cannot write " + name + ": out of memory");

  // Straight alpha, as PNG stores it.
  std::vector<png_byte> rows(std::size_t(image.Width()) * std::size_t(image.Height()) * 4);
  std::size_t at = 0;
  for (int y = 0; y < image.Height(); ++y) {
    for (int x = 0; x < image.Width(); ++x) {
      std::uint32_t pixel = image.Pixel(x, y);
      unsigned alpha = pixel >> 24;
      auto straight = [alpha](unsigned channel) {
        // Undoes the multiplication by alpha, with alpha / 2 added to round to nearest: channel 64
        // at alpha 128 gives (64 * 255 + 64) / 128 = 128. A fully transparent pixel becomes 0,
        // which avoids dividing by zero. A channel must not exceed its alpha, or the result would
        // not fit a byte.
        return png_byte(alpha ? (channel * 255 + alpha / 2) / alpha : 0);
      };
      rows[at++] = straight((pixel >> 16) & 0xFF);
      rows[at++] = straight((pixel >> 8) & 0xFF);
      rows[at++] = straight(pixel & 0xFF);
      rows[at++] = png_byte(alpha);
    }
  }
  std::vector<png_bytep> row_pointers(std::size_t(image.Height()));
  for (int y = 0; y < image.Height(); ++y) {
    // libpng takes one pointer per row. They point into rows, which must not be resized from here
    // on.
    row_pointers[std::size_t(y)] = rows.data() + std::size_t(y) * std::size_t(image.Width()) * 4;
  }
  // Encoded in memory, then handed over whole: the file is replaced, never written through.
  std::vector<std::uint8_t> encoded;
  // libpng reports an encoding error by jumping back here, so this has to stand before the
  // encoding calls.
  if (setjmp(png_jmpbuf(png))) throw std::runtime_error("cannot write " + name);
  png_set_write_fn(
      png, &encoded,
      [](png_structp p, png_bytep data, png_size_t length) {
        auto& out = *static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(p));
        out.insert(out.end(), data, data + length);
      },
      nullptr);
  png_set_IHDR(png, info, png_uint_32(image.Width()), png_uint_32(image.Height()), 8,
               PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  // A preview, written often: speed over size. One cheap filter instead of trying all five on
  // every row.
  png_set_compression_level(png, 1);
  png_set_filter(png, 0, PNG_FILTER_SUB);
  png_write_info(png, info);
  png_write_image(png, row_pointers.data());
  png_write_end(png, info);
  if (std::optional<std::string> error = WriteFileByRename(path, encoded)) {
    throw std::runtime_error("cannot write " + name + ": " + *error);
  }
}

}  // namespace dubrel
