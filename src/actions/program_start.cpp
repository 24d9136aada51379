// Choosing how a click starts a program that its medium cannot execute.
#include "actions/program_start.h"

#include <algorithm>
#include <array>
#include <span>
#include <string_view>

#include "base/system.h"

namespace dubrel {

namespace {

// The kernel reads no more of a "#!" line than this.
constexpr std::size_t kScriptLineBytes = 256;
// A loader's path is short; anything longer is no program of this system.
constexpr std::uint64_t kMaxInterpreterBytes = 4096;
constexpr std::size_t kAnySize = std::size_t(1) << 40;

std::vector<std::uint8_t> ReadHead(TFileReader& reader, std::size_t bytes) {
  std::vector<std::uint8_t> head(std::min<std::uint64_t>(bytes, reader.Size()));
  if (!reader.ReadAt(0, head)) head.clear();
  return head;
}

// An interpreter or loader that this user can execute, from outside the medium: one the
// medium brings would run as a program the medium cannot run.
bool RunsFromElsewhere(const std::string& program, const TFileFacts& target,
                       const TFactsOf& facts_of) {
  if (program.empty() || program.front() != '/') return false;
  std::optional<TFileFacts> facts = facts_of(program);
  return facts && facts->regular && facts->executable && facts->device != target.device;
}

// The interpreter and its one optional argument, split as the kernel splits the line.
// head is the file's start, or all of it when whole.
std::optional<TStartPlan> PlanScript(std::string_view head, bool whole, const std::string& path,
                                     const TFileFacts& target, const TFactsOf& facts_of) {
  std::size_t end = head.find('\n');
  if (end == std::string_view::npos) {
    // The kernel takes a file's end for the line's, but never a line cut at its limit.
    if (!whole) return std::nullopt;
    end = head.size();
  }
  std::string_view line = head.substr(2, end - 2);
  auto trim = [](std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
  };
  line = trim(line);
  std::size_t blank = line.find_first_of(" \t");
  std::string interpreter(line.substr(0, blank));
  std::string argument(blank == std::string_view::npos ? "" : trim(line.substr(blank)));

  std::vector<std::string> argv;
  if (interpreter.ends_with("/env") && !argument.empty()) {
    // env's word is looked up on PATH; options and more words would need env itself.
    if (argument.front() == '-' || argument.find_first_of(" \t") != std::string::npos) {
      return std::nullopt;
    }
    std::optional<std::string> program = FindProgramOnPath(argument);
    if (!program) return std::nullopt;
    argv = {*program};
  } else {
    argv = {interpreter};
    if (!argument.empty()) argv.push_back(argument);
  }
  if (!RunsFromElsewhere(argv.front(), target, facts_of)) return std::nullopt;
  argv.push_back(path);
  return TStartPlan{argv, {}};
}

struct TElfIdentity {
  std::uint8_t elf_class = 0;   // 1: 32-bit, 2: 64-bit
  std::uint8_t byte_order = 0;  // 1: little-endian, 2: big-endian
  std::uint16_t machine = 0;
  friend bool operator==(const TElfIdentity&, const TElfIdentity&) = default;
};

class TElfFile {
 public:
  explicit TElfFile(TFileReader& reader) : reader_(reader) {
    std::array<std::uint8_t, 64> header{};
    if (reader.Size() < 52 || !reader.ReadAt(0, std::span(header).first(52))) return;
    if (header[0] != 0x7f || header[1] != 'E' || header[2] != 'L' || header[3] != 'F') return;
    identity_ = {header[4], header[5], 0};
    if ((identity_.elf_class != 1 && identity_.elf_class != 2) ||
        (identity_.byte_order != 1 && identity_.byte_order != 2)) {
      return;
    }
    if (Wide() && !reader.ReadAt(0, header)) return;
    identity_.machine = std::uint16_t(Number(&header[18], 2));
    phoff_ = Wide() ? Number(&header[32], 8) : Number(&header[28], 4);
    phentsize_ = Number(&header[Wide() ? 54 : 42], 2);
    phnum_ = Number(&header[Wide() ? 56 : 44], 2);
    valid_ = true;
  }

