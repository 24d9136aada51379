#!/usr/bin/env bash
# Builds everything, warnings as errors, and runs every test: unit, X11 backend and end-to-end
# tests, then the unit tests again under AddressSanitizer and UndefinedBehaviorSanitizer. The
# benchmarks and the fuzz targets are built, not run, so that they keep compiling. Last the
# Windows build: its unit tests and dubrel.exe's end-to-end tests under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
jobs=$(nproc)

# The launcher for media, built in a Debian 11 root and tried in minimal Debian 11 and 13
# roots, where the Debian archive is in reach: the first run makes the roots (minutes), later
# runs reuse them. Where they cannot be made, its tests report themselves skipped.
portable_status=0
roots=$(scripts/run-roots.sh) && scripts/build-portable.sh || portable_status=$?
case $portable_status in
  0)
    export DUBREL_PORTABLE_BUILD=$PWD/build-portable
    while IFS== read -r release root; do export "DUBREL_${release}_ROOT=$root"; done <<<"$roots"
    ;;
  2) echo "test.sh: no Debian roots here (see above): the portable launcher's tests are skipped" ;;
  *) exit "$portable_status" ;;
esac

# The Windows end-to-end tests join once there is a Windows build to test.
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DDUBREL_WERROR=ON -DDUBREL_BENCH=ON \
  -DDUBREL_WINDOWS_BUILD= >/dev/null
cmake --build build -j"$jobs"
source scripts/with-display.sh
export DBUS_SESSION_BUS_ADDRESS=disabled:
ctest --test-dir build --output-on-failure -j"$jobs"

cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DDUBREL_SANITIZE=ON -DDUBREL_GUI=OFF \
  -DDUBREL_WERROR=ON >/dev/null
cmake --build build-sanitize -j"$jobs"
ctest --test-dir build-sanitize --output-on-failure -j"$jobs"

CC=clang CXX=clang++ cmake -S . -B build-fuzz -DDUBREL_FUZZ=ON -DDUBREL_SANITIZE=ON -DDUBREL_GUI=OFF \
  -DDUBREL_TESTS=OFF -DDUBREL_WERROR=ON >/dev/null
cmake --build build-fuzz -j"$jobs"

scripts/build-windows.sh build-win
export DUBREL_WINEPREFIX=$PWD/build-win/wineprefix
ctest --test-dir build-win --output-on-failure -j"$jobs"
cmake -S . -B build -DDUBREL_WINDOWS_BUILD="$PWD/build-win" >/dev/null
cmake --build build -j"$jobs" --target test_wine_e2e
ctest --test-dir build -R WineEndToEnd --output-on-failure
scripts/wine-prefix.sh stop
