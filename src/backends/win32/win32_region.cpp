// Outline runs into bands of rectangles, and the region ExtCreateRegion makes of them.
#include "backends/win32/win32_region.h"

#include <cstring>
#include <vector>

namespace dubrel {

// Turns the outline's runs into rectangles, merging each finished row into the band above when
// both have the same left and right edges. The merge relies on runs arriving row by row, since a
// change of top is what ends a row. The rectangles then follow a header in one buffer for
// ExtCreateRegion.
TGdiObject<HRGN> RegionOfOutline(const TOutline& outline) {
  const std::vector<TRect> runs = outline.Runs();
  std::vector<RECT> rects;
  rects.reserve(runs.size());
  // The rectangles of the band that ends at the previous row, and of the row being read.
  std::size_t band_start = 0, row_start = 0;
  auto close_row = [&](std::size_t row_end) {
    const std::size_t band_size = row_start - band_start, row_size = row_end - row_start;
    // An empty row between two rows keeps them apart, and the size test guards the indexing on the
    // first row.
    bool same =
        band_size == row_size && band_size > 0 && rects[band_start].bottom == rects[row_start].top;
    for (std::size_t i = 0; same && i < row_size; ++i) {
      same = rects[band_start + i].left == rects[row_start + i].left &&
             rects[band_start + i].right == rects[row_start + i].right;
    }
    // Runs {2,0,5,1} and {2,1,5,2} leave the single rectangle {2,0,5,2}.
    if (same) {
      for (std::size_t i = 0; i < band_size; ++i)
        rects[band_start + i].bottom = rects[row_start].bottom;
      rects.resize(row_start);
    } else {
      band_start = row_start;
    }
    row_start = rects.size();
  };
  for (const TRect& run : runs) {
    if (rects.size() > row_start && run.top != rects[row_start].top) close_row(rects.size());
    rects.push_back({run.left, run.top, run.right, run.bottom});
  }
  // No later run follows to close the last row.
  if (rects.size() > row_start) close_row(rects.size());

  std::vector<std::uint8_t> data(sizeof(RGNDATAHEADER) + rects.size() * sizeof(RECT));
  RGNDATAHEADER header{};
  header.dwSize = sizeof header;
  header.iType = RDH_RECTANGLES;
  header.nCount = DWORD(rects.size());
  header.nRgnSize = DWORD(rects.size() * sizeof(RECT));
  header.rcBound = {0, 0, outline.Width(), outline.Height()};
  std::memcpy(data.data(), &header, sizeof header);
  // An empty vector's data() may be null, which memcpy must not get.
  if (!rects.empty())
    std::memcpy(data.data() + sizeof header, rects.data(), rects.size() * sizeof(RECT));
  return TGdiObject<HRGN>(
      ExtCreateRegion(nullptr, DWORD(data.size()), reinterpret_cast<const RGNDATA*>(data.data())));
}

}  // namespace dubrel
