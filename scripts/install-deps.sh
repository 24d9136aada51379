#!/usr/bin/env bash
# Installs what building, running and testing the launcher need, on Debian or Ubuntu.
set -euo pipefail

packages=(
  cmake g++ clang clang-format make pkg-config python3 debootstrap
  libx11-dev libx11-xcb-dev libxcb-randr0-dev libxext-dev libxcursor-dev libxrandr-dev
  libxcomposite-dev libxtst-dev
  libcairo2-dev libpango1.0-dev libfontconfig-dev libglib2.0-dev libpng-dev
  libgtest-dev libgmock-dev libbenchmark-dev libxdamage-dev bc libisofs-dev xorriso
  xvfb openbox xdotool x11-utils x11-xserver-utils shared-mime-info libjpeg-turbo-progs
  dbus-daemon at-spi2-core python3-pyatspi orca gir1.2-gtk-3.0
  fonts-dejavu-core fonts-liberation fonts-arphic-ukai fonts-arphic-uming fonts-wqy-zenhei
  # The compositor tests: each compositor with Xwayland, their screenshots and input.
  xwayland sway grim weston mutter python3-gi pipewire wireplumber gstreamer1.0-pipewire
  gstreamer1.0-tools gstreamer1.0-plugins-base
)
# The JPEG library with interface 62: Debian names it libjpeg62-turbo-dev.
if apt-cache show libjpeg62-turbo-dev >/dev/null 2>&1; then
  packages+=(libjpeg62-turbo-dev)
else
  packages+=(libjpeg62-dev)
fi
# libFuzzer for the fuzz targets: Debian 12 ships it apart from clang.
if apt-cache show libclang-rt-14-dev >/dev/null 2>&1; then
  packages+=(libclang-rt-14-dev)
fi

"$(dirname "$0")/install-packages.sh" "${packages[@]}"
