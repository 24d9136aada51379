#!/usr/bin/env bash
# Start-up of the whole launcher beside the floor window, on a private Xvfb: the time from
# starting the program to its window's mapping and to its first complete paint (the X
# server's time of the drawing that completed it), its peak resident memory and the
# processor time it used, for the example menu, for 1920 by 1080 JPEG menus of ten entries
# (smooth and grainy), for the example on a 192-dpi screen (Xft.dpi 192: the launcher scales
# its window twice, and the floor draws the same at twice the size), for a 3840 by 2160
# bitmap menu and for 8192 by 8192 bitmap and JPEG menus; the example also on a screen that a
# compositing manager's stand-in composites (compositing_standin.cpp). The floor is the least
# work that shows the same window (floor_window.cpp); both run pinned to the same cores.
#
#   bench/startup.sh BUILD_DIR [RUNS]
#
# BUILD_DIR is configured with -DDUBREL_BENCH=ON and has built dubrel, bench/floor_window
# and bench/startup_timer. Each program first runs once to calibrate (which also warms the
# caches): the timer saves the window's settled picture, and every timed run then ends at
# the last drawing before the screen shows exactly that picture (see startup_timer.cpp).
# Each round runs launcher and floor in a fresh random order, and the ratios are the median
# of each round's ratio (see timing.sh).
set -euo pipefail

build=$(realpath "${1:?usage: $0 BUILD_DIR [RUNS]}")
runs=${2:-20}
source_dir=$(cd "$(dirname "$0")/.." && pwd)
timer=$build/bench/startup_timer
floor=$build/bench/floor_window
source "$source_dir/bench/timing.sh"
require_built "$build/dubrel" "$timer" "$floor" "$build/bench/compositing_standin"
open_session 2560x1440

example_menu example
photo_menu photo
photo_menu photo-noisy noisy

measure() {  # name folder width height [floor's scale]
  local menu=$1 folder=$2 width=$3 height=$4 scale=${5:-1}
  cd "$work/$folder"
  rounds "$menu" "$width" "$height" "$runs" floor launcher=./dubrel "floor=$floor $scale"
  local differ
  differ=$(cmp -l "$work/$menu-launcher.ppm" "$work/$menu-floor.ppm" | wc -l || true)
  notes+=("$menu: the settled pictures of launcher and floor differ in $differ of $((width * height * 3)) bytes.")
}

notes=()

echo "Medians of $runs rounds; a ratio is the median of each round's ratio."
echo
table_head
measure example example 620 440
measure photo photo 1920 1080
measure photo-noisy photo-noisy 1920 1080
# The same on a composited screen: the launcher's window takes the 32-bit visual with alpha.
"$build/bench/compositing_standin" >"$work/standin.out" &
standin=$!
session_cleanup+=("kill $standin 2>/dev/null")
for _ in $(seq 100); do [[ -s $work/standin.out ]] && break; sleep 0.05; done
measure example-composited example 620 440
kill "$standin" && wait "$standin" 2>/dev/null || true
echo 'Xft.dpi: 192' | xrdb -merge
measure example-192dpi example 1240 880 2

# The large pictures need a screen as large, on a server of its own.
kill "$xvfb" && wait "$xvfb" 2>/dev/null || true
start_xvfb "$work" 8192x8192
panel_menu panel-4k 3840 2160
measure panel-4k panel-4k 3840 2160
panel_menu panel-8k 8192 8192
measure panel-8k panel-8k 8192 8192
cd "$work" && rm -r panel-8k  # the disk holds one 8K menu at a time
panel_menu panel-8k-jpeg 8192 8192 jpg
measure panel-8k-jpeg panel-8k-jpeg 8192 8192
echo
printf '%s\n' "${notes[@]}"
