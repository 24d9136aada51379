// Disc images in a build without libisofs: folders are the only media it makes and checks.
#include "backends/isofs/iso_image.h"

#include <stdexcept>

namespace dubrel {

namespace {

[[noreturn]] void Absent() {
  throw std::runtime_error("this build has no ISO 9660 support (libisofs): use --folder");
}

}  // namespace

void WriteIsoImage(const std::string&, const TIsoImageContents&) { Absent(); }

struct TIsoTree::TImage {};

TIsoTree::TIsoTree(const std::string&, TIsoNames) { Absent(); }
TIsoTree::TIsoTree(TIsoTree&&) noexcept = default;
TIsoTree::~TIsoTree() = default;
std::vector<std::uint8_t> TIsoTree::Read(const std::string&, std::size_t) const { return {}; }

TIsoMount ReadIsoMount(const std::string&) { Absent(); }

}  // namespace dubrel
