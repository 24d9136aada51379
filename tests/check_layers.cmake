# Fails when a file outside src/backends/ includes an operating-system, window-system or
# desktop header: the core must compile for every platform. Fails too when an include goes up
# the layer order, or sideways between folders of one layer.
cmake_minimum_required(VERSION 3.25)  # IN_LIST
file(GLOB_RECURSE sources RELATIVE "${SOURCE_DIR}/src"
  "${SOURCE_DIR}/src/*.h" "${SOURCE_DIR}/src/*.cpp" "${SOURCE_DIR}/src/*.inc")
set(forbidden "^[ \t]*#[ \t]*include[ \t]*<(X11/|xcb/|cairo|pango|fontconfig/|glib|gio/|ft2build|unistd\\.h|fcntl\\.h|sys/|iconv\\.h|langinfo\\.h|dirent\\.h|spawn\\.h|poll\\.h|dlfcn\\.h|pthread\\.h|libisofs/|windows\\.h|winuser\\.h|wingdi\\.h|shellapi\\.h|shlobj\\.h|oleacc\\.h|objbase\\.h)")

# The core, bottom first: a file includes from its own folder and from the layers below.
set(core_layers
  "base"
  "platform"
  "graphics"
  "graphics/bitmap graphics/jpeg"
  "graphics/icon graphics/metafile"
  "graphics/pictures"
  "gui config actions"
  "ui"
  "app")
# The tools and the backends stand on the whole core and reach each other only as listed.
set(top_reaches
  "tools: backends/null backends/isofs"
  "backends/isofs:"
  "backends/gio:"
  "backends/atspi: backends/gio"
  "backends/cairo:"
  "backends/posix: backends/gio"
  "backends/null: backends/cairo"
  "backends/x11: backends/atspi backends/cairo backends/posix"
  "backends/win32: backends/null")
# A checker's factory puts the checker on its backend: the one place a backend reaches tools/.
set(checker_roots "^backends/[a-z0-9]+/[a-z0-9]+_check_factory\\.cpp$")

set(rank 0)
foreach(layer IN LISTS core_layers)
  string(REPLACE " " ";" folders "${layer}")
  foreach(folder IN LISTS folders)
    set(rank_${folder} ${rank})
  endforeach()
  math(EXPR rank "${rank} + 1")
endforeach()
foreach(entry IN LISTS top_reaches)
  string(REGEX MATCH "^([^:]+):(.*)$" _ "${entry}")
  set(rank_${CMAKE_MATCH_1} ${rank})
  string(STRIP "${CMAKE_MATCH_2}" reaches)
  string(REPLACE " " ";" reaches_${CMAKE_MATCH_1} "${reaches}")
endforeach()

# graphics/ and backends/ hold a folder per reader or backend; elsewhere the first folder counts.
function(folder_of path out)
  if(path MATCHES "^((graphics|backends)/[^/]+)/")
    set(${out} "${CMAKE_MATCH_1}" PARENT_SCOPE)
  elseif(path MATCHES "^([^/]+)/")
    set(${out} "${CMAKE_MATCH_1}" PARENT_SCOPE)
  else()
    set(${out} "" PARENT_SCOPE)
  endif()
endfunction()

set(offenders "")
foreach(source IN LISTS sources)
  file(STRINGS "${SOURCE_DIR}/src/${source}" lines REGEX "^[ \t]*#[ \t]*include")
  folder_of("${source}" from)
  if(NOT DEFINED rank_${from})
    list(APPEND offenders "${source}: its folder has no place in the layer order")
    continue()
  endif()
  foreach(line IN LISTS lines)
    if(NOT source MATCHES "^backends/" AND line MATCHES "${forbidden}")
      list(APPEND offenders "${source}: ${line} (a platform header outside src/backends/)")
    endif()
    if(NOT line MATCHES "\"([^\"]+)\"")
      continue()
    endif()
    folder_of("${CMAKE_MATCH_1}" to)
    if(to STREQUAL from OR NOT DEFINED rank_${to})  # its own folder, or tests/support and the like
      continue()
    endif()
    if(rank_${to} LESS rank_${from})
      continue()
    endif()
    if(to IN_LIST reaches_${from} OR (to STREQUAL "tools" AND source MATCHES "${checker_roots}"))
      continue()
    endif()
    list(APPEND offenders "${source}: ${line} (${from}/ may not include from ${to}/)")
  endforeach()
endforeach()
if(offenders)
  list(JOIN offenders "\n" report)
  message(NOTICE "${report}")  # unwrapped, one finding a line
  list(LENGTH offenders count)
  message(FATAL_ERROR "${count} findings against the layer order")
endif()
