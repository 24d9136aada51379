// The display connection, the message loop with its paint queue, and the backend's services.
#include "backends/x11/x11_backend.h"

#include <X11/Xatom.h>
#include <X11/Xcursor/Xcursor.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>
#include <X11/extensions/shape.h>
#include <cairo/cairo-xlib.h>
#include <unistd.h>

#include <algorithm>

#include "backends/atspi/atspi_bridge.h"
#include "backends/atspi/atspi_bus.h"
#include "backends/cairo/cairo_canvas.h"
#include "backends/cairo/pango_text.h"
#include "backends/x11/x11_error_box.h"
#include "backends/x11/x11_errors.h"
#include "backends/x11/x11_picture_upload.h"
#include "backends/x11/x11_properties.h"
#include "backends/x11/x11_window.h"
#include "backends/x11/x11_xwayland_scale.h"
#include "base/exception.h"
#include "base/system.h"
#include "base/text_encoding.h"

namespace dubrel {

namespace {

// Connects to the X server and feeds the core's message loop from three sources: X events, queued
// repaints and requests from assistive tools. HandleMessage does one piece of work per call: a
// repaint if no event waits, otherwise a batch of tool requests or a single event, which Dispatch
// routes through the handle map. Windows and accessible frames are held as plain pointers, so
// their owners must take them out before they die.
Display* OpenDisplay() {
  InstallXErrorHandler();
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    const char* name = XDisplayName(nullptr);
    throw Exception(std::string("Cannot open the X display \"") + (name ? name : "") +
                    "\": is DISPLAY set and the X server running?");
  }
  return display;
}

}  // namespace

// What must be asked of the server is asked in an order that lets answers not needed at once
// come while Xlib waits for others.
TX11Backend::TX11Backend(std::unique_ptr<IShell> shell)
    : display_(OpenDisplay()), monitors_(display_.get()), shell_(std::move(shell)) {
  Display* display = display_.get();
  TAtomsRequest atoms(display);
  int event_base = 0, error_base = 0;
  has_shape_ = XShapeQueryExtension(display, &event_base, &error_base);
  atoms_ = atoms.Take();
  TCompositingQuery compositing(display, atoms_.net_wm_cm);
  // Xft.dpi tells the screen's density; where the compositor enlarges X clients itself, the
  // windows take only what it leaves, never its factor once more.
  scale_ = TDeviceScale(PixelsPerInchFromResources(XResourceManagerString(display)) / 96.0 /
                        CompositorUpscale(display, monitors_.Primary()));
  visual_ = TWindowVisual(display, ScreenNumber(), compositing.ManagerRuns());
  // Text is hinted and smoothed as the desktop asks, the way cairo would draw it on this
  // server's surfaces by itself.
  SetTextRendering(TextRenderingFromResources(XResourceManagerString(display)));
  // cairo learns what the server offers (its Render formats, whether it shares memory) when
  // it first draws there, in a dozen round trips: asked now, where fontconfig loading on its
  // thread may hide them, not in the first paint, which would wait for them.
  const TCairoPtr<cairo_surface_t> probe(
      cairo_xlib_surface_create(display, Root(), DefaultVisual(display, ScreenNumber()), 1, 1));
  cairo_device_.reset(cairo_device_reference(cairo_surface_get_device(probe.get())));
  // The server's answer comes while the menu is made, and is read before the first paint.
  upload_ = TX11PictureUpload::Create(display, visual_);
}

// The bridge goes first: its frames belong to windows that may outlive it by little.
TX11Backend::~TX11Backend() { accessibility_.reset(); }

TX11PictureUpload* TX11Backend::PictureUpload() {
  if (upload_ && !upload_->Attached()) upload_.reset();
  return upload_.get();
}

// Sent at once: the server makes the window while the menu is set up, and others see it
// before it maps (a tool that watches windows' drawing from their creation, as the start-up
// timer does, would otherwise take the whole window as drawn when it maps).
std::unique_ptr<IWindow> TX11Backend::CreateWindow(IWindowEvents& events) {
  auto window = std::make_unique<TX11Window>(*this, events);
  XFlush(display_.get());
  return window;
}

bool TX11Backend::HasPendingMessages() { return XPending(display_.get()) > 0 || PaintQueued(); }

void TX11Backend::HandleMessage() {
  if (PaintQueued() && XPending(display_.get()) == 0) {
    PaintNext();
    return;
  }
  if (!WaitForEvent()) return;
  XEvent event;
  XNextEvent(display_.get(), &event);
  Dispatch(event);
}

bool TX11Backend::WaitForEvent() {
  if (!accessibility_) return true;  // XNextEvent waits
  Display* display = display_.get();
  // A steady stream of events must not keep the bus waiting either.
  if (XPending(display) > 0) accessibility_->Wait(-1);
  while (!accessibility_->HasRequests() && XPending(display) == 0) {
    accessibility_->Wait(ConnectionNumber(display));
  }
  if (!accessibility_->HasRequests()) return true;
  accessibility_->RunRequests();
  return false;
}

void TX11Backend::PublishAccessible(IAtspiFrame& frame) {
  accessible_frames_.push_back(&frame);
  if (accessibility_) accessibility_->AddFrame(frame);
}

void TX11Backend::WithdrawAccessible(IAtspiFrame& frame) {
  std::erase(accessible_frames_, &frame);
  if (accessibility_) accessibility_->RemoveFrame(frame);
}

