#!/usr/bin/env bash
# Installs what bench/peers.sh runs the launcher against, on Debian or Ubuntu: GTK 3's
# headers for the GTK peer, and yad, zenity and feh. Only for benchmarking: the build, the
# tests and CI need none of it (scripts/install-deps.sh has what they need).
set -euo pipefail
"$(dirname "$0")/install-deps.sh"
packages=(libgtk-3-dev yad zenity feh)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)
echo "Installing: ${missing[*]}"
"${as_root[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
