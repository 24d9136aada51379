// The headless backend drawing as the Windows launcher's screen would: GDI on DIB sections,
// label text measured by GDI as the launcher measures it.
#pragma once

#include <memory>
#include <string>

#include "backends/null/null_backend.h"

namespace dubrel {

// The launcher's window is drawn at the scale, as dubrel.exe draws it on a screen of so many
// times 96 dpi.
std::unique_ptr<TNullBackend> CreateGdiNullBackend(double scale = 1);

// The face GDI's font mapper draws with when asked for this one; empty when it is this one.
std::string GdiMappedFace(const std::string& face);

}  // namespace dubrel
