// The seam between the core and the operating system: files, folders, character sets,
// error texts, the executable's own path and memory for large pictures. One backend implements it
// per platform.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace dubrel {

// A file's bytes, or the system's text for why it could not be read.
struct TFileBytes {
  std::vector<std::uint8_t> bytes;
  bool failed = false;
  std::string error;  // the system's text for the failure, which may itself be empty
  bool cut = false;   // the file went on beyond the limit

  bool Ok() const { return !failed; }
};

enum class TOversize {
  Refuse,  // a file beyond the limit is an error
  Cut,     // the bytes up to the limit are read as if the file ended there
};

// Reads a regular file whole; a relative path counts from the current directory. Anything
// that is not a regular file (a folder, a pipe, a device) is refused without blocking.
TFileBytes ReadFileBytes(const std::string& path, std::size_t limit, TOversize oversize);

// A regular file opened to be read in pieces, so that a large one is never held whole.
class TFileReader {
 public:
  // Opens as ReadFileBytes does, refusing the same files and, like TOversize::Refuse, one
  // longer than limit; Ok() tells whether it opened, Error() gives the system's text.
  TFileReader(const std::string& path, std::size_t limit);
  TFileReader(TFileReader&& other) noexcept { Swap(other); }
  // The reader given away closes what this one held, when it goes.
  TFileReader& operator=(TFileReader&& other) noexcept {
    Swap(other);
    return *this;
  }
  ~TFileReader();

  bool Ok() const { return !failed_; }
  // The system's text for the failure, which may itself be empty.
  const std::string& Error() const { return error_; }
  // Bytes in the file when it was opened.
  std::uint64_t Size() const { return size_; }

  // Fills into with the bytes from offset on. False, with Error() set, when the system
  // fails or the file ends sooner (it shrank since it was opened).
  bool ReadAt(std::uint64_t offset, std::span<std::uint8_t> into);

 private:
  void Close();
  void Swap(TFileReader& other) noexcept {
    std::swap(handle_, other.handle_);
    std::swap(size_, other.size_);
    std::swap(failed_, other.failed_);
    std::swap(error_, other.error_);
  }

  std::intptr_t handle_ = -1;  // the descriptor or handle, -1 when not open
  std::uint64_t size_ = 0;
  bool failed_ = false;
  std::string error_;
};

// Whether anything exists at the path, a relative one from the current directory.
bool PathExists(const std::string& path);

// Whether the path names a regular file that this user may execute: the mode and the mount
// allow it; a folder with execute bits is no program. On Windows, any regular file. What a
// click, the PATH search and the checker count as a program.
bool IsExecutableFile(const std::string& path);

// Writes the bytes to a new file in the path's folder and renames it over the path, so a
// link standing there is replaced, never followed, and nobody sees half a file. Refuses to
// replace anything but a regular file. The system's text for a failure, or nothing.
std::optional<std::string> WriteFileByRename(const std::string& path,
                                             std::span<const std::uint8_t> bytes);

// The names in a folder, without "." and ".."; none when it cannot be read.
std::vector<std::string> FolderEntries(const std::string& folder);

// The program a bare name starts from PATH, as a click finds it there. On POSIX the first
// regular executable file of that name in PATH's folders ("/bin:/usr/bin" when PATH is
// unset); on Windows the first file in them that is the name with ".exe", when the name has
// no extension, or else the first that is the name itself. Empty entries, the current
// directory, are skipped: a click looks there first, for any file. None for a name with a
// folder in it.
std::optional<std::string> FindProgramOnPath(const std::string& name);

// Whether the byte separates the components of a path here.
bool IsPathSeparator(char c);

// The systems a menu can name targets for.
enum class TSystem { Linux, Windows };
// The system the program runs on.
TSystem ThisSystem();

// The user's languages for menus, most preferred first, as the system names them: on POSIX
// the first of LANGUAGE (a colon list), LC_ALL, LC_MESSAGES and LANG that is set and not the
// C or POSIX locale ("zh_CN.UTF-8", "de"); on Windows the user's preferred UI languages
// ("zh-CN"). None when nothing is set.
std::vector<std::string> UserLanguages();

// The program's arguments after its name, in the program's narrow character set: on
// Windows from the wide command line, since main's would be in the ANSI code page.
std::vector<std::string> ProgramArguments(int argc, char** argv);

// The full path of the running program, in the program's narrow character set. Started
// through the dynamic loader, it is the program's file, not the loader's; started by
// autorun.sh from a private copy, it is the path of the launcher on the medium.
std::string ExecutablePath();

// The system's text for an error code of its own (errno, or a Windows error code).
std::string SystemErrorText(int code);

// The character set of the program's narrow text, named as the converter names it.
std::string LocaleCharset();

// The character set that text which is not valid UTF-8 is read in: menus written on
// Windows systems that were not UTF-8.
std::string LegacyCharset();

// The length of the longest start of the text, at most limit bytes, that ends between two
// characters of the legacy character set (a byte that begins none counts as one): a
// double-byte character's second byte may look like "\\" or a letter.
std::size_t LegacyCharacterCut(std::string_view text, std::size_t limit);

// A conversion from a named character set ("GB18030", "CP1252", ...) to UTF-8.
class TTextConverter {
 public:
  explicit TTextConverter(const std::string& charset);
  TTextConverter(TTextConverter&&) noexcept;
  TTextConverter& operator=(TTextConverter&&) noexcept;
  ~TTextConverter();

  // False when the system does not know the character set.
  bool Valid() const;
  // The whole text in UTF-8, or nothing when any of it is invalid or incomplete.
  std::optional<std::string> Convert(std::string_view bytes) const;

 private:
  struct TState;
  std::unique_ptr<TState> state_;
};

// Memory for a large picture's pixels, in pages the system puts in place ahead of the
// caller where it can (huge ones where it has them, brought in from the end while the
// caller writes from the start): taken a fault at a time, fresh memory costs about as much
// as decoding into it. Null when there is none; given back with the same size.
void* AllocatePictureMemory(std::size_t bytes);
void FreePictureMemory(void* memory, std::size_t bytes);

}  // namespace dubrel
