#include "backends/posix/posix_descriptors.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdint>

#include "backends/posix/unique_fd.h"

#ifndef CLOSE_RANGE_CLOEXEC
#define CLOSE_RANGE_CLOEXEC (1U << 2)  // Linux 5.11; older headers lack it
#endif

namespace dubrel {

namespace {

// A record of getdents64, which glibc before 2.30 does not declare.
struct TDirectoryRecord {
  std::uint64_t inode;
  std::int64_t next;
  unsigned short length;
  unsigned char type;
  char name[1];
};

int ParseDescriptor(const char* name) {
  if (*name == '\0') return -1;
  int fd = 0;
  for (; *name != '\0'; ++name) {
    if (*name < '0' || *name > '9' || fd > 100000000) return -1;
    fd = fd * 10 + (*name - '0');
  }
  return fd;
}

}  // namespace

void CloseOnExecByListing(int first) {
  const TUniqueFd listing(open("/proc/self/fd", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (listing.Get() < 0) return;
  alignas(TDirectoryRecord) char buffer[4096];
  long got;
  while ((got = syscall(__NR_getdents64, listing.Get(), buffer, sizeof buffer)) > 0) {
    for (long at = 0; at < got;) {
      const auto* record = reinterpret_cast<const TDirectoryRecord*>(buffer + at);
      at += record->length;
      const int fd = ParseDescriptor(record->name);
      if (fd < first || fd == listing.Get()) continue;
      const int flags = fcntl(fd, F_GETFD);
      if (flags >= 0) fcntl(fd, F_SETFD, flags | FD_CLOEXEC);
    }
  }
}

void CloseOnExecFrom(int first) {
  // The system call by number: C libraries before 2.34 have no wrapper for it.
  if (syscall(__NR_close_range, unsigned(first), ~0U, CLOSE_RANGE_CLOEXEC) != 0) {
    CloseOnExecByListing(first);
  }
}

}  // namespace dubrel
