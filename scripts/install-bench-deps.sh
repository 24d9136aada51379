#!/usr/bin/env bash
# Installs what bench/peers.sh runs the launcher against, on Debian or Ubuntu: GTK 3's
# headers for the GTK peer, and yad, zenity and feh. Only for benchmarking: the build, the
# tests and CI need none of it (scripts/install-deps.sh has what they need).
set -euo pipefail
"$(dirname "$0")/install-deps.sh"
packages=(libgtk-3-dev yad zenity feh)

"$(dirname "$0")/install-packages.sh" "${packages[@]}"
