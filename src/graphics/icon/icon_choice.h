// Which image of an icon is shown: the rule that picks one by colours and size.
#pragma once

#include <span>

namespace dubrel {

// One image as an icon's directory describes it.
struct TIconEntry {
  int width = 0;
  int height = 0;
  int color_count = 0;  // 0 stands for more colours than a byte can count
};

// The system's standard icon size.
constexpr int kStandardIconSize = 32;

// The first image, replaced by each later one that has no fewer colours than the current
// choice yet no more than the screen shows, and that in width and height alike is no
// farther from the standard size (when not above it) or no larger (when above it).
// Returns -1 when there is no image.
int ChooseIconImage(std::span<const TIconEntry> entries, int screen_bits_per_pixel,
                    int standard_size = kStandardIconSize);

}  // namespace dubrel
