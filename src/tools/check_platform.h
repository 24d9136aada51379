// What the checker runs the launcher on, made by the platform's backend.
#pragma once

#include <memory>

#include "backends/null/null_backend.h"
#include "tools/menu_check.h"

namespace dubrel {

// The headless backend measuring and drawing as this platform's launcher does, and how this
// platform's font system replaces a face.
struct TCheckPlatform {
  std::unique_ptr<TNullBackend> backend;
  TFaceMatcher match_face;
};

// Windows paint scale times their size. Also makes the console take UTF-8 where it does not
// by itself.
TCheckPlatform CreateCheckPlatform(double scale);

}  // namespace dubrel
