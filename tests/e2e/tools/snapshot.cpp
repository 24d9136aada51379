// dubrel_snapshot DISPLAY OUT.png [X Y W H]: saves the screen, or part of it, as a PNG.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "png_writer.h"

// Reads a rectangle of the root window, the whole screen by default, and passes it to WritePng.
// Wrong usage exits with 2, a failed connection, capture or write with 1.
int main(int argc, char** argv) {
  if (argc != 3 && argc != 7) {
    std::fprintf(stderr, "usage: %s DISPLAY OUT.png [X Y WIDTH HEIGHT]\n", argv[0]);
    return 2;
  }
  Display* display = XOpenDisplay(argv[1]);
  if (!display) {
    std::fprintf(stderr, "cannot open display %s\n", argv[1]);
    return 1;
  }
  int x = 0, y = 0;
  int width = DisplayWidth(display, DefaultScreen(display));
  int height = DisplayHeight(display, DefaultScreen(display));
  if (argc == 7) {
    x = std::atoi(argv[3]);
    y = std::atoi(argv[4]);
    width = std::atoi(argv[5]);
    height = std::atoi(argv[6]);
  }
  // A rectangle reaching beyond the root window is an X error, on which Xlib's default handler
  // ends the program.
  XImage* image = XGetImage(display, DefaultRootWindow(display), x, y, unsigned(width),
                            unsigned(height), AllPlanes, ZPixmap);
  if (!image) return 1;
  std::vector<std::uint32_t> pixels;
  for (int row = 0; row < height; ++row) {
    for (int column = 0; column < width; ++column) {
      // Pixels are added row by row from the top, the order WritePng indexes them in, with bits
      // above the 24 colour bits cleared.
      pixels.push_back(std::uint32_t(XGetPixel(image, column, row)) & 0xFFFFFF);
    }
  }
  XDestroyImage(image);
  XCloseDisplay(display);
  return dubrel::e2e::WritePng(argv[2], pixels, width, height) ? 0 : 1;
}
