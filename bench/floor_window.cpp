// The floor the launcher's start-up is measured against: the least a program can do to show
// the same menu window with bare Xlib, cairo and Pango. It reads dubrel.ini from the current
// directory, decodes the picture (8-bit or 24-bit bitmap, JPEG), cuts the window to the
// pixels that differ from the bottom-left one, lays its labels' text out, centres and maps
// it, and paints the picture and the labels (their shadow, then their text) on every expose
// until it is killed. A whole
// number as its argument scales all of it so many times, as a screen of so many times 96
// dpi shows the launcher: each picture pixel a square of pixels, the text at that size.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/shape.h>
#include <cairo-xlib.h>
#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
// libjpeg's header needs FILE declared first.
#include <jpeglib.h>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Ini = std::map<std::string, std::map<std::string, std::string>>;

// The cast matters because the bytes of UTF-8 text can be negative as plain char, which toupper
// does not accept.
std::string Upper(std::string s) {
  for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// The carriage return is in the set so that a file with CRLF line ends gives the same values. A
// blank string returns early, since substr throws when it starts at npos.
std::string Trim(const std::string& s) {
  const auto first = s.find_first_not_of(" \t\r");
  if (first == std::string::npos) return {};
  return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}

// Sections and keys are stored in capitals, so lookups must spell them that way; values keep their
// case. A repeated key keeps its last value, keys before the first section land under an empty
// section name, and a file that cannot be opened gives an empty Ini.
Ini ReadIni(const char* path) {
  Ini ini;
  std::ifstream in(path);
  std::string line, section;
  while (std::getline(in, line)) {
    line = Trim(line);
    if (line.empty() || line[0] == ';') continue;
    if (line[0] == '[') {
      // For "[Main]" the bracket is found at 5, so four characters are taken. With no closing
      // bracket the count is huge and substr takes the rest of the line.
      section = Upper(line.substr(1, line.find(']') - 1));
    } else if (auto eq = line.find('='); eq != std::string::npos) {
      // The split is at the first equals sign, so "A = b=c" stores "b=c" under "A".
      ini[section][Upper(Trim(line.substr(0, eq)))] = Trim(line.substr(eq + 1));
    }
  }
  return ini;
}

// A missing section, a missing key and an empty value all come back as an empty string, which is
// what Integer and ReadLabels test for.
std::string Value(const Ini& ini, const std::string& section, const std::string& key) {
  auto s = ini.find(section);
  if (s == ini.end()) return {};
  auto k = s->second.find(key);
  return k == s->second.end() ? std::string() : k->second;
}

// The fallback serves a missing or empty value only; text that does not start with a number comes
// out of atoi as 0.
int Integer(const Ini& ini, const std::string& section, const std::string& key, int fallback) {
  const std::string text = Value(ini, section, key);
  return text.empty() ? fallback : std::atoi(text.c_str());
}

// Pixels as cairo's ARGB32 wants them, opaque.
struct Picture {
  int width = 0, height = 0;
  std::vector<std::uint32_t> argb;
};

// Channels run from 0 to 255: (255, 128, 0) gives 0xFFFF8000. With full alpha, cairo's
// premultiplied form equals the plain colour.
std::uint32_t Opaque(int r, int g, int b) {
  return 0xFF000000u | std::uint32_t(r) << 16 | std::uint32_t(g) << 8 | std::uint32_t(b);
}

// Builds a little-endian number from its highest byte down: the bytes 36 04 (hex) read as 0x0436.
std::uint32_t Le(const std::string& d, std::size_t at, int bytes) {
  std::uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(d[at + std::size_t(i)]);
  return v;
}

// Windows bitmaps with a 40-byte header: 8 bits with a colour table, plain or RLE8, or 24 bits.
Picture ReadBitmap(const std::string& d) {
  Picture p;
  // Positions count from the start of the file, whose own header takes the first 14 bytes.
  const std::uint32_t offset = Le(d, 10, 4), header = Le(d, 14, 4);
  p.width = int(Le(d, 18, 4));
  // The sign tells the row order: positive heights store the bottom row first, negative ones the
  // top row. The cast to int brings the sign back.
  const int signed_height = int(Le(d, 22, 4));
  p.height = std::abs(signed_height);
  const int bits = int(Le(d, 28, 2)), compression = int(Le(d, 30, 4));
  std::uint32_t colours = Le(d, 46, 4);
  // A count of zero stands for the full table of 256.
  if (bits == 8 && colours == 0) colours = 256;
  std::vector<std::uint32_t> table;
  for (std::uint32_t i = 0; i < colours && bits == 8; ++i) {
    // Entries are four bytes long, stored blue, green, red and one unused, hence the reversed
    // order of the arguments.
    const std::size_t at = 14 + header + 4 * i;
    table.push_back(Opaque(static_cast<unsigned char>(d[at + 2]), static_cast<unsigned char>(d[at + 1]),
                           static_cast<unsigned char>(d[at])));
  }
  // RLE8 data may skip pixels, and those keep the value filled in here: the table's first colour,
  // or opaque black when there is no table.
  p.argb.assign(std::size_t(p.width) * std::size_t(p.height), table.empty() ? 0xFF000000u : table[0]);
  // Takes rows in file order and turns them over if needed: in a bottom-up picture 440 rows high,
  // file row 0 becomes y 439. Pixels outside the picture are dropped, so a run that overshoots its
  // row writes nothing there.
  auto put = [&](int x, int file_row, std::uint32_t colour) {
    if (x < 0 || x >= p.width || file_row < 0 || file_row >= p.height) return;
    const int y = signed_height > 0 ? p.height - 1 - file_row : file_row;
    p.argb[std::size_t(y) * std::size_t(p.width) + std::size_t(x)] = colour;
  };
  if (bits == 8 && compression == 1) {
    std::size_t at = offset;
    int x = 0, row = 0;
    while (at + 1 < d.size()) {
      const int count = static_cast<unsigned char>(d[at]), value = static_cast<unsigned char>(d[at + 1]);
      at += 2;
      if (count > 0) {
        // The remainder keeps the index inside a table shorter than 256 colours.
        for (int i = 0; i < count; ++i) put(x++, row, table[std::size_t(value) % table.size()]);
      } else if (value == 0) {
        x = 0, ++row;
      } else if (value == 1) {
        break;
      } else if (value == 2) {
        // A skip, not a run: the two bytes move the position right and on by so many file rows,
        // leaving the pixels between untouched.
        x += static_cast<unsigned char>(d[at]), row += static_cast<unsigned char>(d[at + 1]);
        at += 2;
      } else {
        for (int i = 0; i < value; ++i) {
          put(x++, row, table[std::size_t(static_cast<unsigned char>(d[at + std::size_t(i)])) % table.size()]);
        }
        // Literal runs are padded to an even length: 3 pixels take 4 bytes, 4 pixels take 4.
        at += std::size_t(value + 1) / 2 * 2;
      }
    }
  } else if (bits == 8 || bits == 24) {
    // Rows are padded to a multiple of four bytes: 5 pixels at 24 bits are 15 bytes, so the stride
    // is 16.
    const std::size_t stride = (std::size_t(p.width) * std::size_t(bits) / 8 + 3) / 4 * 4;
    for (int row = 0; row < p.height; ++row) {
      const std::size_t start = offset + std::size_t(row) * stride;
      for (int x = 0; x < p.width; ++x) {
        if (bits == 8) {
          put(x, row, table[static_cast<unsigned char>(d[start + std::size_t(x)]) % table.size()]);
        } else {
          const std::size_t at = start + 3 * std::size_t(x);
          put(x, row, Opaque(static_cast<unsigned char>(d[at + 2]), static_cast<unsigned char>(d[at + 1]),
                             static_cast<unsigned char>(d[at])));
        }
      }
    }
  } else {
    throw std::runtime_error("unsupported bitmap");
  }
  return p;
}

// libjpeg's standard error handler prints a message and exits the process on a fatal error, which
// is why no result is checked here.
Picture ReadJpeg(const std::string& d) {
  jpeg_decompress_struct info{};
  jpeg_error_mgr errors{};
  info.err = jpeg_std_error(&errors);
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(d.data()), d.size());
  jpeg_read_header(&info, TRUE);
  // This must come after the header is read, which sets the default, and before decompression
  // starts. It makes each pixel three bytes, as the row buffer is sized for.
  info.out_color_space = JCS_RGB;
  jpeg_start_decompress(&info);
  Picture p;
  p.width = int(info.output_width);
  p.height = int(info.output_height);
  p.argb.resize(std::size_t(p.width) * std::size_t(p.height));
  std::vector<unsigned char> row(std::size_t(p.width) * 3);
  while (info.output_scanline < info.output_height) {
    // Taken before the read, because jpeg_read_scanlines moves output_scanline on.
    const int y = int(info.output_scanline);
    unsigned char* rows[] = {row.data()};
    jpeg_read_scanlines(&info, rows, 1);
    for (int x = 0; x < p.width; ++x) {
      p.argb[std::size_t(y) * std::size_t(p.width) + std::size_t(x)] =
          Opaque(row[3 * std::size_t(x)], row[3 * std::size_t(x) + 1], row[3 * std::size_t(x) + 2]);
    }
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return p;
}

// The extension decides in either case of letters: "bmp" is read as a bitmap, and everything else,
// a path without a dot included, as a JPEG.
Picture ReadPicture(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string data((std::istreambuf_iterator<char>(in)), {});
  const std::string ext = Upper(path.substr(path.rfind('.') + 1));
  return ext == "BMP" ? ReadBitmap(data) : ReadJpeg(data);
}

// The pixels that differ from the bottom-left one, as one-pixel-high runs, or as a mask
// when there are more runs than one shape request takes.
void Shape(Display* display, Window window, const Picture& p, int scale) {
  // Rows are held top first, so the first pixel of the last row is the bottom-left one.
  const std::uint32_t key = p.argb[std::size_t(p.height - 1) * std::size_t(p.width)];
  std::vector<XRectangle> runs;
  for (int y = 0; y < p.height; ++y) {
    const std::uint32_t* row = &p.argb[std::size_t(y) * std::size_t(p.width)];
    for (int x = 0; x < p.width;) {
      if (row[x] == key) {
        ++x;
        continue;
      }
      const int start = x;
      while (x < p.width && row[x] != key) ++x;
      // A run becomes one rectangle per window row it covers: at scale 2, pixels 3 to 6 of row 5
      // give two rectangles at x 6, 8 wide, on rows 10 and 11.
      for (int copy = 0; copy < scale; ++copy) {
        runs.push_back({short(start * scale), short(y * scale + copy),
                        static_cast<unsigned short>((x - start) * scale), 1});
      }
    }
  }
  // The cut applies to what shows and to where the pointer lands, so clicks on removed pixels
  // reach whatever is beneath.
  const int kinds[] = {ShapeBounding, ShapeInput};
  if (runs.size() <= 32765) {
    for (int kind : kinds) {
      XShapeCombineRectangles(display, window, kind, 0, 0, runs.data(), int(runs.size()), ShapeSet,
                              YXBanded);
    }
    return;
  }
  const int width = p.width * scale, height = p.height * scale;
  // Bitmap rows are padded to whole bytes: 10 pixels take 2.
  const int stride = (width + 7) / 8;
  std::vector<char> bits(std::size_t(stride) * std::size_t(height), 0);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Dividing by the scale finds the picture pixel behind a window pixel: at scale 2, window
      // columns 6 and 7 both read column 3.
      if (p.argb[std::size_t(y / scale) * std::size_t(p.width) + std::size_t(x / scale)] != key) {
        // XCreateBitmapFromData wants the leftmost pixel in the lowest bit: x 10 sets bit 2 of
        // byte 1.
        bits[std::size_t(y) * std::size_t(stride) + std::size_t(x / 8)] |= char(1 << (x % 8));
      }
    }
  }
  Pixmap mask = XCreateBitmapFromData(display, window, bits.data(), unsigned(width), unsigned(height));
  for (int kind : kinds) XShapeCombineMask(display, window, kind, 0, 0, mask, ShapeSet);
  // The server has already worked the mask into the window's shape, so the pixmap is no longer
  // needed.
  XFreePixmap(display, mask);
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

