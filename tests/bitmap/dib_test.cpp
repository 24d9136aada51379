// Decoding of device-independent bitmaps: colour tables, row order, pixel formats, runs,
// and the headers that are refused.
#include <gtest/gtest.h>

#include <climits>
#include <functional>

#include "base/exception.h"
#include "graphics/bitmap/dib.h"
#include "support/bitmap_files.h"

namespace dubrel {
namespace {

using testing::Px;
using testing::TBytes;
using testing::TDibLayout;

// These are 0xRRGGBB values with the top byte clear. The same constants serve as colour table
// entries and, passed through Px, as expected pixels, so the two forms must not be compared
// directly.
constexpr std::uint32_t kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF, kGrey = 0x808080;

// The header with its colour table and the pixel data reach the decoder as two separate buffers,
// so a test can shorten or spoil one without touching the other. Exceptions pass straight through
// to the caller.
TImageData Decode(const TDibLayout& layout) {
  return DecodeDib(testing::InfoBytes(layout), layout.bits);
}

// Packs palette indices left to right, high bits first, into one padded row.
TBytes IndexRow(const std::vector<int>& indices, int bits_per_pixel) {
  // Rounds the row up to whole 32-bit words, as the format requires: five 1-bit indices give (5 +
  // 31) / 32 * 4 = 4 bytes, five 8-bit ones give (40 + 31) / 32 * 4 = 8.
  TBytes row((indices.size() * bits_per_pixel + 31) / 32 * 4, 0);
  for (std::size_t i = 0; i < indices.size(); ++i) {
    const std::size_t bit = i * bits_per_pixel;
    // The row starts zeroed, so OR is enough to place an index. At 4 bits the first index is
    // shifted by 8 - 4 - 0 = 4 and the second by 8 - 4 - 4 = 0. The depth must divide 8, or an
    // index would straddle two bytes, and an index too large for the depth would spill into its
    // neighbour.
    row[bit / 8] |= std::uint8_t(indices[i] << (8 - bits_per_pixel - bit % 8));
  }
  return row;
}

// Copies the row out, so the result stays valid when the image is a temporary, as in
// RowPixels(Decode(layout), 0). The two pointers select the range constructor of the vector.
std::vector<std::uint32_t> RowPixels(const TImageData& image, int y) {
  return {image.Row(y), image.Row(y) + image.Width()};
}

TEST(DibPaletteTest, IndexedDepthsLookUpTheColourTable) {
  for (int depth : {1, 2, 4, 8}) {
    SCOPED_TRACE(depth);
    TDibLayout layout;
    layout.bits_per_pixel = std::uint16_t(depth);
    // Five pixels take 5, 10 and 20 bits at the three lower depths, so the last byte in use is
    // only partly filled and the decoder has to stop in the middle of it.
    layout.width = 5;
    // A 1-bit index can reach two colours at most. At 4 and 8 bits the four entries are fewer than
    // the depth could address, but the indices used stay below four.
    layout.palette = depth == 1 ? std::vector<std::uint32_t>{kRed, kBlue}
                                : std::vector<std::uint32_t>{kRed, kBlue, kGreen, kGrey};
    const std::vector<int> indices =
        depth == 1 ? std::vector<int>{1, 0, 1, 1, 0} : std::vector<int>{1, 3, 0, 2, 1};
    // At 2 bits the indices 1, 3, 0, 2, 1 pack to 0x72, 0x40 and two padding bytes; at 1 bit 1, 0,
    // 1, 1, 0 pack to 0xB0.
    layout.bits = IndexRow(indices, depth);
    std::vector<std::uint32_t> expected;
    for (int index : indices) expected.push_back(Px(layout.palette[index]));
    EXPECT_EQ(RowPixels(Decode(layout), 0), expected);
  }
}

TEST(DibPaletteTest, IndicesBeyondAShortTableAreBlack) {
  TDibLayout layout;
  layout.bits_per_pixel = 8;
  layout.width = 3;
  layout.palette = {kRed, kBlue};  // 256 implied, two written
  // Index 2 is the first one past the two entries and 200 is far past them, so both an off-by-one
  // and a wild lookup would show.
  layout.bits = IndexRow({1, 2, 200}, 8);
  EXPECT_EQ(RowPixels(Decode(layout), 0), (std::vector<std::uint32_t>{Px(kBlue), Px(0), Px(0)}));

  layout.colors_used = 2;  // the same, said outright
  EXPECT_EQ(RowPixels(Decode(layout), 0), (std::vector<std::uint32_t>{Px(kBlue), Px(0), Px(0)}));
}

TEST(DibPaletteTest, CoreHeaderTakesColourTriples) {
  TDibLayout layout;
  // The 12-byte core header is followed by three-byte colours with no fourth filler byte. Stepping
  // through them four bytes at a time would spoil the second entry, which is why the test looks up
  // both.
  layout.header_size = 12;
  layout.bits_per_pixel = 1;
  layout.width = 3;
  layout.palette = {kGreen, kGrey};
  layout.bits = IndexRow({1, 0, 1}, 1);
  EXPECT_EQ(RowPixels(Decode(layout), 0),
            (std::vector<std::uint32_t>{Px(kGrey), Px(kGreen), Px(kGrey)}));
}

TEST(DibRowsTest, RowsRunBottomUpUnlessTheHeightIsNegative) {
  TDibLayout layout;
  layout.width = 3;  // 9 bytes a row, padded to 12
  layout.height = 2;
  // Pixel bytes are in blue, green, red order, so 0, 0, 255 is red. The three bytes that end each
  // row are padding, and reading them as pixels would shift the second row.
  layout.bits = {0, 0, 255, 0, 255, 0, 255, 0, 0, 0, 0, 0,  // red, green, blue
                 1, 2, 3,   4, 5,   6, 7,   8, 9, 0, 0, 0};
  const std::vector<std::uint32_t> first = {Px(kRed), Px(kGreen), Px(kBlue)};
  const std::vector<std::uint32_t> second = {Px(0x030201), Px(0x060504), Px(0x090807)};

  TImageData bottom_up = Decode(layout);
  EXPECT_EQ(RowPixels(bottom_up, 1), first);
  EXPECT_EQ(RowPixels(bottom_up, 0), second);

  // The bytes stay as they were and just the sign changes, so the row that came out at the bottom
  // must now come out at the top.
  layout.height = -2;
  TDibInfo details{};
  TImageData top_down = DecodeDib(testing::InfoBytes(layout), layout.bits, &details);
  EXPECT_EQ(RowPixels(top_down, 0), first);
  EXPECT_EQ(RowPixels(top_down, 1), second);
  EXPECT_EQ(details.width, 3);
  // The height is reported as its magnitude, with the direction kept apart in top_down, so a
  // caller can use it as a row count directly.
  EXPECT_EQ(details.height, 2);
  EXPECT_EQ(details.bits_per_pixel, 24);
  EXPECT_TRUE(details.top_down);
}

TEST(DibFormatsTest, TwentyFourBitsTakeBlueGreenRedBytes) {
  TDibLayout layout;
  layout.width = 5;  // four pixels at a time, then one
  // Fifteen different byte values make any swapped or skipped byte visible: the fifth pixel is 0D
  // 0E 0F in the data and so 0x0F0E0D as a colour.
  for (std::uint8_t i = 1; i <= 15; ++i) layout.bits.push_back(i);
  // Pads the 15 bytes of pixels to the 16 a row must take.
  layout.bits.push_back(0);
  EXPECT_EQ(RowPixels(Decode(layout), 0),
            (std::vector<std::uint32_t>{Px(0x030201), Px(0x060504), Px(0x090807), Px(0x0C0B0A),
                                        Px(0x0F0E0D)}));
}

TEST(DibFormatsTest, SixteenBitsDefaultToFiveBitsAChannelWithTheTopBitUnused) {
  TDibLayout layout;
  layout.bits_per_pixel = 16;
  layout.width = 3;
  // Words are little-endian. FC00 has the top bit and five red bits set and must give plain red;
  // 8001 leaves one blue step of 31, and 1 * 255 / 31 comes to 8. The last two bytes pad the row
  // from 6 to 8.
  layout.bits = {0xFF, 0x7F, 0x00, 0xFC, 0x01, 0x80, 0, 0};  // 7FFF, FC00, 8001
  EXPECT_EQ(RowPixels(Decode(layout), 0),
            (std::vector<std::uint32_t>{Px(0xFFFFFF), Px(kRed), Px(0x000008)}));
}

TEST(DibFormatsTest, ThirtyTwoBitsIgnoreTheFourthByte) {
  TDibLayout layout;
  layout.bits_per_pixel = 32;
  layout.width = 2;
  // The fourth bytes differ, 0x00 and 0x7F, yet both pixels are expected in the same form: neither
  // value may end up as transparency.
  layout.bits = {0x10, 0x20, 0x30, 0x00, 0x40, 0x50, 0x60, 0x7F};
  EXPECT_EQ(RowPixels(Decode(layout), 0), (std::vector<std::uint32_t>{Px(0x302010), Px(0x605040)}));
}

TEST(DibFormatsTest, BitFieldsScaleEveryChannelToTheFullRange) {
  struct Case {
    const char* name;
    std::uint32_t header_size;
    std::uint32_t compression;
    std::uint16_t bits_per_pixel;
    // In the order red, green, blue and, where there is a fourth, alpha.
    std::vector<std::uint32_t> masks;
    TBytes bits;
    std::vector<std::uint32_t> expected;
  };
  // A channel is scaled by its own width. In the 2-3-1 case 0x0020 has red 2 of 3, so 2 * 255 / 3
  // = 170 = 0xAA, while 0x0001 has blue 1 of 1 and so 255. In the last case the bytes 00 11 22 33
  // form 0x33221100, from which the masks pick red 11, green 22 and blue 33.
  const Case cases[] = {
      {"5-6-5 after a short header",
       40,
       3,
       16,
       {0xF800, 0x07E0, 0x001F},
       {0xFF, 0xFF, 0x00, 0xF8, 0xE0, 0x07, 0, 0},
       {Px(0xFFFFFF), Px(kRed), Px(kGreen)}},
      {"2-3-1, odd widths",
       40,
       3,
       16,
       {0x0030, 0x000E, 0x0001},
       {0x3F, 0x00, 0x20, 0x00, 0x01, 0x00, 0, 0},
       {Px(0xFFFFFF), Px(0xAA0000), Px(kBlue)}},
      {"bytes in R G B order inside a V4 header",
       108,
       3,
       32,
       {0x000000FF, 0x0000FF00, 0x00FF0000},
       {0x11, 0x22, 0x33, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF, 0x00},
       {Px(0x112233), Px(kRed), Px(kBlue)}},
      {"alpha mask of a V5 header ignored",
       124,
       3,
       32,
       {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000},
       {0x01, 0x02, 0x03, 0x00, 0x04, 0x05, 0x06, 0x80, 0, 0, 0, 0xFF},
       {Px(0x030201), Px(0x060504), Px(0)}},
      {"four masks of an alpha bit-field header",
       40,
       6,
       32,
       {0x0000FF00, 0x00FF0000, 0xFF000000, 0x000000FF},
       {0x00, 0x00, 0x00, 0xFF, 0x00, 0x11, 0x22, 0x33, 0x80, 0, 0, 0},
       {Px(kBlue), Px(0x112233), Px(0)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TDibLayout layout;
    layout.header_size = c.header_size;
    layout.compression = c.compression;
    layout.bits_per_pixel = c.bits_per_pixel;
    layout.width = 3;
    layout.masks = c.masks;
    layout.bits = c.bits;
    EXPECT_EQ(RowPixels(Decode(layout), 0), c.expected);
  }
}

TEST(DibTruncatedTest, RowsTheDataDoesNotReachStayBlack) {
  TDibLayout layout;
  layout.width = 2;
  layout.height = 3;                                      // 8 bytes a row, bottom up
  layout.bits = {0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0};  // a whole row, then one pixel
  // Missing data is no error here: the 11 bytes hold one padded row of 8 and 3 bytes of the next,
  // and decoding must still return a full-sized image.
  TImageData image = Decode(layout);
  EXPECT_EQ(RowPixels(image, 2), (std::vector<std::uint32_t>{Px(kRed), Px(kRed)}));
  EXPECT_EQ(RowPixels(image, 1), (std::vector<std::uint32_t>{Px(kBlue), Px(0)}));
  EXPECT_EQ(RowPixels(image, 0), (std::vector<std::uint32_t>{Px(0), Px(0)}));
}

// Run-length streams, with the colour table 0 = grey, 1 = red, 2 = green, 3 = blue.
TImageData DecodeRle(int width, int height, int bits_per_pixel, TBytes stream) {
  TDibLayout layout;
  layout.width = width;
  layout.height = height;
  layout.bits_per_pixel = std::uint16_t(bits_per_pixel);
  // Compression 1 is the 8-bit run-length form and 2 the 4-bit one. The height passed in has to be
  // positive, since run-length data with a negative height is refused.
  layout.compression = bits_per_pixel == 8 ? 1 : 2;
  // Entries 4 and 5 are white and cyan, which the 4-bit test uses.
  layout.palette = {kGrey, kRed, kGreen, kBlue, 0xFFFFFF, 0x00FFFF};
  layout.bits = std::move(stream);
  return Decode(layout);
}

TEST(DibRleTest, RunsAbsoluteRunsAndEscapes) {
  // The first stream line is the bottom row, image row 2. After its end the position is column 0
  // of row 1; the delta moves it to column 1 of row 0, so row 1 is passed over without a pixel.
  // The odd absolute run needs its pad byte, or the following escapes would be read one byte out
  // of step.
  const TImageData image = DecodeRle(4, 3, 8, {2, 1,              // two red
                                               0, 3, 2, 3, 1, 0,  // green, blue, red (dropped), pad
                                               0, 0,              // end of line
                                               0, 2, 1, 1,        // delta: right 1, up 1
                                               1, 2,              // one green
                                               0, 1,              // end of bitmap
                                               4, 3});            // never read
  const std::uint32_t g = Px(kGrey);  // pixels the stream skips keep the first colour
  EXPECT_EQ(RowPixels(image, 2),
            (std::vector<std::uint32_t>{Px(kRed), Px(kRed), Px(kGreen), Px(kBlue)}));
  EXPECT_EQ(RowPixels(image, 1), (std::vector<std::uint32_t>{g, g, g, g}));
  EXPECT_EQ(RowPixels(image, 0), (std::vector<std::uint32_t>{g, Px(kGreen), g, g}));
}

TEST(DibRleTest, FourBitRunsAlternateTheirTwoColours) {
  // The run takes the high and low half of 0x12 in turn, starting with the high one. The absolute
  // part holds three indices, 3, 4 and 5, in two bytes; the last half byte is filler, and two
  // bytes need no further padding.
  const TImageData image = DecodeRle(8, 1, 4,
                                     {5, 0x12,           // red green red green red
                                      0, 3, 0x34, 0x50,  // absolute: blue, white, cyan
                                      0, 1});
  EXPECT_EQ(RowPixels(image, 0),
            (std::vector<std::uint32_t>{Px(kRed), Px(kGreen), Px(kRed), Px(kGreen), Px(kRed),
                                        Px(kBlue), Px(0xFFFFFF), Px(0x00FFFF)}));
}

TEST(DibRleTest, RunsPastTheRightEdgeAreClippedNotWrapped) {
  // Two of the five reds fit and the green after them lies wholly outside. Wrapped pixels would
  // land in the next row, which must hold just the blue written after the end of line.
  const TImageData image = DecodeRle(2, 2, 8, {5, 1, 1, 2, 0, 0, 1, 3, 0, 1});
  EXPECT_EQ(RowPixels(image, 1), (std::vector<std::uint32_t>{Px(kRed), Px(kRed)}));
  EXPECT_EQ(RowPixels(image, 0), (std::vector<std::uint32_t>{Px(kBlue), Px(kGrey)}));
}

TEST(DibRleTest, StreamsThatStopEarlyOrLeaveTheImageEndCleanly) {
  const std::vector<std::uint32_t> grey_red = {Px(kGrey), Px(kRed)};
  struct Case {
    const char* name;
    TBytes stream;
  };
  // The four streams share a start: a delta one to the right, then one red pixel, giving grey,
  // red. That leaves the position at the right edge, so nothing in the differing tails may change
  // the row.
  const Case cases[] = {
      {"cut inside a pair", {0, 2, 1, 0, 1, 1, 0}},
      {"cut inside a delta", {0, 2, 1, 0, 1, 1, 0, 2, 5}},
      {"cut inside an absolute run", {0, 2, 1, 0, 1, 1, 0, 5, 1}},
      {"delta far above the image", {0, 2, 1, 0, 1, 1, 0, 2, 0, 200, 9, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TImageData image = DecodeRle(2, 1, 8, c.stream);
    EXPECT_EQ(RowPixels(image, 0), grey_red);
  }
}

TEST(DibErrorsTest, HeadersThatCannotBeDecodedAreRefused) {
  struct Case {
    const char* name;
    std::function<void(TDibLayout&)> change;
  };
  // Each entry spoils a layout that otherwise decodes. INT_MIN stands out because it has no
  // positive int counterpart, so the height cannot simply be negated, and a colour count of
  // 0xFF000006 would be negative if read as signed.
  const Case cases[] = {
      {"no planes", [](TDibLayout& s) { s.planes = 0; }},
      {"two planes", [](TDibLayout& s) { s.planes = 2; }},
      {"0 bits", [](TDibLayout& s) { s.bits_per_pixel = 0; }},
      {"3 bits", [](TDibLayout& s) { s.bits_per_pixel = 3; }},
      {"64 bits", [](TDibLayout& s) { s.bits_per_pixel = 64; }},
      {"embedded JPEG", [](TDibLayout& s) { s.compression = 4; }},
      {"embedded PNG", [](TDibLayout& s) { s.compression = 5; }},
      {"unknown compression", [](TDibLayout& s) { s.compression = 7; }},
      {"RLE8 at 24 bits", [](TDibLayout& s) { s.compression = 1; }},
      {"RLE4 at 8 bits", [](TDibLayout& s) { s.compression = 2, s.bits_per_pixel = 8; }},
      {"RLE8 top down",
       [](TDibLayout& s) { s.compression = 1, s.bits_per_pixel = 8, s.height = -2; }},
      {"bit fields at 24 bits",
       [](TDibLayout& s) {
         s.compression = 3, s.masks = {1, 2, 4};
       }},
      {"bit fields without their masks",
       [](TDibLayout& s) { s.compression = 3, s.bits_per_pixel = 16; }},
      {"mask with a gap",
       [](TDibLayout& s) {
         // The first mask covers bits 0 to 3 and 8 to 11. The other two fall in the space between
         // without overlapping it, so the gap itself is the fault.
         s.compression = 3, s.bits_per_pixel = 16, s.masks = {0x0F0F, 0x10, 0x20};
       }},
      {"mask beyond 16 bits",
       [](TDibLayout& s) {
         s.compression = 3, s.bits_per_pixel = 16, s.masks = {0x1F0000, 0x10, 0x20};
       }},
      {"OS/2 Huffman",
       [](TDibLayout& s) {
         // With a 64-byte header the value 3 means Huffman coding, not bit fields, so supplying
         // masks does not make it readable.
         s.header_size = 64, s.compression = 3, s.masks = {1, 2, 4};
       }},
      {"OS/2 RLE24", [](TDibLayout& s) { s.header_size = 64, s.compression = 4; }},
      {"width 0", [](TDibLayout& s) { s.width = 0; }},
      {"negative width", [](TDibLayout& s) { s.width = -8; }},
      {"height 0", [](TDibLayout& s) { s.height = 0; }},
      {"more pixels than allowed", [](TDibLayout& s) { s.width = 8193, s.height = 8192; }},
      {"widest width", [](TDibLayout& s) { s.width = INT_MAX; }},
      {"lowest height", [](TDibLayout& s) { s.height = INT_MIN; }},
      {"unknown header size", [](TDibLayout& s) { s.header_size = 66; }},
      {"colour count beyond the table",
       [](TDibLayout& s) { s.bits_per_pixel = 8, s.colors_used = 300, s.palette = {kRed}; }},
      {"colour count absurd",
       [](TDibLayout& s) { s.bits_per_pixel = 8, s.colors_used = 0xFF000006; }},
  };
  TDibLayout valid;
  valid.width = 8;
  valid.height = 2;
  valid.bits = TBytes(64, 0x11);
  // Proves the starting layout good, so a refusal below comes from the change made to it. Its rows
  // take 24 bytes, so 64 bytes of data are more than the two rows need.
  ASSERT_NO_THROW(Decode(valid));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TDibLayout layout = valid;
    c.change(layout);
    try {
      Decode(layout);
      ADD_FAILURE() << "decoded";
    } catch (const Exception& e) {
      // The message is the same for the whole table. An exception of another type is not caught
      // here and fails the test.
      EXPECT_EQ(e.Message(), "Bitmap image is not valid");
    }
  }
}

TEST(DibErrorsTest, InformationShorterThanItsHeaderIsRefused) {
  TBytes info = testing::InfoBytes(TDibLayout{});
  // The header's size field survives the cut but the fields at its end do not. The empty buffer
  // below lacks even the size.
  info.resize(30);
  EXPECT_THROW(DecodeDib(info, TBytes(4, 0)), Exception);
  EXPECT_THROW(DecodeDib({}, TBytes(4, 0)), Exception);
}

}  // namespace
}  // namespace dubrel
