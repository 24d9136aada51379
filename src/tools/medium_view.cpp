// Looking names up in a medium's view, and opening a medium by what its path names.
#include "tools/medium_view.h"

#include <algorithm>

#include "base/case_folding.h"
#include "base/text_bytes.h"
#include "tools/folder_medium.h"
#include "tools/iso_medium.h"

namespace dubrel {

// Indexes a medium's entries by exact and by case-folded path, and picks the image or folder
// reader for a path. Both maps hold positions in the entry list, and emplace keeps the first of
// equal names; the pointers that lookups return point into the view's own list.
TMediumView::TMediumView(std::vector<TMediumEntry> entries, TReader reader)
    : entries_(std::move(entries)), reader_(std::move(reader)) {
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    exact_.emplace(entries_[i].path, i);
    folded_.emplace(CaseFoldedName(entries_[i].path), i);
  }
}

const TMediumEntry* TMediumView::Find(const std::string& path) const {
  const auto found = exact_.find(path);
  return found == exact_.end() ? nullptr : &entries_[found->second];
}

const TMediumEntry* TMediumView::FindIgnoringCase(std::string path) const {
  // Turned before the prefix is stripped, so that ".\Docs\a.txt" also loses its "./" and becomes
  // "Docs/a.txt".
  std::replace(path.begin(), path.end(), '\\', '/');
  while (path.rfind("./", 0) == 0) path.erase(0, 2);
  if (const TMediumEntry* exact = Find(path)) return exact;
  const auto found = folded_.find(CaseFoldedName(path));
  return found == folded_.end() ? nullptr : &entries_[found->second];
}

TMedium OpenMedium(const std::string& path) {
  // The length test keeps substr in range: "a.ISO" is an image, a bare ".iso" a folder.
  const bool image = path.size() > 4 && AsciiEqualNoCase(path.substr(path.size() - 4), ".iso");
  return image ? OpenIsoMedium(path) : OpenFolderMedium(path);
}

}  // namespace dubrel
