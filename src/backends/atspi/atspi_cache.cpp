// The Cache object: every object's particulars in one answer, for a tool that starts after
// us, and word of the objects that come and go.
#include <exception>
#include <string_view>

#include "backends/atspi/atspi_bridge.h"
#include "backends/atspi/atspi_interfaces.h"

namespace dubrel {

// Reference, application, parent, index, child count, interfaces, name, role, description,
// states: what GetItems, and AddAccessible for one, tell of each object.
GVariant* TAtspiBridge::CacheItem(TNode node) {
  GVariantBuilder interfaces;
  g_variant_builder_init(&interfaces, G_VARIANT_TYPE("as"));
  for (const char* name : InterfacesOf(node)) g_variant_builder_add(&interfaces, "s", name);
  return g_variant_new("(@(so)@(so)@(so)iiassus@au)", Reference(node), Reference({}),
                       ParentOf(node), IndexInParent(node), ChildCount(node), &interfaces,
                       NameOf(node).c_str(), RoleNumberOf(node), DescriptionOf(node).c_str(),
                       StateWords(node));
}

GVariant* TAtspiBridge::CacheItems() {
  GVariantBuilder items;
  g_variant_builder_init(&items, G_VARIANT_TYPE("a((so)(so)(so)iiassusau)"));
  g_variant_builder_add_value(&items, CacheItem({}));
  for (const auto& [id, frame] : frames_) {
    g_variant_builder_add_value(&items, CacheItem({id, -1}));
    const int count = int(frame->Items().size());
    for (int i = 0; i < count; ++i) g_variant_builder_add_value(&items, CacheItem({id, i}));
  }
  return g_variant_new("(@a((so)(so)(so)iiassusau))", g_variant_builder_end(&items));
}

void TAtspiBridge::EmitCacheAdd(int frame) {
  auto emit = [this](TNode node) {
    g_dbus_connection_emit_signal(
        connection_.get(), nullptr, kCachePath, kCacheInterface, "AddAccessible",
        g_variant_new("(@((so)(so)(so)iiassusau))", CacheItem(node)), nullptr);
  };
  emit({frame, -1});
  const int count = ChildCount({frame, -1});
  for (int i = 0; i < count; ++i) emit({frame, i});
}

// The frame is no longer ours to ask: its items go by the number it had.
void TAtspiBridge::EmitCacheRemove(int frame, int items) {
  auto emit = [this](TNode node) {
    g_dbus_connection_emit_signal(connection_.get(), nullptr, kCachePath, kCacheInterface,
                                  "RemoveAccessible", g_variant_new("(@(so))", Reference(node)),
                                  nullptr);
  };
  for (int i = 0; i < items; ++i) emit({frame, i});
  emit({frame, -1});
}

// Nothing may be thrown through GLib's frames: a fault becomes the caller's error.
void TAtspiBridge::CacheMethodCall(GDBusConnection*, const gchar* sender, const gchar*,
                                   const gchar*, const gchar* method, GVariant*,
                                   GDBusMethodInvocation* invocation, gpointer self) {
  if (AnswerForGone(static_cast<TAtspiBridge*>(self), sender, invocation)) return;
  if (std::string_view(method) != "GetItems") {
    g_dbus_method_invocation_return_error(invocation, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_METHOD,
                                          "No method %s", method);
    return;
  }
  try {
    auto* bridge = static_cast<TAtspiBridge*>(self);
    g_dbus_method_invocation_return_value(invocation, bridge->CacheItems());
  } catch (const std::exception& fault) {
    g_dbus_method_invocation_return_error(invocation, G_DBUS_ERROR, G_DBUS_ERROR_FAILED, "%s",
                                          fault.what());
  }
}

}  // namespace dubrel