  bool Valid() const { return valid_; }
  const TElfIdentity& Identity() const { return identity_; }

  // The path of the PT_INTERP segment, empty for a program that names no loader.
  std::string Interpreter() const {
    const std::uint64_t wanted = Wide() ? 56 : 32;
    if (phentsize_ < wanted) return {};
    for (std::uint64_t i = 0; i < phnum_; ++i) {
      std::array<std::uint8_t, 56> entry{};
      if (!reader_.ReadAt(phoff_ + i * phentsize_, std::span(entry).first(wanted))) return {};
      if (Number(&entry[0], 4) != 3) continue;  // PT_INTERP
      const std::uint64_t offset = Wide() ? Number(&entry[8], 8) : Number(&entry[4], 4);
      const std::uint64_t size = Wide() ? Number(&entry[32], 8) : Number(&entry[16], 4);
      if (size == 0 || size > kMaxInterpreterBytes) return {};
      std::vector<std::uint8_t> bytes(size);
      if (!reader_.ReadAt(offset, bytes)) return {};
      std::string path(bytes.begin(), bytes.end());
      // The kernel takes the text up to its NUL, which must end the segment.
      if (path.back() != '\0' || path.find('\0') != path.size() - 1) return {};
      path.pop_back();
      return path;
    }
    return {};
  }

 private:
  bool Wide() const { return identity_.elf_class == 2; }
  std::uint64_t Number(const std::uint8_t* at, int bytes) const {
    std::uint64_t value = 0;
    for (int i = 0; i < bytes; ++i) {
      const int byte = identity_.byte_order == 1 ? bytes - 1 - i : i;
      value = value << 8 | at[byte];
    }
    return value;
  }

  TFileReader& reader_;
  TElfIdentity identity_;
  std::uint64_t phoff_ = 0, phentsize_ = 0, phnum_ = 0;
  bool valid_ = false;
};

// A program of this machine's kind is one whose loader is installed here, of its kind.
std::optional<TStartPlan> PlanElf(const TElfFile& program, const std::string& path,
                                  const TFileFacts& target, const TFactsOf& facts_of) {
  std::string loader = program.Interpreter();
  if (!RunsFromElsewhere(loader, target, facts_of)) return std::nullopt;
  TFileReader loader_reader(loader, kAnySize);
  TElfFile loader_file(loader_reader);
  if (!loader_file.Valid() || loader_file.Identity() != program.Identity()) return std::nullopt;
  // The loader maps the program as the kernel would, which a noexec mount forbids too.
  if (target.no_exec_mount) {
    return TStartPlan{{}, "programs cannot run from this medium: it is mounted noexec"};
  }
  return TStartPlan{{loader, path}, {}};
}

}  // namespace

std::optional<TStartPlan> PlanStart(const std::string& path, const TFileFacts& target,
                                    const TFactsOf& facts_of) {
  if (!target.regular || target.executable) return std::nullopt;
  TFileReader reader(path, kAnySize);
  if (!reader.Ok()) return std::nullopt;
  std::vector<std::uint8_t> head = ReadHead(reader, kScriptLineBytes);
  std::string_view text(reinterpret_cast<const char*>(head.data()), head.size());
  // A path that begins with "-" would read as an option to the interpreter or the loader.
  const std::string argument = path.starts_with("-") ? "./" + path : path;
  if (text.starts_with("#!")) {
    return PlanScript(text, head.size() == reader.Size(), argument, target, facts_of);
  }
  TElfFile elf(reader);
  if (elf.Valid()) return PlanElf(elf, argument, target, facts_of);
  return std::nullopt;
}

}  // namespace dubrel
