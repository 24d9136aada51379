// Each picture kind refuses, unread, a file larger than its largest acceptable picture needs.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "base/exception.h"
#include "graphics/bitmap/bitmap_reader.h"
#include "graphics/icon/icon_reader.h"
#include "graphics/jpeg/jpeg_image.h"
#include "graphics/metafile/metafile.h"
#include "graphics/pictures/picture.h"
#include "support/scratch_folder.h"

namespace dubrel {
namespace {

namespace fs = std::filesystem;

// The message of loading a file of zeros, sparse so that its size costs nothing on disk.
std::string LoadFailure(const fs::path& path, std::size_t size) {
  std::ofstream(path).put('\0');
  fs::resize_file(path, size);
  TPicture picture;
  try {
    picture.LoadFromFile(path.string());
  } catch (const Exception& error) {
    return error.Message();
  }
  return "loaded";
}

bool RefusedUnread(const std::string& message) { return message.rfind("Cannot open file", 0) == 0; }

TEST(PictureFileLimit, EachKindRefusesUnreadWhatItsLargestPictureCannotNeed) {
  testing::TScratchFolder folder;
  struct Case {
    const char* name;
    std::size_t size;
    bool refused;
  };
  const Case cases[] = {
      {"over.bmp", kMaxBitmapFileBytes + 1, true},
      {"over.ico", kMaxIconFileBytes + 1, true},
      {"over.jpg", kMaxJpegFileBytes + 1, true},
      {"over.jpeg", kMaxJpegFileBytes + 1, true},
      {"over.emf", kMaxMetafileFileBytes + 1, true},
      {"over.wmf", kMaxMetafileFileBytes + 1, true},
      // Read, and refused by the decoder: the limit is the kind's own, and it is inclusive.
      {"at.jpg", kMaxJpegFileBytes, false},
      {"beyond_jpeg.bmp", kMaxJpegFileBytes + 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string message = LoadFailure(folder / c.name, c.size);
    EXPECT_NE(message, "loaded");
    EXPECT_EQ(RefusedUnread(message), c.refused) << message;
  }
}

}  // namespace
}  // namespace dubrel
