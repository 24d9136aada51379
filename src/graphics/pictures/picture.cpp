// Picture kinds in registration order and loading by extension.
#include "graphics/pictures/picture.h"

#include <algorithm>
#include <array>

#include "graphics/bitmap/bitmap_reader.h"
#include "graphics/bitmap/icon_reader.h"
#include "base/exception.h"
#include "graphics/jpeg/jpeg_image.h"
#include "graphics/metafile/metafile.h"
#include "graphics/picture_file.h"
#include "platform/system.h"

namespace dubrel {

namespace {

struct TPictureKind {
  const char* extension;
  const char* description;  // for file dialogs, which this program has none of
  TGraphicReader reader;
  std::size_t max_file_bytes;  // larger files are refused unread
};

// The file's bytes are freed when the pixels are out, before the bitmap is handed on.
std::unique_ptr<TGraphic> ReadBitmapFile(std::vector<std::uint8_t> bytes) {
  const std::vector<std::uint8_t> file = std::move(bytes);
  return ReadBitmap(file);
}

// Registration order; lookups run from the last registered back to the first.
constexpr std::array<TPictureKind, 6> kPictureKinds{{
    {"wmf", "Metafiles", ReadMetafile, kMaxMetafileFileBytes},
    {"emf", "Enhanced Metafiles", ReadMetafile, kMaxMetafileFileBytes},
    {"ico", "Icons", ReadIcon, kMaxIconFileBytes},
    {"bmp", "Bitmaps", ReadBitmapFile, kMaxBitmapFileBytes},
    {"jpeg", "JPEG Image File", ReadJpeg, kMaxJpegFileBytes},
    {"jpg", "JPEG Image File", ReadJpeg, kMaxJpegFileBytes},
}};

std::string AsciiLower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return c >= 'A' && c <= 'Z' ? char(c + 32) : char(c); });
  return text;
}

}  // namespace

std::string PictureExtension(const std::string& path) {
  std::size_t dot = path.rfind('.');
  if (dot == std::string::npos) return {};
  for (std::size_t at = dot + 1; at < path.size(); ++at) {
    if (IsPathSeparator(path[at])) return {};
  }
  return path.substr(dot + 1);
}

void TPicture::LoadFromFile(const std::string& path) {
  std::string extension = PictureExtension(path);
  std::string wanted = AsciiLower(extension);
  auto kind = std::find_if(kPictureKinds.rbegin(), kPictureKinds.rend(),
                           [&](const TPictureKind& k) { return wanted == k.extension; });
  if (kind == kPictureKinds.rend()) {
    throw Exception("Unknown picture file extension (." + extension + ")");
  }
  SetGraphic(kind->reader(ReadPictureFile(path, kind->max_file_bytes)));
}

void TPicture::SetGraphic(std::unique_ptr<TGraphic> graphic) {
  graphic_ = std::move(graphic);
  if (OnChange) OnChange();
}

}  // namespace dubrel
