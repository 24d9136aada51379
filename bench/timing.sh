# Shared by startup.sh and peers.sh (sourced, with $work, $build, $source_dir and $timer
# set): the menus they time, a private Xvfb, and rounds of start-ups timed
# with startup_timer, the programs in a fresh random order each round, reported as medians
# and as the median of each round's ratio to the floor, so that a machine whose speed drifts
# between rounds moves both sides of every ratio alike.

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# start_xvfb WORK_DIR SIZE: a server of its own on a free display; DISPLAY names it.
# open_session SIZE: a scratch folder $work and a private X server of SIZE, both gone when the
# script ends; the commands a script adds to session_cleanup run before that.
session_cleanup=()
open_session() {
  work=$(mktemp -d)
  xvfb=
  trap close_session EXIT
  start_xvfb "$work" "$1"
}
close_session() {
  local step
  for step in "${session_cleanup[@]}"; do eval "$step" || true; done
  [[ -n $xvfb ]] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
  rm -rf "$work"
}

# require_built FILE...: stops, naming the first that is not there.
require_built() {
  local file
  for file in "$@"; do
    [[ -e $file ]] || { echo "missing $file (configure with -DDUBREL_BENCH=ON; see $0's usage)" >&2; exit 1; }
  done
}

start_xvfb() {
  Xvfb -displayfd 3 -screen 0 "$2x24" -nolisten tcp -noreset 3>"$1/display" 2>/dev/null &
  xvfb=$!
  for _ in $(seq 100); do [[ -s $1/display ]] && break; sleep 0.05; done
  export DISPLAY=:$(head -n1 "$1/display")
  export DBUS_SESSION_BUS_ADDRESS=disabled:
}

# Every timed program runs pinned to the same cores (DUBREL_BENCH_CORES, default 0,1), so
# that neither side gets more of the machine than the other.
bench_cores=${DUBREL_BENCH_CORES:-0,1}
load() { cut -d' ' -f1-3 /proc/loadavg; }

# before_each_start: a command run before every start, outside the timing (empty: none).
before_each_start=

# rounds MENU WIDTH HEIGHT RUNS FLOOR NAME=COMMAND...: runs in the current folder; the floor
# is one of the names. Each program first runs once to calibrate (which also warms the
# caches). Prints one table row a program and one ratio row for each but the floor, with the
# load average before and after, and leaves each program's settled picture in
# $work/MENU-NAME.ppm.
rounds() {
  local menu=$1 width=$2 height=$3 runs=$4 floor=$5
  shift 5
  local -A command
  local names=() entry name
  for entry in "$@"; do
    name=${entry%%=*}
    command[$name]="taskset -c $bench_cores ${entry#*=}"
    names+=("$name")
  done
  for name in "${names[@]}"; do
    # shellcheck disable=SC2086  # the command's words
    "$timer" "$width" "$height" "$work/$menu-$name.ppm" -- ${command[$name]} >/dev/null
    : >"$work/$menu-$name.txt"
  done
  local load_before
  load_before=$(load)
  for _ in $(seq "$runs"); do
    for name in $(printf '%s\n' "${names[@]}" | shuf); do
      [[ -z $before_each_start ]] || eval "$before_each_start"
      # shellcheck disable=SC2086
      "$timer" "$width" "$height" "$work/$menu-$name.ppm" -- ${command[$name]} \
        >>"$work/$menu-$name.txt" || echo "nan nan nan nan nan nan" >>"$work/$menu-$name.txt"
    done
  done
  local column figures
  for name in "${names[@]}"; do
    figures=()
    for column in 1 2 3 4 5 6; do
      figures+=("$(cut -d' ' -f$column "$work/$menu-$name.txt" | grep -v nan | median)")
    done
    printf '| %s | %s | %.1f | %.1f | %.1f | %.1f | %s | %s | %s → %s |\n' "$menu" "$name" \
      "${figures[0]}" "${figures[1]}" "$(echo "${figures[2]} / 1024" | bc -l)" "${figures[3]}" \
      "${figures[4]}" "${figures[5]}" "$load_before" "$(load)"
  done
  for name in "${names[@]}"; do
    [[ $name == "$floor" ]] && continue
    figures=()
    for column in 1 2 3 4; do
      figures+=("$(paste -d' ' "$work/$menu-$name.txt" "$work/$menu-$floor.txt" |
        awk -v c=$column '$c != "nan" && $(c + 6) != "nan" && $(c + 6) > 0 { print $c / $(c + 6) }' |
        median)")
    done
    printf '| %s | %s / %s | %.2f | %.2f | %.2f | %.2f | | | |\n' "$menu" "$name" "$floor" \
      "${figures[0]}" "${figures[1]}" "${figures[2]}" "${figures[3]}"
  done
}

