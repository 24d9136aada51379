// The JPEG picture on files of known content: colours, four-ink files, errors, palettes.
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

#include <gtest/gtest.h>
#include <jerror.h>
#include <jpeglib.h>

#include "base/exception.h"
#include "base/screen.h"
#include "graphics/jpeg/jpeg_decompressor.h"
#include "graphics/jpeg/jpeg_image.h"
#include "jpeg/jpeg_writer.h"
#include "support/image_only_canvas.h"
#include "support/null_canvas.h"

namespace dubrel::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Checks the JPEG picture on files that WriteJpeg builds in memory, so the expected colours are
// known in advance. Small helpers make a file, draw it on a green canvas and compare the pixels
// within a tolerance; others spoil a good file with a bad table, repeated scans or a false size to
// provoke an error. Loading reads the header, while pixels are decoded by the first Draw or by
// DecodeAhead, so each test watches which of the two steps fails. Screen metrics are shared by the
// whole process, and the fixture puts them back after each test.
std::string JpegError(int code) { return "JPEG error #" + std::to_string(code); }

// Far from all the quadrant colours: the nearest, (20, 180, 60), is still 75 off in green, so an
// undrawn pixel cannot pass for a drawn one at the tolerances used here.
constexpr std::uint32_t kBackground = 0xFF00FF00;

// Four 8 by 8 blocks, so that each colour fills whole DCT blocks and survives quality 100.
const TRgb kQuadrants[4] = {{200, 30, 40}, {20, 180, 60}, {30, 40, 220}, {250, 250, 250}};
// Both coordinates must lie in 0 to 15. Integer division picks the block: (12, 3) gives 0 * 2 + 1,
// the second colour, and (3, 12) gives 1 * 2 + 0, the third.
TRgb QuadrantAt(int x, int y) { return kQuadrants[(y / 8) * 2 + x / 8]; }

Bytes QuadrantsJpeg(bool progressive = false) {
  return WriteJpeg({.width = 16,
                    .height = 16,
                    .sample =
                        [](int x, int y) {
                          const TRgb c = QuadrantAt(x, y);
                          return std::vector<std::uint8_t>{c.red, c.green, c.blue};
                        },
                    .progressive = progressive});
}

::testing::AssertionResult PixelNear(std::uint32_t pixel, TRgb expected, int tolerance) {
  // The shift binds tighter than the mask, so each channel is moved down first and then cut to
  // eight bits.
  const int r = int(pixel >> 16 & 0xFF), g = int(pixel >> 8 & 0xFF), b = int(pixel & 0xFF);
  // Alpha must be exactly 255; the tolerance covers the three colours only.
  if ((pixel >> 24) == 0xFF && std::abs(r - expected.red) <= tolerance &&
      std::abs(g - expected.green) <= tolerance && std::abs(b - expected.blue) <= tolerance)
    return ::testing::AssertionSuccess();
  // The expected channels are bytes, which a stream would print as characters, hence the casts to
  // int.
  return ::testing::AssertionFailure()
         << "pixel (" << r << ", " << g << ", " << b << ") alpha " << (pixel >> 24)
         << " is not within " << tolerance << " of (" << int(expected.red) << ", "
         << int(expected.green) << ", " << int(expected.blue) << ")";
}

// Draws at (0, 0) on a canvas of the picture's own size, so canvas and picture coordinates agree.
// An exception from Draw passes through to the caller.
TImageData DrawOnce(TGraphic& image) {
  dubrel::testing::ImageOnlyCanvas canvas(image.Width(), image.Height(), kBackground);
  image.Draw(canvas, 0, 0);
  return canvas.Pixels();
}

// left and top say where the picture was placed. They shift only the canvas coordinate; the
// expected colour is still looked up by the position within the picture.
void ExpectQuadrants(const TImageData& pixels, int tolerance, int left = 0, int top = 0) {
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x)
      EXPECT_TRUE(PixelNear(pixels.Pixel(left + x, top + y), QuadrantAt(x, y), tolerance))
          << "at (" << x << ", " << y << ")";
}

// Nothing drawn yet must differ from the canvas it would have been drawn on.
void ExpectUntouched(const TImageData& pixels) {
  // ASSERT_EQ leaves the function at the first differing pixel, so a canvas that was drawn on
  // gives one report instead of hundreds.
  for (int y = 0; y < pixels.Height(); ++y)
    for (int x = 0; x < pixels.Width(); ++x)
      ASSERT_EQ(pixels.Pixel(x, y), kBackground) << "at (" << x << ", " << y << ")";
}

