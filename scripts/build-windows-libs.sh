#!/usr/bin/env bash
# Builds static libjpeg (interface 62), libpng and GoogleTest for 64-bit Windows into BUILD_DIR/deps.
set -euo pipefail
[ $# -eq 1 ] || { echo "usage: $0 BUILD_DIR" >&2; exit 2; }
root=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$1"
build=$(cd "$1" && pwd)
deps=$build/deps
toolchain=$root/cmake/mingw-w64.cmake
jobs=$(nproc)

cmake_install() {  # SOURCE_DIR NAME [CMAKE_ARGS...]
  local src=$1 name=$2
  shift 2
  cmake -S "$src" -B "$build/src/$name-build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DDUBREL_WIN_DEPS="$deps" \
    -DCMAKE_INSTALL_PREFIX="$deps" -Wno-dev "$@" >/dev/null
  cmake --build "$build/src/$name-build" -j"$jobs" >/dev/null
  cmake --install "$build/src/$name-build" >/dev/null
}

# Debian's own source packages, through a source list of our own so /etc/apt stays as it is.
apt_private() {  # apt-get|apt-cache ARGS...
  local tool=$1 dir=$build/src/apt list
  shift
  mkdir -p "$dir/lists/partial" "$dir/cache/archives/partial"
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    list=$dir/deb-src.sources
    sed 's/^Types:.*/Types: deb-src/' /etc/apt/sources.list.d/debian.sources >"$list"
  else
    list=$dir/deb-src.list
    sed -n 's/^deb /deb-src /p' /etc/apt/sources.list >"$list"
  fi
  local apt=(-o Dir::Etc::SourceList="$list" -o Dir::Etc::SourceParts=/dev/null
    -o Dir::State::Lists="$dir/lists" -o Dir::Cache="$dir/cache")
  [ -f "$dir/updated" ] || { apt-get "${apt[@]}" update -qq >&2 && touch "$dir/updated"; }
  "$tool" "${apt[@]}" "$@"
}

unpacked_source() {  # SOURCE_PACKAGE: prints the folder apt-get source unpacked it into
  local dir version
  dir=$(find "$build/src" -maxdepth 1 -type d -name "$1-[0-9]*" | head -n1)
  if [ -z "$dir" ]; then
    # The newest version listed is not always on the mirror yet: take the newest one that is.
    for version in $(apt_private apt-cache showsrc "$1" | sed -n 's/^Version: //p' | sort -rVu); do
      (cd "$build/src" && apt_private apt-get source -qq "$1=$version" >/dev/null 2>&1) && break
    done
    dir=$(find "$build/src" -maxdepth 1 -type d -name "$1-[0-9]*" | head -n1)
    [ -n "$dir" ] || { echo "apt-get source $1 failed" >&2; exit 1; }
  fi
  echo "$dir"
}

mkdir -p "$build/src"
if [ ! -f "$deps/lib/libjpeg.a" ]; then
  echo "Building libjpeg for Windows"
  cmake_install "$(unpacked_source libjpeg-turbo)" libjpeg-turbo \
    -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF -DWITH_JPEG8=OFF \
    -DWITH_SIMD=ON -DCMAKE_ASM_NASM_COMPILER=nasm
fi
if [ ! -f "$deps/lib/libpng.a" ]; then
  echo "Building libpng for Windows"
  cmake_install "$(unpacked_source libpng1.6)" libpng \
    -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
    -DZLIB_LIBRARY=/usr/x86_64-w64-mingw32/lib/libz.a -DZLIB_INCLUDE_DIR=/usr/x86_64-w64-mingw32/include
fi
if [ ! -f "$deps/lib/libgmock.a" ]; then
  echo "Building GoogleTest for Windows"
  # Its Win32 threading, as on any Windows build, rather than its pthread path over winpthreads.
  cmake_install /usr/src/googletest googletest -Dgtest_disable_pthreads=ON
fi
