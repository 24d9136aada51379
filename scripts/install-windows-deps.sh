#!/usr/bin/env bash
# Installs what cross-building the launcher for 64-bit Windows and running it under Wine need.
set -euo pipefail

# wine64 alone runs 64-bit programs, so no i386 multiarch (wine32) is needed.
packages=(
  g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 mingw-w64-tools libz-mingw-w64-dev
  cmake ninja-build nasm dpkg-dev googletest
  wine wine64 xvfb openbox xdotool locales
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)
apt=("${as_root[@]}" apt-get -o DPkg::Lock::Timeout=900)
echo "Installing: ${missing[*]}"
"${apt[@]}" update -qq
DEBIAN_FRONTEND=noninteractive "${apt[@]}" install -y -qq --no-install-recommends "${missing[@]}"
