// The least work that shows the same menu window with bare Xlib, cairo and Pango: the floor
// the launcher's start-up is measured against. It reads dubrel.ini from the current
// directory, decodes the picture (8-bit plain or RLE8, or 24-bit bitmap; JPEG) straight into
// the one cairo surface it paints from, cuts the window to the pixels that differ from the
// bottom-left one (rows with the same runs merged into bands, one request for the bounding
// shape and one that copies it to the input shape), lays its labels' text out, centres and
// maps it, and paints the picture and the labels (their shadow, then their text) on every
// expose until it is killed. A whole number as its argument scales all of it so many times,
// as a screen of so many times 96 dpi shows the launcher: each picture pixel a square of
// pixels, the text at that size.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/shape.h>
#include <cairo-xlib.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>

#include "floor_ini.h"

#include <fcntl.h>
#include <sys/ipc.h>
#include <sys/mman.h>
#include <sys/shm.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
// libjpeg's header needs FILE declared first.
#include <jpeglib.h>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace floor_ini;

// The picture as one RGB24 cairo surface, written in place by the decoders.
struct Picture {
  int width = 0, height = 0, stride = 0;
  cairo_surface_t* surface = nullptr;
  std::uint32_t* Row(int y) const {
    return reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(surface) +
                                            std::size_t(y) * std::size_t(stride));
  }
};

Display* display = nullptr;

Picture NewPicture(int width, int height) {
  Picture p;
  p.width = width;
  p.height = height;
  p.stride = cairo_format_stride_for_width(CAIRO_FORMAT_RGB24, width);
  const std::size_t size = std::size_t(p.stride) * std::size_t(height);
  // Huge pages, faulted in by one call: the kernel's page-by-page work is most of the cost of
  // a large picture's memory.
  void* pixels = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (pixels == MAP_FAILED) throw std::runtime_error("out of memory");
  madvise(pixels, size, MADV_HUGEPAGE);
  madvise(pixels, size, MADV_POPULATE_WRITE);
  p.surface = cairo_image_surface_create_for_data(static_cast<unsigned char*>(pixels),
                                                  CAIRO_FORMAT_RGB24, width, height, p.stride);
  return p;
}

std::uint32_t Le(const unsigned char* d, int bytes) {
  std::uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = v << 8 | d[i];
  return v;
}

struct File {
  explicit File(const std::string& path) : fd(open(path.c_str(), O_RDONLY)) {
    if (fd < 0) throw std::runtime_error("cannot open " + path);
  }
  ~File() { close(fd); }
  // Reads exactly size bytes at offset, or throws.
  void Read(std::size_t offset, unsigned char* to, std::size_t size) const {
    while (size > 0) {
      const ssize_t got = pread(fd, to, size, off_t(offset));
      if (got <= 0) throw std::runtime_error("short file");
      to += got, offset += std::size_t(got), size -= std::size_t(got);
    }
  }
  std::size_t Size() const {
    struct stat st {};
    fstat(fd, &st);
    return std::size_t(st.st_size);
  }
  int fd;
};

