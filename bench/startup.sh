#!/usr/bin/env bash
# Start-up of the whole launcher beside the floor window, on a private Xvfb: the wall time
# from starting the program to its window's mapping and to its first complete paint, and its
# peak resident memory, for the example menu, for a 1920 by 1080 JPEG menu of ten entries and
# for the example on a 192-dpi screen (Xft.dpi 192: the launcher scales its window twice, and
# the floor draws the same at twice the size); beside them the processor time each used until
# then, which a busy machine disturbs less.
#
#   bench/startup.sh BUILD_DIR [RUNS]
#
# BUILD_DIR is configured with -DDUBREL_BENCH=ON and has built dubrel, bench/floor_window
# and bench/startup_timer. Each program first runs once to calibrate (which also warms the
# caches): the timer saves the window's settled picture, and every timed run then ends at
# the first damage event after which the screen shows exactly that picture (see
# startup_timer.cpp). Launcher and floor runs alternate, so both see the same machine.
set -euo pipefail

build=$(realpath "${1:?usage: $0 BUILD_DIR [RUNS]}")
runs=${2:-20}
source_dir=$(cd "$(dirname "$0")/.." && pwd)
timer=$build/bench/startup_timer
floor=$build/bench/floor_window
for program in "$build/dubrel" "$timer" "$floor"; do
  [[ -x $program ]] || { echo "missing $program (configure with -DDUBREL_BENCH=ON)" >&2; exit 1; }
done

work=$(mktemp -d)
xvfb=
cleanup() {
  [[ -n $xvfb ]] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 2560x1440x24 -nolisten tcp -noreset 3>"$work/display" 2>/dev/null &
xvfb=$!
for _ in $(seq 100); do [[ -s $work/display ]] && break; sleep 0.05; done
export DISPLAY=:$(head -n1 "$work/display")
export DBUS_SESSION_BUS_ADDRESS=disabled:

# The example menu as it ships.
mkdir "$work/example"
cp -r "$source_dir/examples/." "$work/example/"
cp "$build/dubrel" "$work/example/"

# A photograph-like 1920 by 1080 panel on a magenta key, and ten entries in the example's style.
mkdir "$work/photo"
python3 - "$work/photo/photo.ppm" <<'EOF'
import math, sys
W, H, R = 1920, 1080, 60
rows = []
for y in range(H):
    row = bytearray()
    for x in range(W):
        cx, cy = min(max(x, 20 + R), W - 20 - R), min(max(y, 20 + R), H - 20 - R)
        if (x - cx) ** 2 + (y - cy) ** 2 > R * R:
            row += b"\xff\x00\xff"
            continue
        t = y / H
        wave = 24 * math.sin(x / 37.0) * math.sin(y / 23.0)
        row += bytes((int(20 + 40 * t + wave) & 0xFF, int(60 + 70 * t + wave / 2) & 0xFF,
                      int(110 + 40 * t) & 0xFF))
    rows.append(bytes(row))
with open(sys.argv[1], "wb") as f:
    f.write(b"P6\n%d %d\n255\n" % (W, H) + b"".join(rows))
EOF
cjpeg -quality 90 "$work/photo/photo.ppm" >"$work/photo/photo.jpg"
rm "$work/photo/photo.ppm"
cp "$source_dir/examples/icon.ico" "$build/dubrel" "$work/photo/"
{
  printf '[MAIN]\nIMAGE=photo.jpg\nWIDTH=1920\nHEIGHT=1080\nICON=icon.ico\nTITLE=Photo menu\n'
  printf '[TITLE]\nTEXT=软件安装中心\nLEFT=80\nTOP=60\nSTYLE=3\nSHADOW-COLOR=000000\nSHADOW-DEPTH=2\n'
  printf 'FONT-NAME=楷体_GB2312\nFONT-SIZE=40\nFONT-COLOR=FFFFFF\nFONT-STYLE=B\n'
  for section in BROWSE EXIT; do
    left=$([[ $section == BROWSE ]] && echo 1600 || echo 1720)
    printf '[%s]\nLEFT=%d\nTOP=980\nSTYLE=3\nSHADOW-COLOR=0A1E3C\nSHADOW-DEPTH=1\n' "$section" "$left"
    printf 'FLY-COLOR=FFD24A\nFONT-SIZE=18\nFONT-COLOR=DCE8F8\n'
  done
  for n in $(seq 10); do
    printf '[SETUP%d]\nCAPTION=安装组件 %d\nEXE=setup/part%d.sh\nLEFT=120\nTOP=%d\n' "$n" "$n" "$n" $((150 + 80 * n))
    printf 'STYLE=3\nSHADOW-COLOR=0A1E3C\nSHADOW-DEPTH=1\nFLY-COLOR=FFD24A\nFONT-SIZE=22\nFONT-COLOR=FFFFFF\n'
  done
} >"$work/photo/dubrel.ini"

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

measure() {  # name folder width height [floor's scale]
  local menu=$1 folder=$2 width=$3 height=$4 scale=${5:-1}
  cd "$work/$folder"
  "$timer" "$width" "$height" "$work/$menu-launcher.ppm" -- ./dubrel >/dev/null
  "$timer" "$width" "$height" "$work/$menu-floor.ppm" -- "$floor" "$scale" >/dev/null
  local differ
  differ=$(cmp -l "$work/$menu-launcher.ppm" "$work/$menu-floor.ppm" | wc -l || true)
  for _ in $(seq "$runs"); do
    "$timer" "$width" "$height" "$work/$menu-launcher.ppm" -- ./dubrel >>"$work/$menu-launcher.txt"
    "$timer" "$width" "$height" "$work/$menu-floor.ppm" -- "$floor" "$scale" >>"$work/$menu-floor.txt"
  done
  local -A map paint hwm cpu
  for program in launcher floor; do
    map[$program]=$(cut -d' ' -f1 "$work/$menu-$program.txt" | median)
    paint[$program]=$(cut -d' ' -f2 "$work/$menu-$program.txt" | median)
    hwm[$program]=$(cut -d' ' -f3 "$work/$menu-$program.txt" | median)
    cpu[$program]=$(cut -d' ' -f4 "$work/$menu-$program.txt" | median)
    printf '| %s | %s | %.1f | %.1f | %.1f | %.1f |\n' "$menu" "$program" "${map[$program]}" \
      "${paint[$program]}" "$(echo "${hwm[$program]} / 1024" | bc -l)" "${cpu[$program]}"
  done
  printf '| %s | launcher / floor | %.2f | %.2f | %.2f | %.2f |\n' "$menu" \
    "$(echo "${map[launcher]} / ${map[floor]}" | bc -l)" \
    "$(echo "${paint[launcher]} / ${paint[floor]}" | bc -l)" \
    "$(echo "${hwm[launcher]} / ${hwm[floor]}" | bc -l)" \
    "$(echo "${cpu[launcher]} / ${cpu[floor]}" | bc -l)"
  notes+=("$menu: the settled pictures of launcher and floor differ in $differ of $((width * height * 3)) bytes.")
}

notes=()

echo "Medians of $runs runs each."
echo
echo "| menu | program | mapped (ms) | painted (ms) | peak RSS (MB) | processor (ms) |"
echo "|---|---|---|---|---|---|"
measure example example 620 440
measure photo photo 1920 1080
echo 'Xft.dpi: 192' | xrdb -merge
measure example-192dpi example 1240 880 2
echo
printf '%s\n' "${notes[@]}"
