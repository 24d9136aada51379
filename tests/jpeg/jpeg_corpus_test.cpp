// Every JPEG of the third-party corpus: what loading and the first drawing make of it.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <set>
#include <string>

#include <gtest/gtest.h>
#include <jerror.h>
#include <jpeglib.h>

#include "base/exception.h"
#include "graphics/jpeg/jpeg_image.h"
#include "jpeg/reference_decode.h"
#include "support/image_only_canvas.h"
#include "support/printing.h"

namespace dubrel::test {
namespace {

namespace fs = std::filesystem;

// Runs every row of a table of corpus files through ReadJpeg and a first Draw, and checks that the
// file loads, comes out empty, or fails at the stage and with the message number its row gives. A
// file that loads is drawn on a green canvas of its own size and, unless it holds four inks,
// compared pixel by pixel with ReferenceDecode of the same bytes. When the first drawing throws, a
// second one supplies the rows to compare. Without the corpus folder the tests skip themselves;
// with it, CoversEveryFile fails for a file that has no row.
enum class TOutcome {
  Loads,             // loads with the size given and draws
  Empty,             // loads as an empty picture that draws nothing
  RejectedAtHeader,  // loading throws "JPEG error #code"
  RejectedAtDecode,  // loads with the size given; the first drawing throws
};

// Rows are filled by position, so a file rejected at its header still spells out 0, 0 to reach the
// error field. Rows that load leave error at 0, and the test relies on that: it compares the field
// with the reference decoder's error too.
struct TCorpusCase {
  // Also the source of the test's name and the key CoversEveryFile looks up, so it must start with
  // "jpeg/" or "broken/jpeg/" and use forward slashes.
  const char* path;  // under the corpus folder
  TOutcome outcome;
  int width = 0;
  int height = 0;
  int error = 0;  // the library's message number
};

// GoogleTest finds this by argument-dependent lookup, so a failing case is shown by its path
// instead of a dump of the struct's bytes.
void PrintTo(const TCorpusCase& c, std::ostream* os) { *os << c.path; }

constexpr TOutcome kLoads = TOutcome::Loads;

// Sizes and message numbers as libjpeg-turbo's v6.2 interface reports them. Errors are
// named by the library's own message codes, whose numbers differ between libjpeg versions.
const TCorpusCase kCases[] = {
    {"jpeg/16bit-qtables.jpg", kLoads, 1, 1},
    {"jpeg/afl_id_000170.jpg", kLoads, 32, 32},
    {"jpeg/app13.jpg", kLoads, 4, 4},
    {"jpeg/blank_800x280.jpg", kLoads, 800, 280},
    {"jpeg/cat.jpg", kLoads, 320, 240},
    {"jpeg/dc-predictor-overflow.jpg", kLoads, 144, 144},
    {"jpeg/empty.jpg", TOutcome::Empty},
    {"jpeg/exif-dpi-zerodivision.jpg", kLoads, 200, 200},
    {"jpeg/exif-xmp-metadata.jpg", kLoads, 5, 5},
    {"jpeg/extraneous-data.jpg", kLoads, 16, 16},
    {"jpeg/flower2.jpg", kLoads, 300, 225},
    {"jpeg/grayscale_16x24_sampling2x2.jpg", kLoads, 16, 24},
    {"jpeg/grayscale_24x16_sampling2x2.jpg", kLoads, 24, 16},
    {"jpeg/grayscale_large.jpg", kLoads, 1000, 1},
    {"jpeg/grayscale_long.jpg", kLoads, 1, 1000},
    {"jpeg/grayscale_square.jpg", kLoads, 10, 10},
    {"jpeg/hopper.jpg", kLoads, 128, 128},
    {"jpeg/hopper_16bit_qtables.jpg", kLoads, 128, 128},
    {"jpeg/hopper_gray.jpg", kLoads, 128, 128},
    {"jpeg/hopper_orientation_6.jpg", kLoads, 128, 128},
    {"jpeg/icc-after-SOF.jpg", kLoads, 10, 10},
    {"jpeg/icc_chunk_count_mismatch.jpeg", kLoads, 1, 1},
    {"jpeg/icc_missing_chunk.jpeg", kLoads, 1, 1},
    {"jpeg/invalid-exif.jpg", kLoads, 200, 200},
    {"jpeg/irs-progressive-test.jpg", kLoads, 32, 23},
    {"jpeg/jfif_unit_cm.jpg", kLoads, 1, 1},
    {"jpeg/jpeg_ff00_header.jpg", kLoads, 300, 225},
    {"jpeg/jpg-cmyk-1.jpg", kLoads, 32, 32},
    {"jpeg/jpg-cmyk-2.jpg", kLoads, 256, 256},
    {"jpeg/jpg-gray.jpg", kLoads, 32, 32},
    {"jpeg/jpg-progressive.jpg", kLoads, 32, 32},
    {"jpeg/jpg-size-15x15.jpg", kLoads, 15, 15},
    {"jpeg/jpg-size-16x16.jpg", kLoads, 16, 16},
    {"jpeg/jpg-size-17x17.jpg", kLoads, 17, 17},
    {"jpeg/jpg-size-1x1.jpg", kLoads, 1, 1},
    {"jpeg/jpg-size-2x2.jpg", kLoads, 2, 2},
    {"jpeg/jpg-size-31x31.jpg", kLoads, 31, 31},
    {"jpeg/jpg-size-32x32.jpg", kLoads, 32, 32},
    {"jpeg/jpg-size-33x33.jpg", kLoads, 33, 33},
    {"jpeg/jpg-size-3x3.jpg", kLoads, 3, 3},
    {"jpeg/jpg-size-4x4.jpg", kLoads, 4, 4},
    {"jpeg/jpg-size-5x5.jpg", kLoads, 5, 5},
    {"jpeg/jpg-size-7x7.jpg", kLoads, 7, 7},
    {"jpeg/jpg-size-8x8.jpg", kLoads, 8, 8},
    {"jpeg/jpg-size-9x9.jpg", kLoads, 9, 9},
    {"jpeg/jpg-srgb-icc.jpg", kLoads, 1, 1},
    {"jpeg/junk_jpeg_header.jpg", kLoads, 1024, 768},
    {"jpeg/mjpeg.jpg", kLoads, 960, 720},
    {"jpeg/multiple-0xff-before-eoi.jpg", kLoads, 640, 480},
    {"jpeg/multiple_exif.jpg", kLoads, 1, 1},
    {"jpeg/nature-greyscale.jpg", kLoads, 110, 100},
    {"jpeg/nature24bits.jpg", kLoads, 110, 100},
    {"jpeg/non-interleaved-mcu.jpg", kLoads, 64, 16},
    {"jpeg/orientation_rectangle.jpg", kLoads, 2, 1},
    {"jpeg/partial_progressive.jpg", kLoads, 4, 4},
    {"jpeg/photoshop-200dpi-broken.jpg", kLoads, 200, 200},
    {"jpeg/pil_sample_cmyk.jpg", kLoads, 100, 100},
    {"jpeg/pil_sample_rgb.jpg", kLoads, 100, 100},
    {"jpeg/portrait_2.jpg", kLoads, 113, 150},
    {"jpeg/progressive-missing-ac.jpg", kLoads, 8, 8},
    {"jpeg/progressive-missing-dc.jpg", kLoads, 8, 8},
    {"jpeg/restarts.jpg", kLoads, 33, 33},
    {"jpeg/rgb.jpg", kLoads, 500, 333},
    {"jpeg/subtract-with-overflow.jpg", kLoads, 546, 340},
    {"jpeg/testimgari.jpg", kLoads, 227, 149},
    {"jpeg/testimgint.jpg", kLoads, 227, 149},
    {"jpeg/testorig.jpg", kLoads, 227, 149},
    {"jpeg/truncated_app14.jpg", kLoads, 100, 100},
    {"jpeg/truncated_jpeg.jpg", kLoads, 100, 100},
    {"jpeg/ultrahdr.jpg", kLoads, 1512, 2688},

    {"broken/jpeg/afl_id_000006.jpg", TOutcome::RejectedAtHeader, 0, 0, JERR_UNKNOWN_MARKER},
    {"broken/jpeg/afl_id_000034.jpg", TOutcome::RejectedAtHeader, 0, 0, JERR_SOF_UNSUPPORTED},
    {"broken/jpeg/afl_id_000071.jpg", TOutcome::RejectedAtHeader, 0, 0, JERR_BAD_SAMPLING},
    {"broken/jpeg/afl_id_000081.jpg", TOutcome::RejectedAtHeader, 0, 0, JERR_DHT_INDEX},
    {"broken/jpeg/afl_id_000182.jpg", TOutcome::RejectedAtDecode, 32, 32, JERR_DQT_INDEX},
    {"broken/jpeg/afl_id_000224.jpg", TOutcome::RejectedAtHeader, 0, 0, JERR_BAD_COMPONENT_ID},
    {"broken/jpeg/afl_id_000338.jpg", TOutcome::RejectedAtHeader, 0, 0, JERR_BAD_LENGTH},
    {"broken/jpeg/afl_id_000386.jpg", TOutcome::RejectedAtHeader, 0, 0, JERR_NO_SOI},
    {"broken/jpeg/afl_id_000397.jpg", TOutcome::RejectedAtHeader, 0, 0, JERR_SOI_DUPLICATE},
    {"broken/jpeg/afl_id_000448.jpg", TOutcome::RejectedAtHeader, 0, 0, JERR_NO_IMAGE},
    {"broken/jpeg/afl_id_000449.jpg", TOutcome::RejectedAtHeader, 0, 0, JERR_DQT_INDEX},
    {"broken/jpeg/afl_id_000647.jpg", TOutcome::RejectedAtDecode, 32, 32, JERR_BAD_PROGRESSION},
    {"broken/jpeg/afl_id_000681.jpg", TOutcome::RejectedAtDecode, 32, 32, JERR_NO_HUFF_TABLE},
    {"broken/jpeg/afl_id_000831.jpg", TOutcome::RejectedAtDecode, 8, 6, JERR_SOF_DUPLICATE},
    // 61472 by 32800: beyond the size we hold, so refused at the header by our own limit.
    {"broken/jpeg/afl_id_001411.jpg", TOutcome::RejectedAtHeader, 0, 0, JERR_IMAGE_TOO_BIG},
    {"broken/jpeg/afl_id_001427.jpg", TOutcome::RejectedAtDecode, 32, 32, JERR_DAC_INDEX},
    {"broken/jpeg/afl_id_004141.jpg", TOutcome::RejectedAtDecode, 32, 39728, JERR_NO_QUANT_TABLE},
    {"broken/jpeg/afl_id_005758.jpg", TOutcome::RejectedAtDecode, 32, 277, JERR_CONVERSION_NOTIMPL},
    {"broken/jpeg/derive-huffman-codes-overflow.jpg", TOutcome::RejectedAtHeader, 0, 0,
     JERR_BAD_HUFF_TABLE},
    {"broken/jpeg/invalid-dimensions.jpg", TOutcome::RejectedAtHeader, 0, 0, JERR_EMPTY_IMAGE},
    {"broken/jpeg/invalid-prediction-shift.jpg", TOutcome::RejectedAtHeader, 0, 0,
     JERR_SOF_UNSUPPORTED},
    {"broken/jpeg/jpeg_lossless_sel1.jpg", TOutcome::RejectedAtHeader, 0, 0, JERR_SOF_UNSUPPORTED},
    {"broken/jpeg/jpg-size-6x6.jpg", TOutcome::RejectedAtHeader, 0, 0, JERR_NO_SOI},
    {"broken/jpeg/max_size.jpg", TOutcome::RejectedAtHeader, 0, 0, JERR_IMAGE_TOO_BIG},
    {"broken/jpeg/missing-frame-image-1410.jpg", TOutcome::RejectedAtHeader, 0, 0, JERR_NO_IMAGE},
    {"broken/jpeg/missing-sof.jpg", TOutcome::RejectedAtHeader, 0, 0, JERR_NO_IMAGE},
    {"broken/jpeg/missing-sos.jpg", TOutcome::RejectedAtHeader, 0, 0, JERR_SOF_NO_SOS},
    {"broken/jpeg/monkey12.jpg", TOutcome::RejectedAtHeader, 0, 0, JERR_BAD_PRECISION},
    {"broken/jpeg/null_height.jpg", TOutcome::RejectedAtHeader, 0, 0, JERR_EMPTY_IMAGE},
    {"broken/jpeg/oss-fuzz-36829.jpeg", TOutcome::RejectedAtDecode, 3, 62728,
     JERR_BAD_COMPONENT_ID},
};

// A file that cannot be opened gives an empty vector, just as a file of zero length does; the
// caller has to tell the two apart.
std::vector<std::uint8_t> ReadCorpusFile(const fs::path& path) {
  // Binary mode keeps platforms that translate line ends from altering the data.
  std::ifstream file(path, std::ios::binary);
  // The empty braces become the end-of-stream iterator.
  return {std::istreambuf_iterator<char>(file), {}};
}

// Must match the exception's text to the letter, since the tests compare whole messages: code 53
// gives "JPEG error #53".
std::string JpegError(int code) { return "JPEG error #" + std::to_string(code); }

// Either four-ink space rules out the pixel comparison, because libjpeg itself has no conversion
// from CMYK to RGB to compare with.
bool IsCmykFile(const TJPEGImage& image) {
  return image.ColorSpace() == TJpegColorSpace::CMYK || image.ColorSpace() == TJpegColorSpace::YCCK;
}

class JpegCorpus : public ::testing::TestWithParam<TCorpusCase> {
 protected:
  // A skip raised in SetUp keeps the test body from running. Only the folder is tested here; a
  // single missing file is caught by the body's first assertion.
  void SetUp() override {
    if (!fs::is_directory(DUBREL_CORPUS_DIR))
      GTEST_SKIP() << "picture corpus not found at " << DUBREL_CORPUS_DIR;
  }
  std::vector<std::uint8_t> Bytes() const {
    return ReadCorpusFile(fs::path(DUBREL_CORPUS_DIR) / GetParam().path);
  }
};

// Opaque green as alpha, red, green, blue. Rows that the picture did not cover keep it, which is
// how the comparison below recognises them.
constexpr std::uint32_t kBackground = 0xFF00FF00;

// Where the library decoded a row, our pixels are its plain RGB output; elsewhere nothing
// of ours was drawn.
void ExpectReferencePixels(const TImageData& drawn, const TReferenceDecode& reference) {
  // Counts every differing pixel, though only the first few are reported one by one.
  int wrong = 0;
  for (int y = 0; y < drawn.Height(); ++y) {
    for (int x = 0; x < drawn.Width(); ++x) {
      // With reference.rows at 10, row 9 must equal the reference and row 10 must still be
      // background, so drawing too many rows fails as surely as drawing too few.
      const std::uint32_t expected =
          y < reference.rows ? reference.pixels.Pixel(x, y) : kBackground;
      // The increment runs only for a differing pixel, thanks to the short circuit. With 300 wrong
      // pixels the first five are described and the final check reports the total of 300.
      if (drawn.Pixel(x, y) != expected && wrong++ < 5)
        ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << std::hex << drawn.Pixel(x, y)
                      << ", expected " << expected;
    }
  }
  EXPECT_EQ(wrong, 0);
}

TEST_P(JpegCorpus, LoadsAndDrawsAsExpected) {
  const TCorpusCase& c = GetParam();
  const std::vector<std::uint8_t> bytes = Bytes();
  // No bytes means an unreadable file unless the row expects an empty picture. Stopping here keeps
  // a read failure from being judged as a decoding result.
  ASSERT_TRUE(!bytes.empty() || c.outcome == TOutcome::Empty) << "cannot read " << c.path;

  // These files never become a picture, so the case ends inside this block, before the load below
  // that is expected to succeed.
  if (c.outcome == TOutcome::RejectedAtHeader) {
    try {
      ReadJpeg(bytes);
      // FAIL returns from the test at once, so a file that wrongly loads is not examined further.
      FAIL() << "loaded";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), JpegError(c.error));
    }
    return;
  }

