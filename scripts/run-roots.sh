#!/usr/bin/env bash
# Makes (once, then kept) the minimal Debian 11 and Debian 13 roots that the portable programs
# are tried in: a desktop's X, cairo, Pango, GLib and fontconfig libraries, the fonts of the
# example menu, and nothing else. Prints "DEBIAN11=path" and "DEBIAN13=path"; exits 2 when
# they cannot be made here (scripts/debian-root.sh says why).
set -euo pipefail
cd "$(dirname "$0")"
desktop=(libx11-6 libx11-xcb1 libxcb-randr0 libxext6 libxcursor1 libxrandr2 libxcomposite1 libcairo2 libpango-1.0-0
  libpangocairo-1.0-0 libpangoft2-1.0-0 libharfbuzz0b libfontconfig1 zlib1g
  fonts-dejavu-core fonts-arphic-ukai fonts-arphic-uming fonts-wqy-zenhei)
debian11=$(./debian-root.sh bullseye-run bullseye "${desktop[@]}" libglib2.0-0)
# GLib's library took a new name with the 64-bit time transition.
debian13=$(./debian-root.sh trixie-run trixie "${desktop[@]}" libglib2.0-0t64)
echo "DEBIAN11=$debian11"
echo "DEBIAN13=$debian13"
