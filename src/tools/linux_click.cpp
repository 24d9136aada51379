// The launcher's plan for a click, made for a copy of the file's start: a file inside a disc
// image has no path of its own.
#include "tools/linux_click.h"

#include <filesystem>
#include <random>

#include "actions/program_start.h"
#include "base/system.h"
#include "tools/fs_path.h"

namespace dubrel {

namespace {

// The medium and this system's own files lie on different file systems.
constexpr std::uint64_t kMediumDevice = 0, kSystemDevice = 1;

std::optional<TFileFacts> SystemFacts(const std::string& path) {
  if (!PathExists(path)) return std::nullopt;
  const bool executable = IsExecutableFile(path);
  return TFileFacts{executable, executable, false, kSystemDevice};
}

// A file of the given bytes in the temporary folder, removed with the object.
class TScratchFile {
 public:
  explicit TScratchFile(const std::vector<std::uint8_t>& bytes) {
    std::random_device seed;
    path_ = NarrowPath(std::filesystem::temp_directory_path() /
                       ("dubrel-click-" + std::to_string(seed()) + std::to_string(seed())));
    written_ = !WriteFileByRename(path_, bytes).has_value();
  }
  ~TScratchFile() {
    std::error_code ignored;
    std::filesystem::remove(FsPath(path_), ignored);
  }
  TScratchFile(const TScratchFile&) = delete;
  TScratchFile& operator=(const TScratchFile&) = delete;

  bool Written() const { return written_; }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
  bool written_ = false;
};

bool StartsWith(const std::vector<std::uint8_t>& head, std::string_view magic) {
  return head.size() >= magic.size() && std::equal(magic.begin(), magic.end(), head.begin());
}

}  // namespace

TLinuxClick LinuxClick(const TMediumEntry& entry, const std::vector<std::uint8_t>& head) {
  if (entry.folder) return TLinuxClick::Opens;
  const bool script = StartsWith(head, "#!");
  if (!script && !StartsWith(head,
                             "\x7F"
                             "ELF"))
    return TLinuxClick::Opens;
  TScratchFile copy(head);
  if (!copy.Written()) return TLinuxClick::NotStarted;
  // Planned as if it had no execute bit: with one, the kernel starts the same interpreter or
  // loader itself. The medium is never mounted noexec by the desktops' defaults.
  const TFileFacts facts{true, false, false, kMediumDevice};
  const std::optional<TStartPlan> plan = PlanStart(copy.Path(), facts, SystemFacts);
  if (!plan || plan->argv.empty()) return TLinuxClick::NotStarted;
  if (entry.executable) return TLinuxClick::Runs;
  return script ? TLinuxClick::RunsInterpreted : TLinuxClick::RunsLoaded;
}

}  // namespace dubrel
