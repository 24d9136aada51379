# CMake toolchain for 64-bit Windows with Debian's mingw-w64 (posix threads); runs programs under Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

get_filename_component(_dubrel_root "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
set(DUBREL_WIN_DEPS "${CMAKE_BINARY_DIR}/deps" CACHE PATH
  "Prefix of the static Windows libraries made by scripts/build-windows-libs.sh")
set(DUBREL_WINEPREFIX "${CMAKE_BINARY_DIR}/wineprefix" CACHE PATH
  "Wine prefix in which the tests run (scripts/wine-prefix.sh)")
# try_compile re-reads this file in its own binary folder: keep the same folders there.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES DUBREL_WIN_DEPS DUBREL_WINEPREFIX)

set(CMAKE_FIND_ROOT_PATH "${DUBREL_WIN_DEPS}" /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# The cross wrapper never falls back to the host's .pc files.
set(PKG_CONFIG_EXECUTABLE x86_64-w64-mingw32-pkg-config CACHE FILEPATH "")
set(ENV{PKG_CONFIG_PATH} "${DUBREL_WIN_DEPS}/lib/pkgconfig")

# Otherwise FindZLIB takes libz.dll.a and the program needs zlib1.dll; -static also keeps
# libstdc++, libgcc and winpthread DLLs out.
set(ZLIB_USE_STATIC_LIBS ON)
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Tests run under the code page the menus are mostly written in (936, Simplified Chinese).
set(CMAKE_CROSSCOMPILING_EMULATOR env "DUBREL_WINEPREFIX=${DUBREL_WINEPREFIX}" DUBREL_WINE_LOCALE=zh_CN.GBK
  "${_dubrel_root}/scripts/wine-run.sh")
