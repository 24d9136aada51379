// The launcher's window as the accessibility bridge sees it: the core's items placed on the
// screen as the window is, scale included.
#pragma once

#include "backends/atspi/atspi_frame.h"
#include "platform/accessibility.h"

namespace dubrel {

class TX11Window;

class TX11AccessibleWindow : public IAtspiFrame {
 public:
  TX11AccessibleWindow(TX11Window& window, IAccessibleContent& content);

  TAccessibleRole Role() const override { return TAccessibleRole::Frame; }
  std::string Name() override;
  TRect ScreenBounds() override;
  bool Showing() override;
  std::vector<TAccessibleItem> Items() override;
  std::vector<TRect> CharacterBoxes(std::size_t index) override;
  bool TakesInput() override;
  void Click(std::size_t index) override { content_.AccessibleClick(index); }
  void Focus(std::size_t index) override { content_.AccessibleFocus(index); }

 private:
  TRect OnScreen(const TRect& client);

  TX11Window& window_;
  IAccessibleContent& content_;
};

}  // namespace dubrel
