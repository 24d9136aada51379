// Metafile reading: kinds, messages, sizes, and every corpus metafile loaded and played.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "base/exception.h"
#include "base/screen.h"
#include "graphics/metafile/metafile.h"
#include "metafile/metafile_canvas.h"

namespace dubrel::metafile_test {
namespace {

namespace fs = std::filesystem;

// Returns the message of the Exception that the reader throws, or an empty string when the bytes
// load. A case that should be refused but loads therefore fails its comparison with the expected
// text. Other exception types are not caught here and fail the running test.
std::string LoadError(const std::vector<std::uint8_t>& bytes) {
  try {
    ReadMetafile(bytes);
  } catch (const Exception& e) {
    return e.Message();
  }
  return "";
}

// The cast is to a reference, so a graphic of another class throws std::bad_cast instead of giving
// a null pointer. The result refers into the caller's graphic: with a temporary, as in
// AsMetafile(ReadMetafile(bytes)).Enhanced(), it is valid only until that full expression ends.
TMetafile& AsMetafile(const std::unique_ptr<TGraphic>& graphic) {
  return dynamic_cast<TMetafile&>(*graphic);
}

// A file that cannot be opened gives an empty vector, not an error.
std::vector<std::uint8_t> ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Writes the value lowest byte first, so 60 becomes 3C 00 00 00. The four bytes from the offset on
// must already exist, as the indexing is unchecked.
void PutU32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = std::uint8_t(value >> (8 * i));
}

TEST(MetafileReader, TellsKindsApartByContent) {
  EXPECT_TRUE(AsMetafile(ReadMetafile(EmfBuilder().Bytes())).Enhanced());
  EXPECT_FALSE(AsMetafile(ReadMetafile(WmfBuilder().Bytes())).Enhanced());
}

TEST(MetafileReader, RefusesDamagedData) {
  std::vector<std::uint8_t> emf = EmfBuilder().Bytes();
  std::vector<std::uint8_t> wmf = WmfBuilder().Bytes();

  std::vector<std::uint8_t> emf_too_long = emf;
  // Offset 48 holds the total size that the enhanced header declares. Here it claims four bytes
  // more than there are.
  PutU32(emf_too_long, 48, std::uint32_t(emf.size() + 4));
  std::vector<std::uint8_t> emf_too_short = emf;
  // The data keeps its full length, so only the declared size is at fault.
  PutU32(emf_too_short, 48, 60);
  // Exactly 100 bytes are too few for the enhanced kind, and no placeable key is there.
  std::vector<std::uint8_t> emf_100(emf.begin(), emf.begin() + 100);
  std::vector<std::uint8_t> wrong_checksum = wmf;
  // The checksum starts at byte 20 of the 22-byte placeable header. Flipping one bit makes it
  // differ from the right value, whatever that is.
  wrong_checksum[20] ^= 1;
  std::vector<std::uint8_t> wrong_header_size = wmf;
  // The metafile's own header follows the 22 placeable bytes, and its second word, at offset 24,
  // gives its length in words: 9 in a valid file.
  wrong_header_size[24] = 8;
  std::vector<std::uint8_t> no_units_per_inch = WmfBuilder({0, 0, 100, 50}, 0).Bytes();
  // Record sizes count 16-bit words. A record's size field and function number already take three,
  // so two cannot be right.
  std::vector<std::uint8_t> record_too_small = WmfBuilder().RecordWithSize(0x0214, 2, {}).Bytes();
  std::vector<std::uint8_t> record_past_end =
      WmfBuilder().RecordWithSize(0x0214, 1000, {0, 0, 0, 0}).Bytes();
  std::vector<std::uint8_t> plain_wmf(wmf.begin() + 22, wmf.end());

  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    const char* message;
  } cases[] = {
      {"empty", {}, "Stream read error"},
      {"shorter than the placeable header", std::vector<std::uint8_t>(21, 0), "Stream read error"},
      {"zeros", std::vector<std::uint8_t>(60, 0), "Metafile is not valid"},
      {"enhanced size beyond the data", emf_too_long, "Stream read error"},
      {"enhanced size below its header", emf_too_short, "Metafile is not valid"},
      {"enhanced header in only 100 bytes", emf_100, "Metafile is not valid"},
      {"placeable checksum wrong", wrong_checksum, "Metafile is not valid"},
      {"metafile header size wrong", wrong_header_size, "Metafile is not valid"},
      {"no units per inch", no_units_per_inch, "Metafile is not valid"},
      {"record of two words", record_too_small, "Metafile is not valid"},
      {"record beyond the data", record_past_end, "Metafile is not valid"},
      {"plain metafile without placeable header", plain_wmf, "Metafile is not valid"},
      {"larger than any picture", EmfBuilder({0, 0, 10000000, 10000000}).Bytes(),
       "Metafile is not valid"},
  };
  // LoadError returns a std::string, so the texts are compared by content and not by pointer.
  for (const Case& c : cases) EXPECT_EQ(LoadError(c.bytes), c.message) << c.name;
}

