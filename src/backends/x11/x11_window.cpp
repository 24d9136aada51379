// Top-level windows: creation with their hints, place and size, painting and pointer events.
#include "backends/x11/x11_window.h"

#include <X11/Xatom.h>
#include <X11/extensions/Xcomposite.h>
#include <X11/extensions/shape.h>
#include <cairo/cairo-xlib.h>
#include <cairo/cairo.h>

#include <algorithm>

#include "backends/cairo/cairo_canvas.h"
#include "backends/cairo/paint_plan.h"
#include "backends/x11/x11_accessible_window.h"
#include "backends/x11/x11_backend.h"
#include "backends/x11/x11_errors.h"
#include "backends/x11/x11_icon.h"
#include "backends/x11/x11_keys.h"
#include "backends/x11/x11_picture_upload.h"
#include "backends/x11/x11_properties.h"
#include "backends/x11/x11_shape.h"
#include "backends/x11/x11_window_hints.h"
#include "base/text_encoding.h"
#include "graphics/device_scale.h"

namespace dubrel {

namespace {

constexpr int kMaxWindowExtent = 32767;

constexpr long kEventMask = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                            LeaveWindowMask | StructureNotifyMask | KeyPressMask | KeyReleaseMask;

}  // namespace

TX11Window::TX11Window(TX11Backend& backend, IWindowEvents& events)
    : backend_(backend), events_(events), display_(backend.XDisplay()) {
  window_ = TXWindow(display_, CreateXWindow(created_at_));
  XGCValues values{};
  values.graphics_exposures = False;
  gc_ = TXGC(display_, XCreateGC(display_, window_.Get(), GCGraphicsExposures, &values));
  const TAtoms& atoms = backend_.Atoms();
  SetProgramWindowProperties(display_, atoms, window_.Get(), "dubrel",
                             atoms.net_wm_window_type_normal);
  SetPlacementHints(display_, window_.Get(), bounds_);
  backend_.AddWindow(*this);
}

Window TX11Window::CreateXWindow(const TRect& bounds) const {
  const TWindowVisual& visual = backend_.WindowVisual();
  XSetWindowAttributes attributes{};
  // No background: the server would fill every exposed part of a ragged shape with it,
  // which takes Xvfb minutes; we paint all of the window ourselves.
  attributes.background_pixmap = None;
  // A visual other than the parent's needs a border pixel and a colormap of its own.
  attributes.border_pixel = 0;
  attributes.bit_gravity = NorthWestGravity;
  attributes.event_mask = kEventMask;
  attributes.colormap = visual.XColormap();
  return XCreateWindow(
      display_, backend_.Root(), bounds.left, bounds.top, unsigned(std::max(1, bounds.Width())),
      unsigned(std::max(1, bounds.Height())), 0, visual.Depth(), InputOutput, visual.XVisual(),
      CWBackPixmap | CWBorderPixel | CWBitGravity | CWEventMask | CWColormap, &attributes);
}

// Weston's Xwayland window manager shows a window where it was created and ignores a move
// made before the window is mapped, whatever the hints say. So a window that moved before
// its first showing is made anew where it is, with the first one's properties and shapes.
void TX11Window::CreateAgainWhereItIs() {
  const Window old = window_.Get();
  const Window again = CreateXWindow(bounds_);
  CopyProperties(display_, old, again);
  if (shaped_) {
    for (int kind : {ShapeBounding, ShapeInput}) {
      XShapeCombineShape(display_, again, kind, 0, 0, old, kind, ShapeSet);
    }
  }
  if (cursor_ == TCursor::Hand) XDefineCursor(display_, again, backend_.HandCursor());
  backend_.RemoveWindow(*this);
  window_ = TXWindow(display_, again);
  backend_.AddWindow(*this);
  configure_serial_ = NextRequest(display_);
  created_at_ = bounds_;
}

TX11Window::~TX11Window() {
  SetAccessibleContent(nullptr);
  backend_.RemoveWindow(*this);
  if (destroyed_) window_.Forget();
}

void TX11Window::SetAccessibleContent(IAccessibleContent* content) {
  if (accessible_) backend_.WithdrawAccessible(*accessible_);
  accessible_.reset();
  if (!content) return;
  accessible_ = std::make_unique<TX11AccessibleWindow>(*this, *content);
  backend_.PublishAccessible(*accessible_);
}

void TX11Window::AccessibleChanged(TAccessibleChange) {
  if (accessible_) backend_.AccessibleFocusChanged(*accessible_);
}

void TX11Window::SetTitle(const std::string& title) {
  if (title == title_) return;
  title_ = title;
  const std::string utf8 = ToUtf8(title);
  SetNetWmName(display_, backend_.Atoms(), window_.Get(), utf8);
  // Compound text waits for the first paint, unless the window shows already.
  wm_name_pending_ = !painted_ && !TitleIsLatin1(utf8);
  if (wm_name_pending_) {
    XDeleteProperty(display_, window_.Get(), XA_WM_NAME);
  } else {
    SetWmName(display_, backend_.Atoms(), window_.Get(), utf8);
  }
}

TRect TX11Window::Bounds() const {
  const TDeviceScale& scale = backend_.Scale();
  return dubrel::Bounds(scale.ToDesign(bounds_.left), scale.ToDesign(bounds_.top),
                        design_size_.width, design_size_.height);
}

void TX11Window::SetBounds(const TRect& bounds) {
  const TDeviceScale& scale = backend_.Scale();
  // X sizes are 16 bits and cairo surfaces end at 32767 pixels a side: beyond that a window
  // would wrap or never be painted. The size is scaled as a whole, so that the window is
  // round(W·s) by round(H·s).
  const auto device_extent = [&](int extent) {
    return std::min(scale.ToDevice(std::max(0, extent)), kMaxWindowExtent);
  };
  const auto design_extent = [&](int extent, int device) {
    return device < kMaxWindowExtent ? std::max(0, extent) : scale.ToDesign(device - 1) + 1;
  };
  const TRect normal =
      dubrel::Bounds(scale.ToDevice(bounds.left), scale.ToDevice(bounds.top),
                     device_extent(bounds.Width()), device_extent(bounds.Height()));
  const TSize size = {design_extent(bounds.Width(), normal.Width()),
                      design_extent(bounds.Height(), normal.Height())};
  if (normal == bounds_ && size == design_size_) return;
  design_size_ = size;
  bounds_ = normal;
  // Hints first: a window manager checks a configure request against the hints it has.
  SetPlacementHints(display_, window_.Get(), bounds_);
  MoveResize(bounds_);
  UpdateMapping();
}

void TX11Window::MoveResize(const TRect& bounds) {
  configure_serial_ = NextRequest(display_);
  XMoveResizeWindow(display_, window_.Get(), bounds.left, bounds.top,
                    unsigned(std::max(1, bounds.Width())), unsigned(std::max(1, bounds.Height())));
}

void TX11Window::SetBorderless(bool borderless) {
  if (borderless == borderless_) return;
  borderless_ = borderless;
  SetBorderlessHint(display_, backend_.Atoms(), window_.Get(), borderless);
}

void TX11Window::Show() {
  if (visible_) return;
  visible_ = true;
  UpdateMapping();
}

void TX11Window::Hide() {
  if (!visible_) return;
  visible_ = false;
  UpdateMapping();
}

void TX11Window::UpdateMapping() {
  const bool map = visible_ && !bounds_.IsEmpty();
  if (map == mapped_) return;
  mapped_ = map;
  if (map) {
    if (!ever_mapped_ && (bounds_.left != created_at_.left || bounds_.top != created_at_.top)) {
      CreateAgainWhereItIs();
    }
    ever_mapped_ = true;
    XMapWindow(display_, window_.Get());
  } else {
    XWithdrawWindow(display_, window_.Get(), backend_.ScreenNumber());
  }
}

void TX11Window::SetShape(const TOutline* outline) {
  if (!backend_.HasShapeExtension()) return;
  std::unique_ptr<TOutline> scaled;
  if (outline && !backend_.Scale().Identity()) {
    scaled = ScaledOutline(*outline, backend_.Scale(), kMaxWindowExtent);
    outline = scaled.get();
  }
  ApplyShape(display_, window_.Get(), outline);
  shaped_ = outline != nullptr;
  if (!backend_.WindowVisual().HasAlpha()) return;
  if (scaled) {
    device_outline_ = std::move(scaled);
  } else {
    device_outline_ = outline ? std::make_unique<TOutline>(*outline) : nullptr;
  }
  if (viewable_) ClearCutOuts();
}

// A compositor that ignores the X shape shows the window's whole rectangle, and in its
// cut-outs whatever the server put there when it made the window's off-screen copy (what
// lay beneath, opaque, or nothing). Drawing on the window cannot reach them, since the shape
// clips it, so they are cleared to transparent in that copy itself.
void TX11Window::ClearCutOuts() {
  if (!device_outline_ || bounds_.IsEmpty()) return;
  const TSize size = {bounds_.Width(), bounds_.Height()};
  const TXPixmap cut_outs = CutOutBitmap(display_, window_.Get(), *device_outline_, size);
  // A window the compositor does not redirect after all has no copy to name.
  TXErrorTrap trap(display_);
  const TXPixmap contents(display_, XCompositeNameWindowPixmap(display_, window_.Get()));
  XGCValues values{};
  values.foreground = 0;
  values.clip_mask = cut_outs.Get();
  const TXGC gc(display_, XCreateGC(display_, contents.Get(), GCForeground | GCClipMask, &values));
  XFillRectangle(display_, contents.Get(), gc.Get(), 0, 0, unsigned(size.width),
                 unsigned(size.height));
}

void TX11Window::Invalidate(const TRect& area) {
  // An unmapped window is painted whole when the server exposes it.
  if (viewable_) AddDamage(backend_.Scale().ToDevice(area));
}

void TX11Window::AddDamage(const TRect& area) {
  const TRect visible = area.Intersection({0, 0, bounds_.Width(), bounds_.Height()});
  if (visible.IsEmpty()) return;
  damage_ = damage_.Union(visible);
  backend_.QueuePaint(*this);
}

// Traced first, so that the parts of a picture that nothing covers go straight from its
// pixels to the window, and only the rest is composed in the back buffer and painted again
// there: a large picture then crosses to the server once, and no window-sized buffer is
// made for it. Each pixel reaches the window once.
void TX11Window::Paint() {
  const TRect area = damage_;
  damage_ = {};
  if (!viewable_ || area.IsEmpty()) return;
  const TDeviceScale& scale = backend_.Scale();
  TPaintTrace trace(scale, area);
  events_.Paint(trace, scale.ToDesignCovering(area));
  TPaintSplit split = SplitPaint(trace);
  std::vector<TRect> composed = std::move(split.composed);
  for (const TPaintSplit::TDirect& direct : split.direct) {
    const std::vector<TRect> rest = PaintDirect(direct);
    composed.insert(composed.end(), rest.begin(), rest.end());
  }
  const std::vector<TRectGroup> groups = TouchingGroups(composed);
  TSize largest;
  for (const TRectGroup& group : groups) {
    largest = {std::max(largest.width, group.box.Width()),
               std::max(largest.height, group.box.Height())};
  }
  if (!groups.empty()) EnsureBackBuffer(largest);
  for (const TRectGroup& group : groups) Compose(group);
  filled_ = {};
  // The server shows the paint now, not after the work below.
  XFlush(display_);
  painted_ = true;
  if (wm_name_pending_) {
    wm_name_pending_ = false;
    SetWmName(display_, backend_.Atoms(), window_.Get(), ToUtf8(title_));
  }
  // Asking takes round trips: they wait until the user has something to look at.
  if (focus_wanted_) {
    focus_wanted_ = false;
    RequestFocus();
    backend_.StartAccessibility();
  }
}

// At scale 1 the picture's own pixels go to the window. At a whole factor it is sent at its
// own size and the server magnifies it onto the window, where it can replace what is there in
// one pass; a picture that would need a blend there is composed instead. At other factors it
// is scaled here, as composing it would be, and put as at scale 1.
std::vector<TRect> TX11Window::PaintDirect(const TPaintSplit::TDirect& direct) {
  const TPaintTrace::TOp& op = *direct.op;
  const TDeviceScale& scale = backend_.Scale();
  if (scale.Integral() && !scale.Identity()) {
    if (!CanPaintPictureOverFill(scale, *op.picture, direct.beneath)) return direct.parts;
    const TCairoPtr<cairo_surface_t> surface(
        cairo_xlib_surface_create(display_, window_.Get(), backend_.WindowVisual().XVisual(),
                                  bounds_.Width(), bounds_.Height()));
    // The first picture's pixels are kept for the parts composed after.
    return PaintPictureOverFill(
        surface.get(), scale, *op.picture, op.origin, direct.beneath, direct.parts,
        [this] { XSync(display_, False); }, filled_.surface ? nullptr : &filled_);
  }
  TX11PictureUpload* upload = backend_.PictureUpload();
  if (!upload) return direct.parts;
  if (scale.Identity()) {
    return upload->Put(window_.Get(), gc_.Get(), *op.picture, op.origin, direct.beneath,
                       direct.parts);
  }
  const TPoint placed = {scale.ToDevice(op.origin.x), scale.ToDevice(op.origin.y)};
  TRect box;
  for (const TRect& part : direct.parts) box = box.Union(part);
  const TImageData scaled = ScaledImagePart(
      *op.picture, scale,
      {box.left - placed.x, box.top - placed.y, box.right - placed.x, box.bottom - placed.y});
  return upload->Put(window_.Get(), gc_.Get(), scaled, {box.left, box.top}, direct.beneath,
                     direct.parts);
}

void TX11Window::Compose(const TRectGroup& group) {
  const TRect& box = group.box;
  // The buffer stands for the box's part of the window, so tiles still line up with the
  // window's origin.
  cairo_surface_set_device_offset(back_surface_.get(), -box.left, -box.top);
  {
    TCairoPtr<cairo_t> cr(cairo_create(back_surface_.get()));
    for (const TRect& rect : group.rects) {
      cairo_rectangle(cr.get(), rect.left, rect.top, rect.Width(), rect.Height());
    }
    cairo_clip(cr.get());
    // A band's shared memory is free for the next once the server has read it.
    const TDeviceScale& scale = backend_.Scale();
    const std::unique_ptr<TCanvas> canvas = CreateCairoCanvas(
        cr.get(), scale, [this] { XSync(display_, False); }, &filled_);
    events_.Paint(*canvas, scale.ToDesignCovering(box));
  }
  cairo_surface_flush(back_surface_.get());
  for (const TRect& rect : group.rects) {
    XCopyArea(display_, back_pixmap_.Get(), window_.Get(), gc_.Get(), rect.left - box.left,
              rect.top - box.top, unsigned(rect.Width()), unsigned(rect.Height()), rect.left,
              rect.top);
  }
}

// Kept from paint to paint, and grown when a paint needs more.
void TX11Window::EnsureBackBuffer(TSize size) {
  if (back_surface_ && size.width <= back_size_.width && size.height <= back_size_.height) return;
  if (back_surface_) {
    size = {std::max(size.width, back_size_.width), std::max(size.height, back_size_.height)};
  }
  back_surface_.reset();
  const TWindowVisual& visual = backend_.WindowVisual();
  back_pixmap_ = TXPixmap(display_, XCreatePixmap(display_, window_.Get(), unsigned(size.width),
                                                  unsigned(size.height), unsigned(visual.Depth())));
  back_surface_.reset(cairo_xlib_surface_create(display_, back_pixmap_.Get(), visual.XVisual(),
                                                size.width, size.height));
  back_size_ = size;
}

void TX11Window::SetCursor(TCursor cursor) {
  if (cursor == cursor_) return;
  cursor_ = cursor;
  if (cursor == TCursor::Hand) {
    XDefineCursor(display_, window_.Get(), backend_.HandCursor());
  } else {
    XUndefineCursor(display_, window_.Get());
  }
}

void TX11Window::SetCapture(bool captured) {
  if (captured) {
    XGrabPointer(display_, window_.Get(), True,
                 ButtonPressMask | ButtonReleaseMask | PointerMotionMask | LeaveWindowMask,
                 GrabModeAsync, GrabModeAsync, None, None, CurrentTime);
  } else {
    XUngrabPointer(display_, CurrentTime);
  }
  XFlush(display_);
}

void TX11Window::SetIcon(const std::vector<const TImageData*>& images) {
  std::vector<long> items = NetWmIconItems(images);
  const Atom property = backend_.Atoms().net_wm_icon;
  if (items.empty()) {
    XDeleteProperty(display_, window_.Get(), property);
  } else {
    SetLongsProperty(display_, window_.Get(), property, XA_CARDINAL, items);
  }
  backend_.SetProgramIcon(std::move(items));
}

TShiftState TX11Window::ShiftState(unsigned state) const {
  TShiftState shift = 0;
  if (state & ShiftMask) shift |= ssShift;
  if (state & ControlMask) shift |= ssCtrl;
  if (state & Mod1Mask) shift |= ssAlt;
  if (state & Button1Mask) shift |= ssLeft;
  if (state & Button2Mask) shift |= ssMiddle;
  if (state & Button3Mask) shift |= ssRight;
  return shift;
}

void TX11Window::HandleButton(const XButtonEvent& event, bool press) {
  if (event.button < Button1 || event.button > Button3) return;  // wheel and extra buttons
  static constexpr TMouseButton kButtons[] = {TMouseButton::Left, TMouseButton::Middle,
                                              TMouseButton::Right};
  static constexpr TShiftState kFlags[] = {ssLeft, ssMiddle, ssRight};
  const TMouseButton button = kButtons[event.button - Button1];
  const TShiftState own = kFlags[event.button - Button1];
  // X gives the state before the event; the core wants the buttons held after it.
  TShiftState shift = ShiftState(event.state);
  const TPoint at = backend_.Scale().ToDesign(TPoint{event.x, event.y});
  if (press) {
    press_root_x_ = event.x_root;
    press_root_y_ = event.y_root;
    shift |= own;
    if (double_click_.Press(event.button, std::uint32_t(event.time), event.x_root, event.y_root)) {
      shift |= ssDouble;
    }
    events_.MouseDown(button, shift, at);
  } else {
    events_.MouseUp(button, shift & ~own, at);
  }
}

void TX11Window::NoteConfigure(const XConfigureEvent& event) {
  if (event.serial < configure_serial_) return;
  // Synthetic events from a window manager carry root coordinates; real ones are relative
  // to the parent, which is the root only while no window manager framed us.
  if (event.send_event || !reparented_) {
    bounds_ = dubrel::Bounds(event.x, event.y, bounds_.Width(), bounds_.Height());
  } else {
    ReadPosition();
  }
  // A window shown as no width or no height is 1 by 1 on the server.
  if (!bounds_.IsEmpty()) {
    // A new size gives the compositor a new copy of the window.
    const bool resized = event.width != bounds_.Width() || event.height != bounds_.Height();
    bounds_ = dubrel::Bounds(bounds_.left, bounds_.top, event.width, event.height);
    if (resized && viewable_) ClearCutOuts();
  }
}

void TX11Window::ReadPosition() {
  int x = 0, y = 0;
  Window child = None;
  configure_serial_ = NextRequest(display_);
  if (XTranslateCoordinates(display_, window_.Get(), backend_.Root(), 0, 0, &x, &y, &child)) {
    bounds_ = dubrel::Bounds(x, y, bounds_.Width(), bounds_.Height());
  }
}

// A window manager decides who gets the keyboard, and is asked; without one nobody else
// would give it to us.
void TX11Window::RequestFocus() {
  const TAtoms& atoms = backend_.Atoms();
  if (backend_.WindowManagerSupports(atoms.net_active_window)) {
    XEvent request{};
    request.xclient.type = ClientMessage;
    request.xclient.window = window_.Get();
    request.xclient.message_type = atoms.net_active_window;
    request.xclient.format = 32;
    request.xclient.data.l[0] = 1;  // from an application
    request.xclient.data.l[1] = CurrentTime;
    XSendEvent(display_, backend_.Root(), False, SubstructureRedirectMask | SubstructureNotifyMask,
               &request);
  } else {
    TXErrorTrap trap(display_);  // the window may be unmapped again already
    XSetInputFocus(display_, window_.Get(), RevertToPointerRoot, CurrentTime);
  }
  XFlush(display_);
}

void TX11Window::HandleEvent(XEvent& event) {
  switch (event.type) {
    case Expose:
      AddDamage(dubrel::Bounds(event.xexpose.x, event.xexpose.y, event.xexpose.width,
                               event.xexpose.height));
      break;
    case ButtonPress: HandleButton(event.xbutton, true); break;
    case ButtonRelease: HandleButton(event.xbutton, false); break;
    case MotionNotify: {
      // Only the latest position matters; a long queue of moves would make fly-by lag.
      XEvent next;
      while (XEventsQueued(display_, QueuedAfterReading) > 0) {
        XPeekEvent(display_, &next);
        if (next.type != MotionNotify || next.xmotion.window != event.xmotion.window) break;
        XNextEvent(display_, &event);
      }
      events_.MouseMove(ShiftState(event.xmotion.state),
                        backend_.Scale().ToDesign(TPoint{event.xmotion.x, event.xmotion.y}));
      break;
    }
    case LeaveNotify:
      // A grab taking the pointer away is no leaving; the pointer is still over us.
      if (event.xcrossing.mode != NotifyGrab && event.xcrossing.detail != NotifyInferior) {
        events_.MouseLeave();
      }
      break;
    case KeyPress:
    case KeyRelease:
      // The screen reader hears releases too: it tracks its own modifier key by them.
      if (backend_.KeyTakenByTool(event.xkey) || event.type == KeyRelease) break;
      events_.KeyDown(KeyEventOf(XLookupKeysym(&event.xkey, 0), event.xkey.state));
      break;
    case ConfigureNotify: NoteConfigure(event.xconfigure); break;
    case ReparentNotify: reparented_ = event.xreparent.parent != backend_.Root(); break;
    case MapNotify:
      viewable_ = true;
      focus_wanted_ = true;
      // The compositor's copy is new. Cleared now, while the server has little else queued:
      // waiting for it in the middle of a paint would stall the drawing.
      ClearCutOuts();
      // Published before it showed (an error box came first): tools learn it is up now.
      if (accessible_) backend_.AccessibleShown(*accessible_);
      break;
    case UnmapNotify: viewable_ = false; break;
    case DestroyNotify:
      // Destroyed from outside (xdotool windowclose, a client killing it): nothing is left to
      // show, so the program ends as a close would.
      if (event.xdestroywindow.window != window_.Get()) break;
      destroyed_ = true;
      viewable_ = mapped_ = false;
      events_.CloseRequested();
      break;
    case ClientMessage:
      if (event.xclient.message_type == backend_.Atoms().wm_protocols &&
          Atom(event.xclient.data.l[0]) == backend_.Atoms().wm_delete_window) {
        events_.CloseRequested();
      }
      break;
  }
}

}  // namespace dubrel
