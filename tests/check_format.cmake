# Fails when a source file under src/, tests/, bench/ or fuzz/ is not as clang-format lays it
# out; the tests' fixtures and generated tables are left as they are.
file(GLOB_RECURSE sources RELATIVE "${SOURCE_DIR}"
  "${SOURCE_DIR}/src/*.h" "${SOURCE_DIR}/src/*.cpp" "${SOURCE_DIR}/tests/*.h"
  "${SOURCE_DIR}/tests/*.cpp" "${SOURCE_DIR}/bench/*.h" "${SOURCE_DIR}/bench/*.cpp"
  "${SOURCE_DIR}/bench/*.c" "${SOURCE_DIR}/fuzz/*.h" "${SOURCE_DIR}/fuzz/*.cpp")
list(FILTER sources EXCLUDE REGEX "^tests/fixtures/")
execute_process(COMMAND "${CLANG_FORMAT}" --dry-run --Werror --style=file ${sources}
  WORKING_DIRECTORY "${SOURCE_DIR}" RESULT_VARIABLE result ERROR_VARIABLE findings)
if(NOT result EQUAL 0)
  message(NOTICE "${findings}")
  message(FATAL_ERROR "Files not formatted; run: clang-format -i --style=file FILE...")
endif()
