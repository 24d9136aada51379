// Property access with Xlib's conventions for 32-bit items.
#include "backends/x11/x11_properties.h"

#include "backends/x11/x11_display.h"

namespace dubrel {

// Writes and reads window properties through Xlib. The setters replace the whole value; the
// readers check the type or format the server reports before touching the data, then return a
// copy, because the buffer is Xlib's and has to be freed. An unset property reads as an empty list
// from ReadLongsProperty and as nullopt from ReadRootString.
void SetLongsProperty(Display* display, Window window, Atom property, Atom type,
                      const std::vector<long>& values) {
  XChangeProperty(display, window, property, type, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(values.data()), int(values.size()));
}

void SetUtf8Property(Display* display, Window window, Atom property, Atom utf8_string,
                     const std::string& text) {
  XChangeProperty(display, window, property, utf8_string, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(text.data()), int(text.size()));
}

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
  // Taken into ownership before the checks, so the early return releases the buffer too.
  TXFreePtr<unsigned char> owned(data);
  if (actual_type != type || actual_format != 32 || !data) return {};
  const long* items = reinterpret_cast<const long*>(data);
  return std::vector<long>(items, items + count);
}

std::optional<std::string> ReadRootString(Display* display, const char* name) {
  const Atom property = XInternAtom(display, name, True);
  if (property == None) return std::nullopt;
  Atom actual_type = None;
  int actual_format = 0;
  unsigned long count = 0;
  unsigned long bytes_after = 0;
  unsigned char* data = nullptr;
  // The limit counts 32-bit units: 65536 of them are 262144 bytes, and longer text is cut there.
  // Any type is accepted, so the format check below is what tells text from other data.
  if (XGetWindowProperty(display, DefaultRootWindow(display), property, 0, 1L << 16, False,
                         AnyPropertyType, &actual_type, &actual_format, &count, &bytes_after,
                         &data) != Success) {
    return std::nullopt;
  }
  TXFreePtr<unsigned char> owned(data);
  if (actual_format != 8 || !data || count == 0) return std::nullopt;
  // At format 8 count is a number of bytes, so the text is copied by length.
  return std::string(reinterpret_cast<const char*>(data), count);
}

}  // namespace dubrel
