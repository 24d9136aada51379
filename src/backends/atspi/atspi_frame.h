// A top-level window as the accessibility bridge publishes it: the launcher's window or the
// error box, each told by the window system's backend in screen pixels.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "base/types.h"
#include "platform/accessibility.h"

namespace dubrel {

class IAtspiFrame {
 public:
  virtual ~IAtspiFrame() = default;
  virtual TAccessibleRole Role() const = 0;  // Frame or Alert
  virtual std::string Name() = 0;            // UTF-8
  virtual std::string Description() { return ""; }
  virtual TRect ScreenBounds() = 0;
  virtual bool Showing() = 0;
  // The children, their bounds in screen pixels.
  virtual std::vector<TAccessibleItem> Items() = 0;
  // Each character's box in the item's name, in screen pixels; none when not known, and then
  // each character is taken to fill the item.
  virtual std::vector<TRect> CharacterBoxes(std::size_t /*index*/) { return {}; }
  // False while input to the window is ignored (a modal box is up): a tool's click then does
  // nothing, as the mouse's would.
  virtual bool TakesInput() = 0;
  // Called from the message loop, outside any bus callback: these may throw what a click does.
  virtual void Click(std::size_t index) = 0;
  virtual void Focus(std::size_t index) = 0;
};

}  // namespace dubrel
