// A bitmap read from the open file a chunk at a time comes out exactly as from its bytes
// held whole: the same pixels, key colour and failures.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "base/exception.h"
#include "graphics/bitmap/bitmap_reader.h"
#include "support/bitmap_files.h"
#include "support/scratch_folder.h"

namespace dubrel {
namespace {

namespace fs = std::filesystem;
using testing::TBytes;

// What a reading gives, in a form two readings can be compared by.
struct TOutcome {
  std::string error;
  int width = 0;
  int height = 0;
  TColor key = 0;
  std::vector<std::uint32_t> pixels;
  bool operator==(const TOutcome&) const = default;
};

TOutcome OutcomeOf(const std::function<std::unique_ptr<TGraphic>()>& read) {
  TOutcome outcome;
  try {
    const std::unique_ptr<TGraphic> graphic = read();
    const auto& bitmap = static_cast<const TBitmap&>(*graphic);
    outcome.width = bitmap.Width();
    outcome.height = bitmap.Height();
    outcome.key = bitmap.KeyColor();
    const TImageData& image = bitmap.Image();
    for (int y = 0; y < image.Height(); ++y)
      outcome.pixels.insert(outcome.pixels.end(), image.Row(y), image.Row(y) + image.Width());
  } catch (const Exception& error) {
    outcome.error = error.Message();
  }
  return outcome;
}

void ExpectSameFromFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  const TBytes bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  const TOutcome whole = OutcomeOf([&] { return ReadBitmap(bytes); });
  const TOutcome pieces = OutcomeOf([&] {
    TFileReader file(path.string(), kMaxBitmapFileBytes);
    EXPECT_TRUE(file.Ok()) << file.Error();
    return ReadBitmap(file);
  });
  EXPECT_EQ(pieces.error, whole.error);
  EXPECT_EQ(pieces.width, whole.width);
  EXPECT_EQ(pieces.height, whole.height);
  EXPECT_EQ(pieces.key, whole.key);
  EXPECT_TRUE(pieces.pixels == whole.pixels);
}

TEST(BitmapFromFile, EveryCorpusBitmapComesOutAsFromItsBytes) {
  const fs::path corpus(DUBREL_CORPUS_DIR);
  if (!fs::is_directory(corpus)) GTEST_SKIP() << "picture corpus not found at " << corpus;
  for (const char* folder : {"bmp", "broken/bmp"}) {
    for (const auto& entry : fs::directory_iterator(corpus / folder)) {
      SCOPED_TRACE(entry.path().string());
      ExpectSameFromFile(entry.path());
    }
  }
}

// Rows that straddle the chunks, a top-down file whose key pixel is read first from its
// end, data cut inside a row beyond the first chunk, and a declared colour count larger
// than any depth indexes.
TEST(BitmapFromFile, LargeFilesComeOutAsFromTheirBytes) {
  testing::TScratchFolder folder;
  auto colour = [](int x, int y) { return std::uint32_t(x * 2654435761u ^ y * 40503u) & 0xFFFFFF; };
  testing::TDibLayout bottom_up;
  bottom_up.width = 1001;  // rows of 3004 bytes: no chunk ends between rows
  bottom_up.height = 700;
  bottom_up.bits = testing::BottomUpRgbRows(1001, 700, colour);
  testing::TDibLayout top_down = bottom_up;
  top_down.height = -700;
  testing::TDibLayout indexed;
  indexed.width = 1500;
  indexed.height = 800;
  indexed.bits_per_pixel = 8;
  indexed.colors_used = 300;
  for (std::uint32_t i = 0; i < 300; ++i) indexed.palette.push_back(i * 0x010305);
  for (int i = 0; i < 1500 * 800; ++i) indexed.bits.push_back(std::uint8_t(i * 7 % 251));
  TBytes cut = testing::BmpFile(bottom_up);
  cut.resize(cut.size() - 3004 * 200 - 1001);

  const std::pair<const char*, TBytes> files[] = {
      {"bottom_up.bmp", testing::BmpFile(bottom_up)},
      {"top_down.bmp", testing::BmpFile(top_down)},
      {"indexed.bmp", testing::BmpFile(indexed)},
      {"cut.bmp", cut},
  };
  for (const auto& [name, bytes] : files) {
    SCOPED_TRACE(name);
    ExpectSameFromFile(folder.Write(name, bytes));
  }
}

}  // namespace
}  // namespace dubrel