class JpegImage : public ::testing::Test {
 protected:
  // One test switches the screen to 8 bits. Without this reset, pictures first drawn by later
  // tests would be quantised and miss their tight tolerances.
  void TearDown() override { SetScreenMetrics(96, 24); }
};

TEST_F(JpegImage, ReadsTheHeaderAtLoad) {
  struct {
    Bytes jpeg;
    TJpegColorSpace space;
    bool progressive;
  } cases[] = {
      {QuadrantsJpeg(), TJpegColorSpace::YCbCr, false},
      {QuadrantsJpeg(true), TJpegColorSpace::YCbCr, true},
      {WriteJpeg({.width = 24,
                  .height = 8,
                  .input = TJpegInput::Gray,
                  .sample = [](int, int) { return std::vector<std::uint8_t>{99}; }}),
       TJpegColorSpace::Grayscale, false},
      {WriteJpeg({.width = 24,
                  .height = 8,
                  .input = TJpegInput::Cmyk,
                  .sample =
                      [](int, int) {
                        return std::vector<std::uint8_t>{1, 2, 3, 4};
                      }}),
       TJpegColorSpace::CMYK, false},
      {WriteJpeg({.width = 24,
                  .height = 8,
                  .input = TJpegInput::Cmyk,
                  .sample =
                      [](int, int) {
                        return std::vector<std::uint8_t>{1, 2, 3, 4};
                      },
                  .ycck = true}),
       TJpegColorSpace::YCCK, false},
  };
  // No picture is drawn in this loop, so what is checked comes from loading alone. That is why the
  // samples above can be arbitrary values.
  for (const auto& c : cases) {
    TJPEGImage image(c.jpeg);
    EXPECT_EQ(image.ColorSpace(), c.space);
    EXPECT_EQ(image.ProgressiveEncoding(), c.progressive);
    EXPECT_FALSE(image.IsBitmap());
  }
  EXPECT_EQ(TJPEGImage(QuadrantsJpeg()).Width(), 16);
}

TEST_F(JpegImage, DrawsEveryPixelOpaqueWhereItIsPlaced) {
  for (bool progressive : {false, true}) {
    SCOPED_TRACE(progressive ? "progressive" : "baseline");
    TJPEGImage image(QuadrantsJpeg(progressive));
    image.SetTransparent(true);  // means nothing to a JPEG
    // Placed at (3, 5), the 16 by 16 picture covers columns 3 to 18 and rows 5 to 20. The two
    // single pixels checked below, (2, 5) and (19, 20), lie just outside its left and right edges.
    dubrel::testing::ImageOnlyCanvas canvas(20, 21, kBackground);
    image.Draw(canvas, 3, 5);
    ExpectQuadrants(canvas.Pixels(), 2, 3, 5);
    EXPECT_EQ(canvas.Pixels().Pixel(2, 5), kBackground);
    EXPECT_EQ(canvas.Pixels().Pixel(19, 20), kBackground);
  }
}

TEST_F(JpegImage, GrayscaleComesOutAsEqualRedGreenAndBlue) {
  TJPEGImage image(
      WriteJpeg({.width = 16, .height = 8, .input = TJpegInput::Gray, .sample = [](int x, int) {
                   // The change at x = 8 falls on a block border, so each block is flat. At
                   // quality 100 the quantiser's steps are 1: the value 40 is stored as (40 - 128)
                   // * 8 = -704 and returns exactly, which allows a tolerance of 0.
                   return std::vector<std::uint8_t>{std::uint8_t(x < 8 ? 40 : 210)};
                 }}));
  const TImageData pixels = DrawOnce(image);
  EXPECT_TRUE(PixelNear(pixels.Pixel(3, 4), {40, 40, 40}, 0));
  EXPECT_TRUE(PixelNear(pixels.Pixel(12, 4), {210, 210, 210}, 0));
}

TEST_F(JpegImage, EmptyFileIsAnEmptyPictureThatDrawsNothing) {
  std::unique_ptr<TGraphic> image = ReadJpeg({});
  EXPECT_EQ(image->Width(), 0);
  EXPECT_EQ(image->Height(), 0);
  dubrel::testing::ImageOnlyCanvas canvas(4, 4, kBackground);
  image->Draw(canvas, 0, 0);
  // The canvas is larger than the picture on purpose, and the calls are counted: drawing a picture
  // of no size would leave the pixels unchanged as well.
  EXPECT_EQ(canvas.DrawImageCalls(), 0);
}