TEST(MetafileReader, ReadsOnlyTheDeclaredSizeOfAnEnhancedMetafile) {
  std::vector<std::uint8_t> bytes = EmfBuilder().Bytes();
  // The reverse of the case with too large a declared size: surplus bytes after the declared end
  // must be ignored, not read as records.
  bytes.insert(bytes.end(), 64, 0xFF);
  EXPECT_TRUE(AsMetafile(ReadMetafile(bytes)).Enhanced());
}

TEST(MetafileReader, SizesInPixels) {
  // 10 pixels per millimetre: 12.34 mm give 123.4 pixels, 0.05 mm half a pixel (rounded up).
  auto emf = ReadMetafile(EmfBuilder({100, 200, 1334, 205}).Bytes());
  // The frame is in hundredths of a millimetre: 1334 - 100 = 1234 across and 205 - 200 = 5 down.
  EXPECT_EQ(emf->Width(), 123);
  EXPECT_EQ(emf->Height(), 1);

  // 1000 units per inch: 1500 units are 3810 hundredths of a millimetre, 144 pixels at 96
  // per inch and 180 at 120 per inch.
  std::vector<std::uint8_t> wmf = WmfBuilder({-500, -100, 1000, 400}, 1000).Bytes();
  EXPECT_EQ(ReadMetafile(wmf)->Width(), 144);
  // The height is 400 + 100 = 500 units, half an inch, so 48 pixels at 96 per inch.
  EXPECT_EQ(ReadMetafile(wmf)->Height(), 48);
  SetScreenMetrics(120, 24);
  EXPECT_EQ(ReadMetafile(wmf)->Width(), 180);
  // The metrics outlive this test, so 96 per inch is set again for the tests that run after it in
  // the same process.
  SetScreenMetrics(96, 24);
}

// The corpus sizes are approximate; other rounding may differ by a pixel.
const std::map<std::string, TSize> kCorpusSizes = {
    {"wmf/60677.wmf", {1693, 1143}},
    {"wmf/64716_image1.wmf", {61, 41}},
    {"wmf/64716_image2.wmf", {195, 49}},
    {"wmf/64716_image3.wmf", {445, 520}},
    {"wmf/drawing.wmf", {110, 110}},
    {"wmf/empty-polygon-close.wmf", {1073, 304}},
    {"wmf/fulltest.wmf", {1056, 816}},
    {"wmf/santa.wmf", {181, 194}},
    {"wmf/symbol-font-tables.wmf", {567, 503}},
    {"wmf/telescope_01.wmf", {490, 654}},
    {"emf/61294.emf", {224, 201}},
    {"emf/63327.emf", {262, 319}},
    {"emf/drawing.emf", {1370, 1370}},
    {"emf/fulltest.emf", {1060, 793}},
    {"emf/jack-sign.emf", {3401, 1322}},
    {"emf/milkmateya01.emf", {758, 1072}},
    {"emf/nested_wmf.emf", {3260, 2356}},
    {"emf/SimpleEMF_mac.emf", {825, 1168}},
    {"emf/SimpleEMF_windows.emf", {240, 180}},
    {"emf/vector_image.emf", {707, 580}},
    {"emf/wrench.emf", {190, 115}},
};

std::vector<fs::path> FilesIn(const fs::path& dir) {
  std::vector<fs::path> files;
  // A missing folder gives an empty list, which lets callers skip; directory_iterator would throw.
  if (!fs::is_directory(dir)) return files;
  for (const auto& entry : fs::directory_iterator(dir)) files.push_back(entry.path());
  // Directory order is unspecified; sorting makes runs and their failures repeatable.
  std::sort(files.begin(), files.end());
  return files;
}

std::vector<fs::path> CorpusFiles(const std::string& folder) {
  return FilesIn(fs::path(DUBREL_CORPUS_DIR) / folder);
}

