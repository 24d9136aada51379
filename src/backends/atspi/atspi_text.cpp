// The items' Text interface: what is read out, counted in characters, each label one line.
#include <optional>

#include "backends/atspi/atspi_bridge.h"
#include "backends/atspi/atspi_geometry.h"
#include "backends/atspi/atspi_text_units.h"

namespace dubrel {

namespace {

// The protocol's granularities (GetStringAtOffset) and the older boundary kinds (the
// GetText...Offset calls). A label is one line, and so one sentence and one paragraph.
std::optional<TTextUnit> UnitOfGranularity(guint32 granularity) {
  switch (granularity) {
    case 0: return TTextUnit::Character;
    case 1: return TTextUnit::WordStart;
    case 2:
    case 3:
    case 4: return TTextUnit::Line;
  }
  return std::nullopt;
}

std::optional<TTextUnit> UnitOfBoundary(guint32 boundary) {
  switch (boundary) {
    case 0: return TTextUnit::Character;
    case 1: return TTextUnit::WordStart;
    case 2: return TTextUnit::WordEnd;
    case 3:
    case 4:
    case 5:
    case 6: return TTextUnit::Line;
  }
  return std::nullopt;
}

GVariant* NoAttributes() { return g_variant_new_array(G_VARIANT_TYPE("{ss}"), nullptr, 0); }

}  // namespace

GVariant* TAtspiBridge::TextProperty(TNode node, const std::string& name) {
  if (name == "CharacterCount") return g_variant_new_int32(TTextUnits(NameOf(node)).Count());
  if (name == "CaretOffset") return g_variant_new_int32(-1);  // read only: there is no caret
  return nullptr;
}

GVariant* TAtspiBridge::TextCall(TNode node, const std::string& method, GVariant* parameters) {
  const TTextUnits text(NameOf(node));
  if (method == "GetText") {
    gint32 start = 0, end = 0;
    g_variant_get(parameters, "(ii)", &start, &end);
    return g_variant_new("(s)", text.Slice(start, end).c_str());
  }
  if (method == "GetCharacterAtOffset") {
    gint32 offset = 0;
    g_variant_get(parameters, "(i)", &offset);
    return g_variant_new("(i)", gint32(text.At(offset)));
  }
  if (method == "GetStringAtOffset" || method == "GetTextAtOffset" ||
      method == "GetTextBeforeOffset" || method == "GetTextAfterOffset") {
    gint32 offset = 0;
    guint32 kind = 0;
    g_variant_get(parameters, "(iu)", &offset, &kind);
    const std::optional<TTextUnit> unit =
        method == "GetStringAtOffset" ? UnitOfGranularity(kind) : UnitOfBoundary(kind);
    if (!unit) return g_variant_new("(sii)", "", 0, 0);  // a unit we do not know has no text
    const int step = method == "GetTextBeforeOffset" ? -1 : method == "GetTextAfterOffset" ? 1 : 0;
    const TTextSpan span = text.Around(offset, *unit, step);
    return g_variant_new("(sii)", text.Slice(span.start, span.end).c_str(), span.start, span.end);
  }
  if (method == "GetCharacterExtents" || method == "GetRangeExtents") {
    guint32 coord_type = 0;
    bool inside = true;
    if (method == "GetCharacterExtents") {
      gint32 offset = 0;
      g_variant_get(parameters, "(iu)", &offset, &coord_type);
      inside = offset >= 0 && offset < text.Count();
    } else {
      gint32 start = 0, end = 0;
      g_variant_get(parameters, "(iiu)", &start, &end, &coord_type);
    }
    if (!inside) return g_variant_new("(iiii)", 0, 0, 0, 0);
    // The label is laid out in one piece, out of our sight: each character has its box.
    const TRect extents = ExtentsOf(node);
    const TPoint from = Origin(node, coord_type);
    return g_variant_new("(iiii)", extents.left - from.x, extents.top - from.y, extents.Width(),
                         extents.Height());
  }
  if (method == "GetOffsetAtPoint") return g_variant_new("(i)", -1);  // for the same reason
  if (method == "GetBoundedRanges") {
    gint32 x = 0, y = 0, width = 0, height = 0;
    guint32 coord_type = 0, x_clip = 0, y_clip = 0;
    g_variant_get(parameters, "(iiiiuuu)", &x, &y, &width, &height, &coord_type, &x_clip, &y_clip);
    GVariantBuilder ranges;
    g_variant_builder_init(&ranges, G_VARIANT_TYPE("a(iisv)"));
    const std::optional<TPoint> corner = Moved(x, y, Origin(node, coord_type));
    if (corner && Bounds(corner->x, corner->y, width, height).Intersects(ExtentsOf(node))) {
      g_variant_builder_add(&ranges, "(iisv)", 0, text.Count(), text.Slice(0, -1).c_str(),
                            g_variant_new_string(""));
    }
    return g_variant_new("(a(iisv))", &ranges);
  }
  if (method == "ScrollSubstringTo" || method == "ScrollSubstringToPoint") {
    return g_variant_new("(b)", FALSE);  // nothing scrolls
  }
  if (method == "GetNSelections") return g_variant_new("(i)", 0);
  if (method == "GetSelection") return g_variant_new("(ii)", 0, 0);
  if (method == "SetCaretOffset" || method == "AddSelection" || method == "RemoveSelection" ||
      method == "SetSelection") {
    return g_variant_new("(b)", FALSE);
  }
  if (method == "GetAttributeValue") return g_variant_new("(s)", "");
  if (method == "GetAttributes" || method == "GetAttributeRun") {
    return g_variant_new("(@a{ss}ii)", NoAttributes(), 0, text.Count());
  }
  if (method == "GetDefaultAttributes" || method == "GetDefaultAttributeSet") {
    return g_variant_new("(@a{ss})", NoAttributes());
  }
  return nullptr;
}

}  // namespace dubrel