// Reads hexadecimal rrggbb, the form SetSource takes; a missing value is 0, black.
std::uint32_t Colour(const Ini& ini, const std::string& section, const std::string& key) {
  return std::uint32_t(std::strtoul(Value(ini, section, key).c_str(), nullptr, 16));
}

// The label sections in the order they are stacked, with the face carried from section to
// section as the menu file defines it; the Kai face name maps to the free Kai font.
std::vector<Label> ReadLabels(const Ini& ini, int scale) {
  // This order is both the painting order, later labels on top, and the order in which faces are
  // inherited, so moving a section can change its font.
  std::vector<std::pair<std::string, std::string>> sections = {
      {"TITLE", Value(ini, "TITLE", "TEXT")}, {"BROWSE", "浏览"}, {"EXIT", "退出"}};
  // Numbering starts at 1 and stops at the first gap: with SETUP1, SETUP2 and SETUP4, two entries
  // are shown.
  for (int n = 1; ini.count("SETUP" + std::to_string(n)); ++n) {
    const std::string s = "SETUP" + std::to_string(n);
    sections.push_back({s, Value(ini, s, "CAPTION")});
  }
  std::string face = "DejaVu Sans";
  std::vector<Label> labels;
  for (auto& [section, text] : sections) {
    if (std::string name = Value(ini, section, "FONT-NAME"); !name.empty()) {
      face = name == "楷体_GB2312" ? "AR PL UKai CN" : name;
    }
    Label label;
    label.text = text;
    label.left = Integer(ini, section, "LEFT", 0) * scale;
    label.top = Integer(ini, section, "TOP", 0) * scale;
    // Only the low byte counts, so 259 acts as 3.
    label.style = Integer(ini, section, "STYLE", 0) & 0xFF;
    label.depth = Integer(ini, section, "SHADOW-DEPTH", 1) * scale;
    label.colour = Colour(ini, section, "FONT-COLOR");
    label.shadow = Colour(ini, section, "SHADOW-COLOR");
    label.font = pango_font_description_new();
    pango_font_description_set_family(label.font, face.c_str());
    const int size = Integer(ini, section, "FONT-SIZE", 0);
    // Points become pixels at 96 dpi and are rounded before scaling: 10 points give 13 pixels, and
    // 26 at scale 2, not 27. An absolute size keeps Pango from applying a resolution of its own.
    pango_font_description_set_absolute_size(label.font, std::lround(size * 96.0 / 72.0) * scale * PANGO_SCALE);
    const std::string style = Upper(Value(ini, section, "FONT-STYLE"));
    if (style.find('B') != std::string::npos) pango_font_description_set_weight(label.font, PANGO_WEIGHT_BOLD);
    labels.push_back(label);
  }
  return labels;
}

