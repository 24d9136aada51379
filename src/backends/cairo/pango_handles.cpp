// Releases Pango objects.
#include "backends/cairo/pango_handles.h"

#include <pango/pango.h>

namespace dubrel {

// Lets go of each object by the call its type needs. Contexts, layouts, fonts, font sets, metrics
// and attribute lists are counted and lose one reference, while font descriptions and tab arrays
// have no count and are freed at once.
void TPangoDeleter::operator()(PangoContext* context) const { g_object_unref(context); }
void TPangoDeleter::operator()(PangoLayout* layout) const { g_object_unref(layout); }
void TPangoDeleter::operator()(PangoFont* font) const { g_object_unref(font); }
void TPangoDeleter::operator()(PangoFontset* fontset) const { g_object_unref(fontset); }
void TPangoDeleter::operator()(PangoFontDescription* description) const {
  pango_font_description_free(description);
}
void TPangoDeleter::operator()(PangoFontMetrics* metrics) const {
  pango_font_metrics_unref(metrics);
}
void TPangoDeleter::operator()(PangoTabArray* tabs) const { pango_tab_array_free(tabs); }
void TPangoDeleter::operator()(PangoAttrList* attributes) const {
  pango_attr_list_unref(attributes);
}

}  // namespace dubrel
