#!/usr/bin/env bash
# Start-up of dubrel.exe under Wine beside the bare Win32 floor window (win32_floor_window:
# the same picture cut to the same outline and the same labels, drawn with one BitBlt and
# DrawTextW), on a private Xvfb: the time from starting each program to its window's mapping
# and to its first complete paint, its peak memory and processor time, for the example menu.
# The timer starts wine itself, which becomes the Windows program, and ends it after each run,
# so no program outlives its run.
#   warm: another Windows program (win32_idle, no window on the screen) runs all along, so
#         Wine's server, its services and its desktop stay up between runs, as on a desktop
#         where some Windows program already runs;
#   cold: the server is ended before every run (outside the timing), so each start pays for
#         Wine's own start-up too.
# The runs have a Wine prefix of their own (WINDOWS_BUILD_DIR/bench/wineprefix, made at the
# first run), so ending its server ends only what this script started, never the unit tests'
# programs; the script ends by checking that nothing of that prefix is left running.
#
#   bench/wine-startup.sh LINUX_BUILD_DIR WINDOWS_BUILD_DIR [RUNS]
#
# LINUX_BUILD_DIR has built bench/startup_timer (-DDUBREL_BENCH=ON); WINDOWS_BUILD_DIR has built
# dubrel.exe, bench/win32_floor_window.exe and bench/win32_idle.exe
# (DUBREL_BENCH=ON scripts/build-windows.sh DIR). Rounds, medians and ratios as in startup.sh
# (see timing.sh).
set -euo pipefail

build=$(realpath "${1:?usage: $0 LINUX_BUILD_DIR WINDOWS_BUILD_DIR [RUNS]}")
windows_build=$(realpath "${2:?usage: $0 LINUX_BUILD_DIR WINDOWS_BUILD_DIR [RUNS]}")
runs=${3:-10}
source_dir=$(cd "$(dirname "$0")/.." && pwd)
timer=$build/bench/startup_timer
source "$source_dir/bench/timing.sh"
require_built "$timer" "$windows_build/dubrel.exe" "$windows_build/bench/win32_floor_window.exe" \
  "$windows_build/bench/win32_idle.exe"
export DUBREL_WINEPREFIX=$windows_build/bench/wineprefix DUBREL_WINE_LOCALE=zh_CN.GBK
mkdir -p "$windows_build/bench"
# Run last: any Wine process of the prefix still there once its server was ended.
check_nothing_left() {
  local pid command left=0
  for pid in /proc/[0-9]*; do
    pid=${pid#/proc/}
    grep -qsxzF "WINEPREFIX=$DUBREL_WINEPREFIX" "/proc/$pid/environ" || continue
    command=$(tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null) || continue
    [[ $command =~ \.exe|wineserver|wine64|wine-preloader ]] || continue
    echo "left running: $pid $command" >&2
    left=$((left + 1))
  done
  ((left == 0)) && echo "No Wine process of $DUBREL_WINEPREFIX is left."
}
exec {bench_lock}>"$DUBREL_WINEPREFIX.bench-lock"
flock -n "$bench_lock" || { echo "$0: another run uses $DUBREL_WINEPREFIX" >&2; exit 1; }
open_session 1024x768
session_cleanup+=('check_nothing_left')
# A first program through the usual wrapper makes the prefix and compiles its locale.
DUBREL_WINE_TIMEOUT=60 "$source_dir/scripts/wine-run.sh" cmd.exe /c exit >/dev/null 2>&1 || true
"$source_dir/scripts/wine-prefix.sh" start
session_cleanup=('"$source_dir/scripts/wine-prefix.sh" stop' "${session_cleanup[@]}")
export WINEPREFIX=$DUBREL_WINEPREFIX WINEARCH=win64 WINEDEBUG=-all
export WINEDLLOVERRIDES="winedbg.exe=d;mscoree=d;mshtml=d;winemenubuilder.exe=d"
# Through env, so this shell never tries the locale itself.
wine="env LOCPATH=$DUBREL_WINEPREFIX.locales LC_ALL=$DUBREL_WINE_LOCALE wine"

mkdir "$work/example"
cp -r "$source_dir/examples/." "$work/example/"
cp "$windows_build/dubrel.exe" "$windows_build/bench/win32_floor_window.exe" \
  "$windows_build/bench/win32_idle.exe" "$work/example/"
cd "$work/example"
echo "Under Wine; medians of $runs rounds; a ratio is the median of each round's ratio."
for temperature in warm cold; do
  echo
  echo "$temperature:"
  table_head
  if [[ $temperature == warm ]]; then
    $wine win32_idle.exe >/dev/null 2>&1 &
    idle=$!
    session_cleanup=('kill "$idle" 2>/dev/null; wait "$idle"' "${session_cleanup[@]}")
  else
    kill "$idle"
    wait "$idle" || true
    before_each_start='wineserver -k 2>/dev/null || true; wineserver -w'
  fi
  # The floor calibrates first: the first Wine window on a fresh display starts Wine's desktop
  # with it, and the launcher's settled picture taken then would not come again.
  rounds "example-$temperature" 620 440 "$runs" floor "floor=$wine win32_floor_window.exe" \
    "launcher=$wine dubrel.exe"
done
echo
echo "dubrel.exe: $(stat -c %s "$windows_build/dubrel.exe") bytes"
