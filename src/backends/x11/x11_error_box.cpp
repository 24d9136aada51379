// The error box window: laid out from its text, painted with cairo and Pango, and its own
// modal loop.
#include "backends/x11/x11_error_box.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <cairo/cairo-xlib.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>

#include "backends/cairo/cairo_color.h"
#include "backends/cairo/cairo_handles.h"
#include "backends/cairo/pango_text.h"
#include "base/text_encoding.h"
#include "backends/x11/x11_backend.h"
#include "backends/x11/x11_errors.h"
#include "backends/x11/x11_properties.h"
#include "backends/x11/x11_screen.h"
#include "backends/x11/x11_window.h"
#include "backends/x11/x11_window_hints.h"

namespace dubrel {

namespace {

constexpr const char* kFont = "Sans 9";
constexpr int kPadding = 16;
constexpr int kIconSize = 32;
constexpr int kIconGap = 12;
constexpr int kMaxTextWidth = 400;
constexpr int kMinWidth = 200;
constexpr int kButtonWidth = 80;
constexpr int kButtonHeight = 26;
constexpr int kBandPadding = 10;

// Colours of the box.
constexpr TColor kTextAreaColor = clWhite;
constexpr TColor kButtonBandColor = RgbToColor(0xF0, 0xF0, 0xF0);
constexpr TColor kTextColor = clBlack;
constexpr TColor kStopColor = RgbToColor(0xD9, 0x30, 0x25);
constexpr TColor kButtonColor = RgbToColor(0xE1, 0xE1, 0xE1);
constexpr TColor kButtonPressedColor = RgbToColor(0xCC, 0xE4, 0xF7);
constexpr TColor kDefaultButtonBorder = RgbToColor(0x00, 0x78, 0xD7);

constexpr long kEventMask =
    ExposureMask | KeyPressMask | ButtonPressMask | ButtonReleaseMask | StructureNotifyMask;

TPangoPtr<PangoLayout> NewLayout(const std::string& utf8, double scale) {
  TPangoPtr<PangoLayout> layout(pango_layout_new(SharedPangoContext()));
  TPangoPtr<PangoFontDescription> font(pango_font_description_from_string(kFont));
  pango_font_description_set_size(
      font.get(), int(std::lround(pango_font_description_get_size(font.get()) * scale)));
  pango_layout_set_font_description(layout.get(), font.get());
  pango_layout_set_text(layout.get(), utf8.data(), int(utf8.size()));
  return layout;
}

TSize PixelSize(PangoLayout* layout) {
  PangoRectangle logical{};
  pango_layout_get_pixel_extents(layout, nullptr, &logical);
  return {logical.width, logical.height};
}

// Input that would reach other windows of the program while the box is up.
bool IsInputEvent(const XEvent& event) {
  switch (event.type) {
    case KeyPress:
    case KeyRelease:
    case ButtonPress:
    case ButtonRelease:
    case MotionNotify:
    case EnterNotify:
    case ClientMessage:
      return true;
    default:
      return false;
  }
}

int Clamp(int value, int low, int high) { return std::max(low, std::min(value, high)); }

}  // namespace

X11ErrorBox::X11ErrorBox(X11Backend& backend, const std::string& text, const std::string& caption,
                         X11Window* owner)
    : backend_(backend),
      display_(backend.XDisplay()),
      scale_(backend.Scale().Factor()),
      text_(NewLayout(ToUtf8(text), scale_)),
      ok_label_(NewLayout("OK", scale_)) {
  const TRect monitor = ReadScreenInfo(display_).primary_monitor;
  pango_layout_set_width(text_.get(), Px(kMaxTextWidth) * PANGO_SCALE);
  pango_layout_set_wrap(text_.get(), PANGO_WRAP_WORD_CHAR);
  // A message of thousands of lines must not make a box taller than the screen.
  const int max_text_height = std::max(Px(kIconSize), monitor.Height() - Px(160));
  pango_layout_set_height(text_.get(), max_text_height * PANGO_SCALE);
  pango_layout_set_ellipsize(text_.get(), PANGO_ELLIPSIZE_END);
  text_size_ = PixelSize(text_.get());

  const int content_height = std::max(Px(kIconSize), text_size_.height);
  size_.width = std::max(Px(kMinWidth), 2 * Px(kPadding) + Px(kIconSize) + Px(kIconGap) + text_size_.width);
  size_.height = 2 * Px(kPadding) + content_height + 2 * Px(kBandPadding) + Px(kButtonHeight);

  const bool owner_shown = owner && owner->Viewable();
  const TRect around = owner_shown ? owner->DeviceBounds() : monitor;
  TRect bounds =
      Bounds(around.left + (around.Width() - size_.width) / 2,
             around.top + (around.Height() - size_.height) / 2, size_.width, size_.height);
  bounds = Bounds(Clamp(bounds.left, monitor.left, monitor.right - size_.width),
                  Clamp(bounds.top, monitor.top, monitor.bottom - size_.height), size_.width,
                  size_.height);

  const int screen = backend_.ScreenNumber();
  XSetWindowAttributes attributes{};
  attributes.background_pixmap = None;
  attributes.border_pixel = 0;
  attributes.event_mask = kEventMask;
  attributes.colormap = DefaultColormap(display_, screen);
  window_ = TXWindow(
      display_,
      XCreateWindow(display_, backend_.Root(), bounds.left, bounds.top, unsigned(size_.width),
                    unsigned(size_.height), 0, DefaultDepth(display_, screen), InputOutput,
                    DefaultVisual(display_, screen),
                    CWBackPixmap | CWBorderPixel | CWEventMask | CWColormap, &attributes));
  const TAtoms& atoms = backend_.Atoms();
  SetProgramWindowProperties(display_, atoms, window_.Get(), "dubrel-error",
                             atoms.net_wm_window_type_dialog);
  SetTitleProperties(display_, atoms, window_.Get(), ToUtf8(caption));
  SetPlacementHints(display_, window_.Get(), bounds);
  SetLongsProperty(display_, window_.Get(), atoms.net_wm_state, XA_ATOM,
                   {long(atoms.net_wm_state_modal)});
  if (!backend_.ProgramIcon().empty()) {
    SetLongsProperty(display_, window_.Get(), atoms.net_wm_icon, XA_CARDINAL,
                     backend_.ProgramIcon());
  }
  if (owner_shown) XSetTransientForHint(display_, window_.Get(), owner->Handle());

  int revert_to = 0;
  XGetInputFocus(display_, &focus_before_, &revert_to);
  // A capture left behind by the failing click would keep the pointer from the box.
  XUngrabPointer(display_, CurrentTime);
  XMapRaised(display_, window_.Get());
  XFlush(display_);
}

X11ErrorBox::~X11ErrorBox() {
  window_.Reset();
  if (focus_before_ != None && focus_before_ != PointerRoot) {
    TXErrorTrap trap(display_);  // the window that had the focus may be gone
    XSetInputFocus(display_, focus_before_, RevertToPointerRoot, CurrentTime);
  }
  XFlush(display_);
}

void X11ErrorBox::Run() {
  while (!closed_) HandleNextEvent();
}

void X11ErrorBox::HandleNextEvent() {
  if (backend_.PaintQueued() && XPending(display_) == 0) {
    backend_.PaintNext();
    return;
  }
  XEvent event;
  XNextEvent(display_, &event);
  if (event.xany.window == window_.Get()) {
    HandleOwnEvent(event);
  } else if (!IsInputEvent(event)) {
    backend_.Dispatch(event);
  }
}

void X11ErrorBox::HandleOwnEvent(XEvent& event) {
  switch (event.type) {
    case Expose:
      if (event.xexpose.count == 0) Paint();
      break;
    case MapNotify: {
      // Without a window manager nobody else gives the box the keyboard.
      TXErrorTrap trap(display_);
      XSetInputFocus(display_, window_.Get(), RevertToPointerRoot, CurrentTime);
      break;
    }
    case KeyPress: {
      const KeySym key = XLookupKeysym(&event.xkey, 0);
      if (key == XK_Return || key == XK_KP_Enter || key == XK_space || key == XK_Escape) {
        closed_ = true;
      }
      break;
    }
    case ButtonPress:
      if (event.xbutton.button == Button1 &&
          OkButton().Contains({event.xbutton.x, event.xbutton.y})) {
        ok_pressed_ = true;
        Paint();
      }
      break;
    case ButtonRelease:
      if (event.xbutton.button == Button1 && ok_pressed_) {
        ok_pressed_ = false;
        if (OkButton().Contains({event.xbutton.x, event.xbutton.y})) {
          closed_ = true;
        } else {
          Paint();
        }
      }
      break;
    case ClientMessage:
      if (event.xclient.message_type == backend_.Atoms().wm_protocols &&
          Atom(event.xclient.data.l[0]) == backend_.Atoms().wm_delete_window) {
        closed_ = true;
      }
      break;
  }
}

int X11ErrorBox::Px(int length) const { return int(std::lround(length * scale_)); }

TRect X11ErrorBox::OkButton() const {
  return Bounds(size_.width - Px(kPadding) - Px(kButtonWidth), size_.height - Px(kBandPadding) - Px(kButtonHeight),
                Px(kButtonWidth), Px(kButtonHeight));
}

void X11ErrorBox::Paint() {
  const int screen = backend_.ScreenNumber();
  TCairoPtr<cairo_surface_t> surface(cairo_xlib_surface_create(
      display_, window_.Get(), DefaultVisual(display_, screen), size_.width, size_.height));
  TCairoPtr<cairo_t> cr(cairo_create(surface.get()));
  cairo_t* c = cr.get();

  const TRect button = OkButton();
  const int band_top = button.top - Px(kBandPadding);
  SetSourceColor(c, kTextAreaColor);
  cairo_rectangle(c, 0, 0, size_.width, band_top);
  cairo_fill(c);
  SetSourceColor(c, kButtonBandColor);
  cairo_rectangle(c, 0, band_top, size_.width, size_.height - band_top);
  cairo_fill(c);

  // The stop icon: a red disc with a white cross.
  const int content_height = band_top - 2 * Px(kPadding);
  const double centre_x = Px(kPadding) + Px(kIconSize) / 2.0;
  const double centre_y = Px(kPadding) + (content_height - Px(kIconSize)) / 2 + Px(kIconSize) / 2.0;
  SetSourceColor(c, kStopColor);
  cairo_arc(c, centre_x, centre_y, Px(kIconSize) / 2.0, 0, 2 * M_PI);
  cairo_fill(c);
  SetSourceColor(c, clWhite);
  cairo_set_line_width(c, Px(3));
  cairo_set_line_cap(c, CAIRO_LINE_CAP_ROUND);
  const double arm = Px(kIconSize) * 0.2;
  cairo_move_to(c, centre_x - arm, centre_y - arm);
  cairo_line_to(c, centre_x + arm, centre_y + arm);
  cairo_move_to(c, centre_x + arm, centre_y - arm);
  cairo_line_to(c, centre_x - arm, centre_y + arm);
  cairo_stroke(c);

  SetSourceColor(c, kTextColor);
  cairo_move_to(c, Px(kPadding) + Px(kIconSize) + Px(kIconGap),
                Px(kPadding) + (content_height - text_size_.height) / 2);
  pango_cairo_show_layout(c, text_.get());

  SetSourceColor(c, ok_pressed_ ? kButtonPressedColor : kButtonColor);
  cairo_rectangle(c, button.left, button.top, button.Width(), button.Height());
  cairo_fill(c);
  SetSourceColor(c, kDefaultButtonBorder);
  const double border = Px(1);
  cairo_set_line_width(c, border);
  cairo_rectangle(c, button.left + border / 2, button.top + border / 2, button.Width() - border,
                  button.Height() - border);
  cairo_stroke(c);
  const TSize label = PixelSize(ok_label_.get());
  SetSourceColor(c, kTextColor);
  cairo_move_to(c, button.left + (button.Width() - label.width) / 2,
                button.top + (button.Height() - label.height) / 2);
  pango_cairo_show_layout(c, ok_label_.get());

  cairo_surface_flush(surface.get());
}

}  // namespace dubrel
