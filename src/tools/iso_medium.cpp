// The trees of a disc image, read through the image reader, as each system picks them.
#include "tools/iso_medium.h"

#include "backends/isofs/iso_image.h"
#include "base/text_bytes.h"

namespace dubrel {

namespace {

std::shared_ptr<const TMediumView> View(std::shared_ptr<const TIsoTree> tree, bool lower_case) {
  std::vector<TMediumEntry> entries;
  std::unordered_map<std::string, std::string> recorded;
  for (const TIsoEntry& iso : tree->Entries()) {
    // Linux's plain ISO 9660 names are lower case; so must the paths that read them be.
    std::string path = lower_case ? AsciiLower(iso.path) : iso.path;
    if (lower_case) recorded.emplace(path, iso.path);
    entries.push_back(
        {std::move(path), iso.folder, iso.size, !iso.folder && (iso.mode & 0111) != 0});
  }
  auto reader = [tree, recorded](const std::string& path, std::size_t limit) {
    const auto found = recorded.find(path);
    return tree->Read(found == recorded.end() ? path : found->second, limit);
  };
  return std::make_shared<const TMediumView>(std::move(entries), std::move(reader));
}

}  // namespace

TMedium OpenIsoMedium(const std::string& image) {
  TIsoMount mount = ReadIsoMount(image);
  const TIsoFeatures features = mount.features;
  TMedium medium;
  medium.kind = TMediumKind::Disc;
  medium.rock_ridge = features.rock_ridge;
  medium.joliet = features.joliet;
  if (features.rock_ridge) {
    medium.linux_mount = "a disc with Rock Ridge";
  } else if (features.joliet) {
    medium.linux_mount = "a disc without Rock Ridge (Joliet names, mode 0400)";
  } else {
    medium.linux_mount = "a disc without Rock Ridge (lower-case ISO 9660 names, mode 0400)";
  }
  const auto mounted = std::make_shared<const TIsoTree>(std::move(mount.tree));
  medium.linux_view = View(mounted, mount.names == TIsoNames::Plain);
  // Windows reads the Joliet tree, else the plain one: only beside Rock Ridge is that another
  // tree to read, and only the plain names differ (in case) from Linux's.
  if (features.rock_ridge) {
    medium.windows_view = View(std::make_shared<const TIsoTree>(
                                   image, features.joliet ? TIsoNames::Joliet : TIsoNames::Plain),
                               false);
  } else if (features.joliet) {
    medium.windows_view = medium.linux_view;
  } else {
    medium.windows_view = View(mounted, false);
  }
  return medium;
}

}  // namespace dubrel
