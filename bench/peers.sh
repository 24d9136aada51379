#!/usr/bin/env bash
# The launcher beside its peers on the same menus, on a private Xvfb: a GTK 3 program
# showing the same picture, shape and labels (bench/gtk_peer.c), yad's and zenity's list
# dialogs of the menu's entries at the menu's size, feh showing the menu's picture alone,
# and the floor window. Times and memory as startup.sh measures them (startup_timer), each
# round in a fresh random order; each ratio row is the median of each round's ratio of that
# program to the launcher, so a ratio above 1 puts the launcher ahead.
#
#   scripts/install-bench-deps.sh    # GTK 3's headers, yad, zenity and feh
#   bench/peers.sh BUILD_DIR [RUNS]
#
# BUILD_DIR is configured with -DDUBREL_BENCH=ON after GTK 3's headers were installed, so
# that it has built bench/gtk_peer beside dubrel, bench/floor_window and bench/startup_timer.
set -euo pipefail

build=$(realpath "${1:?usage: $0 BUILD_DIR [RUNS]}")
runs=${2:-15}
source_dir=$(cd "$(dirname "$0")/.." && pwd)
timer=$build/bench/startup_timer
floor=$build/bench/floor_window
peer=$build/bench/gtk_peer
source "$source_dir/bench/timing.sh"
require_built "$build/dubrel" "$timer" "$floor" "$peer" /usr/bin/yad /usr/bin/zenity /usr/bin/feh
open_session 2560x1440
export NO_AT_BRIDGE=1  # no accessibility bus to wait for: there is no session bus

# One starter script a peer in the menu's folder, so that captions with spaces stay whole;
# each ends in exec, so the timer measures the peer's own process.
write_peers() {  # FOLDER WIDTH HEIGHT
  local folder=$work/$1 width=$2 height=$3
  local title entries=()
  title=$(awk -F= '/^\[TITLE\]/ { s = 1; next } /^\[/ { s = 0 } s && $1 == "TEXT" { print $2 }' \
    "$folder/dubrel.ini" | tr -d '\r')
  mapfile -t entries < <(awk -F= '/^CAPTION=/ { print $2 }' "$folder/dubrel.ini" | tr -d '\r')
  local image
  image=$(awk -F= '/^IMAGE=/ { print $2; exit }' "$folder/dubrel.ini" | tr -d '\r')
  {
    printf 'exec yad --list --title=%q --text=%q --column=Entry' "$title" "$title"
    printf ' %q' "${entries[@]}"
    printf ' --width=%d --height=%d --button=浏览:2 --button=退出:1\n' "$width" "$height"
  } >"$folder/yad.sh"
  {
    printf 'exec zenity --list --title=%q --text=%q --column=Entry' "$title" "$title"
    printf ' %q' "${entries[@]}"
    printf ' --width=%d --height=%d --ok-label=浏览 --cancel-label=退出\n' "$width" "$height"
  } >"$folder/zenity.sh"
  printf 'exec feh -x -g %dx%d %q\n' "$width" "$height" "$image" >"$folder/feh.sh"
}

measure() {  # menu width height
  write_peers "$1" "$2" "$3"
  cd "$work/$1"
  rounds "$1" "$2" "$3" "$runs" launcher launcher=./dubrel "gtk3=$peer" "yad=bash yad.sh" \
    "zenity=bash zenity.sh" "feh=bash feh.sh" "floor=$floor"
}

example_menu example
photo_menu photo
echo "Medians of $runs rounds; a ratio row is the median of each round's ratio to the launcher."
echo
table_head
measure example 620 440
measure photo 1920 1080
