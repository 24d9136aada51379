// The test programs' main: GoogleTest's, except that a suite whose fixture cannot be made
// fails the run instead of skipping its tests.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace {

// GoogleTest reports the tests of a suite whose SetUpTestSuite failed as skipped, and
// CTest counts any test that prints "[  SKIPPED ]" as skipped, whatever its exit status.
// So such a run ends at its first test, before that line is printed. Skips stay for what is
// truly absent, which a test says with GTEST_SKIP.
class TFixtureFailureEndsTheRun : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override {
    const ::testing::TestSuite* suite = ::testing::UnitTest::GetInstance()->current_test_suite();
    if (!suite || !suite->ad_hoc_test_result().Failed()) return;
    std::fprintf(stdout, "\nThe fixture of %s could not be made: its tests fail.\n", suite->name());
    std::fflush(stdout);
    std::_Exit(1);
  }
};

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::UnitTest::GetInstance()->listeners().Append(new TFixtureFailureEndsTheRun);
  return RUN_ALL_TESTS();
}
