// The grid-to-screen rounding, and the outline and picture scaled by it.
#include "graphics/device_scale.h"

#include <gtest/gtest.h>

#include <cmath>

namespace dubrel {
namespace {

// Tests how the grid that drawing is laid out on maps to screen pixels, and then what is built on
// that mapping. The first tests fix the factor's limits and the rounding, so that each screen
// pixel falls in exactly one grid pixel. The outline and picture tests take that as given and use
// ToDesign to work out what each scaled pixel should be. The last test compares hashes of scaled
// pictures made from a fixed seed, so it also notices changes that the rule-based tests would
// allow. These factors, whole and fractional, serve the rounding and outline tests.
constexpr double kFactors[] = {1, 1.25, 1.5, 2, 2.5, 3, 4};

TEST(DeviceScale, FactorIsTheScreensShareOf96WithinOneAndFour) {
  // The factor is the pixels per inch over 96, held between 1 and 4: 120 / 96 is 1.25, while 72
  // would give 0.75 and becomes 1, and 960 would give 10 and becomes 4. Zero and negative values
  // give 1 as well.
  const struct {
    int pixels_per_inch;
    double factor;
  } cases[] = {{96, 1}, {120, 1.25}, {144, 1.5}, {192, 2}, {72, 1},
               {0, 1},  {-96, 1},    {384, 4},   {960, 4}};
  for (const auto& c : cases) {
    EXPECT_EQ(TDeviceScale::FromPixelsPerInch(c.pixels_per_inch).Factor(), c.factor)
        << c.pixels_per_inch;
  }
  // NaN compares false with every number, so a plain comparison with the two limits would let it
  // through; it has to come out as 1.
  EXPECT_EQ(TDeviceScale(std::nan("")).Factor(), 1);
  EXPECT_TRUE(TDeviceScale(3).Integral());
  EXPECT_FALSE(TDeviceScale(1.5).Integral());
}

// Every screen pixel belongs to the one grid pixel whose screen pixels hold it, so a
// pointer position goes back to what was drawn under it, and no pixel is drawn twice.
TEST(DeviceScale, ScreenPixelsFallInTheirGridPixelsScreenPixels) {
  for (double factor : kFactors) {
    const TDeviceScale scale(factor);
    // The range starts below zero because rounding towards zero would go wrong there: at factor 2,
    // screen pixel -1 belongs to grid pixel -1, whose screen pixels are -2 and -1, and not to grid
    // pixel 0.
    for (int device = -50; device < 400; ++device) {
      const int design = scale.ToDesign(device);
      ASSERT_LE(scale.ToDevice(design), device) << factor << " at " << device;
      ASSERT_LT(device, scale.ToDevice(design + 1)) << factor << " at " << device;
    }
    for (int design = -20; design < 200; ++design) {
      // Going to the screen and back must lose nothing. This can hold because the factor is at
      // least 1, which leaves each grid pixel one screen pixel or more, as the strict order on the
      // next line demands.
      ASSERT_EQ(scale.ToDesign(scale.ToDevice(design)), design) << factor;
      ASSERT_LT(scale.ToDevice(design), scale.ToDevice(design + 1)) << factor;
    }
    // The checks above only tie the two directions to each other; this one ties them to the real
    // size, such as 775 for 620 at 1.25.
    EXPECT_EQ(scale.ToDevice(620), int(std::lround(620 * factor))) << factor;
  }
  const TDeviceScale half(1.5);
  // At 1.5 the grid edges 0, 1, 2, 3, 4 land on 0, 2, 3, 5, 6, as halves round up. The rectangle's
  // edges are converted, not its size: left 1 and right 4 become 2 and 6, top 1 and bottom 3
  // become 2 and 5.
  EXPECT_EQ(half.ToDevice(Bounds(1, 1, 3, 2)), (TRect{2, 2, 6, 5}));
  EXPECT_EQ(half.ToDesignCovering(TRect{2, 2, 6, 5}), (TRect{1, 1, 4, 3}));
  // Screen pixel 3 alone is only half of grid pixel 2, which owns 3 and 4, yet the whole grid
  // pixel is returned, so that a repaint of that area misses nothing.
  EXPECT_EQ(half.ToDesignCovering(TRect{3, 3, 4, 4}), (TRect{2, 2, 3, 3}));
  // A rectangle without width must stay empty and not grow to the grid pixel it touches.
  EXPECT_TRUE(half.ToDesignCovering(TRect{3, 3, 3, 4}).IsEmpty());
}

// Draws an outline from text, '#' being inside. The first row sets the width, so there must be at
// least one row and none may be shorter than the first. Each '#' is added as a run of one pixel,
// with its end exclusive.
TOutline OutlineOf(const std::vector<std::string>& rows) {
  TOutline outline(int(rows[0].size()), int(rows.size()));
  for (int y = 0; y < outline.Height(); ++y) {
    for (int x = 0; x < outline.Width(); ++x) {
      if (rows[std::size_t(y)][std::size_t(x)] == '#') outline.AddRun(y, x, x + 1);
    }
  }
  return outline;
}

TEST(DeviceScale, OutlinePixelsBecomeTheirScreenPixelsAndRunsAgreeWithTheMask) {
  const TOutline outline =
      OutlineOf({"..##.....#", ".########.", "#...#...##", "..........", "##########"});
  for (double factor : kFactors) {
    SCOPED_TRACE(factor);
    const TDeviceScale scale(factor);
    // Fractional factors make the pixels uneven: at 1.25 the ten columns become 13 and the five
    // rows 6, so some grid pixels get two screen pixels and others one.
    const std::unique_ptr<TOutline> scaled = ScaledOutline(outline, scale);
    ASSERT_EQ(scaled->Width(), scale.ToDevice(outline.Width()));
    ASSERT_EQ(scaled->Height(), scale.ToDevice(outline.Height()));
    // The runs are painted into a plain buffer, so they can be compared pixel by pixel with the
    // mask that Contains reads; the two must describe the same shape.
    std::vector<std::uint8_t> covered(std::size_t(scaled->Width() * scaled->Height()), 0);
    for (const TRect& run : scaled->Runs()) {
      for (int y = run.top; y < run.bottom; ++y) {
        for (int x = run.left; x < run.right; ++x)
          covered[std::size_t(y * scaled->Width() + x)] = 1;
      }
    }
    for (int y = 0; y < scaled->Height(); ++y) {
      for (int x = 0; x < scaled->Width(); ++x) {
        // The expected value comes from the unscaled outline at the grid pixel that owns this
        // screen pixel, the same mapping that pointer positions use.
        const bool expected = outline.Contains(scale.ToDesign(x), scale.ToDesign(y));
        ASSERT_EQ(scaled->Contains(x, y), expected) << x << "," << y;
        ASSERT_EQ(covered[std::size_t(y * scaled->Width() + x)] != 0, expected) << x << "," << y;
      }
    }
  }
}

TEST(DeviceScale, AScaledOutlineStopsAtItsLimit) {
  const TOutline outline = OutlineOf({"####", ".##.", "####"});
  // Uncut, the 4 by 3 outline would be 12 by 9 at factor 3; the limit of 7 holds for both width
  // and height.
  const std::unique_ptr<TOutline> cut = ScaledOutline(outline, TDeviceScale(3), 7);
  ASSERT_EQ(cut->Width(), 7);
  ASSERT_EQ(cut->Height(), 7);
  for (const TRect& run : cut->Runs()) EXPECT_LE(run.right, 7);
  // The pixels that remain are where they would be without the limit: 6,6 is grid pixel 2,2, which
  // is inside. In the middle row, column 2 still belongs to the empty grid column 0 and column 3
  // begins the filled column 1.
  EXPECT_TRUE(cut->Contains(6, 6));
  EXPECT_FALSE(cut->Contains(2, 4));
  EXPECT_TRUE(cut->Contains(3, 4));
}

constexpr std::uint32_t kRed = 0xFFFF0000;
constexpr std::uint32_t kBlue = 0xFF0000FF;
constexpr std::uint32_t kCleared = 0;  // a bitmap's key colour, taken out

TEST(DeviceScale, ScaledPictureKeepsEdgesCrispAndNeverBlendsInClearedPixels) {
  // Red, blue, then two cleared columns, over three rows.
  TImageData image(4, 3);
  for (int y = 0; y < 3; ++y) {
    image.SetPixel(0, y, kRed);
    image.SetPixel(1, y, kBlue);
    image.SetPixel(2, y, kCleared);
    image.SetPixel(3, y, kCleared);
  }
  // Promises that each pixel's alpha is either 255 or 0. The scaled picture has to carry the same
  // promise, so its alpha must not be blended.
  image.SetKnownAlpha(TKnownAlpha::OpaqueOrClear);
  for (double factor : {1.25, 1.5, 2.5}) {
    SCOPED_TRACE(factor);
    const TDeviceScale scale(factor);
    const TRect whole = {0, 0, scale.ToDevice(4), scale.ToDevice(3)};
    const TImageData scaled = ScaledImagePart(image, scale, whole);
    ASSERT_EQ(scaled.Width(), whole.Width());
    EXPECT_EQ(scaled.KnownAlpha(), TKnownAlpha::OpaqueOrClear);  // checked pixel by pixel below
    bool blended = false;
    for (int y = 0; y < scaled.Height(); ++y) {
      for (int x = 0; x < scaled.Width(); ++x) {
        const std::uint32_t pixel = scaled.Pixel(x, y);
        const std::uint32_t nearest = image.Pixel(scale.ToDesign(x), scale.ToDesign(y));
        // Alpha comes from the one grid pixel that owns the screen pixel, so the cut edge stays
        // hard even where colours are mixed.
        ASSERT_EQ(pixel >> 24, nearest >> 24) << x << "," << y;
        // Nothing of the cleared pixels (black, transparent) darkens the blue beside them.
        if (nearest == kBlue && x >= scale.ToDevice(1) + int(factor)) {
          // Mixing with red may reach only the first blue columns. At 1.25 blue fills screen
          // columns 1 and 2, and from 1 + 1 = 2 on it must be pure.
          ASSERT_EQ(pixel, kBlue) << x << "," << y;
        }
        ASSERT_EQ(pixel & 0x0000FF00, 0u) << x << "," << y;  // only red and blue are mixed
        blended = blended || (pixel != kRed && pixel != kBlue && pixel != kCleared);
        // A mix of red and blue shares 255 between the two channels, with one allowed for
        // rounding. A lower sum would mean that the zeros of a cleared pixel had been mixed in.
        ASSERT_EQ((pixel >> 16 & 0xFF) + (pixel & 0xFF) >= 254 || pixel == kCleared, true)
            << std::hex << pixel;
      }
    }
    EXPECT_TRUE(blended) << "red and blue meet smoothly";
    // A part is the same pixels as the whole has there.
    const TRect part = {1, 2, whole.right - 1, whole.bottom};
    // Sampling must go by the position on the whole screen picture and not by the distance from
    // the part's corner, or a partial repaint would show seams against what is already drawn.
    const TImageData piece = ScaledImagePart(image, scale, part);
    for (int y = 0; y < piece.Height(); ++y) {
      for (int x = 0; x < piece.Width(); ++x) {
        ASSERT_EQ(piece.Pixel(x, y), scaled.Pixel(x + part.left, y + part.top));
      }
    }
  }
}

// Pictures of every kind the scaler meets, from a fixed seed: noise (every four pixels
// differ), flat blocks (where they agree), cleared key pixels, partial alpha, and bytes that
// are no valid premultiplied pixel at all.
enum class TPictureKind { Noise, Blocks, Keyed, Translucent, AnyBytes };

// Makes the same picture for the same kind and size on each run, as the seed depends on nothing
// else. The pinned hashes rest on this sequence, so adding, dropping or moving a draw changes
// them.
TImageData TestPicture(TPictureKind kind, int width, int height) {
  std::uint32_t state = 12345u + std::uint32_t(kind) * 977u + std::uint32_t(width * 31 + height);
  const auto next = [&state] {
    state = state * 1664525u + 1013904223u;
    // The top 24 bits are used because the low bits of a generator of this form repeat after short
    // periods. Unsigned arithmetic wraps by definition, so the sequence is the same everywhere.
    return state >> 8;
  };
  TImageData image(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      std::uint32_t pixel = next() | 0xFF000000u;
      switch (kind) {
        case TPictureKind::Noise: break;
        case TPictureKind::Blocks:
          // Blocks are 5 by 4 pixels. The casts wrap: column 36 gives 7 * 40 = 280, which is
          // stored as 24, still unlike the 240 of the block before it.
          pixel = OpaquePixel(std::uint8_t(x / 5 * 40), std::uint8_t(y / 4 * 60), 0x80);
          if ((x / 5 + y / 4) % 3 == 0) pixel = kCleared;
          break;
        case TPictureKind::Keyed:
          if (next() % 4 == 0) pixel = kCleared;
          break;
        case TPictureKind::Translucent: {
          const std::uint8_t alpha = std::uint8_t(next());
          pixel = PremultipliedPixel(std::uint8_t(pixel >> 16), std::uint8_t(pixel >> 8),
                                     std::uint8_t(pixel), alpha);
          break;
        }
        case TPictureKind::AnyBytes: pixel = next() << 8 | (next() & 0xFF); break;
      }
      image.SetPixel(x, y, pixel);
    }
  }
  return image;
}

// Folds the pixels in row order into one number, so swapping two different pixels normally changes
// it too. The size is not mixed in, and a picture without pixels returns the starting value.
std::uint64_t PixelHash(const TImageData& image) {
  std::uint64_t hash = 14695981039346656037u;
  for (int y = 0; y < image.Height(); ++y) {
    for (int x = 0; x < image.Width(); ++x) {
      hash = (hash ^ image.Pixel(x, y)) * 1099511628211u;
    }
  }
  return hash;
}

// The scaled pixels are pinned: any change in rounding or blending order shows as a
// different picture. The parts begin off the origin and end before the edge, so that column
// and row sampling are checked away from the clamped borders too.
TEST(DeviceScale, ScaledPicturesKeepTheirExactPixels) {
  const struct {
    TPictureKind kind;
    int width, height;
    double factor;
    std::uint64_t whole, part;
  } cases[] = {
      {TPictureKind::Noise, 37, 23, 1.25, 5773349107138069560u, 8938386928601411561u},
      {TPictureKind::Noise, 37, 23, 1.5, 761696034807012051u, 7270205549683467715u},
      {TPictureKind::Noise, 37, 23, 1.75, 14295278967502559457u, 849693159005647858u},
      {TPictureKind::Noise, 37, 23, 2, 11343138359313663330u, 14059336052061464816u},
      {TPictureKind::Noise, 37, 23, 2.5, 18052769284324251754u, 2971198649839961271u},
      {TPictureKind::Noise, 37, 23, 3.3, 5599670727979543765u, 7208516509036125608u},
      {TPictureKind::Noise, 1, 1, 1.25, 13224697423686178664u, 14695981039346656037u},
      {TPictureKind::Noise, 1, 1, 1.5, 2455370152869194289u, 14695981039346656037u},
      {TPictureKind::Noise, 1, 1, 1.75, 2455370152869194289u, 14695981039346656037u},
      {TPictureKind::Noise, 1, 1, 2, 2455370152869194289u, 14695981039346656037u},
      {TPictureKind::Noise, 1, 1, 2.5, 17484555401225654112u, 13224697423686178664u},
      {TPictureKind::Noise, 1, 1, 3.3, 17484555401225654112u, 13224697423686178664u},
      {TPictureKind::Noise, 1, 9, 1.25, 1362197441506006842u, 14695981039346656037u},
      {TPictureKind::Noise, 1, 9, 1.5, 1486216281470681533u, 49352868053141988u},
      {TPictureKind::Noise, 1, 9, 1.75, 9882308851479167083u, 2343660467121998483u},
      {TPictureKind::Noise, 1, 9, 2, 15692170302036502075u, 18105480159103696209u},
      {TPictureKind::Noise, 1, 9, 2.5, 2328801901135365739u, 14576223244077134868u},
      {TPictureKind::Noise, 1, 9, 3.3, 4005542924723784685u, 16508836060378160355u},
      {TPictureKind::Noise, 8, 2, 1.25, 13504078710990263310u, 11454463113759278472u},
      {TPictureKind::Noise, 8, 2, 1.5, 204685241194108450u, 12574385923689659081u},
      {TPictureKind::Noise, 8, 2, 1.75, 10621913586145036695u, 4098987617495097147u},
      {TPictureKind::Noise, 8, 2, 2, 3485926740608532176u, 12558005158048236122u},
      {TPictureKind::Noise, 8, 2, 2.5, 14111853158388444326u, 12867748646476537400u},
      {TPictureKind::Noise, 8, 2, 3.3, 3445090552972798046u, 8397123347426775981u},
      {TPictureKind::Blocks, 37, 23, 1.25, 4434210539636359037u, 3018811893140813301u},
      {TPictureKind::Blocks, 37, 23, 1.5, 7781354956763374149u, 11507550715907029775u},
      {TPictureKind::Blocks, 37, 23, 1.75, 802909681537994309u, 14654084787060952607u},
      {TPictureKind::Blocks, 37, 23, 2, 16969908681991411093u, 12782594184475280637u},
      {TPictureKind::Blocks, 37, 23, 2.5, 11138221474018669613u, 12679937899968574229u},
      {TPictureKind::Blocks, 37, 23, 3.3, 13846195517059074181u, 16274476865929566351u},
      {TPictureKind::Keyed, 37, 23, 1.25, 1237291870588044324u, 7642842558601536797u},
      {TPictureKind::Keyed, 37, 23, 1.5, 6881522173799117377u, 1261625694472873034u},
      {TPictureKind::Keyed, 37, 23, 1.75, 206314277383054964u, 13844967712846138039u},
      {TPictureKind::Keyed, 37, 23, 2, 8607243895406346036u, 12735055918625918003u},
      {TPictureKind::Keyed, 37, 23, 2.5, 1067625056444443715u, 12324854400316677253u},
      {TPictureKind::Keyed, 37, 23, 3.3, 5516796840997041995u, 3154946046990181689u},
      {TPictureKind::Keyed, 8, 2, 1.25, 17554927075667233030u, 4104546672163168790u},
      {TPictureKind::Keyed, 8, 2, 1.5, 3685024601315498857u, 5955570707810032675u},
      {TPictureKind::Keyed, 8, 2, 1.75, 2929610037861106223u, 13722742477977901524u},
      {TPictureKind::Keyed, 8, 2, 2, 1235544063821520698u, 3770375453065399206u},
      {TPictureKind::Keyed, 8, 2, 2.5, 5633705389128863410u, 13317695339518151567u},
      {TPictureKind::Keyed, 8, 2, 3.3, 3742072822645372109u, 2111977146897434315u},
      {TPictureKind::Translucent, 37, 23, 1.25, 17566678666529176748u, 2581057234274436051u},
      {TPictureKind::Translucent, 37, 23, 1.5, 11861263562583698997u, 3207271177903092984u},
      {TPictureKind::Translucent, 37, 23, 1.75, 14189007703213117048u, 7748759871342847183u},
      {TPictureKind::Translucent, 37, 23, 2, 4596991292104151723u, 8839639549046474381u},
      {TPictureKind::Translucent, 37, 23, 2.5, 11031536868242992552u, 1887283351613468717u},
      {TPictureKind::Translucent, 37, 23, 3.3, 971146220888923848u, 2203231996539620266u},
      {TPictureKind::AnyBytes, 37, 23, 1.25, 17348634558913606558u, 4962700990118966376u},
      {TPictureKind::AnyBytes, 37, 23, 1.5, 5858983735864910471u, 1569376665791026533u},
      {TPictureKind::AnyBytes, 37, 23, 1.75, 13739835561202093843u, 16471859045350181466u},
      {TPictureKind::AnyBytes, 37, 23, 2, 12006775780034305802u, 2401416739157837032u},
      {TPictureKind::AnyBytes, 37, 23, 2.5, 16147628483749608344u, 9227484090173002269u},
      {TPictureKind::AnyBytes, 37, 23, 3.3, 4776061757384117933u, 17213516293904856928u},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << int(c.kind) << " " << c.width << "x" << c.height << " at " << c.factor);
    const TImageData image = TestPicture(c.kind, c.width, c.height);
    const TDeviceScale scale(c.factor);
    const TRect whole = {0, 0, scale.ToDevice(c.width), scale.ToDevice(c.height)};
    // For 37x23 at factor 2 the whole is 74 by 46 and the part is 24,23 to 73,45. Very small
    // pictures may leave nothing: 1x1 at 1.25 is one screen pixel, so the part is empty and its
    // pinned hash is the starting value of PixelHash.
    const TRect part = {whole.right / 3, whole.bottom / 2, whole.right - 1, whole.bottom - 1};
    EXPECT_EQ(PixelHash(ScaledImagePart(image, scale, whole)), c.whole);
    EXPECT_EQ(PixelHash(ScaledImagePart(image, scale, part)), c.part);
  }
}

}  // namespace
}  // namespace dubrel
