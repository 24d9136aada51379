// A medium as each system presents it: the names it shows, which files have an execute bit
// there, and the files' bytes. A folder is taken as a USB stick's FAT, a disc image as its
// ISO 9660 trees.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace dubrel {

struct TMediumEntry {
  std::string path;  // from the root, "/" between components
  bool folder = false;
  std::uint64_t size = 0;
  bool executable = false;  // has an execute bit as the system mounts it
};

class TMediumView {
 public:
  using TReader =
      std::function<std::vector<std::uint8_t>(const std::string& path, std::size_t limit)>;
  TMediumView(std::vector<TMediumEntry> entries, TReader reader);

  // Folders before what they hold.
  const std::vector<TMediumEntry>& Entries() const { return entries_; }
  const TMediumEntry* Find(const std::string& path) const;
  // The entry a path names when letter case does not count and "\" separates too, as Windows
  // and the launcher's fallback find files; the exact name first.
  const TMediumEntry* FindIgnoringCase(std::string path) const;
  // The first bytes of a file, at most limit; none when it is not there.
  std::vector<std::uint8_t> Read(const std::string& path, std::size_t limit) const {
    return reader_(path, limit);
  }

 private:
  std::vector<TMediumEntry> entries_;
  TReader reader_;
  std::unordered_map<std::string, std::size_t> exact_;
  std::unordered_map<std::string, std::size_t> folded_;  // the first of each folded name
};

enum class TMediumKind { Stick, Disc };

struct TMedium {
  TMediumKind kind = TMediumKind::Stick;
  std::string linux_mount;  // how Linux desktops mount it, for messages
  bool rock_ridge = false;  // a disc whose Rock Ridge tree Linux reads
  bool joliet = false;      // a disc whose Joliet tree Windows reads
  // One view when both systems read the same tree.
  std::shared_ptr<const TMediumView> linux_view;
  std::shared_ptr<const TMediumView> windows_view;
};

// A folder, or a file ending in ".iso" read through the image reader. Throws
// std::runtime_error when it cannot be read.
TMedium OpenMedium(const std::string& path);

}  // namespace dubrel
