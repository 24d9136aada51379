// The icon image choice.
#include "graphics/icon/icon_choice.h"

#include <cstdint>
#include <cstdlib>
#include <limits>

namespace dubrel {

namespace {

// Ranks above any stored colour count, so the same comparisons serve an entry with count 0 and a
// screen deeper than 8 bits.
constexpr std::int64_t kUnlimited = std::numeric_limits<std::int64_t>::max();

std::int64_t Colors(const TIconEntry& entry) {
  return entry.color_count == 0 ? kUnlimited : entry.color_count;
}

// With standard 32, 24 replaces 48 (8 off against 16), but 48 never replaces 16, since above the
// standard only a smaller or equal size passes.
bool FitsAsWell(int candidate, int current, int standard) {
  if (candidate <= standard) return std::abs(candidate - standard) <= std::abs(current - standard);
  return candidate <= current;
}

}  // namespace

int ChooseIconImage(std::span<const TIconEntry> entries, int screen_bits_per_pixel,
                    int standard_size) {
  if (entries.empty()) return -1;
  const std::int64_t screen_colors =
      screen_bits_per_pixel <= 8 ? std::int64_t(1) << screen_bits_per_pixel : kUnlimited;
  int chosen = 0;
  for (int i = 1; i < int(entries.size()); ++i) {
    const TIconEntry& candidate = entries[i];
    const TIconEntry& current = entries[chosen];
    // Equal values pass, so the last of identical entries wins. Entry 0 skips the screen test.
    if (Colors(candidate) <= screen_colors && Colors(candidate) >= Colors(current) &&
        FitsAsWell(candidate.width, current.width, standard_size) &&
        FitsAsWell(candidate.height, current.height, standard_size)) {
      chosen = i;
    }
  }
  return chosen;
}

}  // namespace dubrel
