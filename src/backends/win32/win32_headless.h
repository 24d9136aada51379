// The headless backend drawing as the Windows launcher's screen would: GDI on DIB sections,
// label text measured by GDI as the launcher measures it.
#pragma once

#include <memory>
#include <string>

#include "backends/null/null_backend.h"

namespace dubrel {

std::unique_ptr<TNullBackend> CreateGdiNullBackend();

// The face GDI's font mapper draws with when asked for this one; empty when it is this one.
std::string GdiMappedFace(const std::string& face);

}  // namespace dubrel
