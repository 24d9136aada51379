// Outlines against a brute-force reference: the pixels whose colour differs from the
// bottom-left pixel's, as maximal runs in row order.
#include "graphics/outline_builder.h"

#include <gtest/gtest.h>

#include <random>

namespace dubrel {
namespace {

constexpr std::uint32_t kKey = 0xFFFF00FF;
constexpr std::uint32_t kInk = 0xFF204060;

// Rows of '#' (ink) and '.' (key); the bottom-left character must be '.'.
TImageData FromArt(const std::vector<std::string>& rows) {
  TImageData image(int(rows[0].size()), int(rows.size()));
  for (int y = 0; y < image.Height(); ++y) {
    for (int x = 0; x < image.Width(); ++x) image.SetPixel(x, y, rows[y][x] == '#' ? kInk : kKey);
  }
  return image;
}

std::vector<TRect> ReferenceRuns(const TImageData& image) {
  std::vector<TRect> runs;
  std::uint32_t key = PixelRgb(image.Pixel(0, image.Height() - 1));
  for (int y = 0; y < image.Height(); ++y) {
    int start = -1;
    for (int x = 0; x <= image.Width(); ++x) {
      bool in = x < image.Width() && PixelRgb(image.Pixel(x, y)) != key;
      if (in && start < 0) start = x;
      if (!in && start >= 0) {
        runs.push_back({start, y, x, y + 1});
        start = -1;
      }
    }
  }
  return runs;
}

void ExpectMatchesReference(const TImageData& image) {
  std::vector<TRect> runs = ReferenceRuns(image);
  std::unique_ptr<TOutline> outline = OutlineOfImage(image);
  if (runs.empty()) {
    EXPECT_EQ(outline, nullptr);
    return;
  }
  ASSERT_NE(outline, nullptr);
  std::uint32_t key = PixelRgb(image.Pixel(0, image.Height() - 1));
  for (int y = 0; y < image.Height(); ++y) {
    for (int x = 0; x < image.Width(); ++x) {
      ASSERT_EQ(outline->Contains(x, y), PixelRgb(image.Pixel(x, y)) != key) << x << "," << y;
    }
  }
  EXPECT_EQ(outline->Runs(), runs);
}

TEST(OutlineOfImage, MatchesTheReferenceOnDrawnShapes) {
  const std::vector<std::vector<std::string>> pictures = {
      {"..####..", ".#.##.#.", "########", "........"},  // holes and one-pixel runs
      {"...#####", "#.#.#.#.", ".......#", "........"},  // runs touching the right edge
      {"#", "."},                                        // a one-pixel-wide picture
      {"........", "........"},                          // one colour: no outline
      {std::string(63, '#'), std::string(63, '.')},      // widths around word sizes
      {std::string(64, '#'), std::string(64, '.')},
      {std::string("#") + std::string(63, '.') + "#", std::string(65, '.')},
      {std::string(130, '#'), std::string(".") + std::string(128, '#') + ".",
       std::string(130, '.')},
  };
  for (const auto& art : pictures) {
    SCOPED_TRACE(art[0]);
    ExpectMatchesReference(FromArt(art));
  }
}

TEST(OutlineOfImage, EmptyImageHasNoOutline) { EXPECT_EQ(OutlineOfImage(TImageData()), nullptr); }

TEST(OutlineOfImage, ComparesColourOnlyAndExactly) {
  TImageData image(4, 1);
  image.SetPixel(0, 0, 0xFF102030);  // the key (bottom-left)
  image.SetPixel(1, 0, 0x00102030);  // same colour, other alpha: outside
  image.SetPixel(2, 0, 0xFF102031);  // blue differs by one: inside
  image.SetPixel(3, 0, 0xFF112030);  // red differs by one: inside
  std::unique_ptr<TOutline> outline = OutlineOfImage(image);
  ASSERT_NE(outline, nullptr);
  EXPECT_EQ(outline->Runs(), (std::vector<TRect>{{2, 0, 4, 1}}));
}

TEST(OutlineOfImage, AtSixteenBitsColoursThatBecomeTheKeyAreCut) {
  // Key magenta. Blue 254 and green 2 are the key at 15 and 16 bits, green 4 at 15 bits
  // only (5-5-5 drops three bits of green, 5-6-5 two), green 8 at neither.
  TImageData image(20, 1, 0xFFFF00FF);
  image.SetPixel(1, 0, 0xFFFF00FE);
  image.SetPixel(2, 0, 0xFFFF02FF);
  image.SetPixel(3, 0, 0xFFFF04FF);
  image.SetPixel(4, 0, 0xFFFF08FF);
  image.SetPixel(9, 0, 0xFF000000);  // from here on the eight-pixel comparison sees them
  image.SetPixel(10, 0, 0xFFFF00FE);
  image.SetPixel(11, 0, 0xFFFF04FF);
  struct Case {
    int bits;
    std::vector<TRect> rects;
  };
  const Case cases[] = {
      {24, {{1, 0, 5, 1}, {9, 0, 12, 1}}},
      {16, {{3, 0, 5, 1}, {9, 0, 10, 1}, {11, 0, 12, 1}}},
      {15, {{4, 0, 5, 1}, {9, 0, 10, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bits);
    std::unique_ptr<TOutline> outline = OutlineOfImage(image, ScreenColourBits(c.bits));
    ASSERT_NE(outline, nullptr);
    EXPECT_EQ(outline->Runs(), c.rects);
  }
}

TEST(OutlineOfImage, TransparentPixelsCountAsTheBackdrop) {
  // A bitmap cleared of its magenta key: the cleared pixels (0, the bottom-left one among
  // them) are the key, opaque black is not, and a colour the screen shows as magenta is.
  TImageData image(12, 1);
  const std::uint32_t row[12] = {0, 0xFF000000, 0, 0xFFFF02FF, kInk,       0,
                                 0, 0,          0, 0xFF000000, 0xFFFF02FF, 0};
  for (int x = 0; x < 12; ++x) image.SetPixel(x, 0, row[x]);
  struct Case {
    int bits;
    std::vector<TRect> rects;
  };
  const Case cases[] = {
      {24, {{1, 0, 2, 1}, {3, 0, 5, 1}, {9, 0, 11, 1}}},
      {16, {{1, 0, 2, 1}, {4, 0, 5, 1}, {9, 0, 10, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bits);
    std::unique_ptr<TOutline> outline = OutlineOfImage(image, ScreenColourBits(c.bits), kKey);
    ASSERT_NE(outline, nullptr);
    EXPECT_EQ(outline->Runs(), c.rects);
  }
}

TEST(OutlineOfImage, MatchesTheReferenceOnRandomPictures) {
  std::mt19937 random(7);
  for (int round = 0; round < 40; ++round) {
    int width = 1 + int(random() % 150), height = 1 + int(random() % 12);
    TImageData image(width, height);
    int density = int(random() % 100);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        bool ink = int(random() % 100) < density;
        image.SetPixel(x, y, ink ? 0xFF000000u | (random() & 0xFFFFFF) : kKey);
      }
    }
    image.SetPixel(0, height - 1, kKey);
    ExpectMatchesReference(image);
  }
}

TEST(OutlineOfImage, RandomPicturesWithTransparentPixelsMatchThemComposedOverTheBackdrop) {
  // Wide enough for the many-pixels-at-once comparison, with transparent pixels among the
  // key, the backdrop's colour and others, over black and over the key.
  std::mt19937 random(11);
  for (std::uint32_t backdrop : {0xFF000000u, kKey}) {
    for (int round = 0; round < 20; ++round) {
      const int width = 1 + int(random() % 150), height = 1 + int(random() % 8);
      TImageData image(width, height), composed(width, height);
      for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
          const std::uint32_t choices[] = {0, kKey, 0xFF000000u,
                                           0xFF000000u | std::uint32_t(random() & 0xFFFFFF)};
          const std::uint32_t pixel = choices[random() % 4];
          image.SetPixel(x, y, pixel);
          composed.SetPixel(x, y, pixel == 0 ? backdrop : pixel);
        }
      }
      SCOPED_TRACE(testing::Message() << std::hex << backdrop << std::dec << " " << width);
      const std::vector<TRect> expected = ReferenceRuns(composed);
      const std::unique_ptr<TOutline> outline = OutlineOfImage(image, 0xFFFFFF, backdrop);
      if (expected.empty()) {
        EXPECT_EQ(outline, nullptr);
      } else {
        ASSERT_NE(outline, nullptr);
        EXPECT_EQ(outline->Runs(), expected);
      }
    }
  }
}

TEST(OutlineOfImage, KeepsEveryRunOfAVeryRaggedPictureAndGivesAsManyAsAskedFor) {
  // A checkerboard of one-pixel runs, 40960 of them.
  TImageData image(512, 160);
  for (int y = 0; y < image.Height(); ++y) {
    for (int x = 0; x < image.Width(); ++x) image.SetPixel(x, y, (x + y) % 2 ? kKey : kInk);
  }
  ExpectMatchesReference(image);
  const std::unique_ptr<TOutline> outline = OutlineOfImage(image);
  const std::vector<TRect> all = ReferenceRuns(image);
  EXPECT_EQ(outline->Runs(100), std::vector<TRect>(all.begin(), all.begin() + 100));
  EXPECT_TRUE(outline->Runs(0).empty());
}

TEST(Outline, RunsAddedByHandAreTheMasksAndStayInside) {
  TOutline outline(70, 3);
  outline.AddRun(0, -5, 3);
  outline.AddRun(0, 60, 90);     // across a word boundary, cut at the right edge
  outline.AddRun(2, 10, 10);     // empty
  outline.AddRun(5, 0, 10);      // below the outline
  outline.MaskRow(1)[8] = 0xFF;  // a writer setting bits past the width: 64..69 count only
  EXPECT_EQ(outline.Runs(), (std::vector<TRect>{{0, 0, 3, 1}, {60, 0, 70, 1}, {64, 1, 70, 2}}));
  EXPECT_TRUE(outline.Contains(69, 0));
  EXPECT_FALSE(outline.Contains(70, 0));
}

}  // namespace
}  // namespace dubrel
