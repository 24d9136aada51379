// The seam between a form and the desktop's assistive tools (screen readers, magnifiers):
// the objects a window holds, as the core knows them, for a backend to publish.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "base/types.h"

namespace dubrel {

// Only what the launcher shows: a frame (the window itself), a text, a pressable entry, and
// the error box.
enum class TAccessibleRole { Frame, Label, PushButton, Alert };

enum TAccessibleState : unsigned {
  asEnabled = 1,
  asVisible = 2,  // meant to be seen: its window is shown
  asShowing = 4,  // and actually on screen
  asFocusable = 8,
  asFocused = 16,  // the keyboard's entry
};

struct TAccessibleItem {
  TAccessibleRole role = TAccessibleRole::Label;
  std::string name;         // what is read out: the text as drawn, mnemonic marks removed
  std::string description;  // what it leads to, when that is not the name
  unsigned states = 0;
  TRect bounds;            // the window's client coordinates, on the core's 96-dpi grid
  bool clickable = false;  // offers the one action, "click"
  char32_t mnemonic = 0;   // the character that presses it with Alt, 0 for none
};

// Implemented by the core for one window. A backend pulls from it when a tool asks, so that
// nothing is built while nobody listens. Its texts are UTF-8, whatever the menu was written in.
class IAccessibleContent {
 public:
  virtual ~IAccessibleContent() = default;
  // The window's children in reading order: texts first, then the entries in keyboard order.
  virtual std::vector<TAccessibleItem> AccessibleItems() = 0;
  // Does what a click on the item does, or moves the keyboard focus to it. Called from the
  // message loop, as input is, so what a click raises reaches the error display.
  virtual void AccessibleClick(std::size_t index) = 0;
  virtual void AccessibleFocus(std::size_t index) = 0;
  // Each character's box in the item's name, in the window's client coordinates; none when the
  // backend cannot tell.
  virtual std::vector<TRect> AccessibleCharacterBoxes(std::size_t index) = 0;
};

// What the core tells the window's backend about its content.
enum class TAccessibleChange {
  Focus,    // the keyboard focus moved: tools announce the entry now focused
  Content,  // names, the number of items or their places changed
};

}  // namespace dubrel
