// Whole-file reads for pictures and icons.
#include "graphics/picture_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "base/exception.h"

namespace dubrel {

namespace {

// Reads a picture file into memory with POSIX calls and reports a failed open, check or read as an
// Exception that names the absolute path and the system's reason. ReadPictureFile() opens the
// file, checks its kind and size, then collects it chunk by chunk. The descriptor class closes the
// file both on return and on a throw.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

std::string AbsolutePath(const std::string& path) {
  if (path.empty()) return {};
  std::error_code ignored;
  std::filesystem::path absolute = std::filesystem::absolute(path, ignored);
  return absolute.lexically_normal().string();
}

// The system text without the trailing blanks, line breaks and full stops.
std::string TrimmedSystemText(int code) {
  std::string text = std::generic_category().message(code);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\r' || text.back() == '\n' ||
                           text.back() == '.')) {
    text.pop_back();
  }
  return text;
}

// The code comes in by value, so the library calls made while building the message cannot change
// the errno reported.
[[noreturn]] void ThrowCannotOpen(const std::string& path, int code) {
  throw Exception("Cannot open file \"" + AbsolutePath(path) + "\". " + TrimmedSystemText(code));
}

}  // namespace

std::vector<std::uint8_t> ReadPictureFile(const std::string& path) {
  FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (file.get() < 0) ThrowCannotOpen(path, errno);
  struct stat info {};
  if (::fstat(file.get(), &info) != 0) ThrowCannotOpen(path, errno);
  // Opening a directory read-only succeeds, so it has to be refused here.
  if (S_ISDIR(info.st_mode)) ThrowCannotOpen(path, EISDIR);
  if (S_ISREG(info.st_mode) && std::uint64_t(info.st_size) > kMaxPictureFileBytes) {
    ThrowCannotOpen(path, EFBIG);
  }

  std::vector<std::uint8_t> bytes;
  if (S_ISREG(info.st_mode)) bytes.reserve(std::size_t(info.st_size));
  std::uint8_t chunk[65536];
  for (;;) {
    ssize_t got = ::read(file.get(), chunk, sizeof chunk);
    if (got < 0) {
      if (errno == EINTR) continue;
      ThrowCannotOpen(path, errno);
    }
    if (got == 0) break;
    // A pipe or device skips the size check above, and a regular file may grow after fstat, so the
    // limit is also kept as bytes arrive.
    if (bytes.size() + std::size_t(got) > kMaxPictureFileBytes) ThrowCannotOpen(path, EFBIG);
    bytes.insert(bytes.end(), chunk, chunk + got);
  }
  return bytes;
}

}  // namespace dubrel
