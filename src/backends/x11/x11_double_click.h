// Tells the second press of a double click from a plain press, by the Windows defaults.
#pragma once

#include <cstdint>
#include <cstdlib>

namespace dubrel {

class TDoubleClickRule {
 public:
  static constexpr std::uint32_t kMaxInterval = 500;  // milliseconds
  static constexpr int kMaxDistance = 4;              // pixels on either axis

  // Takes a press (X time stamps wrap at 32 bits); true when it completes a double click.
  // The press after a double click starts afresh, so a third press is a plain one.
  bool Press(unsigned button, std::uint32_t time, int x, int y) {
    const bool is_double = armed_ && button == button_ &&
                           std::uint32_t(time - time_) <= kMaxInterval &&
                           std::abs(x - x_) <= kMaxDistance && std::abs(y - y_) <= kMaxDistance;
    armed_ = !is_double;
    button_ = button;
    time_ = time;
    x_ = x;
    y_ = y;
    return is_double;
  }

 private:
  bool armed_ = false;
  unsigned button_ = 0;
  std::uint32_t time_ = 0;
  int x_ = 0;
  int y_ = 0;
};

}  // namespace dubrel
