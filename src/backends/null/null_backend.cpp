// The headless backend's message loop, windows and records.
#include "backends/null/null_backend.h"

#include <algorithm>

#include "base/system.h"

namespace dubrel {

// Runs a message loop over two queues held here, posted functions and windows waiting to paint.
// Each HandleMessage call takes one item, and paints wait until no posted function is left.
// Windows are held as bare pointers, so a window must be removed before it dies.
TNullBackend::TNullBackend(TNullDrawing drawing)
    : drawing_(std::move(drawing)), executable_path_(dubrel::ExecutablePath()) {}

TNullBackend::~TNullBackend() = default;

std::unique_ptr<IWindow> TNullBackend::CreateWindow(IWindowEvents& events) {
  return std::make_unique<TNullWindow>(*this, events);
}

void TNullBackend::HandleMessage() {
  if (!messages_.empty()) {
    std::function<void()> message = std::move(messages_.front());
    // Popped before it runs, so a message that posts others or handles the next one itself finds
    // the queue consistent.
    messages_.pop_front();
    message();
  } else if (!paint_queue_.empty()) {
    TNullWindow* window = paint_queue_.front();
    // Taken off first, so a QueuePaint for this window during Paint queues it again instead of
    // being dropped as a duplicate.
    paint_queue_.erase(paint_queue_.begin());
    window->Paint();
  } else {
    PostQuit();
  }
}

std::unique_ptr<TImageCanvas> TNullBackend::CreateImageCanvas(int width, int height) {
  return drawing_.create_image(width, height);
}

std::unique_ptr<TImageCanvas> TNullBackend::CreateWindowCanvas(int width, int height) {
  if (drawing_.create_window_image) return drawing_.create_window_image(width, height);
  return drawing_.create_image(width, height);
}

void TNullBackend::ShowErrorBox(const std::string& text, const std::string& caption,
                                IWindow* owner) {
  error_boxes_.push_back({text, caption, owner});
  if (error_box_handler_) error_box_handler_(error_boxes_.back());
}

void TNullBackend::AddWindow(TNullWindow& window) { windows_.push_back(&window); }

void TNullBackend::RemoveWindow(TNullWindow& window) {
  std::erase(windows_, &window);
  // Without this, HandleMessage could later paint a destroyed window.
  std::erase(paint_queue_, &window);
}

void TNullBackend::QueuePaint(TNullWindow& window) {
  // A window already waiting keeps its place: queuing A, B, A paints A, then B.
  if (std::find(paint_queue_.begin(), paint_queue_.end(), &window) == paint_queue_.end()) {
    paint_queue_.push_back(&window);
  }
}

}  // namespace dubrel