void TX11Backend::AccessibleFocusChanged(IAtspiFrame& frame) {
  if (accessibility_) accessibility_->FocusChanged(frame);
}

void TX11Backend::AccessibleShown(IAtspiFrame& frame) {
  if (accessibility_) accessibility_->FrameShown(frame);
}

void TX11Backend::StartAccessibility() {
  if (accessibility_sought_) return;
  accessibility_sought_ = true;
  const std::optional<std::string> address =
      FindAccessibilityBus(ReadRootString(display_.get(), "AT_SPI_BUS"));
  if (!address) return;
  accessibility_ = TAtspiBridge::Connect(*address);
  if (!accessibility_) return;
  for (IAtspiFrame* frame : accessible_frames_) accessibility_->AddFrame(*frame);
}

bool TX11Backend::KeyTakenByTool(XKeyEvent& key) {
  if (!accessibility_) return false;
  char typed[8];
  KeySym keysym = NoSymbol;
  const int length = XLookupString(&key, typed, sizeof typed, &keysym, nullptr);
  TKeyStroke stroke{
      key.type == KeyPress, unsigned(keysym), int(key.keycode), key.state, unsigned(key.time), ""};
  // A key that types nothing visible goes by its name ("Tab", "Return"), as toolkits tell it:
  // the reader echoes keys by these words.
  const auto first = static_cast<unsigned char>(typed[0]);
  const bool visible =
      length > 0 && first > 0x20 && first != 0x7F && (first < 0x80 || first > 0xA0);
  if (!visible && !(key.state & ControlMask)) {
    const char* name = XKeysymToString(keysym);
    stroke.text = name ? name : "";
    return accessibility_->KeyConsumed(stroke);
  }
  // XLookupString types Latin-1.
  for (int i = 0; i < length; ++i) {
    AppendUtf8(stroke.text, static_cast<unsigned char>(typed[i]));
  }
  return accessibility_->KeyConsumed(stroke);
}

void TX11Backend::Dispatch(XEvent& event) {
  if (monitors_.HandleEvent(event)) return;
  if (TX11Window* window = FindWindow(event.xany.window)) window->HandleEvent(event);
}

// The core lays out on the 96-dpi grid and the windows scale it, as a system that scales
// programs unaware of pixel density does.
TScreenInfo TX11Backend::Screen() {
  TScreenInfo info;
  info.primary_monitor = scale_.ToDesignCovering(monitors_.Primary());
  info.depth = DefaultDepth(display_.get(), ScreenNumber());
  info.pixels_per_inch = 96;
  return info;
}

ITextMeasurer& TX11Backend::TextMeasurer() {
  if (!text_measurer_) text_measurer_ = CreatePangoTextMeasurer(scale_.Factor());
  return *text_measurer_;
}

std::unique_ptr<TImageCanvas> TX11Backend::CreateImageCanvas(int width, int height) {
  return dubrel::CreateImageCanvas(width, height);
}

void TX11Backend::ShowErrorBox(const std::string& text, const std::string& caption,
                               IWindow* owner) {
  TX11ErrorBox box(*this, text, caption, dynamic_cast<TX11Window*>(owner));
  box.Run();
}

std::string TX11Backend::ExecutablePath() { return dubrel::ExecutablePath(); }

Cursor TX11Backend::HandCursor() {
  if (!hand_cursor_) {
    Cursor cursor = XcursorLibraryLoadCursor(display_.get(), "pointer");
    if (!cursor) cursor = XCreateFontCursor(display_.get(), XC_hand2);
    hand_cursor_ = TXCursor(display_.get(), cursor);
  }
  return hand_cursor_.Get();
}

bool TX11Backend::WindowManagerSupports(Atom feature) {
  Display* display = display_.get();
  const std::vector<long> check =
      ReadLongsProperty(display, Root(), atoms_.net_supporting_wm_check, XA_WINDOW);
  if (check.empty()) return false;
  // A window manager that went away may leave the root's property behind; a live one's
  // check window names itself.
  {
    TXErrorTrap trap(display);
    const std::vector<long> self =
        ReadLongsProperty(display, Window(check[0]), atoms_.net_supporting_wm_check, XA_WINDOW);
    if (trap.Failed() || self.empty() || self[0] != check[0]) return false;
  }
  const std::vector<long> supported =
      ReadLongsProperty(display, Root(), atoms_.net_supported, XA_ATOM);
  return std::find(supported.begin(), supported.end(), long(feature)) != supported.end();
}

void TX11Backend::AddWindow(TX11Window& window) { windows_[window.Handle()] = &window; }

void TX11Backend::RemoveWindow(TX11Window& window) {
  windows_.erase(window.Handle());
  std::erase(paint_queue_, &window);
}

TX11Window* TX11Backend::FindWindow(Window handle) const {
  const auto found = windows_.find(handle);
  return found == windows_.end() ? nullptr : found->second;
}

void TX11Backend::QueuePaint(TX11Window& window) {
  if (std::find(paint_queue_.begin(), paint_queue_.end(), &window) == paint_queue_.end()) {
    paint_queue_.push_back(&window);
  }
}

void TX11Backend::PaintNext() {
  if (paint_queue_.empty()) return;
  TX11Window* window = paint_queue_.front();
  paint_queue_.erase(paint_queue_.begin());
  window->Paint();
}

}  // namespace dubrel
