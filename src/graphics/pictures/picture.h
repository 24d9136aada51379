// The picture holder: one graphic of a registered kind, loaded by the file's extension.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "graphics/graphic.h"

namespace dubrel {

// The text after the path's last "." when no "/" follows it, else empty.
std::string PictureExtension(const std::string& path);

class TPicture {
 public:
  TGraphic* Graphic() const { return graphic_.get(); }
  int Width() const { return graphic_ ? graphic_->Width() : 0; }
  int Height() const { return graphic_ ? graphic_->Height() : 0; }

  // Replaces the graphic; the holder owns it from here on.
  void SetGraphic(std::unique_ptr<TGraphic> graphic);

  // Chooses the kind by extension, reads the whole file with its reader and replaces the
  // graphic. On any error the previous graphic stays.
  void LoadFromFile(const std::string& path);

  // Told after every change of graphic.
  std::function<void()> OnChange;

 private:
  std::unique_ptr<TGraphic> graphic_;
};

}  // namespace dubrel
