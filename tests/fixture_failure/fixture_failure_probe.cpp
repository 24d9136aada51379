// A suite whose fixture cannot be made, as when its X server does not start, beside one
// that skips for something truly absent.
#include <gtest/gtest.h>

#include <stdexcept>

namespace {

class UnmadeFixture : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { throw std::runtime_error("Xvfb did not start"); }
};

TEST_F(UnmadeFixture, NeedsTheServer) { SUCCEED(); }

TEST(AbsentCorpus, Skips) { GTEST_SKIP() << "picture corpus not found"; }

}  // namespace
