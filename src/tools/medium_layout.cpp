// Gathers the medium's files from the menu folder and the launchers.
#include "tools/medium_layout.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "base/system.h"
#include "base/text_bytes.h"
#include "base/text_encoding.h"
#include "config/ini_file.h"
#include "tools/autorun_inf.h"
#include "tools/autorun_sh.h"
#include "tools/fs_path.h"

namespace dubrel {

namespace fs = std::filesystem;

namespace {

// Enough for the longest signatures compared, ELF's and the icon's, at four bytes each. MediumIcon
// compares the whole head with its four bytes, so a larger value here would make it refuse every
// longer icon file.
constexpr std::size_t kHeadBytes = 4;

std::vector<std::uint8_t> Head(const std::string& path) {
  // A file longer than the limit is cut to its first bytes instead of being refused; a shorter one
  // gives fewer than four.
  return ReadFileBytes(path, kHeadBytes, TOversize::Cut).bytes;
}

bool SameFile(const fs::path& a, const std::vector<fs::path>& others) {
  std::error_code error;
  for (const fs::path& other : others) {
    // Compares the files on disk, not their spelling, so "out.iso" and "./out.iso" match. A path
    // that does not exist yet sets error and counts as no match.
    if (fs::equivalent(a, other, error)) return true;
  }
  return false;
}

// Records the size now but leaves the bytes at source, with contents empty. Whether the file is
// executable follows from its first bytes, not from its mode on disk.
TMediumFile FromDisk(std::string medium_path, const std::string& source) {
  std::error_code error;
  const std::uint64_t size = fs::file_size(FsPath(source), error);
  if (error) throw std::runtime_error("cannot read " + source + ": " + error.message());
  return {std::move(medium_path), source, {}, size, StartsAsProgram(Head(source))};
}

TMediumFile FromContents(std::string medium_path, std::vector<std::uint8_t> contents) {
  // Both values are taken before the return moves contents away; read afterwards, they could
  // describe an emptied vector.
  const bool executable = StartsAsProgram(contents);
  const std::uint64_t size = contents.size();
  return {std::move(medium_path), "", std::move(contents), size, executable};
}

// A full exact pass comes before the case-blind one, so with both "Menu.ico" and "menu.ico"
// present the one spelled as asked wins. The pointer leads into files and holds only until that
// vector changes.
const TMediumFile* FindFile(const std::vector<TMediumFile>& files, const std::string& path) {
  for (const TMediumFile& file : files) {
    if (file.path == path) return &file;
  }
  for (const TMediumFile& file : files) {
    if (AsciiEqualNoCase(file.path, path)) return &file;
  }
  return nullptr;
}

// The menu's icon as autorun.inf names it, when it is a Windows icon file on the medium.
std::optional<std::string> MediumIcon(const std::vector<TMediumFile>& files, std::string icon) {
  // For example ".\art\menu.ico" becomes "./art/menu.ico", then "art/menu.ico" to match the
  // layout's paths, and is returned as "art\menu.ico".
  std::replace(icon.begin(), icon.end(), '\\', '/');
  while (icon.rfind("./", 0) == 0) icon.erase(0, 2);
  if (icon.empty() || icon.front() == '/' || icon.find("..") != std::string::npos) return {};
  const TMediumFile* file = FindFile(files, icon);
  // An entry made from contents has no file on disk whose head could be read.
  if (!file || file->source.empty()) return {};
  const std::vector<std::uint8_t> head = Head(file->source);
  if (head != std::vector<std::uint8_t>{0, 0, 1, 0}) return {};
  // Starts from the path found, not from the menu's spelling, so autorun.inf gets the letter case
  // used on the medium.
  std::string windows_path = file->path;
  std::replace(windows_path.begin(), windows_path.end(), '/', '\\');
  return windows_path;
}

}  // namespace

// Adds up file contents only; folders and the file system's own structures are not counted.
std::uint64_t TMediumLayout::TotalBytes() const {
  std::uint64_t total = 0;
  for (const TMediumFile& file : files) total += file.size;
  return total;
}

bool StartsAsProgram(const std::vector<std::uint8_t>& head) {
  const auto starts = [&](std::initializer_list<std::uint8_t> magic) {
    // The size test keeps std::equal from reading past a short head, so an empty file is no
    // program.
    return head.size() >= magic.size() && std::equal(magic.begin(), magic.end(), head.begin());
  };
  return starts({'#', '!'}) || starts({0x7F, 'E', 'L', 'F'});
}

TMediumLayout LayOutMedium(const TPackSources& sources, const TIniFile& menu,
                           std::vector<std::string>& notes) {
  TMediumLayout layout;
  layout.title_utf8 = ToUtf8(menu.ReadString("MAIN", "TITLE", ""));
  const fs::path root = FsPath(sources.menu_folder);
  std::vector<fs::path> excluded;
  for (const std::string& path : sources.excluded) excluded.push_back(FsPath(path));

  const std::string launchers[] = {"dubrel", "dubrel.exe"};
  bool has_autorun_sh = false, has_autorun_inf = false;
  std::error_code error;
  // A failed step sets error and ends the loop just as reaching the end does; the test after the
  // loop tells the two apart.
  for (auto it = fs::recursive_directory_iterator(root, error); !error && it != fs::end(it);
       it.increment(error)) {
    const fs::directory_entry& entry = *it;
    const std::string path = NarrowGenericPath(entry.path().lexically_relative(root));
    const bool at_root = it.depth() == 0;
    if (SameFile(entry.path(), excluded)) {
      // Skipping the folder's entry alone would still let the walk descend and add its children.
      if (entry.is_directory()) it.disable_recursion_pending();
      continue;
    }
    // This test follows links, so a link to a folder arrives here as well and has to be told
    // apart.
    if (entry.is_directory()) {
      if (entry.is_symlink()) {
        notes.push_back("left out " + path + ": a link to a folder");
        it.disable_recursion_pending();
      } else {
        layout.folders.push_back(path);
      }
      continue;
    }
    if (!entry.is_regular_file()) {
      notes.push_back("left out " + path + ": not a regular file");
      continue;
    }
    // Only the root is affected: "DUBREL.EXE" there gives way, while "tools/dubrel.exe" is packed
    // like any other file.
    if (at_root &&
        std::any_of(std::begin(launchers), std::end(launchers),
                    [&](const std::string& name) { return AsciiEqualNoCase(path, name); })) {
      notes.push_back("the folder's own " + path + " gives way to the launcher packed");
      continue;
    }
    has_autorun_sh = has_autorun_sh || (at_root && AsciiEqualNoCase(path, "autorun.sh"));
    has_autorun_inf = has_autorun_inf || (at_root && AsciiEqualNoCase(path, "autorun.inf"));
    layout.files.push_back(FromDisk(path, NarrowPath(entry.path())));
  }
  if (error)
    throw std::runtime_error("cannot read " + sources.menu_folder + ": " + error.message());

  if (!PathExists(sources.linux_launcher)) {
    throw std::runtime_error("the Linux launcher " + sources.linux_launcher + " does not exist");
  }
  // The medium path is fixed, whatever the source file is called. The walk has already dropped
  // root files of that name, so it cannot appear twice.
  layout.files.push_back(FromDisk("dubrel", sources.linux_launcher));
  if (sources.windows_launcher) {
    layout.files.push_back(FromDisk("dubrel.exe", *sources.windows_launcher));
  } else {
    notes.push_back("no dubrel.exe given or built beside: the medium is for Linux only");
  }
  if (has_autorun_sh) {
    notes.push_back("the folder's own autorun.sh is kept");
  } else {
    const std::string_view script = AutorunScript();
    layout.files.push_back(FromContents("autorun.sh", {script.begin(), script.end()}));
  }
  if (has_autorun_inf) {
    notes.push_back("the folder's own autorun.inf is kept");
  } else {
    // Has to follow the walk, because MediumIcon looks the icon up among the files gathered so
    // far.
    const std::string icon =
        MediumIcon(layout.files, menu.ReadString("MAIN", "ICON", "")).value_or("dubrel.exe");
    layout.files.push_back(FromContents("autorun.inf", MakeAutorunInf(layout.title_utf8, icon)));
  }
  // A path sorts before any longer path it begins, so "art" precedes "art/icons" and parents come
  // before children. Sorting comes last because the launchers and autorun files were appended at
  // the end.
  std::sort(layout.folders.begin(), layout.folders.end());
  std::sort(layout.files.begin(), layout.files.end(),
            [](const TMediumFile& a, const TMediumFile& b) { return a.path < b.path; });
  return layout;
}

}  // namespace dubrel
