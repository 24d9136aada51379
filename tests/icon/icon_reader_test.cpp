// Icon files: the header check, the choice of image, decoding of bitmap and PNG images
// with their masks, images that fail, and the built-in icons.
#include <gtest/gtest.h>
#include <png.h>

#include <fstream>
#include <iterator>
#include <string>

#include "base/exception.h"
#include "base/screen.h"
#include "graphics/icon/builtin_icons.h"
#include "graphics/icon/icon_reader.h"
#include "support/bitmap_files.h"
#include "support/image_only_canvas.h"
#include "support/null_canvas.h"
#include "support/peak_memory.h"

namespace dubrel {
namespace {

using testing::Px;
using testing::TBytes;
using testing::TDibLayout;

// Colours as 0xRRGGBB with no alpha. Px turns them into pixel values for comparison, while a plain
// 0u in the tests below is a fully transparent pixel.
constexpr std::uint32_t kRed = 0xFF0000, kBlue = 0x0000FF, kGrey = 0x808080;

// Turns the outcome of an action into text, so that one EXPECT_EQ can check both a failure's
// message and the absence of one.
std::string Error(const std::function<void()>& action) {
  try {
    action();
  } catch (const Exception& e) {
    return e.Message();
  }
  return "no error";
}

// An icon's bitmap image: the header's height counts the colour rows and the mask rows.
TBytes IconBitmap(TDibLayout colours, const TBytes& mask) {
  // The parameter is a copy, so the caller's layout keeps its height. Doubling has to come before
  // InfoBytes writes the header: an image of 2 rows gets a header that says 4.
  colours.height *= 2;
  TBytes out = testing::InfoBytes(colours);
  out.insert(out.end(), colours.bits.begin(), colours.bits.end());
  out.insert(out.end(), mask.begin(), mask.end());
  return out;
}

// 2 by 2, 24 bits: red and blue on top, grey and red below; the mask hides the top left.
TBytes MaskedBitmap() {
  // Each row is 2 pixels of 3 bytes, in the order blue, green, red, padded from 6 to 8 bytes. Rows
  // run from the bottom up, so the grey pixel that comes first in the data belongs at (0, 1).
  TDibLayout layout;
  layout.width = 2;
  layout.height = 2;
  layout.bits = {0x80, 0x80, 0x80, 0,    0, 0xFF, 0, 0,       // bottom
                 0,    0,    0xFF, 0xFF, 0, 0,    0, 0};      // top
  // The mask has one bit a pixel with the leftmost in the highest bit, and each row fills 4 bytes.
  // 0x80 is 1000 0000 in binary, so it hides x = 0 of the top row.
  return IconBitmap(layout, {0x00, 0, 0, 0, 0x80, 0, 0, 0});  // bottom row, then top
}

// 2 by 1, 32 bits: half-transparent red, then a pixel whose alpha is 0.
TBytes AlphaBitmap(std::uint8_t first_alpha) {
  // With first_alpha at 0 both alpha bytes are 0, which is the case where the reader has to fall
  // back on the mask.
  TDibLayout layout;
  layout.bits_per_pixel = 32;
  layout.width = 2;
  layout.bits = {0, 0, 0xFF, first_alpha, 0xFF, 0, 0, 0};
  return IconBitmap(layout, {0x40, 0, 0, 0});  // the mask hides the second pixel
}

// Pixels are given as 0xAARRGGBB, not premultiplied. On a little-endian machine their bytes lie in
// the order blue, green, red, alpha, which is what PNG_FORMAT_BGRA asks for. The vector has to
// hold width times height values.
TBytes Png(int width, int height, const std::vector<std::uint32_t>& straight_rgba) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = width;
  image.height = height;
  image.format = PNG_FORMAT_BGRA;
  png_alloc_size_t size = 0;
  // Called without a buffer, libpng just works out the size; the second call writes the data.
  // These checks are EXPECTs because an ASSERT cannot be used in a function that returns a value.
  EXPECT_TRUE(
      png_image_write_to_memory(&image, nullptr, &size, 0, straight_rgba.data(), 0, nullptr));
  TBytes out(size);
  EXPECT_TRUE(
      png_image_write_to_memory(&image, out.data(), &size, 0, straight_rgba.data(), 0, nullptr));
  return out;
}

TEST(IconFileTest, OnlyTheSixByteHeaderIsCheckedOnLoading) {
  const TBytes icon = testing::IconFile({{2, 2, 0, MaskedBitmap()}});
  auto with_type = [&](std::uint8_t type) {
    TBytes bytes = icon;
    // Byte 2 is the low byte of the type field, which is 1 for an icon and 2 for a cursor.
    bytes[2] = type;
    return bytes;
  };
  EXPECT_EQ(Error([] { ReadIcon({}); }), "Stream read error");
  EXPECT_EQ(Error([&] { ReadIcon(TBytes(icon.begin(), icon.begin() + 5)); }), "Stream read error");
  EXPECT_EQ(Error([&] { ReadIcon(with_type(2)); }), "Icon image is not valid");
  EXPECT_EQ(Error([&] { ReadIcon(with_type(7)); }), "Icon image is not valid");
  // Ten bytes of 0xEE are no image, yet loading succeeds, because images are not decoded until
  // asked for.
  EXPECT_EQ(Error([&] { ReadIcon(testing::IconFile({{2, 2, 0, TBytes(10, 0xEE)}})); }), "no error");
}

TEST(IconFileTest, TypeZeroIsTheGenericApplicationIcon) {
  TBytes bytes = testing::IconFile({{2, 2, 0, MaskedBitmap()}}, 0);
  std::unique_ptr<TIcon> icon = ReadIconFile(bytes);
  // The file lists a single 2 by 2 image, so three entries and a chosen width of 32 show that its
  // own contents were not used.
  ASSERT_EQ(icon->Entries().size(), 3u);
  EXPECT_EQ(icon->ChosenImage().Width(), 32);
  EXPECT_EQ(icon->AllImages().size(), 3u);
}

TEST(IconChoiceTest, PicksByColoursThenByNearnessToTheStandardSize) {
  struct Case {
    const char* name;
    std::vector<TIconEntry> entries;
    int screen_bits;
    int expected;
  };
  // Each entry is width, height and number of colours, where 0 means unlimited; the standard size
  // is 32. In the row with 48, 64 and 40, 64 does not replace 48 but 40 does, giving index 2. In
  // the last row 10 by 16 loses to 11 by 22 for being further below 32, and 12 by 40 loses on
  // height although its width is nearer, so index 0 stays.
  const Case cases[] = {
      {"no image", {}, 24, -1},
      {"one image", {{64, 64, 2}}, 24, 0},
      {"nearer from below", {{16, 16, 0}, {24, 24, 0}, {32, 32, 0}}, 24, 2},
      {"above the standard size only a smaller image replaces",
       {{48, 48, 0}, {64, 64, 0}, {40, 40, 0}},
       24,
       2},
      {"a smaller image never gives way to a larger one", {{32, 32, 0}, {48, 48, 0}}, 24, 0},
      {"equal images: the later wins", {{48, 48, 0}, {48, 48, 0}}, 24, 1},
      {"fewer colours never win", {{16, 16, 0}, {32, 32, 16}}, 24, 0},
      {"more colours win", {{32, 32, 2}, {32, 32, 16}, {32, 32, 0}}, 24, 2},
      {"unlimited colours are too many for 8 bits", {{32, 32, 16}, {32, 32, 0}}, 8, 0},
      {"16 colours fit an 8-bit screen", {{32, 32, 2}, {32, 32, 16}}, 8, 1},
      {"16 colours are too many for 1 bit", {{32, 32, 2}, {32, 32, 16}}, 1, 0},
      {"width and height alike", {{32, 32, 0}, {32, 16, 0}, {16, 32, 0}}, 24, 0},
      {"each dimension by its own rule", {{16, 64, 0}, {24, 48, 0}}, 24, 1},
      {"one dimension failing is enough", {{11, 22, 0}, {10, 16, 0}, {12, 40, 0}}, 24, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ChooseIconImage(c.entries, c.screen_bits), c.expected) << c.name;
  }
}

TEST(IconChoiceTest, FollowsTheScreenDepth) {
  const TBytes bytes = testing::IconFile({{2, 2, 16, MaskedBitmap()}, {2, 2, 0, MaskedBitmap()}});
  std::unique_ptr<TIcon> icon = ReadIconFile(bytes);
  EXPECT_EQ(icon->ChosenIndex(), 1);
  // The same icon object now gives another index, so the choice follows the current screen and is
  // not fixed at loading. With 4 bits, unlimited colours are too many and the 16-colour entry
  // wins.
  SetScreenMetrics(96, 4);
  EXPECT_EQ(icon->ChosenIndex(), 0);
  // The setting is shared with the tests that run later, so it has to be put back. The checks
  // above are EXPECTs, which let this line run even when they fail.
  SetScreenMetrics(96, 24);
}

TEST(IconImageTest, ABitmapImageShowsThroughItsMask) {
  std::unique_ptr<TIcon> icon = ReadIconFile(testing::IconFile({{2, 2, 0, MaskedBitmap()}}));
  const TImageData& image = icon->ChosenImage();
  EXPECT_EQ(image.Pixel(0, 0), 0u);
  EXPECT_EQ(image.Pixel(1, 0), Px(kBlue));
  EXPECT_EQ(image.Pixel(0, 1), Px(kGrey));
  EXPECT_EQ(image.Pixel(1, 1), Px(kRed));

  testing::ImageOnlyCanvas canvas(3, 3, Px(0x00FF00));
  // Drawn at (1, 1), the hidden pixel (0, 0) falls on canvas (1, 1), which has to stay green. Blue
  // from (1, 0) lands on (2, 1) and grey from (0, 1) on (1, 2).
  icon->Draw(canvas, 1, 1);
  EXPECT_EQ(canvas.Pixels().Pixel(1, 1), Px(0x00FF00));
  EXPECT_EQ(canvas.Pixels().Pixel(2, 1), Px(kBlue));
  EXPECT_EQ(canvas.Pixels().Pixel(1, 2), Px(kGrey));
}

TEST(IconImageTest, IndexedImagesUseTheirColourTable) {
  TDibLayout layout;
  layout.bits_per_pixel = 1;
  layout.width = 3;
  layout.palette = {0x000000, kRed};
  // 0xA0 is 1010 0000 in binary, which gives the palette indices 1, 0, 1. The mask byte 0x20 is
  // 0010 0000 and hides the third pixel, so its red must not appear.
  layout.bits = {0xA0, 0, 0, 0};  // red, black, red
  std::unique_ptr<TIcon> icon =
      ReadIconFile(testing::IconFile({{3, 1, 2, IconBitmap(layout, {0x20, 0, 0, 0})}}));
  const TImageData& image = icon->ChosenImage();
  EXPECT_EQ(image.Pixel(0, 0), Px(kRed));
  // Black that is shown differs from a hidden pixel: this one is opaque black, the next is fully
  // transparent.
  EXPECT_EQ(image.Pixel(1, 0), Px(0));
  EXPECT_EQ(image.Pixel(2, 0), 0u);
}

TEST(IconImageTest, ThirtyTwoBitAlphaWinsOverTheMaskUnlessAllZero) {
  std::unique_ptr<TIcon> with_alpha =
      ReadIconFile(testing::IconFile({{2, 1, 0, AlphaBitmap(128)}}));
  EXPECT_EQ(with_alpha->ChosenImage().Pixel(0, 0), PremultipliedPixel(255, 0, 0, 128));
  EXPECT_EQ(with_alpha->ChosenImage().Pixel(1, 0), 0u);

  // With no alpha set anywhere the image counts as having none. Taken literally, the first pixel
  // would be invisible; instead the mask decides, showing the red and hiding the second pixel.
  std::unique_ptr<TIcon> without = ReadIconFile(testing::IconFile({{2, 1, 0, AlphaBitmap(0)}}));
  EXPECT_EQ(without->ChosenImage().Pixel(0, 0), Px(kRed));
  EXPECT_EQ(without->ChosenImage().Pixel(1, 0), 0u);

  TBytes no_mask = AlphaBitmap(255);  // alpha present: the missing mask is not needed
  // Removes the mask's one row of 4 bytes. A 24-bit image treated in this way fails, as the "mask
  // missing" case below shows.
  no_mask.resize(no_mask.size() - 4);
  EXPECT_EQ(ReadIconFile(testing::IconFile({{2, 1, 0, no_mask}}))->ChosenImage().Pixel(0, 0),
            Px(kRed));
}

TEST(IconImageTest, APngImageIsDecodedAndPremultiplied) {
  const TBytes png = Png(2, 1, {0xFFFF0000, 0x800000FF});
  // A directory stores each side in one byte, so 256 is written as 0.
  std::unique_ptr<TIcon> icon = ReadIconFile(testing::IconFile({{0, 0, 0, png}}));
  EXPECT_EQ(icon->Entries()[0].width, 256);  // as the directory says it
  const TImageData& image = icon->ChosenImage();
  EXPECT_EQ(image.Width(), 2);  // as the stream says it
  EXPECT_EQ(image.Pixel(0, 0), Px(kRed));
  EXPECT_EQ(image.Pixel(1, 0), PremultipliedPixel(0, 0, 255, 128));
}

TEST(IconImageTest, ImagesThatCannotBeMadeFailWhenDecoded) {
  TBytes cut_colours = MaskedBitmap();
  // Leaves the 40-byte header and 10 of the 16 colour bytes.
  cut_colours.resize(40 + 10);
  TBytes no_mask = MaskedBitmap();
  // Drops the second of the two mask rows; a mask that is partly there is not enough for 24 bits.
  no_mask.resize(no_mask.size() - 4);
  TBytes top_down = MaskedBitmap();
  top_down[11] = 0xFF;  // height -4 over 16 bits... the whole word
  // Bytes 8 to 11 hold the height, lowest byte first, so FC FF FF FF is -4: two colour rows and
  // two mask rows, stored from the top down.
  top_down[8] = 0xFC, top_down[9] = top_down[10] = 0xFF;
  TBytes bomb = MaskedBitmap();
  bomb[4] = bomb[5] = bomb[8] = bomb[9] = 0xFF;  // 65535 by 65535
  TBytes single_row = MaskedBitmap();
  single_row[8] = 1;  // colour rows and mask rows together: 1
  TBytes bad_png = Png(2, 1, {0, 0});
  // Cuts inside the first chunk: signature, length, type and 13 bytes of header data take 29
  // bytes, so 1 of the 4 checksum bytes is left.
  bad_png.resize(30);

  const TBytes good = MaskedBitmap();
  // Where the image starts in a file with one entry: after the 6-byte header and one 16-byte
  // directory entry. The cases that give a false size need the true offset beside it. The image is
  // 40 + 16 + 8 = 64 bytes long, so a size of 60 falls 4 short.
  const std::uint32_t good_at = 6 + 16;
  struct Case {
    const char* name;
    TBytes file;
  };
  const Case cases[] = {
      {"no images", testing::IconFile({})},
      {"directory beyond the file",
       [&] {
         TBytes file = testing::IconFile({{2, 2, 0, good}});
         // Byte 4 is the low byte of the image count. Nine entries would need 6 + 9 * 16 = 150
         // bytes, and the file has 86.
         file[4] = 9;
         return file;
       }()},
      {"offset beyond the file", testing::IconFile({{2, 2, 0, good, 5000}})},
      {"size beyond the file", testing::IconFile({{2, 2, 0, good, good_at, 5000}})},
      {"size too small for the image", testing::IconFile({{2, 2, 0, good, good_at, 60}})},
      {"colours cut short", testing::IconFile({{2, 2, 0, cut_colours}})},
      {"mask missing", testing::IconFile({{2, 2, 0, no_mask}})},
      {"rows top down", testing::IconFile({{2, 2, 0, top_down}})},
      {"65535 by 65535", testing::IconFile({{16, 16, 0, bomb}})},
      {"no room for a mask row", testing::IconFile({{2, 2, 0, single_row}})},
      {"garbage", testing::IconFile({{2, 2, 0, TBytes(80, 0x33)}})},
      {"PNG cut short", testing::IconFile({{2, 1, 0, bad_png}})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Outside the Error calls on purpose: none of these files may fail on loading, whatever is
    // wrong with its images.
    std::unique_ptr<TIcon> icon = ReadIconFile(c.file);
    EXPECT_EQ(Error([&] { icon->ChosenImage(); }), "Out of system resources");
    EXPECT_EQ(Error([&] { icon->ChosenImage(); }), "Out of system resources");  // not retried
    EXPECT_EQ(icon->Width(), 32);
    EXPECT_TRUE(icon->AllImages().empty());
    // Drawn as a picture it fails once: each later paint draws nothing and says nothing.
    testing::NullCanvas canvas;
    // ChosenImage has already failed twice by now, so the first Draw reports the failure on its
    // own account and the second stays silent.
    EXPECT_EQ(Error([&] { icon->Draw(canvas, 0, 0); }), "Out of system resources");
    EXPECT_EQ(Error([&] { icon->Draw(canvas, 0, 0); }), "no error");
  }
}

// Found by fuzzing: a text chunk of a PNG image declares 2 GB in a 1452-byte file, and
// libpng reserved that much before finding the stream too short.
TEST(IconRegressionTest, AChunkLongerThanTheStreamCostsNoMemory) {
  std::ifstream in(DUBREL_FIXTURES_DIR "/bitmap/png-text-chunk-length-2gb.ico", std::ios::binary);
  ASSERT_TRUE(in) << "fixture missing";
  const TBytes bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  // Taken before loading, because a peak does not fall again: what counts is how far it rises from
  // here. The limit of 512 lies well below the 2 GB that the chunk declares.
  const long before = testing::PeakMegabytes();
  std::unique_ptr<TIcon> icon = ReadIconFile(bytes);
  EXPECT_EQ(Error([&] { icon->ChosenImage(); }), "Out of system resources");
  EXPECT_LT(testing::PeakMegabytes() - before, 512);

  // After the image data nothing is set aside: a stream whose end holds such a chunk's
  // bare header still decodes, at no cost.
  TBytes tail = Png(2, 1, {0xFFFF0000, 0xFF0000FF});
  // The end marker is a chunk without data: 4 bytes each of length, type and checksum.
  tail.resize(tail.size() - 12);  // without its end marker
  // The length 0x7FFFFFF0 is 2147483632, just under the largest that PNG allows, and none of that
  // data follows.
  tail.insert(tail.end(), {0x7F, 0xFF, 0xFF, 0xF0, 't', 'E', 'X', 't'});
  std::unique_ptr<TIcon> with_tail = ReadIconFile(testing::IconFile({{2, 1, 0, tail}}));
  EXPECT_EQ(with_tail->ChosenImage().Pixel(1, 0), Px(kBlue));
  EXPECT_LT(testing::PeakMegabytes() - before, 512);
}

TEST(IconImageTest, SizeIsTheStandardOneUntilTheChosenImageIsDecoded) {
  TBytes bytes = testing::IconFile({{2, 2, 0, MaskedBitmap()}});
  std::unique_ptr<TIcon> icon = ReadIconFile(bytes);
  // Asking for the width does not decode anything; the call to ChosenImage below is what changes
  // the answer from 32 to 2.
  EXPECT_EQ(icon->Width(), 32);
  EXPECT_EQ(icon->Height(), 32);
  icon->ChosenImage();
  EXPECT_EQ(icon->Width(), 2);
  EXPECT_EQ(icon->Height(), 2);
}

TEST(IconImageTest, AllImagesLeavesOutThoseThatDoNotDecode) {
  std::unique_ptr<TIcon> icon = ReadIconFile(testing::IconFile(
      {{2, 2, 0, MaskedBitmap()}, {2, 2, 0, TBytes(50, 0x44)}, {2, 1, 0, AlphaBitmap(9)}}));
  const std::vector<const TImageData*> images = icon->AllImages();
  ASSERT_EQ(images.size(), 2u);
  // The two good images differ in height, 2 and 1, so this shows that the middle one was dropped
  // and the order kept.
  EXPECT_EQ(images[0]->Height(), 2);
  EXPECT_EQ(images[1]->Height(), 1);
}

// A small file may list thousands of entries that all point at one huge image: the
// windows' icons take a few of at most 256 pixels a side, and larger ones are not decoded.
TEST(IconImageTest, WindowIconsAreAFewSmallImages) {
  const TBytes wide = Png(257, 1, std::vector<std::uint32_t>(257, 0xFF00FF00));
  // The directory calls this image 1 by 1 while its stream is 257 wide, one more than the limit,
  // so the limit has to be applied to the stream's own size.
  std::vector<testing::TIconFileImage> images = {{1, 1, 0, wide}};
  for (int i = 0; i < 40; ++i) images.push_back({2, 1, 0, AlphaBitmap(9)});
  std::unique_ptr<TIcon> icon = ReadIconFile(testing::IconFile(images));
  const std::vector<const TImageData*> all = icon->AllImages();
  // Of 41 entries the wide one is left out and 32 of the 40 small ones are returned, so an image
  // that is passed over does not use up a place.
  ASSERT_EQ(all.size(), 32u);
  for (const TImageData* image : all) EXPECT_EQ(image->Width(), 2);
}

TEST(BuiltInIconTest, MainIconIsALauncherGlyphAtThreeSizes) {
  std::unique_ptr<TIcon> icon = BuiltInMainIcon();
  // An ASSERT, because the lines below index the entries up to 2.
  ASSERT_EQ(icon->Entries().size(), 3u);
  EXPECT_EQ(icon->Entries()[0].width, 16);
  EXPECT_EQ(icon->Entries()[2].height, 48);
  EXPECT_EQ(icon->ChosenIndex(), 1);
  EXPECT_EQ(icon->Width(), 32);

  const TImageData& image = icon->ChosenImage();
  EXPECT_EQ(image.Pixel(0, 0), 0u);              // outside the rounded box
  EXPECT_EQ(image.Pixel(16, 6), Px(0x3A7BD5));   // the box
  EXPECT_EQ(image.Pixel(16, 16), Px(0xFFFFFF));  // the arrow's shaft
  EXPECT_EQ(image.Pixel(23, 9), Px(0xFFFFFF));   // its head
  // The grey background shows whether the corner outside the box is left untouched when drawn, and
  // not painted black.
  testing::ImageOnlyCanvas canvas(32, 32, Px(kGrey));
  icon->Draw(canvas, 0, 0);
  EXPECT_EQ(canvas.Pixels().Pixel(0, 0), Px(kGrey));
  EXPECT_EQ(canvas.Pixels().Pixel(16, 6), Px(0x3A7BD5));
}

}  // namespace
}  // namespace dubrel
