// Every bitmap and icon file of the shared picture corpus: what loads, at what size, and
// what fails with which message.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "base/exception.h"
#include "graphics/bitmap/bitmap_reader.h"
#include "graphics/icon/icon_reader.h"
#include "support/image_only_canvas.h"
#include "support/printing.h"

namespace dubrel {
namespace {

namespace fs = std::filesystem;

// Decides which branch of the switch in CorpusTest runs, and so which fields of a row are read: a
// kLoad row is compared by width and height, a kFail row by message. The 0, 0 in a kFail row is
// filler and is not compared.
enum TExpect {
  kLoad,  // loads at the size given
  kFail,  // fails with the message given (icons: when the chosen image is decoded)
};

// One row of the table, which becomes one generated test. The spelling of the path matters because
// it does four jobs: it is joined to CorpusDir() to find the file, searched by IsIconCase to pick
// the reader, turned into the test's name, and matched as text against the folder listing in
// CorpusTableTest. Write it relative to the corpus folder, with forward slashes and the file
// name's exact case.
struct TCorpusCase {
  const char* path;
  TExpect expect;
  // Width and height in pixels of what was decoded. For an icon with several images this is the
  // chosen one, so 256x256_two_entries_multiple_bits.ico is listed as 48 by 48.
  int width;
  int height;
  // The default lets kLoad rows stop after the height. A kFail row has to give its text, because
  // it is compared in full with the message of the exception.
  const char* message = "";
};

// GoogleTest finds this overload through the namespace of TCorpusCase, so it has to stay beside
// the type. Without it a failing test would show the row as a dump of raw bytes.
void PrintTo(const TCorpusCase& c, std::ostream* os) { *os << c.path; }

// Expected outcomes follow the corpus notes; where a damaged file is loaded rather than
// refused, it is the reader's documented leniency (runs clipped, missing pixels left
// black or in the first colour) and the row says so.
const TCorpusCase kCases[] = {
    {"bmp/almogaver-os2.bmp", kLoad, 173, 183},
    {"bmp/almogaver1bit.bmp", kLoad, 173, 183},
    {"bmp/almogaver32bits.bmp", kLoad, 173, 183},
    {"bmp/baddens1.bmp", kLoad, 127, 64},
    {"bmp/baddens2.bmp", kLoad, 127, 64},
    {"bmp/badfilesize.bmp", kLoad, 127, 64},
    {"bmp/Core_1_Bit.bmp", kLoad, 435, 353},
    {"bmp/Core_4_Bit.bmp", kLoad, 435, 353},
    {"bmp/hopper_rle8.bmp", kLoad, 128, 128},
    {"bmp/hopper_rle8_grayscale.bmp", kLoad, 256, 10},
    // Lenient: pixels past a row's end dropped.
    {"bmp/hopper_rle8_row_overflow.bmp", kLoad, 128, 128},
    {"bmp/imagemagick_invalid_run_length_issue_2321.bmp", kLoad, 25, 22},  // lenient: run clipped
    {"bmp/Info_1_Bit.bmp", kLoad, 6, 6},
    {"bmp/Info_1_Bit_Top_Down.bmp", kLoad, 6, 6},
    {"bmp/Info_4_Bit.bmp", kLoad, 6, 6},
    {"bmp/Info_4_Bit_Top_Down.bmp", kLoad, 6, 6},
    {"bmp/Info_8_Bit.bmp", kLoad, 6, 6},
    {"bmp/Info_8_Bit_Top_Down.bmp", kLoad, 6, 6},
    {"bmp/Info_A8_R8_G8_B8.bmp", kLoad, 6, 6},
    {"bmp/Info_A8_R8_G8_B8_Top_Down.bmp", kLoad, 6, 6},
    {"bmp/Info_R8_G8_B8.bmp", kLoad, 6, 6},
    {"bmp/Info_R8_G8_B8_Top_Down.bmp", kLoad, 6, 6},
    {"bmp/Info_X1_R5_G5_B5.bmp", kLoad, 6, 6},
    {"bmp/Info_X1_R5_G5_B5_Top_Down.bmp", kLoad, 6, 6},
    {"bmp/maketransparent.bmp", kLoad, 90, 90},
    {"bmp/non-inverted.bmp", kLoad, 90, 60},
    {"bmp/pal1.bmp", kLoad, 127, 64},
    {"bmp/pal1bg.bmp", kLoad, 127, 64},
    {"bmp/pal1huffmsb.bmp", kFail, 0, 0, "Bitmap image is not valid"},
    {"bmp/pal1p1.bmp", kLoad, 127, 64},
    {"bmp/pal1wb.bmp", kLoad, 127, 64},
    {"bmp/pal2.bmp", kLoad, 127, 64},  // 2 bits a pixel, as on Windows CE
    {"bmp/pal2color.bmp", kLoad, 127, 64},
    {"bmp/pal4.bmp", kLoad, 127, 64},
    {"bmp/pal4gs.bmp", kLoad, 127, 64},
    {"bmp/pal4rle.bmp", kLoad, 127, 64},
    {"bmp/pal4rlecut.bmp", kLoad, 127, 64},
    {"bmp/pal4rletrns.bmp", kLoad, 127, 64},
    {"bmp/pal8-0.bmp", kLoad, 127, 64},
    {"bmp/pal8.bmp", kLoad, 127, 64},
    {"bmp/pal8gs.bmp", kLoad, 127, 64},
    {"bmp/pal8nonsquare.bmp", kLoad, 127, 32},
    {"bmp/pal8offs.bmp", kLoad, 127, 64},
    {"bmp/pal8os2-hs.bmp", kLoad, 127, 64},
    {"bmp/pal8os2-sz.bmp", kLoad, 127, 64},
    {"bmp/pal8os2.bmp", kLoad, 127, 64},
    {"bmp/pal8os2sp.bmp", kLoad, 127, 64},
    {"bmp/pal8os2v2-16.bmp", kLoad, 127, 64},  // the 16-byte OS/2 2.x header
    {"bmp/pal8os2v2-40sz.bmp", kLoad, 127, 64},
    {"bmp/pal8os2v2-sz.bmp", kLoad, 127, 64},
    {"bmp/pal8os2v2.bmp", kLoad, 127, 64},
    {"bmp/pal8oversizepal.bmp", kLoad, 127, 64},
    {"bmp/pal8rle.bmp", kLoad, 127, 64},
    {"bmp/pal8rlecut.bmp", kLoad, 127, 64},
    {"bmp/pal8rletrns.bmp", kLoad, 127, 64},
    {"bmp/pal8topdown.bmp", kLoad, 127, 64},
    {"bmp/pal8v4.bmp", kLoad, 127, 64},
    {"bmp/pal8v5.bmp", kLoad, 127, 64},
    {"bmp/pal8w124.bmp", kLoad, 124, 61},
    {"bmp/pal8w125.bmp", kLoad, 125, 62},
    {"bmp/pal8w126.bmp", kLoad, 126, 63},
    {"bmp/pillow-eps-1.bmp", kLoad, 100, 67},
    {"bmp/rgb16-231.bmp", kLoad, 127, 64},
    {"bmp/rgb16-3103.bmp", kLoad, 127, 64},
    {"bmp/rgb16-565.bmp", kLoad, 127, 64},
    {"bmp/rgb16-565pal.bmp", kLoad, 127, 64},
    {"bmp/rgb16.bmp", kLoad, 127, 64},
    {"bmp/rgb16bfdef.bmp", kLoad, 127, 64},
    {"bmp/rgb16faketrns.bmp", kLoad, 127, 64},
    {"bmp/rgb24.bmp", kLoad, 127, 64},
    {"bmp/rgb24jpeg.bmp", kFail, 0, 0, "Bitmap image is not valid"},
    {"bmp/rgb24largepal.bmp", kLoad, 127, 64},
    {"bmp/rgb24lprof.bmp", kLoad, 127, 64},
    {"bmp/rgb24pal.bmp", kLoad, 127, 64},
    {"bmp/rgb24png.bmp", kFail, 0, 0, "Bitmap image is not valid"},
    {"bmp/rgb24prof.bmp", kLoad, 127, 64},
    {"bmp/rgb24prof2.bmp", kLoad, 127, 64},
    {"bmp/rgb24rle24.bmp", kFail, 0, 0, "Bitmap image is not valid"},
    {"bmp/rgb32-111110.bmp", kLoad, 127, 64},
    {"bmp/rgb32-7187.bmp", kLoad, 127, 64},
    {"bmp/rgb32-xbgr.bmp", kLoad, 127, 64},
    {"bmp/rgb32.bmp", kLoad, 127, 64},
    {"bmp/rgb32bf-abgr.bmp", kLoad, 127, 64},
    {"bmp/rgb32bf-rgba.bmp", kLoad, 127, 64},
    {"bmp/rgb32bf.bmp", kLoad, 127, 64},
    {"bmp/rgb32bfdef.bmp", kLoad, 127, 64},
    {"bmp/rgb32fakealpha.bmp", kLoad, 127, 64},
    {"bmp/rgb32h52.bmp", kLoad, 127, 64},
    {"bmp/rgba16-1924.bmp", kLoad, 127, 64},
    {"bmp/rgba16-4444.bmp", kLoad, 127, 64},
    {"bmp/rgba16-5551.bmp", kLoad, 127, 64},
    {"bmp/rgba32-1.bmp", kLoad, 127, 64},
    {"bmp/rgba32-1010102.bmp", kLoad, 127, 64},
    {"bmp/rgba32-2.bmp", kLoad, 127, 64},
    {"bmp/rgba32-61754.bmp", kLoad, 127, 64},
    {"bmp/rgba32-81284.bmp", kLoad, 127, 64},
    {"bmp/rgba32abf.bmp", kLoad, 127, 64},  // alpha bit fields, as on Windows CE
    {"bmp/rgba32h56.bmp", kLoad, 127, 64},
    {"bmp/rgba64.bmp", kFail, 0, 0, "Bitmap image is not valid"},  // 64 bits a pixel
    {"bmp/V3_A1_R5_G5_B5.bmp", kLoad, 6, 6},
    {"bmp/V3_A1_R5_G5_B5_Top_Down.bmp", kLoad, 6, 6},
    {"bmp/V3_A4_R4_G4_B4.bmp", kLoad, 6, 6},
    {"bmp/V3_A4_R4_G4_B4_Top_Down.bmp", kLoad, 6, 6},
    {"bmp/V3_R5_G6_B5.bmp", kLoad, 6, 6},
    {"bmp/V3_R5_G6_B5_Top_Down.bmp", kLoad, 6, 6},
    {"bmp/V3_X4_R4_G4_B4.bmp", kLoad, 6, 6},
    {"bmp/V3_X4_R4_G4_B4_Top_Down.bmp", kLoad, 6, 6},
    {"bmp/V3_X8_R8_G8_B8.bmp", kLoad, 6, 6},
    {"bmp/V3_X8_R8_G8_B8_Top_Down.bmp", kLoad, 6, 6},
    {"bmp/V4_A8_R8_G8_B8.bmp", kLoad, 16, 16},
    {"bmp/V4_R5_G6_B5.bmp", kLoad, 16, 16},
    {"bmp/V5_A1_R5_G5_B5.bmp", kLoad, 16, 16},
    {"bmp/V5_A8_R8_G8_B8_Rgb.bmp", kLoad, 32, 32},
    {"bmp/V5_A8_R8_G8_B8_Rgb_BadMask.bmp", kLoad, 4, 4},
    {"ico/10x16_one_entry_32bit.ico", kLoad, 11, 22},
    {"ico/16x16_one_entry_4bit.ico", kLoad, 16, 16},
    {"ico/256x256_one_entry_32bit.ico", kLoad, 256, 256},
    {"ico/256x256_seven_entries_multiple_bits.ico", kLoad, 32, 32},
    {"ico/256x256_two_entries_multiple_bits.ico", kLoad, 48, 48},
    {"ico/32x32_one_entry_4bit.ico", kLoad, 32, 32},
    {"ico/48x48_multiple_entries_32bit.ico", kLoad, 32, 32},
    {"ico/48x48_multiple_entries_4bit.ico", kLoad, 32, 32},
    {"ico/48x48_one_entry_1bit.ico", kLoad, 48, 48},
    {"ico/64x64_one_entry_8bit.ico", kLoad, 64, 64},
    {"ico/96x96_one_entry_8bit.ico", kLoad, 96, 96},
    {"ico/black_and_white.ico", kLoad, 16, 16},
    {"ico/bmp-24bpp-mask.ico", kLoad, 32, 32},
    {"ico/bmp-32bpp-alpha.ico", kLoad, 32, 32},
    {"ico/bmp-32bpp-conflicting-and-mask.ico", kLoad, 16, 16},
    {"ico/bmp_0rgb_with_and_mask.ico", kLoad, 16, 16},
    {"ico/bmp_v5_with_icc.ico", kLoad, 127, 64},
    {"ico/hopper.ico", kLoad, 16, 16},
    {"ico/hopper_draw.ico", kLoad, 16, 16},
    {"ico/hopper_mask.ico", kLoad, 16, 16},
    {"ico/hopper_unexpected.ico", kLoad, 16, 16},  // the bitmap's size, not the directory's
    {"ico/lenient-bpp.ico", kLoad, 256, 256},      // the PNG's; the directory's depth unused
    {"ico/multiple_entries_with_different_bit_depth.ico", kLoad, 32, 32},
    {"ico/pillow.ico", kLoad, 32, 32},
    {"ico/png-32bpp-alpha.ico", kLoad, 32, 32},
    {"ico/png_l8.ico", kLoad, 32, 32},
    {"ico/png_rgb8.ico", kLoad, 32, 32},
    {"ico/pngwithheight_icon.ico", kLoad, 32, 32},
    {"ico/python.ico", kLoad, 32, 32},
    {"ico/smile.ico", kLoad, 32, 32},
    {"ico/truncated_mask_32bpp.ico", kLoad, 64, 64},  // lenient: mask cut short
    {"ico/two-entry-order-test.ico", kLoad, 48, 48},
    {"ico/VisualPng.ico", kLoad, 32, 32},
    {"broken/bmp/ba-bm.bmp", kFail, 0, 0, "Bitmap image is not valid"},
    {"broken/bmp/Bad_clrsUsed.bmp", kFail, 0, 0, "Bitmap image is not valid"},
    {"broken/bmp/Bad_height.bmp", kFail, 0, 0, "Bitmap image is not valid"},
    // Lenient: the stream ends early and the rest keeps the first colour.
    {"broken/bmp/Bad_unusual_extend_buffer_usage.bmp", kLoad, 2554, 18803},
    {"broken/bmp/Bad_width.bmp", kFail, 0, 0, "Bitmap image is not valid"},
    {"broken/bmp/badbitcount.bmp", kFail, 0, 0, "Bitmap image is not valid"},
    {"broken/bmp/badbitssize.bmp", kLoad, 127, 64},  // the image size field unused
    {"broken/bmp/badheadersize.bmp", kFail, 0, 0, "Bitmap image is not valid"},
    {"broken/bmp/badpalettesize.bmp", kFail, 0, 0, "Bitmap image is not valid"},
    {"broken/bmp/badplanes.bmp", kFail, 0, 0, "Bitmap image is not valid"},
    // Lenient: the runs that overreach are clipped.
    {"broken/bmp/badrle.bmp", kLoad, 127, 64},
    {"broken/bmp/badrle4.bmp", kLoad, 127, 64},
    {"broken/bmp/badrle4bis.bmp", kLoad, 127, 64},
    {"broken/bmp/badrle4ter.bmp", kLoad, 127, 64},
    {"broken/bmp/badrlebis.bmp", kLoad, 127, 64},
    {"broken/bmp/badrleter.bmp", kLoad, 127, 64},
    {"broken/bmp/badwidth.bmp", kFail, 0, 0, "Bitmap image is not valid"},
    {"broken/bmp/l2rgb_read.bmp", kFail, 0, 0, "Bitmap image is not valid"},
    {"broken/bmp/mmap_error.bmp", kLoad, 127, 64},    // lenient: offset into the table passed over
    {"broken/bmp/pal8badindex.bmp", kLoad, 127, 64},  // lenient: absent colours are black
    {"broken/bmp/reallybig.bmp", kFail, 0, 0, "Bitmap image is not valid"},
    {"broken/bmp/rgb16-880.bmp", kLoad, 127, 64},  // masks taken as they are
    {"broken/bmp/rle_overflow.bmp", kLoad, 2, 2},  // lenient: runs clipped
    {"broken/bmp/rletopdown.bmp", kFail, 0, 0, "Bitmap image is not valid"},
    {"broken/bmp/sci_cec.dib", kLoad, 8, 8},  // lenient: offset into the file header passed over
    {"broken/bmp/shortfile.bmp", kLoad, 127, 64},  // lenient: the missing rows stay black
    {"broken/bmp/TestImageWithOleHeader.bmp", kFail, 0, 0, "Bitmap image is not valid"},
    {"broken/ico/Bad_smile-incorrect-image-length.ico", kFail, 0, 0, "Out of system resources"},
    {"broken/ico/bmp-32bpp-biWidth=biHeight=0.ico", kFail, 0, 0, "Out of system resources"},
    {"broken/ico/bmp-biHeight=1.ico", kFail, 0, 0, "Out of system resources"},
    {"broken/ico/crash-981fee302fe0fc543ee48292cc3d6ace7e97e633.ico", kFail, 0, 0,
     "Out of system resources"},
    {"broken/ico/decompression_bomb.ico", kFail, 0, 0, "Out of system resources"},
    {"broken/ico/deerstalker.cur", kFail, 0, 0, "Icon image is not valid"},
    {"broken/ico/invalid.ico", kFail, 0, 0, "Stream read error"},
    {"broken/ico/mask_1.cur", kFail, 0, 0, "Icon image is not valid"},
    {"broken/ico/mask_L.cur", kFail, 0, 0, "Icon image is not valid"},
    {"broken/ico/no_cursors.cur", kFail, 0, 0, "Icon image is not valid"},
    {"broken/ico/oom-0d0085eb7f66ea55d9119206235cd29e089b9140.ico", kFail, 0, 0,
     "Out of system resources"},
    {"broken/ico/oom-ff076e7064c13ec1f8e2c5bbbfb7a77a08db2361.ico", kFail, 0, 0,
     "Out of system resources"},
    {"broken/ico/overflowicon.ico", kFail, 0, 0, "Out of system resources"},
};

// DUBREL_CORPUS_DIR has to be defined when this is compiled, but the folder itself may be absent
// at run time: both tests look for it first and skip.
fs::path CorpusDir() { return fs::path(DUBREL_CORPUS_DIR); }

// A file that cannot be opened gives an empty vector and no error, so the caller has to tell a
// missing file from an empty one. Binary mode keeps line-end translation from altering the
// picture's bytes.
std::vector<std::uint8_t> ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  // Stream buffer iterators hand over each character as it is, whereas istream_iterator would by
  // default drop bytes that look like white space, such as 0x20 and 0x0A. Where char is signed, a
  // byte 0xFF arrives as -1 and becomes 255 again in the vector.
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The search is for the folder name anywhere in the path, so "ico/smile.ico" and
// "broken/ico/invalid.ico" both match. The extension plays no part: "broken/ico/mask_1.cur" goes
// to the icon reader too, which is how its refusal of cursor files gets tested.
bool IsIconCase(const std::string& path) { return path.find("ico/") != std::string::npos; }

// Loads a file as its reader would, decoding and drawing everything it holds; the size is
// that of the bitmap or of the icon's chosen image.
TSize LoadAndDraw(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  // The canvas keeps this size even for a picture of 2554 by 18803, and its pixels are not looked
  // at afterwards. Drawing just has to finish without an exception; icon_reader_test.cpp is where
  // icon pixels are compared.
  testing::ImageOnlyCanvas canvas(64, 64, 0xFFFFFFFF);
  if (IsIconCase(path)) {
    std::unique_ptr<TIcon> icon = ReadIconFile(bytes);
    // Decodes the other images as well as the chosen one. The result is dropped because an image
    // that does not decode is left out of the list instead of raising an error, so a damaged icon
    // gets past this line and fails on the next.
    icon->AllImages();
    // Raises the "Out of system resources" of the broken icon rows. A bad file header has already
    // failed in ReadIconFile, before any image is decoded. The reference is used while icon is
    // still alive, and the size is copied out before the function ends.
    const TImageData& image = icon->ChosenImage();
    icon->Draw(canvas, 0, 0);
    return {image.Width(), image.Height()};
  }
  std::unique_ptr<TGraphic> bitmap = ReadBitmap(bytes);
  // Set ahead of Draw so that the drawing below runs with transparency turned on.
  bitmap->SetTransparent(true);
  bitmap->Draw(canvas, 0, 0);
  return {bitmap->Width(), bitmap->Height()};
}

// Has no state of its own; the base class supplies GetParam(), which hands the test body its row
// of kCases.
class CorpusTest : public ::testing::TestWithParam<TCorpusCase> {};

TEST_P(CorpusTest, LoadsOrFailsAsExpected) {
  // A machine without the corpus reports a skip and not some two hundred failures. GTEST_SKIP also
  // returns from the test, so nothing below runs.
  if (!fs::is_directory(CorpusDir())) GTEST_SKIP() << "picture corpus not found at " << CorpusDir();
  const TCorpusCase& c = GetParam();
  const std::vector<std::uint8_t> bytes = ReadFile(CorpusDir() / c.path);
  // ReadFile has already returned by now, with no bytes if the file is missing. Stopping here
  // keeps the reader from being given that empty input, whose error would otherwise be reported as
  // if it came from the picture.
  ASSERT_TRUE(fs::exists(CorpusDir() / c.path)) << c.path;

  // An empty optional means that loading or drawing threw. The text in error could not serve as
  // that sign, since an exception may carry an empty message.
  std::optional<TSize> size;
  std::string error;
  try {
    // Assigned once LoadAndDraw has returned, so a picture that loads but then fails to draw
    // counts as a failure.
    size = LoadAndDraw(c.path, bytes);
  } catch (const Exception& e) {
    // Keeps the text for the comparison below. An exception not derived from Exception is not
    // expected from any row and is left to GoogleTest, which fails the test.
    error = e.Message();
  }
  switch (c.expect) {
    case kLoad:
      // Has to be an ASSERT: it leaves the test when size is empty, before the next line
      // dereferences it. The reader's message is added so that the log says why the file was
      // refused.
      ASSERT_TRUE(size) << c.path << " failed: " << error;
      // The extra parentheses are needed because the preprocessor would otherwise split the
      // macro's arguments at the comma inside the braces.
      EXPECT_EQ(*size, (TSize{c.width, c.height})) << c.path;
      break;
    case kFail:
      // An EXPECT, so that the message is compared as well when the file loads by mistake; error
      // is then empty and both lines report.
      EXPECT_FALSE(size) << c.path << " loaded";
      EXPECT_EQ(error, c.message) << c.path;
      break;
  }
}

// Makes one test for each row, so that a single file can be run or can fail alone.
INSTANTIATE_TEST_SUITE_P(Files, CorpusTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<TCorpusCase>& info) {
                           // GoogleTest accepts only letters, digits and underscores in these
                           // names and needs them to be unique, so a path with slashes, dots and
                           // hyphens cannot be used unchanged.
                           return testing::TestNameFrom(info.param.path);
                         });

// A file added to the corpus must get a row of its own.
TEST(CorpusTableTest, CoversEveryFileOfTheFolders) {
  if (!fs::is_directory(CorpusDir())) GTEST_SKIP() << "picture corpus not found at " << CorpusDir();
  // Holds strings and not the table's pointers, so that the lookup below compares text and not
  // addresses.
  std::set<std::string> listed;
  for (const TCorpusCase& c : kCases) listed.insert(c.path);
  // The iterator does not go into subfolders, which is why the two folders under "broken" are
  // named separately. If one of the four is missing, the iterator throws and the test fails.
  for (const char* folder : {"bmp", "ico", "broken/bmp", "broken/ico"}) {
    for (const auto& entry : fs::directory_iterator(CorpusDir() / folder)) {
      // Built from the folder and the bare file name so that it has the form of the table's paths
      // on any platform, for example "broken/ico/invalid.ico". The full path would carry the
      // corpus folder and perhaps other separators.
      const std::string path = std::string(folder) + "/" + entry.path().filename().string();
      // An EXPECT, so one run names each file that lacks a row. The opposite case, a row without
      // its file, is caught by the fs::exists check in CorpusTest.
      EXPECT_TRUE(listed.count(path)) << path << " has no row";
    }
  }
}

}  // namespace
}  // namespace dubrel
