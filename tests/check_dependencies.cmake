# Fails unless the executable needs only shared libraries that every X11 desktop has and no
# C library newer than GLIBC_FLOOR (the oldest it is to run on, e.g. 2.31), so that a copy on
# a medium runs on other distributions, and unless it stays small once stripped.
if(NOT GLIBC_FLOOR MATCHES "^[0-9]+\\.[0-9]+$")
  message(FATAL_ERROR "GLIBC_FLOOR must be a C library version such as 2.31, not \"${GLIBC_FLOOR}\"")
endif()
execute_process(COMMAND ${READELF} --dynamic --wide ${EXECUTABLE}
  OUTPUT_VARIABLE dynamic RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "readelf could not read ${EXECUTABLE}")
endif()
string(REGEX MATCHALL "\\(NEEDED\\)[^\n]*\\[[^]\n]*\\]" entries "${dynamic}")
if(NOT entries)
  message(FATAL_ERROR "${EXECUTABLE} names no shared library: not a dynamic executable")
endif()

# X11 and its Xext, Xcursor, Xrandr and Xcomposite; XCB, its RandR and X11's bridge to it
# (Mesa's GLX and EGL need both); cairo; Pango and the HarfBuzz that Pango
# needs; fontconfig; GLib and GIO; the C library, its maths, thread and dynamic-loading
# libraries (one with the C library since 2.34, apart before) and loader; zlib.
set(allowed
  "libX11\\.so\\.6" "libXext\\.so\\.6" "libXcursor\\.so\\.1" "libXrandr\\.so\\.2"
  "libXcomposite\\.so\\.1" "libxcb\\.so\\.1" "libxcb-randr\\.so\\.0" "libX11-xcb\\.so\\.1"
  "libcairo\\.so\\.2" "libpango-1\\.0\\.so\\.0" "libpangocairo-1\\.0\\.so\\.0"
  "libpangoft2-1\\.0\\.so\\.0" "libharfbuzz\\.so\\.0" "libfontconfig\\.so\\.1"
  "libglib-2\\.0\\.so\\.0" "libgobject-2\\.0\\.so\\.0" "libgio-2\\.0\\.so\\.0"
  "libc\\.so\\.6" "libm\\.so\\.6" "libpthread\\.so\\.0" "libdl\\.so\\.2"
  "ld-linux[-a-z0-9_.]*\\.so\\.[0-9]+" "libz\\.so\\.1")
set(unexpected "")
foreach(entry IN LISTS entries)
  string(REGEX REPLACE ".*\\[([^]]+)\\]$" "\\1" library "${entry}")
  set(known FALSE)
  foreach(pattern IN LISTS allowed)
    if(library MATCHES "^${pattern}$")
      set(known TRUE)
    endif()
  endforeach()
  if(NOT known)
    list(APPEND unexpected "${library}")
  endif()
endforeach()
if(unexpected)
  list(JOIN unexpected ", " report)
  message(FATAL_ERROR "${EXECUTABLE} needs shared libraries that a desktop may lack: ${report}")
endif()

set(stripped "${EXECUTABLE}.stripped")
execute_process(COMMAND ${STRIP} -o ${stripped} ${EXECUTABLE} RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "strip could not copy ${EXECUTABLE}")
endif()
file(SIZE ${stripped} size)
file(REMOVE ${stripped})
if(size GREATER 4000000)
  message(FATAL_ERROR "${EXECUTABLE} is ${size} bytes stripped, more than 4 MB")
endif()

# The newest C library the executable asks for, against the floor; and its stripped size.
execute_process(COMMAND ${OBJDUMP} --dynamic-syms ${EXECUTABLE} OUTPUT_VARIABLE symbols)
string(REGEX MATCHALL "GLIBC_[0-9]+\\.[0-9]+(\\.[0-9]+)?" versions "${symbols}")
list(REMOVE_DUPLICATES versions)
list(SORT versions COMPARE NATURAL)
list(POP_BACK versions newest)
string(REPLACE "GLIBC_" "" newest_number "${newest}")
if(newest_number VERSION_GREATER GLIBC_FLOOR)
  string(REGEX MATCHALL "[^\n]*GLIBC_${newest_number}[^\n]*" users "${symbols}")
  list(TRANSFORM users REGEX ".* " "")
  list(JOIN users ", " report)
  message(FATAL_ERROR "${EXECUTABLE} asks for ${newest}, newer than the C library it is to "
    "run on (GLIBC_${GLIBC_FLOOR}): ${report}")
endif()
list(LENGTH entries count)
message(STATUS "${count} shared libraries, newest symbol version ${newest} (floor "
  "GLIBC_${GLIBC_FLOOR}), ${size} bytes stripped")
