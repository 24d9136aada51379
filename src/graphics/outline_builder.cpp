// One pass over the pixels into a bit mask.
#include "graphics/outline_builder.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace dubrel {

namespace {

// How pixels are compared: their colour bits, a transparent one taken as the backdrop.
struct TComparison {
  std::uint32_t key;  // colour bits of the bottom-left pixel, composed
  std::uint32_t colour_bits;
  std::uint32_t backdrop;  // its colour bits

  bool Differs(std::uint32_t pixel) const {
    return (pixel == 0 ? backdrop : pixel & colour_bits) != key;
  }
};

#if defined(__SSE2__)
// Four pixels' lanes, all ones where the composed colour equals the key.
inline __m128i EqualLanes(__m128i pixels, const TComparison& c) {
  const __m128i transparent = _mm_cmpeq_epi32(pixels, _mm_setzero_si128());
  const __m128i colour = _mm_and_si128(pixels, _mm_set1_epi32(int(c.colour_bits)));
  const __m128i composed = _mm_or_si128(_mm_andnot_si128(transparent, colour),
                                        _mm_and_si128(transparent, _mm_set1_epi32(int(c.backdrop))));
  return _mm_cmpeq_epi32(composed, _mm_set1_epi32(int(c.key)));
}
#endif

// Eight pixels' bits, set where the colour differs from the key.
inline std::uint8_t DifferingBits(const std::uint32_t* pixels, const TComparison& c) {
#if defined(__SSE2__)
  const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels));
  const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + 4));
  int equal = _mm_movemask_ps(_mm_castsi128_ps(EqualLanes(low, c))) |
              _mm_movemask_ps(_mm_castsi128_ps(EqualLanes(high, c))) << 4;
  return std::uint8_t(~equal);
#else
  std::uint8_t bits = 0;
  for (int bit = 0; bit < 8; ++bit) bits |= std::uint8_t(c.Differs(pixels[bit]) << bit);
  return bits;
#endif
}

// One pass over a row into its mask bytes; true when any pixel differs from the key.
bool MaskRow(const std::uint32_t* pixels, int width, const TComparison& c, std::uint8_t* mask) {
  std::uint8_t seen = 0;
  int x = 0;
  for (; x + 8 <= width; x += 8) {
    std::uint8_t bits = DifferingBits(pixels + x, c);
    mask[x / 8] = bits;
    seen |= bits;
  }
  if (x < width) {
    std::uint8_t bits = 0;
    for (int bit = 0; x + bit < width; ++bit) bits |= std::uint8_t(c.Differs(pixels[x + bit]) << bit);
    mask[x / 8] = bits;
    seen |= bits;
  }
  return seen != 0;
}

}  // namespace

std::uint32_t ScreenColourBits(int bits_per_pixel) {
  switch (bits_per_pixel) {
    case 16: return 0xF8FCF8;
    case 15: return 0xF8F8F8;
    default: return 0xFFFFFF;
  }
}

std::unique_ptr<TOutline> OutlineOfImage(const TImageData& image, std::uint32_t colour_bits,
                                         std::uint32_t backdrop) {
  if (image.Empty()) return nullptr;
  const int width = image.Width(), height = image.Height();
  TComparison comparison{0, colour_bits & 0xFFFFFF, backdrop & colour_bits & 0xFFFFFF};
  const std::uint32_t corner = image.Pixel(0, height - 1);
  comparison.key = corner == 0 ? comparison.backdrop : corner & comparison.colour_bits;
  auto outline = std::make_unique<TOutline>(width, height);
  bool any = false;
  for (int y = 0; y < height; ++y) {
    if (MaskRow(image.Row(y), width, comparison, outline->MaskRow(y))) any = true;
  }
  if (!any) return nullptr;
  return outline;
}

}  // namespace dubrel