// Windows bitmaps with a 40-byte header: 8 bits with a colour table, plain or RLE8, or 24 bits.
Picture ReadBitmap(const File& file) {
  unsigned char head[54];
  file.Read(0, head, sizeof head);
  const std::size_t offset = Le(head + 10, 4), header = Le(head + 14, 4);
  const int width = int(Le(head + 18, 4)), signed_height = int(Le(head + 22, 4));
  const int height = std::abs(signed_height);
  const int bits = int(Le(head + 28, 2)), compression = int(Le(head + 30, 4));
  std::uint32_t colours = Le(head + 46, 4);
  if (bits == 8 && colours == 0) colours = 256;
  std::uint32_t table[256] = {};
  if (bits == 8) {
    unsigned char raw[1024];
    colours = std::min(colours, 256u);
    file.Read(14 + header, raw, 4 * colours);
    for (std::uint32_t i = 0; i < colours; ++i) table[i] = Le(raw + 4 * i, 3);
  }
  Picture p = NewPicture(width, height);
  cairo_surface_flush(p.surface);
  auto row_of = [&](int file_row) { return signed_height > 0 ? height - 1 - file_row : file_row; };
  if (bits == 8 && compression == 1) {
    // Compressed data is small: read it whole, then write runs straight into the rows.
    std::vector<unsigned char> d(file.Size() - offset);
    file.Read(offset, d.data(), d.size());
    for (int y = 0; y < height; ++y) std::fill_n(p.Row(y), width, table[0]);
    std::size_t at = 0;
    int x = 0, row = 0;
    while (at + 1 < d.size() && row < height) {
      const int count = d[at], value = d[at + 1];
      at += 2;
      std::uint32_t* line = p.Row(row_of(row));
      if (count > 0) {
        const int n = std::max(0, std::min(count, width - x));
        std::fill_n(line + x, n, table[value]);
        x += count;
      } else if (value == 0) {
        x = 0, ++row;
      } else if (value == 1) {
        break;
      } else if (value == 2) {
        if (at + 1 >= d.size()) break;
        x += d[at], row += d[at + 1];
        at += 2;
      } else {
        const int n = std::max(0, std::min({value, width - x, int(d.size() - at)}));
        for (int i = 0; i < n; ++i) line[x + i] = table[d[at + std::size_t(i)]];
        x += value;
        at += std::size_t(value + 1) / 2 * 2;
      }
    }
  } else if (bits == 8 || bits == 24) {
    // Uncompressed rows, read a megabyte of them at a time and converted in place.
    const std::size_t stride = (std::size_t(width) * std::size_t(bits) / 8 + 3) / 4 * 4;
    const int rows_per_read = int(std::max<std::size_t>(1, (1 << 20) / stride));
    std::vector<unsigned char> chunk(stride * std::size_t(rows_per_read));
    for (int first = 0; first < height; first += rows_per_read) {
      const int rows = std::min(rows_per_read, height - first);
      file.Read(offset + std::size_t(first) * stride, chunk.data(), std::size_t(rows) * stride);
      for (int r = 0; r < rows; ++r) {
        const unsigned char* in = chunk.data() + std::size_t(r) * stride;
        std::uint32_t* out = p.Row(row_of(first + r));
        if (bits == 8) {
          for (int x = 0; x < width; ++x) out[x] = table[in[x]];
        } else {
          for (int x = 0; x < width; ++x, in += 3) {
            out[x] = std::uint32_t(in[2]) << 16 | std::uint32_t(in[1]) << 8 | in[0];
          }
        }
      }
    }
  } else {
    throw std::runtime_error("unsupported bitmap");
  }
  cairo_surface_mark_dirty(p.surface);
  return p;
}

