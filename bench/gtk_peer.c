/* The launcher's menu as a plain GTK 3 program would show it, for bench/peers.sh: it reads
 * dubrel.ini from the current directory, loads the picture with GdkPixbuf, cuts an
 * undecorated window to the pixels that differ from the bottom-left one, and draws the
 * picture and the labels (their shadow, then their text) with Pango, as the floor window
 * does. Nothing else: no clicks, no fly-by. */
#include <gtk/gtk.h>
#include <stdlib.h>
#include <string.h>

/* One label with its settings already parsed, so that Draw never goes back to the ini file. The
   text and the font are allocated for this label alone. */
typedef struct {
  char* text;
  int left, top, style, depth;
  guint32 colour, shadow;
  PangoFontDescription* font;
} Label;

/* main fills these three in this order, before the window is shown: Value reads ini, Outline and
   Draw read picture, and Draw walks labels. None of them checks for null. */
static GKeyFile* ini;
static GdkPixbuf* picture;
static GPtrArray* labels;

/* Returns a new string that the caller frees. A missing key gives an empty string, never null, so
   callers can look at the first character directly. g_strstrip trims in place and returns the same
   pointer, which keeps it valid for g_free. */
static char* Value(const char* section, const char* key) {
  char* value = g_key_file_get_string(ini, section, key, NULL);
  return value ? g_strstrip(value) : g_strdup("");
}

static int Integer(const char* section, const char* key, int fallback) {
  char* text = Value(section, key);
  /* The fallback stands in only for a missing or blank value. Text without a leading number gives
     0, and "12px" gives 12. */
  int value = *text ? atoi(text) : fallback;
  g_free(text);
  return value;
}

static guint32 Colour(const char* section, const char* key) {
  char* text = Value(section, key);
  /* Read as hexadecimal RRGGBB: "FF8000" becomes 0xFF8000, red 255, green 128, blue 0. A missing
     key gives 0, which is black. */
  guint32 value = (guint32)strtoul(text, NULL, 16);
  g_free(text);
  return value;
}

/* The label sections in the order they are stacked, the face carried from section to
 * section; the Kai face name maps to the free Kai font, as the launcher's aliases do. */
static void ReadLabels(void) {
  char face[256] = "DejaVu Sans";
  labels = g_ptr_array_new();
  /* Only the first missing SETUP section ends the loop, so a gap in the numbering hides the
     sections after it. TITLE, BROWSE and EXIT get a label even when the file lacks them. */
  for (int n = 0;; ++n) {
    char section[32];
    const char* fixed_text = NULL;
    if (n == 0) {
      strcpy(section, "TITLE");
    } else if (n == 1) {
      strcpy(section, "BROWSE");
      fixed_text = "浏览";
    } else if (n == 2) {
      strcpy(section, "EXIT");
      fixed_text = "退出";
    } else {
      /* The numbering starts at 1: n = 3 looks for SETUP1. */
      g_snprintf(section, sizeof section, "SETUP%d", n - 2);
      if (!g_key_file_has_group(ini, section)) break;
    }
    char* name = Value(section, "FONT-NAME");
    if (*name)
      g_strlcpy(face, strcmp(name, "楷体_GB2312") == 0 ? "AR PL UKai CN" : name, sizeof face);
    g_free(name);
    Label* label = g_new0(Label, 1);
    /* The fixed captions are literals, so they are copied to make every label's text heap memory. */
    label->text = fixed_text ? g_strdup(fixed_text) : Value(section, n == 0 ? "TEXT" : "CAPTION");
    label->left = Integer(section, "LEFT", 0);
    label->top = Integer(section, "TOP", 0);
    /* Only the low byte counts: 259 (0x103) is style 3 too. */
    label->style = Integer(section, "STYLE", 0) & 0xFF;
    label->depth = Integer(section, "SHADOW-DEPTH", 1);
    label->colour = Colour(section, "FONT-COLOR");
    label->shadow = Colour(section, "SHADOW-COLOR");
    label->font = pango_font_description_new();
    pango_font_description_set_family(label->font, face);
    /* Points become pixels at 96 dpi, rounded to a whole pixel before Pango's units are applied:
       12 points give 16 pixels, 10 give 13. An absolute size keeps the screen's own font
       resolution out of it. */
    pango_font_description_set_absolute_size(
        label->font, (int)(Integer(section, "FONT-SIZE", 0) * 96.0 / 72.0 + 0.5) * PANGO_SCALE);
    char* style = Value(section, "FONT-STYLE");
    if (strchr(style, 'B') || strchr(style, 'b'))
      pango_font_description_set_weight(label->font, PANGO_WEIGHT_BOLD);
    g_free(style);
    g_ptr_array_add(labels, label);
  }
}

/* Packs the first three bytes as 0xRRGGBB. A fourth channel is stepped over but not read, so
   pixels that differ only in alpha compare equal. */
static guint32 PixelAt(const guchar* row, int x, int channels) {
  const guchar* p = row + x * channels;
  return (guint32)p[0] << 16 | (guint32)p[1] << 8 | p[2];
}