# example_menu FOLDER: the example menu as it ships, beside the launcher.
example_menu() {
  mkdir "$work/$1"
  cp -r "$source_dir/examples/." "$work/$1/"
  cp "$build/dubrel" "$work/$1/"
}

# photo_menu FOLDER [noisy]: a photograph-like 1920 by 1080 panel on a magenta key, and ten
# entries in the example's style; noisy adds grain to every pixel, as a real photograph has,
# which costs a JPEG decoder far more than smooth gradients.
photo_menu() {
  mkdir "$work/$1"
  python3 - "$work/$1/photo.ppm" "${2:-}" <<'EOF'
import math, random, sys
W, H, R = 1920, 1080, 60
noisy = sys.argv[2] == "noisy"
random.seed(7)
rows = []
for y in range(H):
    row = bytearray()
    for x in range(W):
        cx, cy = min(max(x, 20 + R), W - 20 - R), min(max(y, 20 + R), H - 20 - R)
        if (x - cx) ** 2 + (y - cy) ** 2 > R * R:
            row += b"\xff\x00\xff"
            continue
        t = y / H
        wave = 24 * math.sin(x / 37.0) * math.sin(y / 23.0) + (random.randint(-24, 24) if noisy else 0)
        row += bytes((int(20 + 40 * t + wave) & 0xFF, int(60 + 70 * t + wave / 2) & 0xFF,
                      int(110 + 40 * t) & 0xFF))
    rows.append(bytes(row))
with open(sys.argv[1], "wb") as f:
    f.write(b"P6\n%d %d\n255\n" % (W, H) + b"".join(rows))
EOF
  cjpeg -quality 90 "$work/$1/photo.ppm" >"$work/$1/photo.jpg"
  rm "$work/$1/photo.ppm"
  cp "$source_dir/examples/icon.ico" "$build/dubrel" "$work/$1/"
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
  } >"$work/$1/dubrel.ini"
}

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

panel_menu() {  # FOLDER WIDTH HEIGHT [jpg]
  mkdir "$work/$1"
  panel_bitmap "$work/$1/panel.bmp" "$2" "$3"
  local picture=panel.bmp
  if [[ ${4:-} == jpg ]]; then
    cjpeg -quality 90 "$work/$1/panel.bmp" >"$work/$1/panel.jpg"
    rm "$work/$1/panel.bmp"
    picture=panel.jpg
  fi
  cp "$source_dir/examples/icon.ico" "$build/dubrel" "$work/$1/"
  {
    printf '[MAIN]\nIMAGE=%s\nWIDTH=%d\nHEIGHT=%d\nICON=icon.ico\nTITLE=Panel\n' "$picture" "$2" "$3"
    printf '[TITLE]\nTEXT=软件安装中心\nLEFT=%d\nTOP=%d\nSTYLE=3\nSHADOW-COLOR=000000\n' \
      $(($2 / 10)) $(($3 / 10))
    printf 'SHADOW-DEPTH=2\nFONT-NAME=楷体_GB2312\nFONT-SIZE=40\nFONT-COLOR=FFFFFF\n'
  } >"$work/$1/dubrel.ini"
}

table_head() {
  echo "| menu | program | mapped (ms) | painted (ms) | peak RSS (MB) | processor (ms) | shapes | configures | load |"
  echo "|---|---|---|---|---|---|---|---|---|"
}
