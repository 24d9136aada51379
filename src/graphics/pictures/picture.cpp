// Picture kinds in registration order and loading by extension.
#include "graphics/pictures/picture.h"

#include <algorithm>
#include <array>

#include "base/exception.h"
#include "base/system.h"
#include "base/text_bytes.h"
#include "graphics/bitmap/bitmap_reader.h"
#include "graphics/icon/icon_reader.h"
#include "graphics/jpeg/jpeg_image.h"
#include "graphics/metafile/metafile.h"
#include "graphics/pictures/picture_file.h"

namespace dubrel {

namespace {

// Reads a file of its kind from the open file, without holding it whole.
using TGraphicFileReader = std::unique_ptr<TGraphic> (*)(TFileReader& file);

// A kind reads its files whole with reader, or in pieces with file_reader.
struct TPictureKind {
  const char* extension;
  TGraphicReader reader;
  std::size_t max_file_bytes;  // larger files are refused unread
  TGraphicFileReader file_reader = nullptr;
};

// Registration order; lookups run from the last registered back to the first.
constexpr std::array<TPictureKind, 6> kPictureKinds{{
    {"wmf", ReadMetafile, kMaxMetafileFileBytes},
    {"emf", ReadMetafile, kMaxMetafileFileBytes},
    {"ico", ReadIcon, kMaxIconFileBytes},
    {"bmp", nullptr, kMaxBitmapFileBytes, ReadBitmap},
    {"jpeg", ReadJpeg, kMaxJpegFileBytes},
    {"jpg", ReadJpeg, kMaxJpegFileBytes},
}};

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
  if (kind->file_reader) {
    TFileReader file = OpenPictureFile(path, kind->max_file_bytes);
    SetGraphic(kind->file_reader(file));
  } else {
    SetGraphic(kind->reader(ReadPictureFile(path, kind->max_file_bytes)));
  }
}

void TPicture::SetGraphic(std::unique_ptr<TGraphic> graphic) {
  graphic_ = std::move(graphic);
  if (OnChange) OnChange();
}

}  // namespace dubrel
