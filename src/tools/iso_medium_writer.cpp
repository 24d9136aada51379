// Hands the medium to the disc-image writer.
#include "tools/iso_medium_writer.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "backends/isofs/iso_image.h"
#include "tools/fs_path.h"

namespace dubrel {

namespace {

// Reproducible builds' convention: a decimal count of seconds since 1970.
std::optional<std::int64_t> SourceDateEpoch() {
  const char* text = std::getenv("SOURCE_DATE_EPOCH");
  if (!text || !*text) return std::nullopt;
  char* end = nullptr;
  const long long seconds = std::strtoll(text, &end, 10);
  if (*end != '\0' || seconds < 0) {
    throw std::runtime_error(std::string("SOURCE_DATE_EPOCH is no count of seconds: \"") + text +
                             "\"");
  }
  return seconds;
}

}  // namespace

std::uint64_t WriteIsoMedium(const TMediumLayout& layout, const std::string& path,
                             const std::string& volume_id) {
  TIsoImageContents contents{volume_id, layout.folders, {}, SourceDateEpoch()};
  for (const TMediumFile& file : layout.files) {
    contents.files.push_back(
        {file.path, file.source, file.contents, file.executable ? 0755u : 0644u});
  }
  WriteIsoImage(path, contents);
  std::error_code error;
  const std::uint64_t size = std::filesystem::file_size(FsPath(path), error);
  if (error) throw std::runtime_error("cannot read " + path + ": " + error.message());
  return size;
}

}  // namespace dubrel
