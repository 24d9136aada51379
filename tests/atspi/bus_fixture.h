// A private message bus, frames that record what tools ask of them, and a bridge served on
// this thread while a tool's calls run on another.
#pragma once

#include <gio/gio.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "backends/atspi/atspi_bridge.h"
#include "backends/atspi/atspi_frame.h"

namespace dubrel {

// A session bus of the test's own, ended with it.
class TPrivateBus {
 public:
  TPrivateBus();
  ~TPrivateBus();
  TPrivateBus(const TPrivateBus&) = delete;
  TPrivateBus& operator=(const TPrivateBus&) = delete;
  const std::string& Address() const { return address_; }
  // A new connection to it, as a tool has.
  GDBusConnection* Connect() const;

 private:
  GSubprocess* daemon_ = nullptr;
  std::string address_;
};

class TFakeFrame : public IAtspiFrame {
 public:
  TFakeFrame(TAccessibleRole role, std::string name, TRect bounds,
             std::vector<TAccessibleItem> items)
      : role_(role), name_(std::move(name)), bounds_(bounds), items_(std::move(items)) {}

  TAccessibleRole Role() const override { return role_; }
  std::string Name() override { return name_; }
  TRect ScreenBounds() override { return bounds_; }
  bool Showing() override { return true; }
  std::vector<TAccessibleItem> Items() override { return items_; }
  std::vector<TRect> CharacterBoxes(std::size_t index) override {
    return index < boxes.size() ? boxes[index] : std::vector<TRect>{};
  }
  bool TakesInput() override { return takes_input; }
  void Click(std::size_t index) override { clicks.push_back(index); }
  void Focus(std::size_t index) override { focus_moves.push_back(index); }

  bool takes_input = true;
  std::vector<std::vector<TRect>> boxes;  // each item's characters' boxes, where given
  std::vector<std::size_t> clicks;
  std::vector<std::size_t> focus_moves;

 private:
  TAccessibleRole role_;
  std::string name_;
  TRect bounds_;
  std::vector<TAccessibleItem> items_;
};

// A window at (300, 200) holding a title, two entries (the first focused, pressed with Alt+I,
// its characters 10 pixels wide each) and one more text.
std::unique_ptr<TFakeFrame> MenuFrame();
// An error box with its text and its focused OK.
std::unique_ptr<TFakeFrame> AlertFrame();

// The bridge's name on the bus, asked by a tool: the one connection there but the tool's.
std::string BridgeName(GDBusConnection* tool);

// Runs the tool on a thread of its own, with a connection of its own, while this thread
// answers the bridge's calls and carries out what they ask, until the tool returns.
void ServeWhile(TAtspiBridge& bridge, const TPrivateBus& bus,
                const std::function<void(GDBusConnection*)>& tool);

}  // namespace dubrel