// The decoder sees the end of a short file as an end-of-image marker, so a file too short
// for its header fails with the decoder's own message for what it then misses.
TEST_F(JpegImage, FileTooShortForItsHeaderFailsWithTheDecodersMessage) {
  // The end marker is FF D9, so after the lone 0xFF comes another 0xFF instead of the 0xD8 of a
  // start marker. In the last case the missing half of the length is taken from it too, giving
  // 0x00FF = 255, which does not fit the component count read next.
  struct {
    Bytes jpeg;
    int error;
  } cases[] = {
      {{0xFF}, JERR_NO_SOI},
      {{0xFF, 0xD8}, JERR_NO_IMAGE},
      {{0xFF, 0xD8, 0xFF, 0xC0, 0x00}, JERR_BAD_LENGTH},
  };
  for (const auto& c : cases) {
    try {
      ReadJpeg(c.jpeg);
      // ADD_FAILURE, unlike FAIL, lets the remaining cases run.
      ADD_FAILURE() << c.jpeg.size() << " bytes loaded";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), JpegError(c.error)) << c.jpeg.size() << " bytes";
    }
  }
}

// A four-ink file with one 8 by 8 block per sample.
Bytes CmykBlocks(const std::vector<std::vector<std::uint8_t>>& blocks, bool ycck, bool adobe) {
  // The width follows from the list: six entries make a picture of 48 by 8, and column 17 takes
  // entry 17 / 8 = 2. Callers asking for the Adobe marker pass inks that are already inverted.
  return WriteJpeg({.width = int(blocks.size()) * 8,
                    .height = 8,
                    .input = TJpegInput::Cmyk,
                    .sample = [blocks](int x, int) { return blocks[std::size_t(x / 8)]; },
                    .ycck = ycck,
                    .adobe_marker = adobe});
}

TEST_F(JpegImage, ConvertsFourInkFilesToRgb) {
  // With an Adobe marker the inks are stored inverted (255 = no ink), as Adobe writes them.
  const std::vector<std::vector<std::uint8_t>> inverted = {
      {255, 0, 255, 255}, {255, 255, 255, 255}, {0, 0, 0, 255},
      {255, 255, 255, 0}, {255, 255, 255, 128}, {255, 128, 0, 255}};
  // Entry by entry the complement of the inverted list, 255 - 128 = 127 for instance, so all the
  // files below describe the same six colours.
  const std::vector<std::vector<std::uint8_t>> plain = {{0, 255, 0, 0},     {0, 0, 0, 0},
                                                        {255, 255, 255, 0}, {0, 0, 0, 255},
                                                        {0, 0, 0, 127},     {0, 127, 255, 0}};
  // In inverted inks each channel is ink * K / 255. Full C, M and Y values with K at 128 give 255
  // * 128 / 255 = 128, a mid grey; K at 0 gives black whatever the other inks are.
  const std::vector<TRgb> expected = {{255, 0, 255}, {255, 255, 255}, {0, 0, 0},
                                      {0, 0, 0},     {128, 128, 128}, {255, 128, 0}};
  struct {
    const char* name;
    Bytes jpeg;
  } cases[] = {
      {"Adobe CMYK", CmykBlocks(inverted, false, true)},
      {"Adobe YCCK", CmykBlocks(inverted, true, true)},
      {"CMYK without Adobe marker", CmykBlocks(plain, false, false)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TJPEGImage image(c.jpeg);
    const TImageData pixels = DrawOnce(image);
    // Reads column 4 of each block, away from the borders to its neighbours, on all eight rows.
    for (std::size_t i = 0; i < expected.size(); ++i)
      for (int y = 0; y < 8; ++y)
        EXPECT_TRUE(PixelNear(pixels.Pixel(int(i) * 8 + 4, y), expected[i], 3)) << "block " << i;
  }
}

// A quantisation table segment whose table number is out of range.
const Bytes kBadQuantisationTable = {0xFF, 0xDB, 0x00, 0x43, 0x0F};

Bytes WithBadTableAtEnd(const Bytes& jpeg) {
  Bytes segment = kBadQuantisationTable;
  // The length 0x43 = 67 counts its own two bytes, the table number and 64 entries, but not the
  // marker. The whole segment is therefore 2 + 67 = 69 bytes: the five given above and 64 entries
  // of 1. The decoder can then read a segment of proper length, and objects only to the table
  // number.
  segment.resize(2 + 0x43, 1);
  return InsertBeforeEnd(jpeg, segment);
}

TEST_F(JpegImage, ErrorAfterTheRowsKeepsThemAndIsThrownOnlyOnce) {
  // A single-scan file meets the bad segment after its last row.
  TJPEGImage image(WithBadTableAtEnd(QuadrantsJpeg()));
  dubrel::testing::ImageOnlyCanvas canvas(16, 16, kBackground);
  try {
    image.Draw(canvas, 0, 0);
    FAIL() << "drew";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), JpegError(JERR_DQT_INDEX));
  }
  // All rows were decoded before the error, yet the drawing that throws puts none of them on the
  // canvas.
  ExpectUntouched(canvas.Pixels());
  // Two more drawings, each on a fresh canvas: the error must not return on either, and each
  // canvas can only show what its own Draw delivered.
  for (int again = 0; again < 2; ++again) {
    dubrel::testing::ImageOnlyCanvas later(16, 16, kBackground);
    EXPECT_NO_THROW(image.Draw(later, 0, 0));
    ExpectQuadrants(later.Pixels(), 2);
  }
}

