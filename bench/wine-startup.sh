#!/usr/bin/env bash
# Start-up of dubrel.exe under Wine beside the bare Win32 floor window (win32_floor_window:
# the same picture cut to the same outline, one BitBlt a paint), on a private Xvfb: the time
# from starting each program to its window's mapping and to its first complete paint, for
# the example menu. Both start through scripts/wine-run.sh in the Windows build's prefix,
# whose server stays up between runs, so each figure holds the same Wine start-up.
#
#   bench/wine-startup.sh LINUX_BUILD_DIR WINDOWS_BUILD_DIR [RUNS]
#
# LINUX_BUILD_DIR has built bench/startup_timer (-DDUBREL_BENCH=ON); WINDOWS_BUILD_DIR was
# configured with -DDUBREL_BENCH=ON and has built dubrel.exe and bench/win32_floor_window.exe.
# Rounds, medians and ratios as in startup.sh (see timing.sh). The memory and processor
# columns are those of the wrapper script the timer started, not of the Windows program:
# only the two times count here.
set -euo pipefail

build=$(realpath "${1:?usage: $0 LINUX_BUILD_DIR WINDOWS_BUILD_DIR [RUNS]}")
windows_build=$(realpath "${2:?usage: $0 LINUX_BUILD_DIR WINDOWS_BUILD_DIR [RUNS]}")
runs=${3:-10}
source_dir=$(cd "$(dirname "$0")/.." && pwd)
timer=$build/bench/startup_timer
source "$source_dir/bench/timing.sh"
require_built "$timer" "$windows_build/dubrel.exe" "$windows_build/bench/win32_floor_window.exe"
open_session 1024x768
export DUBREL_WINEPREFIX=$windows_build/wineprefix DUBREL_WINE_LOCALE=zh_CN.GBK
"$source_dir/scripts/wine-prefix.sh" start 120

mkdir "$work/example"
cp -r "$source_dir/examples/." "$work/example/"
cp "$windows_build/dubrel.exe" "$windows_build/bench/win32_floor_window.exe" "$work/example/"
cd "$work/example"
echo "Under Wine; medians of $runs rounds; a ratio is the median of each round's ratio."
echo
table_head
run=$source_dir/scripts/wine-run.sh
# The floor calibrates first: the first Wine window on a fresh display starts Wine's desktop
# with it, and the launcher's settled picture taken then would not come again.
rounds example 620 440 "$runs" floor "floor=$run win32_floor_window.exe background.bmp" "launcher=$run dubrel.exe"
echo
echo "dubrel.exe: $(stat -c %s "$windows_build/dubrel.exe") bytes"
