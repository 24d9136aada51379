// Disc images through libisofs: a tree built from the files given, written by the library's
// own thread and drained here; images read back one directory tree at a time.
#include "backends/isofs/iso_image.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <stdexcept>
#include <vector>

#include "backends/isofs/iso_file_stream.h"
#include "backends/isofs/iso_library.h"

namespace dubrel {

namespace {

// Owners of the library's objects.
struct TImageUnref {
  void operator()(IsoImage* image) const { Iso().iso_image_unref(image); }
};
struct TWriteOptsFree {
  void operator()(IsoWriteOpts* opts) const { Iso().iso_write_opts_free(opts); }
};
struct TReadOptsFree {
  void operator()(IsoReadOpts* opts) const { Iso().iso_read_opts_free(opts); }
};
struct TDataSourceUnref {
  void operator()(IsoDataSource* source) const { Iso().iso_data_source_unref(source); }
};
struct TFeaturesDestroy {
  void operator()(IsoReadImageFeatures* features) const {
    Iso().iso_read_image_features_destroy(features);
  }
};
struct TFileClose {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using TImagePtr = std::unique_ptr<IsoImage, TImageUnref>;

void Check(int result, const std::string& what) {
  if (result < 0) throw std::runtime_error(what + ": " + Iso().iso_error_to_msg(result));
}

std::pair<std::string, std::string> SplitLast(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {"", path};
  return {path.substr(0, slash), path.substr(slash + 1)};
}

void Stamp(IsoNode* node, unsigned mode, const std::optional<std::int64_t>& timestamp) {
  Iso().iso_node_set_permissions(node, mode);
  Iso().iso_node_set_uid(node, 0);
  Iso().iso_node_set_gid(node, 0);
  if (timestamp) {
    const std::time_t t = std::time_t(*timestamp);
    Iso().iso_node_set_mtime(node, t);
    Iso().iso_node_set_atime(node, t);
    Iso().iso_node_set_ctime(node, t);
  }
}

// "YYYYMMDDhhmmss00", which the volume descriptor then records as it is, in UTC.
std::string VolumeTime(std::int64_t timestamp) {
  const std::time_t t = std::time_t(timestamp);
  std::tm utc{};
#ifdef _WIN32
  gmtime_s(&utc, &t);
#else
  gmtime_r(&t, &utc);
#endif
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d%H%M%S00", &utc);
  return text;
}

std::unique_ptr<IsoWriteOpts, TWriteOptsFree> WriteOptions(const TIsoImageContents& contents) {
  IsoWriteOpts* raw = nullptr;
  Check(Iso().iso_write_opts_new(&raw, 1), "libisofs options");  // ISO level 3 with Rock Ridge
  std::unique_ptr<IsoWriteOpts, TWriteOptsFree> opts(raw);
  Iso().iso_write_opts_set_joliet(raw, 1);
  Iso().iso_write_opts_set_always_gmt(raw, 1);
  Iso().iso_write_opts_set_joliet_utf16(raw, 1);  // names beyond the BMP, as Windows reads them
  // Rock Ridge 1.10 records no inode numbers, which libisofs hands out in an order that
  // changes from run to run: with them, no two images would be the same.
  Iso().iso_write_opts_set_rrip_version_1_10(raw, 1);
  if (contents.timestamp) {
    Iso().iso_write_opts_set_replace_timestamps(raw, 2);
    Iso().iso_write_opts_set_default_timestamp(raw, std::time_t(*contents.timestamp));
    Iso().iso_write_opts_set_dir_rec_mtime(raw, 7);  // directory records too, in every tree
    std::string uuid = VolumeTime(*contents.timestamp);
    const std::time_t t = std::time_t(*contents.timestamp);
    Iso().iso_write_opts_set_pvd_times(raw, t, t, 0, t, uuid.data());
  }
  return opts;
}

// The bytes of a file of the image: the source file's, read as the image is written, or the
// contents given.
IsoStream* SourceStream(const TIsoFile& file, ino_t serial) {
  IsoStream* stream = nullptr;
  if (!file.source.empty()) {
    struct stat info {};
    if (::stat(file.source.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
      throw std::runtime_error("cannot add " + file.source + ": " + std::strerror(errno));
    }
    stream = dubrel_iso_file_stream(file.source.c_str(), info.st_size, serial);
    if (!stream) throw std::bad_alloc();
    return stream;
  }
  // The stream owns a buffer from malloc.
  auto* bytes = static_cast<unsigned char*>(std::malloc(file.contents.size() + 1));
  if (!bytes) throw std::bad_alloc();
  std::memcpy(bytes, file.contents.data(), file.contents.size());
  const int result = Iso().iso_memory_stream_new(bytes, file.contents.size(), &stream);
  if (result < 0) std::free(bytes);
  Check(result, "cannot add " + file.path);
  return stream;
}

TImagePtr BuildImage(const TIsoImageContents& contents) {
  IsoImage* raw = nullptr;
  Check(Iso().iso_image_new(contents.volume_id.c_str(), &raw), "libisofs image");
  TImagePtr image(raw);
  Iso().iso_image_set_volume_id(raw, contents.volume_id.c_str());
  std::map<std::string, IsoDir*> folders{{"", Iso().iso_image_get_root(raw)}};
  Stamp(reinterpret_cast<IsoNode*>(folders[""]), 0755, contents.timestamp);
  const auto parent_of = [&](const std::string& path) {
    auto [parent, name] = SplitLast(path);
    const auto found = folders.find(parent);
    if (found == folders.end()) throw std::runtime_error("no folder " + parent + " for " + path);
    return std::pair(found->second, name);
  };
  for (const std::string& path : contents.folders) {
    auto [parent, name] = parent_of(path);
    IsoDir* folder = nullptr;
    Check(Iso().iso_tree_add_new_dir(parent, name.c_str(), &folder), "cannot add " + path);
    Stamp(reinterpret_cast<IsoNode*>(folder), 0755, contents.timestamp);
    folders[path] = folder;
  }
  ino_t serial = 0;  // tells our streams apart, so that no two share their contents
  for (const TIsoFile& file : contents.files) {
    auto [parent, name] = parent_of(file.path);
    IsoStream* stream = SourceStream(file, ++serial);
    IsoFile* added = nullptr;
    // The file takes the stream's reference, unless it is not made.
    const int result = Iso().iso_tree_add_new_file(parent, name.c_str(), stream, &added);
    if (result < 0) Iso().iso_stream_unref(stream);
    Check(result, "cannot add " + file.path);
    Stamp(reinterpret_cast<IsoNode*>(added), file.mode, contents.timestamp);
  }
  return image;
}

}  // namespace

void WriteIsoImage(const std::string& path, const TIsoImageContents& contents) {
  TImagePtr image = BuildImage(contents);
  auto opts = WriteOptions(contents);
  burn_source* source = nullptr;
  Check(Iso().iso_image_create_burn_source(image.get(), opts.get(), &source),
        "cannot make " + path);
  // The library's thread writes until the source is drained or cancelled, and must be
  // waited for (free_data) before the image goes.
  std::string failure;
  {
    std::unique_ptr<std::FILE, TFileClose> out(std::fopen(path.c_str(), "wb"));
    if (!out) failure = "cannot write " + path + ": " + std::strerror(errno);
    // The source gives a read only the whole of what it asks or its end: a request beyond the
    // image's last bytes would lose them, so the last one asks for just those.
    // A megabyte at a time: stdio passes writes that large straight to the system.
    std::vector<unsigned char> block(std::size_t(1) << 20);
    std::uint64_t left = std::uint64_t(source->get_size(source));
    while (failure.empty() && left > 0) {
      const int wanted = int(std::min<std::uint64_t>(left, block.size()));
      const int got = source->read_xt(source, block.data(), wanted);
      if (got != wanted) {
        failure = "cannot make " + path + ": libisofs ended the image early";
      } else if (std::fwrite(block.data(), 1, std::size_t(got), out.get()) != std::size_t(got)) {
        failure = "cannot write " + path + ": " + std::strerror(errno);
      }
      left -= std::uint64_t(wanted);
    }
    if (!failure.empty()) source->cancel(source);
    if (out && std::fclose(out.release()) != 0 && failure.empty()) {
      failure = "cannot write " + path + ": " + std::strerror(errno);
    }
  }
  source->free_data(source);
  std::free(source);
  if (!failure.empty()) {
    std::remove(path.c_str());
    throw std::runtime_error(failure);
  }
}

struct TIsoTree::TImage {
  TImagePtr image;
};

namespace {

struct TImport {
  TImagePtr image;
  std::unique_ptr<IsoReadImageFeatures, TFeaturesDestroy> features;
};

TImport Import(const std::string& image_path, std::optional<TIsoNames> names) {
  IsoDataSource* raw_source = nullptr;
  Check(Iso().iso_data_source_new_from_file(image_path.c_str(), &raw_source),
        "cannot read " + image_path);
  std::unique_ptr<IsoDataSource, TDataSourceUnref> source(raw_source);
  IsoReadOpts* raw_opts = nullptr;
  Check(Iso().iso_read_opts_new(&raw_opts, 0), "libisofs options");
  std::unique_ptr<IsoReadOpts, TReadOptsFree> opts(raw_opts);
  if (names && *names != TIsoNames::RockRidge) Iso().iso_read_opts_set_no_rockridge(raw_opts, 1);
  if (names == TIsoNames::Joliet) Iso().iso_read_opts_set_preferjoliet(raw_opts, 1);
  if (names == TIsoNames::Plain) Iso().iso_read_opts_set_no_joliet(raw_opts, 1);
  Iso().iso_read_opts_set_no_iso1999(raw_opts, 1);
  Iso().iso_read_opts_set_ecma119_map(raw_opts, 1);
  Iso().iso_read_opts_set_joliet_map(raw_opts, 1);
  IsoImage* raw_image = nullptr;
  Check(Iso().iso_image_new("", &raw_image), "libisofs image");
  TImport import{TImagePtr(raw_image), nullptr};
  IsoReadImageFeatures* features = nullptr;
  Check(Iso().iso_image_import(raw_image, raw_source, raw_opts, &features),
        image_path + " is no ISO 9660 image");
  import.features.reset(features);
  return import;
}

void Walk(IsoDir* folder, const std::string& prefix, bool modes, std::vector<TIsoEntry>& entries) {
  IsoDirIter* raw = nullptr;
  if (Iso().iso_dir_get_children(folder, &raw) < 0) return;
  std::unique_ptr<IsoDirIter, void (*)(IsoDirIter*)> iter(raw, Iso().iso_dir_iter_free);
  IsoNode* node = nullptr;
  while (Iso().iso_dir_iter_next(raw, &node) == 1) {
    TIsoEntry entry;
    entry.path = prefix + Iso().iso_node_get_name(node);
    entry.mode = modes ? unsigned(Iso().iso_node_get_permissions(node)) : 0;
    if (Iso().iso_node_get_type(node) == LIBISO_DIR) {
      entry.folder = true;
      entries.push_back(entry);
      Walk(reinterpret_cast<IsoDir*>(node), entry.path + "/", modes, entries);
    } else {
      if (Iso().iso_node_get_type(node) == LIBISO_FILE)
        entry.size = std::uint64_t(Iso().iso_file_get_size(reinterpret_cast<IsoFile*>(node)));
      entries.push_back(entry);
    }
  }
}

}  // namespace

TIsoTree::TIsoTree(std::unique_ptr<TImage> image, bool modes) : image_(std::move(image)) {
  Walk(Iso().iso_image_get_root(image_->image.get()), "", modes, entries_);
}

TIsoTree::TIsoTree(const std::string& image_path, TIsoNames names) {
  TImport import = Import(image_path, names);
  const bool present = names == TIsoNames::Plain ||
                       (names == TIsoNames::RockRidge &&
                        Iso().iso_read_image_features_has_rockridge(import.features.get())) ||
                       (names == TIsoNames::Joliet &&
                        Iso().iso_read_image_features_has_joliet(import.features.get()));
  if (!present) throw std::runtime_error(image_path + " has no such directory tree");
  image_ = std::make_unique<TImage>(TImage{std::move(import.image)});
  Walk(Iso().iso_image_get_root(image_->image.get()), "", names == TIsoNames::RockRidge, entries_);
}

TIsoTree::TIsoTree(TIsoTree&&) noexcept = default;
TIsoTree::~TIsoTree() = default;

std::vector<std::uint8_t> TIsoTree::Read(const std::string& path, std::size_t limit) const {
  IsoNode* node = nullptr;
  const std::string absolute = "/" + path;
  if (Iso().iso_tree_path_to_node(image_->image.get(), absolute.c_str(), &node) != 1 ||
      Iso().iso_node_get_type(node) != LIBISO_FILE) {
    return {};
  }
  IsoFile* file = reinterpret_cast<IsoFile*>(node);
  IsoStream* stream = Iso().iso_file_get_stream(file);
  // A file whose bytes lie beyond a damaged or cut image's end is no shorter file.
  Check(Iso().iso_stream_open(stream), "cannot read " + path + " in the image");
  // Never more than the file holds, whatever the limit.
  const std::size_t wanted = std::size_t(std::min<std::uint64_t>(
      limit, std::uint64_t(std::max<off_t>(0, Iso().iso_file_get_size(file)))));
  std::vector<std::uint8_t> bytes(wanted);
  std::size_t used = 0;
  int got = 1;
  while (used < wanted && got > 0) {
    got = Iso().iso_stream_read(stream, bytes.data() + used, wanted - used);
    if (got > 0) used += std::size_t(got);
  }
  Iso().iso_stream_close(stream);
  Check(got, "cannot read " + path + " in the image");
  bytes.resize(used);
  return bytes;
}

TIsoMount ReadIsoMount(const std::string& image_path) {
  // Unrestricted, the library reads the tree a mount does.
  TImport import = Import(image_path, std::nullopt);
  const TIsoFeatures features{
      Iso().iso_read_image_features_has_rockridge(import.features.get()) == 1,
      Iso().iso_read_image_features_has_joliet(import.features.get()) == 1};
  const TIsoNames names = features.rock_ridge ? TIsoNames::RockRidge
                          : features.joliet   ? TIsoNames::Joliet
                                              : TIsoNames::Plain;
  return {features, names,
          TIsoTree(std::make_unique<TIsoTree::TImage>(TIsoTree::TImage{std::move(import.image)}),
                   features.rock_ridge)};
}

}  // namespace dubrel
