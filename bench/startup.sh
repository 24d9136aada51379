#!/usr/bin/env bash
# Start-up of the whole launcher beside the floor window, on a private Xvfb: the time from
# starting the program to its window's mapping and to its first complete paint (the X
# server's time of the drawing that completed it), its peak resident memory and the
# processor time it used, for the example menu, for a 1920 by 1080 JPEG menu of ten entries,
# for a 3840 by 2160 bitmap menu, for the example on a 192-dpi screen (Xft.dpi 192: the
# launcher scales its window twice, and the floor draws the same at twice the size) and for
# an 8192 by 8192 bitmap, where the floor is its decoding, its outline and one blit.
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

source "$source_dir/bench/timing.sh"
start_xvfb "$work" 2560x1440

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

# A WIDTH by HEIGHT bitmap: a rounded panel of gradients on a magenta key, rows built whole.
panel_bitmap() {  # PATH WIDTH HEIGHT
  python3 - "$@" <<'EOF'
import struct, sys
path, w, h = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
margin, r = h // 40, h // 20
stride = (w * 3 + 3) // 4 * 4
key = b"\xff\x00\xff"
rows = []
for y in range(h):
    dy = max(0, margin + r - y, y - (h - 1 - margin - r))
    inset = margin + (r - int(max(0, r * r - dy * dy) ** 0.5) if dy else 0)
    inside = max(0, w - 2 * inset) if margin <= y < h - margin else 0
    colour = bytes(((y * 255 // h) & 0xFF, (40 + y * 97 // h) & 0xFF, 90))
    left = (w - inside) // 2
    rows.append(key * left + colour * inside + key * (w - inside - left) + b"\0" * (stride - 3 * w))
data = b"".join(reversed(rows))
header = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(data), 2835, 2835, 0, 0)
with open(path, "wb") as f:
    f.write(b"BM" + struct.pack("<IHHI", 54 + len(data), 0, 0, 54) + header + data)
EOF
}

panel_menu() {  # FOLDER WIDTH HEIGHT
  mkdir "$work/$1"
  panel_bitmap "$work/$1/panel.bmp" "$2" "$3"
  cp "$source_dir/examples/icon.ico" "$build/dubrel" "$work/$1/"
  {
    printf '[MAIN]\nIMAGE=panel.bmp\nWIDTH=%d\nHEIGHT=%d\nICON=icon.ico\nTITLE=Panel\n' "$2" "$3"
    printf '[TITLE]\nTEXT=软件安装中心\nLEFT=%d\nTOP=%d\nSTYLE=3\nSHADOW-COLOR=000000\n' \
      $(($2 / 10)) $(($3 / 10))
    printf 'SHADOW-DEPTH=2\nFONT-NAME=楷体_GB2312\nFONT-SIZE=40\nFONT-COLOR=FFFFFF\n'
  } >"$work/$1/dubrel.ini"
}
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
echo 'Xft.dpi: 192' | xrdb -merge
measure example-192dpi example 1240 880 2

# The large pictures need a screen as large, on a server of its own.
kill "$xvfb" && wait "$xvfb" 2>/dev/null || true
start_xvfb "$work" 8192x8192
panel_menu panel-4k 3840 2160
measure panel-4k panel-4k 3840 2160
panel_menu panel-8k 8192 8192
measure panel-8k panel-8k 8192 8192
echo
printf '%s\n' "${notes[@]}"
