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
// Four pixels' lanes, all ones where the composed colour equals the key. A transparent
// pixel's colour bits are already zero, so only a backdrop with colour needs adding; a black
// one (the usual case) costs nothing.
template <bool kColouredBackdrop>
inline __m128i EqualLanes(const std::uint32_t* pixels, const TComparison& c) {
  const __m128i loaded = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels));
  __m128i colour = _mm_and_si128(loaded, _mm_set1_epi32(int(c.colour_bits)));
  if constexpr (kColouredBackdrop) {
    const __m128i transparent = _mm_cmpeq_epi32(loaded, _mm_setzero_si128());
    colour = _mm_or_si128(colour, _mm_and_si128(transparent, _mm_set1_epi32(int(c.backdrop))));
  }
  return _mm_cmpeq_epi32(colour, _mm_set1_epi32(int(c.key)));
}

// Sixteen pixels' bits, set where the colour differs from the key.
template <bool kColouredBackdrop>
inline std::uint16_t DifferingBits16(const std::uint32_t* pixels, const TComparison& c) {
  const __m128i low = _mm_packs_epi32(EqualLanes<kColouredBackdrop>(pixels, c),
                                      EqualLanes<kColouredBackdrop>(pixels + 4, c));
  const __m128i high = _mm_packs_epi32(EqualLanes<kColouredBackdrop>(pixels + 8, c),
                                       EqualLanes<kColouredBackdrop>(pixels + 12, c));
  return std::uint16_t(~_mm_movemask_epi8(_mm_packs_epi16(low, high)));
}
#endif

// One pass over a row into its mask bytes; true when any pixel differs from the key.
template <bool kColouredBackdrop>
bool MaskRow(const std::uint32_t* pixels, int width, const TComparison& c, std::uint8_t* mask) {
  unsigned seen = 0;
  int x = 0;
#if defined(__SSE2__)
  for (; x + 16 <= width; x += 16) {
    const std::uint16_t bits = DifferingBits16<kColouredBackdrop>(pixels + x, c);
    mask[x / 8] = std::uint8_t(bits);
    mask[x / 8 + 1] = std::uint8_t(bits >> 8);
    seen |= bits;
  }
#endif
  for (; x < width; x += 8) {
    std::uint8_t bits = 0;
    for (int bit = 0; bit < 8 && x + bit < width; ++bit) {
      bits |= std::uint8_t(c.Differs(pixels[x + bit]) << bit);
    }
    mask[x / 8] = bits;
    seen |= bits;
  }
  return seen != 0;
}

template <bool kColouredBackdrop>
bool MaskRows(const TImageData& image, const TComparison& c, TOutline& outline) {
  bool any = false;
  for (int y = 0; y < image.Height(); ++y) {
    if (MaskRow<kColouredBackdrop>(image.Row(y), image.Width(), c, outline.MaskRow(y))) any = true;
  }
  return any;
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
  const bool any = comparison.backdrop != 0 ? MaskRows<true>(image, comparison, *outline)
                                            : MaskRows<false>(image, comparison, *outline);
  if (!any) return nullptr;
  return outline;
}

}  // namespace dubrel