/* The pixels that differ from the bottom-left one, as one-pixel-high runs. */
static cairo_region_t* Outline(void) {
  const int width = gdk_pixbuf_get_width(picture), height = gdk_pixbuf_get_height(picture);
  /* Rows may be padded, so they are stepped by the stride and not by width times channels. */
  const int stride = gdk_pixbuf_get_rowstride(picture),
            channels = gdk_pixbuf_get_n_channels(picture);
  const guchar* pixels = gdk_pixbuf_read_pixels(picture);
  const guint32 key = PixelAt(pixels + (gsize)(height - 1) * stride, 0, channels);
  cairo_region_t* region = cairo_region_create();
  for (int y = 0; y < height; ++y) {
    const guchar* row = pixels + (gsize)y * stride;
    /* The header has no increment because each pass moves x itself, past one key pixel or a whole
       run. With key K, the row K K A A K adds one run at x = 2, two pixels wide. */
    for (int x = 0; x < width;) {
      if (PixelAt(row, x, channels) == key) {
        ++x;
        continue;
      }
      const int start = x;
      while (x < width && PixelAt(row, x, channels) != key) ++x;
      cairo_rectangle_int_t run = {start, y, x - start, 1};
      cairo_region_union_rectangle(region, &run);
    }
  }
  return region;
}

static void SetSource(cairo_t* c, guint32 rrggbb) {
  cairo_set_source_rgb(c, (rrggbb >> 16 & 0xFF) / 255.0, (rrggbb >> 8 & 0xFF) / 255.0,
                       (rrggbb & 0xFF) / 255.0);
}

/* Labels are painted in array order, so a later one covers an earlier one where they overlap. */
static gboolean Draw(GtkWidget* widget, cairo_t* c, gpointer unused) {
  (void)unused;
  gdk_cairo_set_source_pixbuf(c, picture, 0, 0);
  cairo_paint(c);
  for (guint i = 0; i < labels->len; ++i) {
    const Label* label = g_ptr_array_index(labels, i);
    PangoLayout* layout = gtk_widget_create_pango_layout(widget, label->text);
    pango_layout_set_font_description(layout, label->font);
    if (label->style == 3) {
      SetSource(c, label->shadow);
      /* The shadow lies right and down by the depth: a label at 10, 20 with depth 2 has its shadow
         at 12, 22. It goes first so that the text stays on top. */
      cairo_move_to(c, label->left + label->depth, label->top + label->depth);
      pango_cairo_show_layout(c, layout);
    }
    SetSource(c, label->colour);
    cairo_move_to(c, label->left, label->top);
    pango_cairo_show_layout(c, layout);
    g_object_unref(layout);
  }
  /* TRUE ends the signal's emission, so GTK's default drawing does not follow. */
  return TRUE;
}

/* Runs on "realize", the first moment the widget has a window to shape and still before it is
   mapped. The input shape gets the same region, so clicks on the cut-off parts go to whatever lies
   beneath. */
static void CutWhenRealized(GtkWidget* window, gpointer unused) {
  (void)unused;
  cairo_region_t* region = Outline();
  gtk_widget_shape_combine_region(window, region);
  gtk_widget_input_shape_combine_region(window, region);
  cairo_region_destroy(region);
}

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  ini = g_key_file_new();
  gsize length = 0;
  char* contents = NULL;
  if (!g_file_get_contents("dubrel.ini", &contents, &length, NULL)) return 1;
  /* Menu files comment with ';', which GKeyFile knows as '#'. */
  for (char* line = contents; line && *line;
       line = strchr(line, '\n') ? strchr(line, '\n') + 1 : NULL) {
    /* Only a semicolon in a line's first column is changed; one inside a value stays. Swapping one
       byte for another keeps length right for the load below. */
    if (*line == ';') *line = '#';
  }
  if (!g_key_file_load_from_data(ini, contents, length, G_KEY_FILE_NONE, NULL)) return 1;
  char* image = Value("MAIN", "IMAGE");
  picture = gdk_pixbuf_new_from_file(image, NULL);
  if (!picture) return 1;
  ReadLabels();

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "GTK peer");
  gtk_window_set_decorated(GTK_WINDOW(window), FALSE);
  gtk_window_set_position(GTK_WINDOW(window), GTK_WIN_POS_CENTER);
  gtk_window_set_default_size(GTK_WINDOW(window),
                              Integer("MAIN", "WIDTH", gdk_pixbuf_get_width(picture)),
                              Integer("MAIN", "HEIGHT", gdk_pixbuf_get_height(picture)));
  /* Leaves the window's background to Draw. */
  gtk_widget_set_app_paintable(window, TRUE);
  g_signal_connect(window, "draw", G_CALLBACK(Draw), NULL);
  /* Connected before gtk_widget_show, because showing the window realizes it and a later handler
     would miss the signal. */
  g_signal_connect(window, "realize", G_CALLBACK(CutWhenRealized), NULL);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), NULL);
  gtk_widget_show(window);
  gtk_main();
  return 0;
}