  std::unique_ptr<TGraphic> graphic = ReadJpeg(bytes);
  // Width and Draw exist on TGraphic, but ColorSpace and Empty are asked of the JPEG class. The
  // cast relies on ReadJpeg having made a TJPEGImage; the reference lives as long as graphic does.
  auto& image = static_cast<TJPEGImage&>(*graphic);
  EXPECT_EQ(image.Width(), c.width);
  EXPECT_EQ(image.Height(), c.height);
  // The canvas has exactly the expected size and the picture is drawn at (0, 0), so canvas and
  // picture coordinates agree, as ExpectReferencePixels requires.
  dubrel::testing::ImageOnlyCanvas canvas(c.width, c.height, kBackground);

  if (c.outcome == TOutcome::Empty) {
    image.Draw(canvas, 0, 0);
    EXPECT_TRUE(image.Empty());
    // Counting calls is stricter than looking at pixels: on a canvas of 0 by 0 there are none to
    // look at.
    EXPECT_EQ(canvas.DrawImageCalls(), 0);
    return;
  }

  // Loading has already succeeded with the right size, so the error must come from this first
  // drawing and not from ReadJpeg.
  if (c.outcome == TOutcome::RejectedAtDecode) {
    try {
      image.Draw(canvas, 0, 0);
      FAIL() << "drew";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), JpegError(c.error));
    }
    // The failed drawing must not have reached the canvas; otherwise the pixels checked below
    // could come from it rather than from the second drawing.
    EXPECT_EQ(canvas.DrawImageCalls(), 0);
    image.Draw(canvas, 0, 0);  // what was decoded, without decoding again
  } else {
    image.Draw(canvas, 0, 0);
  }
  // Loaded files and files with a decoding error both arrive here, each with one completed Draw on
  // the canvas.
  if (!IsCmykFile(image)) {
    const TReferenceDecode reference = ReferenceDecode(bytes);
    // For a row that loads, c.error is 0, so the reference has to finish without an error as well.
    // For a rejected one both decoders must stop with the same code, such as JERR_DQT_INDEX for
    // afl_id_000182.jpg.
    EXPECT_EQ(reference.error, c.error);
    ExpectReferencePixels(canvas.Pixels(), reference);
  }
}

