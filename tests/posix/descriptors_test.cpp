// Descriptors marked close-on-exec from a given one on, by the system call and by listing.
#include "backends/posix/posix_descriptors.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <ostream>
#include <string>
#include <vector>

namespace dubrel {
namespace {

bool CloseOnExec(int fd) { return (fcntl(fd, F_GETFD) & FD_CLOEXEC) != 0; }

struct TWay {
  const char* name;
  void (*mark)(int first);
};

void PrintTo(const TWay& way, std::ostream* out) { *out << way.name; }

class Descriptors : public ::testing::TestWithParam<TWay> {
 protected:
  // Inheritable descriptors: more than one read of the listing holds (about 170 a read),
  // and one far above the rest.
  void SetUp() override {
    for (int i = 0; i < 400; ++i) fds_.push_back(dup(STDERR_FILENO));
    fds_.push_back(dup2(STDERR_FILENO, 1000));
    for (int fd : fds_) ASSERT_GE(fd, 0);
  }
  void TearDown() override {
    for (int fd : fds_) close(fd);
  }
  std::vector<int> fds_;
};

TEST_P(Descriptors, MarksThoseFromTheFirstOnAndLeavesTheOthers) {
  const int first = fds_[10];
  GetParam().mark(first);
  for (int fd : fds_) EXPECT_EQ(CloseOnExec(fd), fd >= first) << "descriptor " << fd;
  EXPECT_FALSE(CloseOnExec(STDERR_FILENO));
}

INSTANTIATE_TEST_SUITE_P(BothWays, Descriptors,
                         ::testing::Values(TWay{"SystemCall", &CloseOnExecFrom},
                                           TWay{"Listing", &CloseOnExecByListing}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace dubrel
