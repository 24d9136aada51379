// Property access with Xlib's conventions for 32-bit items.
#include "backends/x11/x11_properties.h"

#include <X11/Xlib-xcb.h>
#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <memory>

#include "backends/x11/x11_display.h"

namespace dubrel {

// Writes, reads and copies window properties, keeping no state between calls. Writers replace the
// whole value; readers give an empty result when the property is absent or not in the expected
// form. Xlib passes each 32-bit item as a C long, even where a long has 64 bits, whereas the copy
// goes through XCB and moves the values as they are, without widening them.
void SetLongsProperty(Display* display, Window window, Atom property, Atom type,
                      const std::vector<long>& values) {
  XChangeProperty(display, window, property, type, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(values.data()), int(values.size()));
}

void SetUtf8Property(Display* display, Window window, Atom property, Atom utf8_string,
                     const std::string& text) {
  // The length is in bytes and leaves out the terminating null.
  XChangeProperty(display, window, property, utf8_string, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(text.data()), int(text.size()));
}

// Needs a concrete type, since the type found must equal it. A missing property, another type and
// an empty list all come back as an empty vector.
std::vector<long> ReadLongsProperty(Display* display, Window window, Atom property, Atom type) {
  Atom actual_type = None;
  int actual_format = 0;
  unsigned long count = 0;
  unsigned long bytes_after = 0;
  unsigned char* data = nullptr;
  // A length limit far beyond the lists read here (atoms, windows, icon sizes).
  if (XGetWindowProperty(display, window, property, 0, 1L << 24, False, type, &actual_type,
                         &actual_format, &count, &bytes_after, &data) != Success) {
    return {};
  }
  // Owned before the checks, so that each return below frees it.
  TXFreePtr<unsigned char> owned(data);
  if (actual_type != type || actual_format != 32 || !data) return {};
  const long* items = reinterpret_cast<const long*>(data);
  return std::vector<long>(items, items + count);
}

std::optional<std::string> ReadRootString(Display* display, const char* name) {
  // True asks only for an atom that already exists: a name nobody has interned cannot be a
  // property, and none is created by looking.
  const Atom property = XInternAtom(display, name, True);
  if (property == None) return std::nullopt;
  Atom actual_type = None;
  int actual_format = 0;
  unsigned long count = 0;
  unsigned long bytes_after = 0;
  unsigned char* data = nullptr;
  // The limit counts 32-bit units: 65536 of them are 262144 bytes, and a longer string is cut
  // there. Any type will do as long as its items are bytes.
  if (XGetWindowProperty(display, DefaultRootWindow(display), property, 0, 1L << 16, False,
                         AnyPropertyType, &actual_type, &actual_format, &count, &bytes_after,
                         &data) != Success) {
    return std::nullopt;
  }
  TXFreePtr<unsigned char> owned(data);
  if (actual_format != 8 || !data || count == 0) return std::nullopt;
  // Built from the count, so null bytes inside the value are kept.
  return std::string(reinterpret_cast<const char*>(data), count);
}

namespace {

// XCB allocates replies with malloc, so free releases them, not XFree.
struct TFreeReply {
  void operator()(void* reply) const { std::free(reply); }
};
template <typename T>
using TXcbReply = std::unique_ptr<T, TFreeReply>;

template <typename T>
TXcbReply<T> Reply(T* reply, xcb_generic_error_t* error) {
  std::free(error);
  return TXcbReply<T>(reply);
}

}  // namespace

// Through XCB, so that every property is asked for before the first answer is awaited: two
// round trips however many properties there are, where Xlib waits once for each.
void CopyProperties(Display* display, Window from, Window to) {
  xcb_connection_t* connection = XGetXCBConnection(display);
  xcb_generic_error_t* error = nullptr;
  auto list = Reply(xcb_list_properties_reply(
                        connection, xcb_list_properties(connection, xcb_window_t(from)), &error),
                    error);
  if (!list) return;
  const xcb_atom_t* atoms = xcb_list_properties_atoms(list.get());
  const int count = xcb_list_properties_atoms_length(list.get());
  std::vector<xcb_get_property_cookie_t> cookies;
  for (int i = 0; i < count; ++i) {
    // The length is in 32-bit units; a quarter of the maximum, 1073741823, is 4294967292 bytes,
    // which still fits 32 bits.
    cookies.push_back(xcb_get_property(connection, 0, xcb_window_t(from), atoms[i],
                                       XCB_GET_PROPERTY_TYPE_ANY, 0, UINT32_MAX / 4));
  }
  for (int i = 0; i < count; ++i) {
    error = nullptr;
    auto property = Reply(xcb_get_property_reply(connection, cookies[i], &error), error);
    // A property deleted since it was listed answers with no type and is skipped.
    if (!property || property->type == XCB_ATOM_NONE) continue;
    // value_len counts items of the given format, as the request expects. Properties that only the
    // target has stay as they are.
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, xcb_window_t(to), atoms[i],
                        property->type, property->format, property->value_len,
                        xcb_get_property_value(property.get()));
  }
}

}  // namespace dubrel