// GoogleTest accepts only letters, digits and underscores in these names, so the path cannot be
// used as it is. Here testing without leading colons means dubrel::testing, which is why
// GoogleTest's own namespace is written ::testing.
std::string CaseName(const ::testing::TestParamInfo<TCorpusCase>& info) {
  return testing::TestNameFrom(info.param.path);
}

INSTANTIATE_TEST_SUITE_P(Files, JpegCorpus, ::testing::ValuesIn(kCases), CaseName);

// A plain test without the fixture, so it repeats the check for the folder. It looks from disk to
// table; a row whose file is missing shows up in LoadsAndDrawsAsExpected instead.
TEST(JpegCorpusTable, CoversEveryFile) {
  const fs::path root = DUBREL_CORPUS_DIR;
  if (!fs::is_directory(root)) GTEST_SKIP() << "picture corpus not found at " << root;
  std::set<std::string> listed;
  for (const TCorpusCase& c : kCases) listed.insert(c.path);
  // Each folder is listed without its subfolders. The key is joined with "/" by hand, so it equals
  // the table's spelling even where the platform's own separator differs.
  for (const char* folder : {"jpeg", "broken/jpeg"})
    for (const auto& entry : fs::directory_iterator(root / folder))
      EXPECT_TRUE(listed.count(std::string(folder) + "/" + entry.path().filename().string()))
          << entry.path() << " has no row in the table";
}

#if defined(LIBJPEG_TURBO_VERSION_NUMBER) && JPEG_LIB_VERSION == 62
// The table uses the library's macros, which would follow any renumbering in its headers. This
// test pins one literal number, and is compiled only for the interface that number belongs to.
TEST(JpegCorpusTable, MessageNumbersAreThoseOfLibjpegTurbo62) {
  const fs::path file = fs::path(DUBREL_CORPUS_DIR) / "broken/jpeg/jpg-size-6x6.jpg";
  if (!fs::exists(file)) GTEST_SKIP() << "picture corpus not found";
  // The inner handler checks the message and throws again, so the outer macro still sees the
  // exception. If nothing is thrown, the handler never runs and the macro itself fails.
  EXPECT_THROW(
      {
        try {
          ReadJpeg(ReadCorpusFile(file));
        } catch (const Exception& e) {
          EXPECT_EQ(e.Message(), "JPEG error #53");  // "Not a JPEG file"
          throw;
        }
      },
      Exception);
}
#endif

}  // namespace
}  // namespace dubrel::test
