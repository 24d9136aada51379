// ICCCM and EWMH properties of our windows.
#include "backends/x11/x11_window_hints.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <limits.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

#include "backends/x11/x11_display.h"
#include "backends/x11/x11_properties.h"

namespace dubrel {

// Writes the properties by which a window manager identifies, titles, places and decorates a
// window. Each function takes the display and window and keeps no state, so a later call simply
// replaces what an earlier one set. The title goes out twice: as UTF-8 in _NET_WM_NAME, and in
// WM_NAME in the simplest encoding that holds it, chosen by trying a Latin-1 conversion first.
void SetProgramWindowProperties(Display* display, const TAtoms& atoms, Window window,
                                const char* instance_name, Atom window_type) {
  XClassHint class_hint;
  class_hint.res_name = const_cast<char*>(instance_name);
  class_hint.res_class = const_cast<char*>("Dubrel");
  XSetClassHint(display, window, &class_hint);

  // The flags name the fields that count; the rest stay zero and are ignored.
  XWMHints wm_hints{};
  wm_hints.flags = InputHint | StateHint;
  wm_hints.input = True;
  wm_hints.initial_state = NormalState;
  XSetWMHints(display, window, &wm_hints);

  // As XSetWMProtocols sets it, with the atom we have: Xlib would ask the server for its own.
  SetLongsProperty(display, window, atoms.wm_protocols, XA_ATOM, {long(atoms.wm_delete_window)});

  // _NET_WM_PID means something only together with the host it belongs to.
  char host[HOST_NAME_MAX + 1] = {};
  // The last byte is kept out of the call's reach, so a truncated name still ends in a NUL.
  if (gethostname(host, sizeof host - 1) == 0) {
    char* list[] = {host};
    XTextProperty property{};
    if (XStringListToTextProperty(list, 1, &property)) {
      XSetWMClientMachine(display, window, &property);
      XFree(property.value);
    }
  }
  SetLongsProperty(display, window, atoms.net_wm_pid, XA_CARDINAL, {long(getpid())});
  SetLongsProperty(display, window, atoms.net_wm_window_type, XA_ATOM, {long(window_type)});
}

void SetNetWmName(Display* display, const TAtoms& atoms, Window window,
                  const std::string& utf8_title) {
  SetUtf8Property(display, window, atoms.net_wm_name, atoms.utf8_string, utf8_title);
}

namespace {

// The title as a STRING property holds it: the printable Latin-1 characters, tab and newline.
// Anything else goes as compound text, as Xlib's own conversion decides.
std::optional<std::string> Latin1(const std::string& utf8) {
  std::string latin1;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const auto byte = static_cast<unsigned char>(utf8[i]);
    if ((byte >= 0x20 && byte < 0x7F) || byte == '\t' || byte == '\n') {
      latin1 += char(byte);
    } else if ((byte == 0xC2 || byte == 0xC3) && i + 1 < utf8.size() &&
               (static_cast<unsigned char>(utf8[i + 1]) & 0xC0) == 0x80) {
      // Lead bytes C2 and C3 cover U+0080 to U+00FF, and ++i consumes the second byte. For C3 A9:
      // 3 << 6 is C0, or 29 gives E9, "é". Results below A0 are control characters, which STRING
      // does not allow.
      const int code = (byte & 0x03) << 6 | (static_cast<unsigned char>(utf8[++i]) & 0x3F);
      if (code < 0xA0) return std::nullopt;
      latin1 += char(code);
    } else {
      return std::nullopt;
    }
  }
  // An empty title arrives here too and yields an empty string, not nullopt.
  return latin1;
}

}  // namespace

bool TitleIsLatin1(const std::string& utf8_title) { return Latin1(utf8_title).has_value(); }

void SetWmName(Display* display, const TAtoms& atoms, Window window,
               const std::string& utf8_title) {
  // Latin-1 where the title allows, else compound text.
  if (const std::optional<std::string> latin1 = Latin1(utf8_title)) {
    // The length is passed explicitly, so no terminating NUL becomes part of the property.
    XChangeProperty(display, window, XA_WM_NAME, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(latin1->data()), int(latin1->size()));
    return;
  }
  char* list[] = {const_cast<char*>(utf8_title.c_str())};
  XTextProperty property{};
  // A positive result counts characters that could not be converted and were replaced; the
  // property is still usable and its value must be freed. Only negative results, such as an
  // unsupported locale, fall through to plain UTF-8.
  if (Xutf8TextListToTextProperty(display, list, 1, XStdICCTextStyle, &property) >= Success) {
    XSetWMName(display, window, &property);
    XFree(property.value);
  } else {
    SetUtf8Property(display, window, XA_WM_NAME, atoms.utf8_string, utf8_title);
  }
}

void SetTitleProperties(Display* display, const TAtoms& atoms, Window window,
                        const std::string& utf8_title) {
  SetNetWmName(display, atoms, window, utf8_title);
  SetWmName(display, atoms, window, utf8_title);
}

void SetPlacementHints(Display* display, Window window, const TRect& bounds) {
  XSizeHints hints{};
  hints.flags = USPosition | PPosition | USSize | PSize | PMinSize | PMaxSize;
  hints.x = bounds.left;
  hints.y = bounds.top;
  // Equal minimum and maximum fix the size. Bounds of 0 by 40 become 1 by 40, as X has no empty
  // windows.
  hints.width = hints.min_width = hints.max_width = std::max(1, bounds.Width());
  hints.height = hints.min_height = hints.max_height = std::max(1, bounds.Height());
  XSetWMNormalHints(display, window, &hints);
}

void SetBorderlessHint(Display* display, const TAtoms& atoms, Window window, bool borderless) {
  if (!borderless) {
    // Without the property the window manager falls back to its usual decorations.
    XDeleteProperty(display, window, atoms.motif_wm_hints);
    return;
  }
  // Marks the third value as meaningful; its 0 then asks for no decorations.
  constexpr long kDecorationsFlag = 1L << 1;
  // flags, functions, decorations, input mode, status
  SetLongsProperty(display, window, atoms.motif_wm_hints, atoms.motif_wm_hints,
                   {kDecorationsFlag, 0, 0, 0, 0});
}

}  // namespace dubrel