// libjpeg writes BGRX scanlines, which are cairo's RGB24 pixels, straight into the surface.
Picture ReadJpeg(const std::string& path) {
  FILE* in = std::fopen(path.c_str(), "rb");
  if (!in) throw std::runtime_error("cannot open " + path);
  jpeg_decompress_struct info{};
  jpeg_error_mgr errors{};
  info.err = jpeg_std_error(&errors);
  jpeg_create_decompress(&info);
  jpeg_stdio_src(&info, in);
  jpeg_read_header(&info, TRUE);
  info.out_color_space = JCS_EXT_BGRX;
  jpeg_start_decompress(&info);
  Picture p = NewPicture(int(info.output_width), int(info.output_height));
  cairo_surface_flush(p.surface);
  while (info.output_scanline < info.output_height) {
    JSAMPROW rows[8];
    const int first = int(info.output_scanline);
    const int count = std::min(8, p.height - first);
    for (int i = 0; i < count; ++i) rows[i] = reinterpret_cast<JSAMPROW>(p.Row(first + i));
    jpeg_read_scanlines(&info, rows, JDIMENSION(count));
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  std::fclose(in);
  cairo_surface_mark_dirty(p.surface);
  return p;
}

Picture ReadPicture(const std::string& path) {
  const std::string ext = Upper(path.substr(path.rfind('.') + 1));
  return ext == "BMP" ? ReadBitmap(File(path)) : ReadJpeg(path);
}

// Bits start..end-1 of an LSB-first row, whole bytes at a time.
void SetBits(char* line, int start, int end) {
  if (start / 8 == (end - 1) / 8) {
    for (int x = start; x < end; ++x) line[x / 8] |= char(1 << (x % 8));
    return;
  }
  line[start / 8] |= char(0xFF << (start % 8));
  std::memset(line + start / 8 + 1, 0xFF, std::size_t(end / 8 - start / 8 - 1));
  if (end % 8) line[end / 8] |= char(0xFF >> (8 - end % 8));
}

struct Run {
  int start, end;
  bool operator==(const Run&) const = default;
};

// The pixels that differ from the bottom-left one as runs, rows with the same runs merged
// into one band; one request sets the bounding shape (a mask when more rectangles than one
// request takes) and one more copies it to the input shape.
void Shape(Window window, const Picture& p, int scale) {
  const std::uint32_t key = p.Row(p.height - 1)[0] & 0xFFFFFFu;
  std::vector<XRectangle> bands;
  std::vector<Run> runs, previous;
  int band_top = 0;
  auto close_band = [&](int bottom) {
    for (const Run& run : previous) {
      bands.push_back({short(run.start * scale), short(band_top * scale),
                       static_cast<unsigned short>((run.end - run.start) * scale),
                       static_cast<unsigned short>((bottom - band_top) * scale)});
    }
  };
  for (int y = 0; y < p.height; ++y) {
    const std::uint32_t* row = p.Row(y);
    runs.clear();
    for (int x = 0; x < p.width;) {
      while (x < p.width && (row[x] & 0xFFFFFFu) == key) ++x;
      if (x == p.width) break;
      const int start = x;
      while (x < p.width && (row[x] & 0xFFFFFFu) != key) ++x;
      runs.push_back({start, x});
    }
    if (runs != previous) {
      close_band(y);
      previous.swap(runs);
      band_top = y;
    }
  }
  close_band(p.height);
  if (bands.size() <= 32765) {
    XShapeCombineRectangles(display, window, ShapeBounding, 0, 0, bands.data(), int(bands.size()),
                            ShapeSet, YXBanded);
  } else {
    const int width = p.width * scale, height = p.height * scale;
    const int stride = (width + 7) / 8;
    std::vector<char> bits(std::size_t(stride) * std::size_t(height), 0);
    for (const XRectangle& band : bands) {
      for (int y = band.y; y < band.y + band.height; ++y) {
        char* line = bits.data() + std::size_t(y) * std::size_t(stride);
        SetBits(line, band.x, band.x + band.width);
      }
    }
    Pixmap mask =
        XCreateBitmapFromData(display, window, bits.data(), unsigned(width), unsigned(height));
    XShapeCombineMask(display, window, ShapeBounding, 0, 0, mask, ShapeSet);
    XFreePixmap(display, mask);
  }
  XShapeCombineShape(display, window, ShapeInput, 0, 0, window, ShapeBounding, ShapeSet);
}

// Positions and depth are in window pixels, already scaled. The layout stays null until LayOut
// runs, which must come before Paint. Copies of a label share its font and layout.
struct Label {
  std::string text;
  int left = 0, top = 0, style = 0, depth = 1;
  std::uint32_t colour = 0, shadow = 0;
  PangoFontDescription* font = nullptr;
  PangoLayout* layout = nullptr;
};

// The label sections in the order they are stacked, with the face carried from section to
// section as the menu file defines it; the Kai face name maps to the free Kai font.
std::vector<Label> ReadLabels(const Ini& ini, int scale) {
  std::string face = "DejaVu Sans";
  std::vector<Label> labels;
  for (auto& [section, text] : LabelSections(ini)) {
    if (std::string name = Value(ini, section, "FONT-NAME"); !name.empty()) {
      face = name == "楷体_GB2312" ? "AR PL UKai CN" : name;
    }
    Label label;
    label.text = text;
    label.left = Integer(ini, section, "LEFT", 0) * scale;
    label.top = Integer(ini, section, "TOP", 0) * scale;
    label.style = Integer(ini, section, "STYLE", 0) & 0xFF;
    label.depth = Integer(ini, section, "SHADOW-DEPTH", 1) * scale;
    label.colour = Colour(ini, section, "FONT-COLOR");
    label.shadow = Colour(ini, section, "SHADOW-COLOR");
    label.font = pango_font_description_new();
    pango_font_description_set_family(label.font, face.c_str());
    const int size = Integer(ini, section, "FONT-SIZE", 0);
    pango_font_description_set_absolute_size(label.font,
                                             std::lround(size * 96.0 / 72.0) * scale * PANGO_SCALE);
    const std::string style = Upper(Value(ini, section, "FONT-STYLE"));
    if (style.find('B') != std::string::npos)
      pango_font_description_set_weight(label.font, PANGO_WEIGHT_BOLD);
    labels.push_back(label);
  }
  return labels;
}

void SetSource(cairo_t* c, std::uint32_t rrggbb) {
  cairo_set_source_rgb(c, (rrggbb >> 16 & 0xFF) / 255.0, (rrggbb >> 8 & 0xFF) / 255.0,
                       (rrggbb & 0xFF) / 255.0);
}

// Each label's text laid out, its fonts loaded and shaped, as the window's surface draws.
void LayOut(cairo_surface_t* window_surface, std::vector<Label>& labels) {
  // The context is needed just to make the layouts for this surface; they outlive it.
  cairo_t* c = cairo_create(window_surface);
  for (Label& label : labels) {
    label.layout = pango_cairo_create_layout(c);
    pango_layout_set_font_description(label.layout, label.font);
    pango_layout_set_text(label.layout, label.text.data(), int(label.text.size()));
    PangoRectangle ink, logical;
    // The extents themselves are not used. Asking for them makes Pango do the layout now, which it
    // would otherwise put off until the first drawing.
    pango_layout_get_extents(label.layout, &ink, &logical);
  }
  cairo_destroy(c);
}

// Two bands of memory shared with the X server, which reads each band from there rather than
// through the connection; the picture is copied in band by band, the copy of the next band
// overlapping the server's reading of the last.
class ShmBands {
 public:
  static constexpr std::size_t kBandBytes = 1 << 20;
  explicit ShmBands(int width) {
    const int screen = DefaultScreen(display);
    completion_ = XShmGetEventBase(display) + ShmCompletion;
    for (Band& band : bands_) {
      band.image = XShmCreateImage(display, DefaultVisual(display, screen), 24, ZPixmap, nullptr,
                                   &band.shm, unsigned(width), 1);
      rows_ = int(std::max<std::size_t>(1, kBandBytes / std::size_t(band.image->bytes_per_line)));
      band.image->height = rows_;
      band.shm.shmid = shmget(IPC_PRIVATE, kBandBytes + std::size_t(band.image->bytes_per_line),
                              IPC_CREAT | 0600);
      band.shm.shmaddr = band.image->data = static_cast<char*>(shmat(band.shm.shmid, nullptr, 0));
      band.shm.readOnly = True;
      XShmAttach(display, &band.shm);
      shmctl(band.shm.shmid, IPC_RMID, nullptr);  // gone once both sides detach
    }
  }
  void Put(Window window, GC gc, const Picture& picture) {
    int next = 0;
    for (int top = 0; top < picture.height; top += rows_, next ^= 1) {
      Band& band = bands_[next];
      if (band.busy) Wait(band);
      const int rows = std::min(rows_, picture.height - top);
      const int row_bytes = std::min(band.image->bytes_per_line, picture.stride);
      for (int r = 0; r < rows; ++r) {
        std::memcpy(band.image->data + std::size_t(r) * std::size_t(band.image->bytes_per_line),
                    picture.Row(top + r), std::size_t(row_bytes));
      }
      XShmPutImage(display, window, gc, band.image, 0, 0, 0, top, unsigned(picture.width),
                   unsigned(rows), True);
      XFlush(display);
      band.busy = true;
    }
    for (Band& band : bands_) {
      if (band.busy) Wait(band);
    }
  }

 private:
  struct Band {
    XImage* image = nullptr;
    XShmSegmentInfo shm{};
    bool busy = false;
  };
  void Wait(Band& band) {
    XEvent event;
    while (band.busy) {
      XIfEvent(
          display, &event,
          [](Display*, XEvent* e, XPointer completion) {
            return Bool(e->type == *reinterpret_cast<int*>(completion));
          },
          reinterpret_cast<XPointer>(&completion_));
      const auto& done = reinterpret_cast<const XShmCompletionEvent&>(event);
      for (Band& b : bands_) {
        if (b.shm.shmseg == done.shmseg) b.busy = false;
      }
    }
  }
  Band bands_[2];
  int rows_ = 1;
  int completion_ = 0;
};

void Paint(Window window, GC gc, cairo_surface_t* window_surface, const Picture& picture,
           const std::vector<Label>& labels, int scale) {
  cairo_t* c = cairo_create(window_surface);
  if (scale == 1) {
    static ShmBands bands(picture.width);
    bands.Put(window, gc, picture);
  } else {
    cairo_save(c);
    cairo_scale(c, scale, scale);
    cairo_set_source_surface(c, picture.surface, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(c), CAIRO_FILTER_NEAREST);
    cairo_paint(c);
    cairo_restore(c);
  }
  for (const Label& label : labels) {
    if (label.style == 3) {
      SetSource(c, label.shadow);
      cairo_move_to(c, label.left + label.depth, label.top + label.depth);
      pango_cairo_show_layout(c, label.layout);
    }
    SetSource(c, label.colour);
    cairo_move_to(c, label.left, label.top);
    pango_cairo_show_layout(c, label.layout);
  }
  cairo_destroy(c);
  cairo_surface_flush(window_surface);
}

}  // namespace