// What a backend may skip for it: a whole picture is opaque, one cut short by an error has
// rows of 0 after the last it decoded.
TEST_F(JpegImage, KnowsItsAlphaWithoutAScan) {
  // Records what the image claims about its alpha and checks the claim against each pixel, so a
  // wrong claim fails even if it is the one the table expects.
  struct KnownAlphaCanvas : dubrel::testing::NullCanvas {
    void DrawImage(const TImageData& image, int, int) override {
      known = image.KnownAlpha();
      for (int y = 0; y < image.Height(); ++y)
        for (int x = 0; x < image.Width(); ++x)
          ASSERT_TRUE(image.Pixel(x, y) >> 24 == 0xFF ||
                      (known == TKnownAlpha::OpaqueOrClear && image.Pixel(x, y) == 0))
              << "at (" << x << ", " << y << ")";
    }
    // Starts as Unknown, which no case expects, so a drawing that never reaches DrawImage fails
    // the comparison at the end.
    TKnownAlpha known = TKnownAlpha::Unknown;
  };
  struct {
    const char* name;
    Bytes jpeg;
    TKnownAlpha known;
  } cases[] = {
      {"whole", QuadrantsJpeg(), TKnownAlpha::Opaque},
      {"whole, progressive", QuadrantsJpeg(true), TKnownAlpha::Opaque},
      {"error after the rows", WithBadTableAtEnd(QuadrantsJpeg()), TKnownAlpha::OpaqueOrClear},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TJPEGImage image(c.jpeg);
    KnownAlphaCanvas canvas;
    // A whole picture reaches the canvas on the first call. A damaged one throws there, and only
    // its second drawing delivers an image.
    try {
      image.Draw(canvas, 0, 0);
    } catch (const Exception&) {
      image.Draw(canvas, 0, 0);  // the rows it kept
    }
    EXPECT_EQ(canvas.known, c.known);
  }
}

TEST_F(JpegImage, ErrorBeforeTheFirstRowLeavesAPictureThatDrawsNothing) {
  // A progressive file reads all its scans, and so the bad segment, before any row.
  TJPEGImage image(WithBadTableAtEnd(QuadrantsJpeg(true)));
  dubrel::testing::ImageOnlyCanvas canvas(16, 16, kBackground);
  EXPECT_THROW(image.Draw(canvas, 0, 0), Exception);
  // The same canvas serves both calls, so the check that follows covers the failed drawing and the
  // silent one together.
  EXPECT_NO_THROW(image.Draw(canvas, 0, 0));
  ExpectUntouched(canvas.Pixels());
}

