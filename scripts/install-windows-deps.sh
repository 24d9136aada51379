#!/usr/bin/env bash
# Installs what cross-building the launcher for 64-bit Windows and running it under Wine need.
set -euo pipefail

# wine64 alone runs 64-bit programs, so no i386 multiarch (wine32) is needed.
packages=(
  g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 mingw-w64-tools libz-mingw-w64-dev
  cmake ninja-build nasm dpkg-dev googletest
  wine wine64 xvfb openbox xdotool locales
)

"$(dirname "$0")/install-packages.sh" "${packages[@]}"
