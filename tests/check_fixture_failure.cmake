# A suite whose fixture cannot be made must fail, not show as skipped: CTest counts a test
# that prints "[  SKIPPED ]" as skipped whatever its exit status. A test that skips for an
# absence still skips, with exit status 0.
# usage: cmake -DPROBE=<fixture_failure_probe> -P check_fixture_failure.cmake
execute_process(COMMAND ${PROBE} --gtest_filter=UnmadeFixture.* RESULT_VARIABLE status
  OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(status EQUAL 0 OR output MATCHES "\\[  SKIPPED \\]")
  message(FATAL_ERROR "an unmade fixture passes or shows as skipped (status ${status}):\n${output}")
endif()
execute_process(COMMAND ${PROBE} --gtest_filter=AbsentCorpus.* RESULT_VARIABLE status
  OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT status EQUAL 0 OR NOT output MATCHES "\\[  SKIPPED \\]")
  message(FATAL_ERROR "a test that skips no longer skips (status ${status}):\n${output}")
endif()