// Decoded ahead, a picture draws and fails as one decoded at its first drawing does: the
// same pixels, the same error, thrown by the first drawing only.
TEST_F(JpegImage, DecodedAheadItDrawsAndFailsAsAtItsFirstDrawing) {
  const struct {
    const char* name;
    Bytes jpeg;
  } cases[] = {
      {"whole", QuadrantsJpeg()},
      {"whole, progressive", QuadrantsJpeg(true)},
      {"four inks", CmykBlocks({{255, 0, 255, 255}, {0, 0, 0, 0}}, false, true)},
      {"error after the rows", WithBadTableAtEnd(QuadrantsJpeg())},
      {"error before the first row", WithBadTableAtEnd(QuadrantsJpeg(true))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Indexed by the bool ahead: [0] collects the results of decoding at the first drawing, [1]
    // those of decoding ahead.
    std::vector<std::string> errors[2];
    std::vector<std::uint32_t> pixels[2];
    for (const bool ahead : {false, true}) {
      TJPEGImage image(c.jpeg);
      if (ahead) image.DecodeAhead();
      // The second drawing shows whether the error comes back. A damaged file must give its
      // message and then "none"; a whole one gives "none" twice.
      for (int drawing = 0; drawing < 2; ++drawing) {
        dubrel::testing::ImageOnlyCanvas canvas(image.Width(), image.Height(), kBackground);
        try {
          image.Draw(canvas, 0, 0);
          errors[ahead].push_back("none");
        } catch (const Exception& e) {
          errors[ahead].push_back(e.Message());
        }
        // The pixels are collected after a failed drawing as well, so what it left on the canvas
        // is compared too. For a 16 by 16 picture the two drawings append 2 * 256 values.
        const TImageData& drawn = canvas.Pixels();
        pixels[ahead].insert(pixels[ahead].end(), drawn.Data(),
                             drawn.Data() + drawn.Width() * drawn.Height());
      }
    }
    EXPECT_EQ(errors[true], errors[false]);
    EXPECT_EQ(pixels[true], pixels[false]);
  }
  // Nothing is asserted about this picture; the point is that its destructor returns while
  // decoding may be under way.
  TJPEGImage undrawn(QuadrantsJpeg());
  undrawn.DecodeAhead();  // and gone while it may still decode
}

// Counts the FF DA pairs that open a scan. Within coded picture data 0xFF is followed by 0x00 or a
// restart number, so the pair does not turn up there by chance. Writing i + 1 < size, not i < size
// - 1, keeps an empty file from wrapping round.
int CountScans(const Bytes& jpeg) {
  int scans = 0;
  for (std::size_t i = 0; i + 1 < jpeg.size(); ++i) scans += jpeg[i] == 0xFF && jpeg[i + 1] == 0xDA;
  return scans;
}

TEST_F(JpegImage, RefusesProgressiveFilesWithMoreScansThanAnyEncoderWrites) {
  const Bytes progressive = QuadrantsJpeg(true);
  // With this many copies added the file holds exactly kMaxScans scans, and one more puts it over
  // the limit. Counting the encoder's own scans keeps the test right if their number changes.
  const int extra = TJpegDecompressor::kMaxScans - CountScans(progressive);
  {
    // Repeated scans only draw warnings, so up to the limit the picture decodes.
    TJPEGImage image(RepeatLastScan(progressive, extra));
    ExpectQuadrants(DrawOnce(image), 2);
  }
  // Built outside the try block: loading must succeed, because the excess scans are met only while
  // decoding.
  TJPEGImage image(RepeatLastScan(progressive, extra + 1));
  dubrel::testing::ImageOnlyCanvas canvas(16, 16, kBackground);
  try {
    image.Draw(canvas, 0, 0);
    FAIL() << "drew";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), JpegError(JERR_BAD_PROGRESSION));
  }
}

// The file with the frame header's size replaced.
Bytes WithSize(Bytes jpeg, int width, int height) {
  // Works on its own copy of the file. The bound i + 8 keeps the last byte written below inside
  // the vector.
  for (std::size_t i = 0; i + 8 < jpeg.size(); ++i) {
    // Baseline (C0) or progressive (C2) frame header. After the marker come two length bytes and
    // the precision, then height before width, each with its high byte first: a width of 8193 =
    // 0x2001 is stored as 0x20, 0x01.
    if (jpeg[i] == 0xFF && (jpeg[i + 1] == 0xC0 || jpeg[i + 1] == 0xC2)) {
      jpeg[i + 5] = std::uint8_t(height >> 8);
      jpeg[i + 6] = std::uint8_t(height);
      jpeg[i + 7] = std::uint8_t(width >> 8);
      jpeg[i + 8] = std::uint8_t(width);
      return jpeg;
    }
  }
  ADD_FAILURE() << "no frame header";
  return jpeg;
}

