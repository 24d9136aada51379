// An entry's one action, as screen readers read it out with its key.
#include <gtest/gtest.h>

#include "backends/gio/gio_handles.h"
#include "bus_fixture.h"

namespace dubrel {
namespace {

// Serves one menu frame on a private bus while a tool's thread asks two of its entries for their
// key binding and their list of actions. The answers go into vectors that outlive the serving loop
// and are compared on the test's own thread once the tool has returned.
TEST(Actions, TheClickOfAnEntryWithAMnemonicIsBoundToAltAndItsLetter) {
  TPrivateBus bus;
  std::unique_ptr<TAtspiBridge> bridge = TAtspiBridge::Connect(bus.Address());
  ASSERT_TRUE(bridge);
  std::unique_ptr<TFakeFrame> menu = MenuFrame();
  bridge->AddFrame(*menu);
  std::vector<std::string> bindings, listed;
  ServeWhile(*bridge, bus, [&](GDBusConnection* tool) {
    const std::string name = BridgeName(tool);
    for (const char* entry : {"f1i1", "f1i2"}) {
      const std::string path = std::string("/org/a11y/atspi/accessible/") + entry;
      TGioPtr<GVariant> binding(g_dbus_connection_call_sync(
          tool, name.c_str(), path.c_str(), "org.a11y.atspi.Action", "GetKeyBinding",
          g_variant_new("(i)", 0), G_VARIANT_TYPE("(s)"), G_DBUS_CALL_FLAGS_NONE, 5000, nullptr,
          nullptr));
      TGioPtr<GVariant> actions(g_dbus_connection_call_sync(
          tool, name.c_str(), path.c_str(), "org.a11y.atspi.Action", "GetActions", nullptr,
          G_VARIANT_TYPE("(a(sss))"), G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr));
      const gchar* text = nullptr;
      // The text is borrowed from the reply, so it is copied into the vector while binding still
      // holds it.
      g_variant_get(binding.get(), "(&s)", &text);
      bindings.push_back(text);
      const gchar *action = nullptr, *description = nullptr, *key = nullptr;
      TGioPtr<GVariant> first(g_variant_get_child_value(actions.get(), 0));
      g_variant_get_child(first.get(), 0, "(&s&s&s)", &action, &description, &key);
      listed.push_back(std::string(action) + " " + key);
    }
  });
  EXPECT_EQ(bindings, (std::vector<std::string>{"<Alt>i", ""}));
  EXPECT_EQ(listed, (std::vector<std::string>{"click <Alt>i", "click "}));
}

}  // namespace
}  // namespace dubrel
