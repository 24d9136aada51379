// Disc images in ISO 9660 with Rock Ridge and Joliet, made and read through libisofs.
// No libisofs type crosses this header: a build without the library has none of this.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace dubrel {

struct TIsoFile {
  std::string path;    // "/" between components
  std::string source;  // the file whose bytes it takes, or empty for contents
  std::vector<std::uint8_t> contents;
  unsigned mode = 0644;  // Rock Ridge permission bits
};

// What goes into an image: its volume id, tree and times.
struct TIsoImageContents {
  std::string volume_id;             // d-characters, at most 32
  std::vector<std::string> folders;  // parents before their children, mode 0755
  std::vector<TIsoFile> files;
  // Every time the image records, for images that come out the same byte for byte.
  std::optional<std::int64_t> timestamp;
};

// Writes the image to path (replacing what was there). Throws std::runtime_error with
// libisofs' text when it fails.
void WriteIsoImage(const std::string& path, const TIsoImageContents& contents);

// Which of an image's directory trees names the files.
enum class TIsoNames {
  RockRidge,  // POSIX names and modes, as Linux mounts an image that has them
  Joliet,     // UTF-16 names, as Windows reads them
  Plain,      // ISO 9660's own names, version ";1" and a lone trailing "." removed
};

struct TIsoEntry {
  std::string path;  // "/" between components
  bool folder = false;
  std::uint64_t size = 0;
  unsigned mode = 0;  // the Rock Ridge permission bits; 0 in the other trees
};

// Which trees an image has.
struct TIsoFeatures {
  bool rock_ridge = false;
  bool joliet = false;
};

struct TIsoMount;

// One tree of an image, read without mounting it.
class TIsoTree {
 public:
  // Throws std::runtime_error when the file is no ISO 9660 image or lacks that tree.
  TIsoTree(const std::string& image_path, TIsoNames names);
  TIsoTree(TIsoTree&&) noexcept;
  ~TIsoTree();

  // Folders before what they hold.
  const std::vector<TIsoEntry>& Entries() const { return entries_; }
  // The first bytes of a file of the tree, at most limit; none when it is not there. Throws
  // std::runtime_error when the image cannot give them (it is damaged or cut short).
  std::vector<std::uint8_t> Read(const std::string& path, std::size_t limit) const;

 private:
  struct TImage;
  TIsoTree(std::unique_ptr<TImage> image, bool modes);
  friend TIsoMount ReadIsoMount(const std::string& image_path);

  std::unique_ptr<TImage> image_;
  std::vector<TIsoEntry> entries_;
};

// The tree a mount reads and which trees the image has, from one reading of it.
struct TIsoMount {
  TIsoFeatures features;
  TIsoNames names;  // Rock Ridge where the image has it, else Joliet, else Plain
  TIsoTree tree;
};
// Throws std::runtime_error when the file is no ISO 9660 image.
TIsoMount ReadIsoMount(const std::string& image_path);

}  // namespace dubrel