// Coordinates handed to a canvas are finite and within a rasteriser's fixed-point range.
bool InCanvasRange(double value) { return std::isfinite(value) && std::fabs(value) <= 1e9; }

// Plays a picture and checks what every playback must keep to: canvas states balanced and
// every coordinate in range.
void ExpectSoundPlayback(TGraphic& graphic, const std::string& name) {
  RecordingCanvas canvas;
  graphic.Draw(canvas, 3, 4);
  EXPECT_EQ(canvas.depth, 0) << name;
  // The final depth alone would miss a restore that comes before its save: that ends at 0 too, but
  // dips to -1 on the way.
  EXPECT_EQ(canvas.lowest_depth, 0) << name;
  for (const Op& op : canvas.ops) {
    for (TPointF p : PathPoints(op.path)) {
      // A failed ASSERT returns from this helper only, so one picture reports its first bad
      // coordinate and the caller goes on to the next file.
      ASSERT_TRUE(InCanvasRange(p.x) && InCanvasRange(p.y)) << name << " " << op.kind;
    }
    ASSERT_TRUE(InCanvasRange(op.origin.x) && InCanvasRange(op.origin.y)) << name;
    ASSERT_TRUE(InCanvasRange(op.x) && InCanvasRange(op.y)) << name;
    ASSERT_TRUE(InCanvasRange(op.width) && InCanvasRange(op.height)) << name;
  }
}

TEST(MetafileCorpus, LoadsAndPlaysEveryMetafile) {
  std::vector<fs::path> files = CorpusFiles("wmf");
  std::vector<fs::path> emf = CorpusFiles("emf");
  files.insert(files.end(), emf.begin(), emf.end());
  if (files.empty()) GTEST_SKIP() << "picture corpus not found at " << DUBREL_CORPUS_DIR;
  for (const fs::path& file : files) {
    // Folder and file name together form the key of kCorpusSizes, such as "wmf/santa.wmf".
    std::string name = file.parent_path().filename().string() + "/" + file.filename().string();
    std::vector<std::uint8_t> bytes = ReadFile(file);
    std::unique_ptr<TGraphic> graphic;
    // A failure here ends the whole test, as the lines below dereference the graphic.
    ASSERT_NO_THROW(graphic = ReadMetafile(bytes)) << name;
    // The kind comes from the content, whatever the name says.
    EXPECT_EQ(AsMetafile(graphic).Enhanced(), file.extension() == ".emf") << name;
    auto expected = kCorpusSizes.find(name);
    // Files without a listed size are still loaded and played.
    if (expected != kCorpusSizes.end()) {
      EXPECT_NEAR(graphic->Width(), expected->second.width, 1) << name;
      EXPECT_NEAR(graphic->Height(), expected->second.height, 1) << name;
    }
    ExpectSoundPlayback(*graphic, name);
  }
}

TEST(MetafileCorpus, RefusesPlainMetafiles) {
  std::vector<fs::path> files = CorpusFiles("broken/wmf");
  if (files.empty()) GTEST_SKIP() << "picture corpus not found at " << DUBREL_CORPUS_DIR;
  for (const fs::path& file : files) {
    // A file that loads fails too, since LoadError then returns an empty string.
    EXPECT_EQ(LoadError(ReadFile(file)), "Metafile is not valid") << file;
  }
}

// Damaged metafiles, the corpus's and the fuzzer's finds, either load and then play soundly
// or fail with a reader's message.
TEST(MetafileCorpus, DamagedMetafilesFailOrPlaySoundly) {
  std::vector<fs::path> files = CorpusFiles("broken/emf");
  std::vector<fs::path> fixtures = FilesIn(fs::path(DUBREL_FIXTURES_DIR) / "metafile");
  files.insert(files.end(), fixtures.begin(), fixtures.end());
  // Either source may be missing; the test is skipped only when both give nothing.
  if (files.empty()) GTEST_SKIP() << "no damaged metafiles in the corpus or the fixtures";
  for (const fs::path& file : files) {
    std::unique_ptr<TGraphic> graphic;
    try {
      graphic = ReadMetafile(ReadFile(file));
    } catch (const Exception& e) {
      EXPECT_TRUE(e.Message() == "Metafile is not valid" || e.Message() == "Stream read error")
          << file << ": " << e.Message();
      // Nothing was loaded, so there is no graphic to play.
      continue;
    }
    ExpectSoundPlayback(*graphic, file.string());
  }
}

}  // namespace
}  // namespace dubrel::metafile_test
