// Releases cairo objects.
#include "backends/cairo/cairo_handles.h"

#include <cairo.h>

namespace dubrel {

// Each overload gives up one reference through cairo's own call for that type; cairo frees the
// object when the last reference goes, so one held elsewhere lives on.
void TCairoDeleter::operator()(cairo_t* cr) const { cairo_destroy(cr); }
void TCairoDeleter::operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
void TCairoDeleter::operator()(cairo_pattern_t* pattern) const { cairo_pattern_destroy(pattern); }
void TCairoDeleter::operator()(cairo_region_t* region) const { cairo_region_destroy(region); }
void TCairoDeleter::operator()(cairo_device_t* device) const { cairo_device_destroy(device); }

}  // namespace dubrel