void SetSource(cairo_t* c, std::uint32_t rrggbb) {
  cairo_set_source_rgb(c, (rrggbb >> 16 & 0xFF) / 255.0, (rrggbb >> 8 & 0xFF) / 255.0, (rrggbb & 0xFF) / 255.0);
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

void Paint(cairo_surface_t* window_surface, cairo_surface_t* picture, const std::vector<Label>& labels,
           int scale) {
  cairo_t* c = cairo_create(window_surface);
  // The scale is undone before the labels are drawn, since their positions and font sizes already
  // include it.
  cairo_save(c);
  cairo_scale(c, scale, scale);
  cairo_set_source_surface(c, picture, 0, 0);
  // The filter belongs to the current source, so it is set after the source. Nearest keeps each
  // picture pixel a sharp square.
  cairo_pattern_set_filter(cairo_get_source(c), CAIRO_FILTER_NEAREST);
  cairo_paint(c);
  cairo_restore(c);
  for (const Label& label : labels) {
    // The shadow goes first so that the text covers it where they overlap.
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
  // A missing argument, zero, a negative number or text that is no number all give a scale of 1.
  const int scale = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1;
  const Ini ini = ReadIni("dubrel.ini");
  Picture picture = ReadPicture(Value(ini, "MAIN", "IMAGE"));
  const int width = Integer(ini, "MAIN", "WIDTH", picture.width) * scale;
  const int height = Integer(ini, "MAIN", "HEIGHT", picture.height) * scale;

  Display* display = XOpenDisplay(nullptr);
  if (!display) return 1;
  const int screen = DefaultScreen(display);
  XSetWindowAttributes attributes{};
  // With no background the server does not clear exposed areas before Paint fills them, which
  // would show as a flash.
  attributes.background_pixmap = None;
  attributes.event_mask = ExposureMask;
  Window window = XCreateWindow(display, RootWindow(display, screen),
                                (DisplayWidth(display, screen) - width) / 2,
                                (DisplayHeight(display, screen) - height) / 2, unsigned(width),
                                unsigned(height), 0, CopyFromParent, InputOutput, CopyFromParent,
                                CWBackPixmap | CWEventMask, &attributes);
  XClassHint hint{const_cast<char*>("dubrel-floor"), const_cast<char*>("DubrelFloor")};
  XSetClassHint(display, window, &hint);
  // Cut before mapping, so that the window never appears as a full rectangle.
  Shape(display, window, picture, scale);

  // The surface uses the picture's pixels in place, without a copy, so the vector must neither be
  // resized nor go away while painting goes on.
  cairo_surface_t* image = cairo_image_surface_create_for_data(
      reinterpret_cast<unsigned char*>(picture.argb.data()), CAIRO_FORMAT_ARGB32, picture.width,
      picture.height, picture.width * 4);
  cairo_surface_t* surface = cairo_xlib_surface_create(
      display, window, DefaultVisual(display, screen), width, height);
  // The text is laid out before the window maps, so that its first paint is its only one.
  std::vector<Label> labels = ReadLabels(ini, scale);
  LayOut(surface, labels);
  XMapWindow(display, window);

  for (XEvent event;;) {
    XNextEvent(display, &event);
    // Exposes come in series counting down to 0. Paint redraws everything, so once at the last of
    // them is enough.
    if (event.type == Expose && event.xexpose.count == 0) {
      Paint(surface, image, labels, scale);
      XFlush(display);
    }
  }
}
