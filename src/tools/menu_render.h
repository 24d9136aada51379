// The loaded menu as a picture: what its window shows when it first appears, or with an
// entry under the pointer.
#pragma once

#include <optional>
#include <string>

#include "base/image.h"
#include "tools/menu_check.h"

namespace dubrel {

// Which label is under the pointer: a setup entry by its number, Browse or Exit.
struct THover {
  enum class Kind { SetupEntry, Browse, Exit } kind = Kind::SetupEntry;
  int number = 0;
};

// "3", "browse" or "exit"; nullopt for anything else.
std::optional<THover> ParseHover(const std::string& text);

// The window's pixels with everything outside its outline transparent, at the drawing's
// scale. With a hover, the pointer rests on a point of that label where it is topmost;
// throws std::runtime_error when the label does not exist or is covered everywhere.
TImageData RenderMenu(TMenuCheck& check, TNullBackend& backend, const std::optional<THover>& hover);

// Writes straight-alpha RGBA; throws std::runtime_error with the reason on failure, naming
// the file as name.
void WritePngFile(const std::string& path, const std::string& name, const TImageData& image);

}  // namespace dubrel