int main(int argc, char** argv) {
  const int scale = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1;
  // fontconfig's start (its configuration and caches, the largest single cost) overlaps the
  // decoding, as the launcher's does.
  std::thread fonts([] { FcInit(); });
  const Ini ini = ReadIni("dubrel.ini");
  display = XOpenDisplay(nullptr);
  if (!display) return 1;
  const Picture picture = ReadPicture(Value(ini, "MAIN", "IMAGE"));
  const int width = Integer(ini, "MAIN", "WIDTH", picture.width) * scale;
  const int height = Integer(ini, "MAIN", "HEIGHT", picture.height) * scale;
  const int screen = DefaultScreen(display);
  XSetWindowAttributes attributes{};
  attributes.background_pixmap = None;
  attributes.event_mask = ExposureMask;
  Window window = XCreateWindow(
      display, RootWindow(display, screen), (DisplayWidth(display, screen) - width) / 2,
      (DisplayHeight(display, screen) - height) / 2, unsigned(width), unsigned(height), 0,
      CopyFromParent, InputOutput, CopyFromParent, CWBackPixmap | CWEventMask, &attributes);
  XClassHint hint{const_cast<char*>("dubrel-floor"), const_cast<char*>("DubrelFloor")};
  XSetClassHint(display, window, &hint);
  Shape(window, picture, scale);

  cairo_surface_t* surface =
      cairo_xlib_surface_create(display, window, DefaultVisual(display, screen), width, height);
  // The text is laid out before the window maps, so that its first paint is its only one.
  fonts.join();
  std::vector<Label> labels = ReadLabels(ini, scale);
  LayOut(surface, labels);
  XMapWindow(display, window);

  for (XEvent event;;) {
    XNextEvent(display, &event);
    if (event.type == Expose && event.xexpose.count == 0) {
      Paint(window, DefaultGC(display, screen), surface, picture, labels, scale);
      XFlush(display);
    }
  }
}
