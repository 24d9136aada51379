# Installs the build into a scratch prefix and fails unless the launcher and the tools, the
# README with its picture, the manual and the example menu with its files land where
# docs/development.md says.
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
  RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${result}")
endif()
set(expected
  ${BINDIR}/dubrel${EXE_SUFFIX}
  ${BINDIR}/dubrel-check${EXE_SUFFIX}
  ${BINDIR}/dubrel-pack${EXE_SUFFIX}
  ${DOCDIR}/README.md
  ${DOCDIR}/docs/example-menu.png
  ${DOCDIR}/docs/menu-file.md
  ${DOCDIR}/examples/dubrel.ini
  ${DOCDIR}/examples/background.bmp
  ${DOCDIR}/examples/icon.ico
  ${DOCDIR}/examples/readme.txt
  ${DOCDIR}/examples/setup/install.sh)
set(missing "")
foreach(file IN LISTS expected)
  if(NOT EXISTS "${PREFIX}/${file}")
    list(APPEND missing "${file}")
  endif()
endforeach()
file(REMOVE_RECURSE "${PREFIX}")
if(missing)
  list(JOIN missing "\n  " report)
  message(FATAL_ERROR "Not installed:\n  ${report}")
endif()