TEST_F(JpegImage, RefusesPicturesBeyondTheLargestWeHoldAtLoad) {
  const Bytes small =
      WriteJpeg({.width = 8, .height = 8, .input = TJpegInput::Gray, .sample = [](int, int) {
                   return std::vector<std::uint8_t>{7};
                 }});
  // The coded data still describes 8 by 8 pixels, which does no harm here since the picture is
  // only loaded and never drawn.
  const TJPEGImage largest(WithSize(small, 8192, 8192));
  EXPECT_EQ(largest.Width(), 8192);
  // One column more than 8192 by 8192 is already refused. The second size has few rows but
  // 131,000,000 pixels, against 67,108,864 in the largest. A long side alone is no obstacle: the
  // corpus table has a file of 32 by 39728 that loads.
  for (auto [width, height] : {std::pair{8193, 8192}, std::pair{65500, 2000}}) {
    try {
      TJPEGImage image(WithSize(small, width, height));
      ADD_FAILURE() << width << " by " << height << " loaded";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), JpegError(JERR_IMAGE_TOO_BIG));
    }
  }
}

// A progressive file needs the coefficients of the whole picture in memory at once: 8192 * 8192
// pixels * 4 inks * 2 bytes = 536,870,912 bytes. A baseline file could be decoded a few rows at a
// time and would not reach the limit this way.
TEST_F(JpegImage, LimitsTheDecodersMemory) {
  // A few hundred bytes claiming a progressive four-ink picture of the largest size: its
  // coefficients alone would take 512 MB, which the decoder refuses to allocate.
  const Bytes small = WriteJpeg({.width = 8,
                                 .height = 8,
                                 .input = TJpegInput::Cmyk,
                                 .sample =
                                     [](int, int) {
                                       return std::vector<std::uint8_t>{1, 2, 3, 4};
                                     },
                                 .progressive = true});
  TJPEGImage image(WithSize(small, 8192, 8192));
  // One pixel is enough, as the drawing must fail before it delivers anything.
  dubrel::testing::ImageOnlyCanvas canvas(1, 1, kBackground);
  try {
    image.Draw(canvas, 0, 0);
    FAIL() << "drew";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), JpegError(JERR_NO_BACKING_STORE));
  }
}

// Compares whole pixels, alpha included, so equal colours with different alpha count as two.
std::set<std::uint32_t> Colours(const TImageData& pixels) {
  std::set<std::uint32_t> colours;
  for (int y = 0; y < pixels.Height(); ++y)
    for (int x = 0; x < pixels.Width(); ++x) colours.insert(pixels.Pixel(x, y));
  return colours;
}

TEST_F(JpegImage, QuantisesToAtMost236ColoursOnScreensOfEightBitsOrFewer) {
  const Bytes gradient =
      WriteJpeg({.width = 64, .height = 64, .sample = [](int x, int y) {
                   // Red follows x and green follows y, so all 4096 pixels differ before
                   // compression. Blue runs from 128 - 63 = 65 to 128 + 63 = 191 and never wraps.
                   return std::vector<std::uint8_t>{std::uint8_t(x * 4), std::uint8_t(y * 4),
                                                    std::uint8_t(128 + (x - y))};
                 }});
  TJPEGImage full(gradient);
  // Shows that the source has far more colours than the palette allows; otherwise the upper limit
  // below could hold without any quantising.
  EXPECT_GT(Colours(DrawOnce(full)).size(), 1000u);

  TJPEGImage image(gradient);  // the screen is tested when the picture is first drawn
  // Must stand between loading and drawing, to prove that the depth at the first drawing counts
  // and not the one at load.
  SetScreenMetrics(96, 8);
  const std::set<std::uint32_t> colours = Colours(DrawOnce(image));
  EXPECT_LE(colours.size(), 236u);
  // The lower bound catches a palette that keeps within the limit only by throwing most of the
  // gradient away.
  EXPECT_GT(colours.size(), 100u);
  for (std::uint32_t c : colours) EXPECT_EQ(c >> 24, 0xFFu);

  // The palette's colours are the centres of the histogram's cells, a few steps off.
  TJPEGImage quadrants(QuadrantsJpeg());
  ExpectQuadrants(DrawOnce(quadrants), 6);
  // The screen is still at 8 bits, so this covers four-ink files on the quantising path as well.
  TJPEGImage cmyk(CmykBlocks({{255, 0, 255, 255}, {255, 255, 255, 255}}, false, true));
  const TImageData inks = DrawOnce(cmyk);
  EXPECT_TRUE(PixelNear(inks.Pixel(4, 4), {255, 0, 255}, 3));
  EXPECT_TRUE(PixelNear(inks.Pixel(12, 4), {255, 255, 255}, 3));
}

}  // namespace
}  // namespace dubrel::test
