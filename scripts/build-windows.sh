#!/usr/bin/env bash
# Cross-builds dubrel.exe, dubrel-check.exe and the Windows unit tests with mingw-w64 into
# BUILD_DIR (default build-win), installing the tools and making the static libraries first
# when needed.
# usage: build-windows.sh [BUILD_DIR]    leaves BUILD_DIR/dubrel.exe and BUILD_DIR/dubrel-check.exe
#   DUBREL_BENCH=ON also builds the programs bench/wine-startup.sh needs (BUILD_DIR/bench/).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-win}
# A relative folder counts from the repository's root; an absolute one stays as it is.
case $build in /*) ;; *) build=$PWD/$build ;; esac
scripts/install-windows-deps.sh
scripts/build-windows-libs.sh "$build"
# The unit tests' discovery and runs go through Wine in this prefix.
export DUBREL_WINEPREFIX=$build/wineprefix
scripts/wine-prefix.sh start 120
cmake -S . -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake \
  -DCMAKE_BUILD_TYPE=Release -DDUBREL_WERROR=ON -DDUBREL_BENCH="${DUBREL_BENCH:-OFF}" >/dev/null
cmake --build "$build" -j"$(nproc)"
ls -l "$build/dubrel.exe" "$build/dubrel-check.exe"
