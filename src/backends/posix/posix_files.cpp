// Files and folders for the system seam: read so that no file on a medium can block, written
// so that no link is followed.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <optional>
#include <utility>

#include "backends/posix/unique_fd.h"
#include "base/growing_read.h"
#include "base/system.h"

namespace dubrel {

namespace {

TFileBytes Failure(int code) { return {{}, true, SystemErrorText(code), false}; }

// Opens a regular file without blocking; 0, or the errno that refuses it.
int OpenRegularFile(const std::string& path, TUniqueFd& file, std::uint64_t& size) {
  // O_NONBLOCK: opening a FIFO would otherwise wait for a writer forever. O_NOCTTY: a
  // terminal named as a picture must not become ours.
  file = TUniqueFd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (file.Get() < 0) return errno;
  struct stat info {};
  // Asked of the open descriptor, not the path, so type and size belong to the very file that will
  // be read even if the path is replaced meanwhile.
  if (::fstat(file.Get(), &info) != 0) return errno;
  // A read-only open succeeds on a folder, so it has to be refused here.
  if (S_ISDIR(info.st_mode)) return EISDIR;
  // Pipes, sockets and devices may never end or never answer.
  if (!S_ISREG(info.st_mode)) return EINVAL;
  size = std::uint64_t(info.st_size);
  return 0;
}

}  // namespace

TFileBytes ReadFileBytes(const std::string& path, std::size_t limit, TOversize oversize) {
  TUniqueFd file;
  std::uint64_t size = 0;
  if (const int refused = OpenRegularFile(path, file, size)) return Failure(refused);
  TFileBytes result;
  int error = 0;
  // Hands ReadGrowing one read at a time: a count, with 0 at the end of the file, or nothing after
  // a failure, whose errno is kept in error for the Failed case below.
  auto read = [&](std::uint8_t* buffer, std::size_t count) -> std::optional<std::size_t> {
    for (;;) {
      const ssize_t got = ::read(file.Get(), buffer, count);
      if (got >= 0) return std::size_t(got);
      if (errno != EINTR) {
        error = errno;
        return std::nullopt;
      }
    }
  };
  switch (ReadGrowing(size, limit, oversize, result, read)) {
    case TGrowingRead::Done: return result;
    case TGrowingRead::Failed: return Failure(error);
    case TGrowingRead::TooLarge: return Failure(EFBIG);
  }
  return result;
}

// The handle is kept only on success; on a refusal the local owner closes the file and size_ goes
// back to 0. A file of exactly limit bytes is accepted.
TFileReader::TFileReader(const std::string& path, std::size_t limit) {
  TUniqueFd file;
  int refused = OpenRegularFile(path, file, size_);
  if (!refused && size_ > limit) refused = EFBIG;
  if (refused) {
    failed_ = true;
    error_ = SystemErrorText(refused);
    size_ = 0;
    return;
  }
  handle_ = file.Release();
}

TFileReader::~TFileReader() { Close(); }

void TFileReader::Close() {
  if (handle_ >= 0) ::close(int(handle_));
  handle_ = -1;
}

// Fills the whole span or fails. pread takes its own offset, so calls do not depend on each
// other's order. If 100 bytes are asked for and 60 come, the next round reads 40 at offset + 60.
bool TFileReader::ReadAt(std::uint64_t offset, std::span<std::uint8_t> into) {
  std::size_t used = 0;
  while (used < into.size()) {
    const ssize_t got =
        ::pread(int(handle_), into.data() + used, into.size() - used, off_t(offset + used));
    if (got < 0 && errno == EINTR) continue;
    // Zero means the file ended before the span was full; errno says nothing then, so EIO stands
    // in.
    if (got <= 0) {
      failed_ = true;
      error_ = SystemErrorText(got < 0 ? errno : EIO);
      return false;
    }
    used += std::size_t(got);
  }
  return true;
}

// Follows links: one whose target is gone counts as absent.
bool PathExists(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0;
}

// Returns nothing on success, else the error's text. The bytes go to a temporary file beside the
// target, since rename cannot cross file systems; until the rename, path keeps its old content.
std::optional<std::string> WriteFileByRename(const std::string& path,
                                             std::span<const std::uint8_t> bytes) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
    return "it is not a regular file, so it is not replaced";
  }
  const std::size_t slash = path.rfind('/');
  std::string temporary =
      (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + ".dubrel-XXXXXX";
  // mkostemp writes the chosen name over the X's, so temporary is then the real name for unlink
  // and rename.
  TUniqueFd file(::mkostemp(temporary.data(), O_CLOEXEC));
  if (file.Get() < 0) return SystemErrorText(errno);
  // The code comes by value, so unlink cannot change the errno being reported.
  auto fail = [&temporary](int code) {
    ::unlink(temporary.c_str());
    return std::optional<std::string>(SystemErrorText(code));
  };
  // mkostemp makes the file private; give it the modes a new file of the user gets.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  // With a mask of 022 this gives 0644.
  if (::fchmod(file.Get(), 0666 & ~mask) != 0) return fail(errno);
  for (std::size_t written = 0; written < bytes.size();) {
    const ssize_t wrote = ::write(file.Get(), bytes.data() + written, bytes.size() - written);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote < 0) return fail(errno);
    written += std::size_t(wrote);
  }
  // Closing can report a late write error, so it is checked before the rename. Release keeps the
  // destructor from closing the descriptor again.
  if (::close(file.Release()) != 0) return fail(errno);
  if (::rename(temporary.c_str(), path.c_str()) != 0) return fail(errno);
  return std::nullopt;
}

// Names come in the order the system lists them, unsorted. A folder that cannot be opened gives
// the same empty list as an empty one.
std::vector<std::string> FolderEntries(const std::string& folder) {
  std::vector<std::string> names;
  DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return names;
  while (const dirent* entry = ::readdir(dir)) {
    std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(std::move(name));
  }
  ::closedir(dir);
  return names;
}

TSystem ThisSystem() { return TSystem::Linux; }

bool IsPathSeparator(char c) { return c == '/'; }

}  // namespace dubrel
