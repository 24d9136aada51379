// Move-only owners of the GLib and GIO objects: the accessibility bridge's and the shell's.
#pragma once

#include <gio/gio.h>

#include <memory>

namespace dubrel {

struct TGioDeleter {
  void operator()(GError* error) const { g_error_free(error); }
  void operator()(char* text) const { g_free(text); }
  void operator()(GFile* file) const { g_object_unref(file); }
  void operator()(GVariant* variant) const { g_variant_unref(variant); }
  void operator()(GDBusConnection* connection) const { g_object_unref(connection); }
  void operator()(GDBusNodeInfo* info) const { g_dbus_node_info_unref(info); }
  void operator()(GMainContext* context) const { g_main_context_unref(context); }
};

template <class T>
using TGioPtr = std::unique_ptr<T, TGioDeleter>;

}  // namespace dubrel
