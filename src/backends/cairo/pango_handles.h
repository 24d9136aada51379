// Move-only owners of Pango objects.
#pragma once

#include <memory>

// Names Pango's types so that headers can hold them without including Pango, and pairs them with a
// stateless deleter whose overload is picked by the pointer's type.
typedef struct _PangoContext PangoContext;
typedef struct _PangoLayout PangoLayout;
typedef struct _PangoFont PangoFont;
typedef struct _PangoFontset PangoFontset;
typedef struct _PangoFontDescription PangoFontDescription;
typedef struct _PangoFontMetrics PangoFontMetrics;
typedef struct _PangoTabArray PangoTabArray;
typedef struct _PangoAttrList PangoAttrList;

namespace dubrel {

struct TPangoDeleter {
  void operator()(PangoContext* context) const;
  void operator()(PangoLayout* layout) const;
  void operator()(PangoFont* font) const;
  void operator()(PangoFontset* fontset) const;
  void operator()(PangoFontDescription* description) const;
  void operator()(PangoFontMetrics* metrics) const;
  void operator()(PangoTabArray* tabs) const;
  void operator()(PangoAttrList* attributes) const;
};

// Adopts the reference it is given without adding one, so a pointer borrowed from a getter must be
// referenced first.
template <class T>
using TPangoPtr = std::unique_ptr<T, TPangoDeleter>;

}  // namespace dubrel
