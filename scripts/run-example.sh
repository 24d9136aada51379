#!/usr/bin/env bash
# Builds the launcher, the checker and the medium maker, and runs the launcher on the example
# menu. Without a display it runs under
# Xvfb, saves a screenshot and says where.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j"$(nproc)" --target dubrel dubrel-check dubrel-pack dubrel_snapshot

menu=build/example-menu
rm -rf "$menu" && mkdir -p "$menu"
cp -r examples/. "$menu/"
cp build/dubrel "$menu/"

source scripts/with-display.sh
if [ -n "${dubrel_private_display:-}" ]; then
  (cd "$menu" && DBUS_SESSION_BUS_ADDRESS=${DBUS_SESSION_BUS_ADDRESS:-disabled:} ./dubrel) &
  launcher=$!
  sleep 2
  build/tests/e2e/dubrel_snapshot "$DISPLAY" build/example-menu.png
  kill "$launcher" 2>/dev/null || true
  echo "No display: ran the example menu under Xvfb; screenshot saved to $(pwd)/build/example-menu.png"
else
  cd "$menu" && exec ./dubrel
fi
