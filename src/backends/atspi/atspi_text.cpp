// The items' Text interface: what is read out, counted in characters, each label one line.
#include <algorithm>
#include <optional>
#include <vector>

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
  // Numbers above 4 have no unit; TextCall then answers with an empty text.
  return std::nullopt;
}

// Kept apart from the granularities because the same number differs: 2 is a word's end here but
// the whole line there.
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

// An empty array has no element to take its type from, so the type is named. The result is
// floating, and the @ formats below take it over.
GVariant* NoAttributes() { return g_variant_new_array(G_VARIANT_TYPE("{ss}"), nullptr, 0); }

}  // namespace

// Null for a name not listed here, which the caller has to handle.
GVariant* TAtspiBridge::TextProperty(TNode node, const std::string& name) {
  if (name == "CharacterCount") return g_variant_new_int32(TTextUnits(NameOf(node)).Count());
  if (name == "CaretOffset") return g_variant_new_int32(-1);  // read only: there is no caret
  return nullptr;
}

// The node must be an item, not the frame itself, whose item number is -1. The result is either
// empty or has exactly count boxes, so callers may index it by character offset once they know
// that it is not empty.
std::vector<TRect> TAtspiBridge::CharacterBoxesOf(TNode node, int count) {
  std::vector<TRect> boxes = FrameOf(node.frame)->CharacterBoxes(std::size_t(node.item));
  if (int(boxes.size()) != count) boxes.clear();  // measured for another text
  return boxes;
}

// The characters' boxes together; where they are not known, each fills the item's box.
TRect TAtspiBridge::RangeBox(TNode node, int count, int start, int end) {
  // With count 5, start 2 and end -1 become the range 2 to 5, characters 2, 3 and 4. A start of 7
  // is clamped to 5, which leaves an empty range, and that gets the item's whole box.
  if (end < 0 || end > count) end = count;
  start = std::clamp(start, 0, count);
  const std::vector<TRect> boxes = CharacterBoxesOf(node, count);
  if (boxes.empty() || start >= end) return ExtentsOf(node);
  TRect box;
  for (int i = start; i < end; ++i) box = box.Union(boxes[std::size_t(i)]);
  return box;
}

// Returns a floating tuple of the method's out arguments, or null when the name matches none. The
// text is taken once at the top, so the offsets and counts within one call refer to the same name.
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
    // The step picks the unit before, at or after the one around the offset.
    const int step = method == "GetTextBeforeOffset" ? -1 : method == "GetTextAfterOffset" ? 1 : 0;
    const TTextSpan span = text.Around(offset, *unit, step);
    return g_variant_new("(sii)", text.Slice(span.start, span.end).c_str(), span.start, span.end);
  }
  if (method == "GetCharacterExtents" || method == "GetRangeExtents") {
    guint32 coord_type = 0;
    gint32 start = 0, end = 0;
    if (method == "GetCharacterExtents") {
      g_variant_get(parameters, "(iu)", &start, &coord_type);
      // An offset equal to the count is already outside: in a label of 5 characters, 5 gives
      // zeros. Without this test RangeBox would answer with the item's whole box.
      if (start < 0 || start >= text.Count()) return g_variant_new("(iiii)", 0, 0, 0, 0);
      end = start + 1;
    } else {
      g_variant_get(parameters, "(iiu)", &start, &end, &coord_type);
    }
    const TRect box = RangeBox(node, text.Count(), start, end);
    // Boxes are in screen pixels, so the origin of the tool's coordinates is subtracted; for
    // points coming in, Moved adds it.
    const TPoint from = Origin(node, coord_type);
    return g_variant_new("(iiii)", box.left - from.x, box.top - from.y, box.Width(), box.Height());
  }
  if (method == "GetOffsetAtPoint") {
    gint32 x = 0, y = 0;
    guint32 coord_type = 0;
    g_variant_get(parameters, "(iiu)", &x, &y, &coord_type);
    const std::optional<TPoint> at = Moved(x, y, Origin(node, coord_type));
    const std::vector<TRect> boxes = CharacterBoxesOf(node, text.Count());
    // The loop is skipped when the point lies beyond the screen's coordinates. With no boxes known
    // the answer is -1 too, even for a point inside the item.
    for (std::size_t i = 0; at && i < boxes.size(); ++i) {
      if (boxes[i].Contains(*at)) return g_variant_new("(i)", gint32(i));
    }
    return g_variant_new("(i)", -1);
  }
  if (method == "GetBoundedRanges") {
    gint32 x = 0, y = 0, width = 0, height = 0;
    guint32 coord_type = 0, x_clip = 0, y_clip = 0;
    g_variant_get(parameters, "(iiiiuuu)", &x, &y, &width, &height, &coord_type, &x_clip, &y_clip);
    GVariantBuilder ranges;
    g_variant_builder_init(&ranges, G_VARIANT_TYPE("a(iisv)"));
    const std::optional<TPoint> corner = Moved(x, y, Origin(node, coord_type));
    // One line: the run from the first to the last character the rectangle meets.
    int first = -1, last = -1;
    if (corner) {
      const TRect area = Bounds(corner->x, corner->y, width, height);
      const std::vector<TRect> boxes = CharacterBoxesOf(node, text.Count());
      const TRect whole = ExtentsOf(node);  // every character's box where none is known
      for (int i = 0; i < text.Count(); ++i) {
        // Where no boxes are known each character is tested with the same rectangle, so either the
        // whole text is returned or nothing.
        if (!(boxes.empty() ? whole : boxes[std::size_t(i)]).Intersects(area)) continue;
        if (first < 0) first = i;
        // The end is exclusive: if characters 2 and 4 meet the area, the range is 2 to 5, and
        // character 3 is included even if it does not.
        last = i;
      }
    }
    if (first >= 0) {
      g_variant_builder_add(&ranges, "(iisv)", first, last + 1, text.Slice(first, last + 1).c_str(),
                            g_variant_new_string(""));
    }
    // The builder is consumed here; when nothing met the area, it yields an empty array.
    return g_variant_new("(a(iisv))", &ranges);
  }
  if (method == "ScrollSubstringTo" || method == "ScrollSubstringToPoint") {
    return g_variant_new("(b)", FALSE);  // nothing scrolls
  }
  if (method == "GetNSelections") return g_variant_new("(i)", 0);
  if (method == "GetSelection") return g_variant_new("(ii)", 0, 0);
  // The arguments are not even read: with no caret and no selection, each such request is refused.
  if (method == "SetCaretOffset" || method == "AddSelection" || method == "RemoveSelection" ||
      method == "SetSelection") {
    return g_variant_new("(b)", FALSE);
  }
  if (method == "GetAttributeValue") return g_variant_new("(s)", "");
  if (method == "GetAttributes" || method == "GetAttributeRun") {
    // One run covers the whole text whatever the offset, so a tool that steps from run to run is
    // done after the first.
    return g_variant_new("(@a{ss}ii)", NoAttributes(), 0, text.Count());
  }
  if (method == "GetDefaultAttributes" || method == "GetDefaultAttributeSet") {
    return g_variant_new("(@a{ss})", NoAttributes());
  }
  return nullptr;
}

}  // namespace dubrel
