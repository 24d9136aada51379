// Bitmap files: header errors, where the pixels are found, the key colour and drawing with
// and without it.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "base/exception.h"
#include "graphics/bitmap/bitmap_reader.h"
#include "support/bitmap_files.h"
#include "support/image_only_canvas.h"

namespace dubrel {
namespace {

using testing::Px;
using testing::TBytes;
using testing::TDibLayout;

constexpr std::uint32_t kRed = 0xFF0000, kBlue = 0x0000FF, kGrey = 0x808080;

TBitmap& AsBitmap(const std::unique_ptr<TGraphic>& graphic) {
  return dynamic_cast<TBitmap&>(*graphic);
}

std::string ReadError(const TBytes& bytes) {
  try {
    ReadBitmap(bytes);
  } catch (const Exception& e) {
    return e.Message();
  }
  return "loaded";
}

// A 24-bit 2 by 2 bitmap, bottom up: red, blue over grey, red... see the rows below.
TDibLayout TwoByTwo() {
  TDibLayout layout;
  layout.width = 2;
  layout.height = 2;
  layout.bits = {0x80, 0x80, 0x80, 0,    0, 0xFF, 0, 0,   // bottom: grey, red
                 0,    0,    0xFF, 0xFF, 0, 0,    0, 0};  // top: red, blue
  return layout;
}

TEST(BitmapFileTest, AnEmptyFileIsAnEmptyBitmap) {
  std::unique_ptr<TGraphic> bitmap = ReadBitmap({});
  EXPECT_TRUE(bitmap->IsBitmap());
  EXPECT_EQ(bitmap->Width(), 0);
  EXPECT_EQ(bitmap->Height(), 0);
  testing::ImageOnlyCanvas canvas(2, 2, Px(kGrey));
  bitmap->SetTransparent(true);
  bitmap->Draw(canvas, 0, 0);
  EXPECT_EQ(canvas.Pixels().Pixel(0, 0), Px(kGrey));
}

TEST(BitmapFileTest, ShortOrForeignFilesFailWithTheirMessages) {
  const TBytes valid = testing::BmpFile(TwoByTwo());
  auto cut = [&](std::size_t size) { return TBytes(valid.begin(), valid.begin() + size); };
  TBytes text(40, 'x');
  TBytes array_file = valid;
  array_file[1] = 'A';
  TBytes odd_header = testing::BmpFile([] {
    TDibLayout layout = TwoByTwo();
    layout.header_size = 66;
    return layout;
  }());
  TBytes planes = valid;
  planes[26] = 2;

  struct Case {
    const char* name;
    TBytes bytes;
    const char* message;
  };
  const Case cases[] = {
      {"5 bytes", cut(5), "Stream read error"},
      {"13 bytes", cut(13), "Stream read error"},
      {"a text file", text, "Bitmap image is not valid"},
      {"a bitmap array", array_file, "Bitmap image is not valid"},
      {"no room for the header size", cut(16), "Stream read error"},
      {"information header cut short", cut(14 + 30), "Stream read error"},
      {"unknown header size", odd_header, "Bitmap image is not valid"},
      {"two planes", planes, "Bitmap image is not valid"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReadError(c.bytes), c.message) << c.name;
  }
}

// One 8-bit row of two pixels, indices 1 and 2, with a table of four colours.
TDibLayout EightBitRow() {
  TDibLayout layout;
  layout.bits_per_pixel = 8;
  layout.width = 2;
  layout.colors_used = 4;
  layout.palette = {0, kRed, kBlue, kGrey};
  layout.bits = {1, 2, 0, 0};
  return layout;
}

TEST(BitmapFileTest, PixelsStartAtTheOffsetWhenItIsSane) {
  TDibLayout layout = EightBitRow();
  const std::uint32_t table_end = 14 + 40 + 16;
  layout.bits.insert(layout.bits.begin(), {3, 3, 3, 3});  // unused bytes before the pixels
  const std::unique_ptr<TGraphic> bitmap = ReadBitmap(testing::BmpFile(layout, table_end + 4));
  EXPECT_EQ(AsBitmap(bitmap).Image().Pixel(0, 0), Px(kRed));
  EXPECT_EQ(AsBitmap(bitmap).Image().Pixel(1, 0), Px(kBlue));
}

TEST(BitmapFileTest, AnInsaneOffsetGivesWayToTheEndOfTheColourTable) {
  struct Case {
    const char* name;
    TDibLayout layout;
    std::uint32_t off_bits;
  };
  const Case cases[] = {
      {"into the file header", EightBitRow(), 2},
      {"into the information header", EightBitRow(), 30},
      {"past the end of the file", EightBitRow(), 5000},
      {"into a colour table whose size is written", EightBitRow(), 14 + 40 + 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::unique_ptr<TGraphic> bitmap = ReadBitmap(testing::BmpFile(c.layout, c.off_bits));
    EXPECT_EQ(AsBitmap(bitmap).Image().Pixel(0, 0), Px(kRed));
    EXPECT_EQ(AsBitmap(bitmap).Image().Pixel(1, 0), Px(kBlue));
  }
}

TEST(BitmapFileTest, AnOffsetInsideAnImpliedTableCutsTheTableShort) {
  TDibLayout layout = EightBitRow();
  layout.header_size = 12;  // 256 colours implied, two written
  layout.palette = {0, kRed};
  layout.bits = {1, 2, 0, 0};
  const std::unique_ptr<TGraphic> bitmap = ReadBitmap(testing::BmpFile(layout));
  EXPECT_EQ(AsBitmap(bitmap).Image().Pixel(0, 0), Px(kRed));
  EXPECT_EQ(AsBitmap(bitmap).Image().Pixel(1, 0), Px(0));
}

TEST(BitmapKeyColorTest, IsTheBottomLeftPixelOrWhiteForTwoColours) {
  EXPECT_EQ(ReadBitmap(testing::BmpFile(TwoByTwo()))->KeyColor(), RgbToColor(0x80, 0x80, 0x80));

  TDibLayout top_down = TwoByTwo();
  top_down.height = -2;  // the first row written is now the top one
  EXPECT_EQ(ReadBitmap(testing::BmpFile(top_down))->KeyColor(), RgbToColor(0xFF, 0, 0));

  TDibLayout two_colours;
  two_colours.bits_per_pixel = 1;
  two_colours.width = 2;
  two_colours.palette = {0x000000, kRed};
  two_colours.bits = {0x00, 0, 0, 0};  // black everywhere
  EXPECT_EQ(ReadBitmap(testing::BmpFile(two_colours))->KeyColor(), clWhite);

  TDibLayout four_bit = two_colours;
  four_bit.bits_per_pixel = 4;
  four_bit.bits = {0x11, 0, 0, 0};
  EXPECT_EQ(ReadBitmap(testing::BmpFile(four_bit))->KeyColor(), RgbToColor(0xFF, 0, 0));
}

// Red at the bottom left is the key; it appears once more at the top left.
TDibLayout KeyedPicture() {
  TDibLayout layout;
  layout.width = 2;
  layout.height = 2;
  layout.bits = {0, 0, 0xFF, 0xFF, 0,    0, 0, 0,   // bottom: red, blue
                 0, 0, 0xFF, 0,    0xFF, 0, 0, 0};  // top: red, green
  return layout;
}

// 8 bits a pixel with two table entries of the key colour.
TDibLayout KeyedIndexedPicture() {
  TDibLayout layout;
  layout.bits_per_pixel = 8;
  layout.width = 3;
  layout.palette = {kBlue, kRed, kRed};
  layout.bits = {1, 2, 0, 0};
  return layout;
}

// The same colours run-length coded: two red, then a green row begun at x 2, its start
// skipped.
TDibLayout KeyedRunLengthPicture() {
  TDibLayout layout = KeyedIndexedPicture();
  layout.compression = 1;
  layout.height = 2;
  layout.bits = {2, 1, 0, 0, 0, 2, 2, 0, 0, 1};
  return layout;
}

TEST(BitmapDrawTest, TransparentDrawingLeavesKeyPixelsUntouched) {
  std::unique_ptr<TGraphic> bitmap = ReadBitmap(testing::BmpFile(KeyedPicture()));
  bitmap->SetTransparent(true);
  testing::ImageOnlyCanvas canvas(3, 3, Px(kGrey));
  bitmap->Draw(canvas, 1, 1);
  const TImageData& out = canvas.Pixels();
  EXPECT_EQ(out.Pixel(1, 1), Px(kGrey));  // key colour, top left of the picture
  EXPECT_EQ(out.Pixel(2, 1), Px(0x00FF00));
  EXPECT_EQ(out.Pixel(1, 2), Px(kGrey));  // the key pixel itself
  EXPECT_EQ(out.Pixel(2, 2), Px(kBlue));
  EXPECT_EQ(out.Pixel(0, 0), Px(kGrey));
}

TEST(BitmapDrawTest, OpaqueDrawingAndThePixelsKeepTheKeyColour) {
  std::unique_ptr<TGraphic> bitmap = ReadBitmap(testing::BmpFile(KeyedPicture()));
  TBitmap& plain = AsBitmap(bitmap);
  plain.SetTransparent(true);
  testing::ImageOnlyCanvas first(2, 2, Px(kGrey));
  plain.Draw(first, 0, 0);
  EXPECT_EQ(plain.Image().Pixel(0, 0), Px(kRed));
  EXPECT_EQ(plain.Image().Pixel(0, 1), Px(kRed));

  plain.SetTransparent(false);
  testing::ImageOnlyCanvas opaque(2, 2, Px(kGrey));
  plain.Draw(opaque, 0, 0);
  EXPECT_EQ(opaque.Pixels().Pixel(0, 0), Px(kRed));
  EXPECT_EQ(opaque.Pixels().Pixel(0, 1), Px(kRed));

  plain.SetTransparent(true);
  testing::ImageOnlyCanvas again(2, 2, Px(kGrey));
  plain.Draw(again, 0, 0);
  EXPECT_EQ(again.Pixels().Pixel(0, 0), Px(kGrey));
  EXPECT_EQ(again.Pixels().Pixel(1, 1), Px(kBlue));
}

// The key is cleared as the file decodes: what the outline and transparent drawing read
// is the plain picture with exactly its key-coloured pixels at 0, in every stored form.
TEST(BitmapDrawTest, KeyPixelsAreClearedAsTheFileDecodes) {
  const TDibLayout indexed = KeyedIndexedPicture();  // both key entries cleared
  const TDibLayout rle = KeyedRunLengthPicture();
  TDibLayout rle_skipping = rle;  // ends the first row at once: the key is the table's first
  rle_skipping.bits = {0, 0, 1, 0, 2, 1, 0, 1};
  TDibLayout rle_null_delta = rle;  // a delta that goes nowhere leaves the first pixel to come
  rle_null_delta.bits = {0, 2, 0, 0, 3, 2, 0, 1};
  TDibLayout top_down = KeyedPicture();
  top_down.height = -2;
  TDibLayout cut_short = KeyedPicture();  // the bottom row is missing: the key is black
  cut_short.height = -2;
  cut_short.bits.resize(8);
  TDibLayout thirty_two;
  thirty_two.bits_per_pixel = 32;
  thirty_two.width = 2;
  thirty_two.bits = {0, 0, 0xFF, 0x12, 0, 0, 0xFF, 0x34};  // red twice, whatever the 4th byte
  struct Case {
    const char* name;
    TDibLayout layout;
    TColor key;
  };
  const Case cases[] = {
      {"24 bits", KeyedPicture(), RgbToColor(0xFF, 0, 0)},
      {"24 bits top down", top_down, RgbToColor(0xFF, 0, 0)},
      {"24 bits cut short", cut_short, RgbToColor(0, 0, 0)},
      {"32 bits", thirty_two, RgbToColor(0xFF, 0, 0)},
      {"8 bits", indexed, RgbToColor(0xFF, 0, 0)},
      {"run-length", rle, RgbToColor(0xFF, 0, 0)},
      {"run-length skipping the first pixel", rle_skipping, RgbToColor(0, 0, 0xFF)},
      {"run-length after a null delta", rle_null_delta, RgbToColor(0xFF, 0, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<TGraphic> bitmap = ReadBitmap(testing::BmpFile(c.layout));
    ASSERT_EQ(bitmap->KeyColor(), c.key);
    const TImageData composed = *bitmap->ComposedPixels();
    const TImageData& plain = AsBitmap(bitmap).Image();
    const std::uint32_t key = OpaquePixel(ColorToRgb(c.key));
    int cleared = 0;
    for (int y = 0; y < plain.Height(); ++y) {
      for (int x = 0; x < plain.Width(); ++x) {
        ASSERT_EQ(plain.Pixel(x, y) >> 24, 0xFFu) << x << "," << y;
        const std::uint32_t expected = plain.Pixel(x, y) == key ? 0 : plain.Pixel(x, y);
        EXPECT_EQ(composed.Pixel(x, y), expected) << x << "," << y;
        cleared += expected == 0;
      }
    }
    EXPECT_GE(cleared, 1);
  }
}

bool Holds(TKnownAlpha known, std::uint32_t pixel) {
  switch (known) {
    case TKnownAlpha::Opaque: return pixel >> 24 == 0xFF;
    case TKnownAlpha::OpaqueOrClear: return pixel >> 24 == 0xFF || pixel == 0;
    case TKnownAlpha::Unknown: break;
  }
  return true;
}

// True of every pixel, as what a backend skips on the strength of it would show otherwise.
::testing::AssertionResult AlphaIsAsKnown(const TImageData& image) {
  for (int y = 0; y < image.Height(); ++y) {
    for (int x = 0; x < image.Width(); ++x) {
      if (Holds(image.KnownAlpha(), image.Pixel(x, y))) continue;
      return ::testing::AssertionFailure()
             << "pixel " << x << "," << y << " is " << image.Pixel(x, y);
    }
  }
  return ::testing::AssertionSuccess();
}

TEST(BitmapAlphaTest, DecodedPicturesKnowTheirAlphaAndKeyClearingFollows) {
  TDibLayout cut_short = KeyedPicture();
  cut_short.bits.resize(4);
  TDibLayout mono;
  mono.bits_per_pixel = 1;
  mono.width = 2;
  mono.palette = {0x000000, 0xFFFFFF};
  mono.bits = {0x40, 0, 0, 0};
  TDibLayout alpha_bits;  // a fourth byte that is no alpha to a bitmap file
  alpha_bits.bits_per_pixel = 32;
  alpha_bits.width = 2;
  alpha_bits.bits = {0, 0, 0xFF, 0x00, 0, 0xFF, 0, 0x80};
  const std::pair<const char*, TDibLayout> cases[] = {
      {"24 bits", KeyedPicture()},
      {"8 bits", KeyedIndexedPicture()},
      {"run-length", KeyedRunLengthPicture()},
      {"cut short", cut_short},
      {"monochrome", mono},
      {"32 bits", alpha_bits},
  };
  for (const auto& [name, layout] : cases) {
    SCOPED_TRACE(name);
    std::unique_ptr<TGraphic> graphic = ReadBitmap(testing::BmpFile(layout));
    TBitmap& bitmap = AsBitmap(graphic);
    // A monochrome picture keeps its key until it is drawn transparently.
    const TKnownAlpha decoded =
        layout.bits_per_pixel == 1 ? TKnownAlpha::Opaque : TKnownAlpha::OpaqueOrClear;
    EXPECT_EQ(bitmap.ComposedPixels()->KnownAlpha(), decoded);
    EXPECT_TRUE(AlphaIsAsKnown(*bitmap.ComposedPixels()));
    EXPECT_EQ(bitmap.Image().KnownAlpha(), TKnownAlpha::Opaque);
    EXPECT_TRUE(AlphaIsAsKnown(bitmap.Image()));
    bitmap.SetTransparent(true);
    testing::ImageOnlyCanvas canvas(3, 2, Px(kGrey));
    bitmap.Draw(canvas, 0, 0);
    EXPECT_EQ(bitmap.ComposedPixels()->KnownAlpha(), TKnownAlpha::OpaqueOrClear);
    EXPECT_TRUE(AlphaIsAsKnown(*bitmap.ComposedPixels()));
  }
}

TEST(BitmapAlphaTest, AWriteAfterDecodingForgetsIt) {
  TImageData image = *ReadBitmap(testing::BmpFile(KeyedPicture()))->ComposedPixels();
  const TImageData& read_only = image;
  read_only.Row(0);
  EXPECT_EQ(image.KnownAlpha(), TKnownAlpha::OpaqueOrClear);
  image.SetPixel(0, 0, 0x80000000u);
  EXPECT_EQ(image.KnownAlpha(), TKnownAlpha::Unknown);
  image.SetKnownAlpha(TKnownAlpha::Opaque);
  image.Data();
  EXPECT_EQ(image.KnownAlpha(), TKnownAlpha::Unknown);
}

TEST(BitmapDrawTest, MonochromeBitmapsLeaveWhiteUndrawn) {
  TDibLayout layout;
  layout.bits_per_pixel = 1;
  layout.width = 2;
  layout.palette = {0x000000, 0xFFFFFF};
  layout.bits = {0x40, 0, 0, 0};  // black, white
  std::unique_ptr<TGraphic> bitmap = ReadBitmap(testing::BmpFile(layout));
  bitmap->SetTransparent(true);
  testing::ImageOnlyCanvas canvas(2, 1, Px(kGrey));
  bitmap->Draw(canvas, 0, 0);
  EXPECT_EQ(canvas.Pixels().Pixel(0, 0), Px(0));
  EXPECT_EQ(canvas.Pixels().Pixel(1, 0), Px(kGrey));
}

}  // namespace
}  // namespace dubrel
