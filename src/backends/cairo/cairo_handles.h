// Move-only owners of cairo objects.
#pragma once

#include <memory>

// Names cairo's types without including cairo.h, and pairs them with a stateless deleter whose
// overload is picked by the pointer's type.
typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;
typedef struct _cairo_pattern cairo_pattern_t;
typedef struct _cairo_region cairo_region_t;
typedef struct _cairo_device cairo_device_t;

namespace dubrel {

struct TCairoDeleter {
  void operator()(cairo_t* cr) const;
  void operator()(cairo_surface_t* surface) const;
  void operator()(cairo_pattern_t* pattern) const;
  void operator()(cairo_region_t* region) const;
  void operator()(cairo_device_t* device) const;
};

// Takes over a reference its maker owns; a borrowed pointer needs one taken first.
template <class T>
using TCairoPtr = std::unique_ptr<T, TCairoDeleter>;

}  // namespace dubrel
