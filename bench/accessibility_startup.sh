#!/usr/bin/env bash
# What the accessibility bus costs the launcher's start-up: the example menu timed with no
# bus (as on a minimal desktop), with a session bus where nobody serves accessibility, and
# with the desktop's accessibility bus and registry running, beside the floor window, on a
# private Xvfb with private buses.
#
#   bench/accessibility_startup.sh BUILD_DIR [RUNS]
#
# BUILD_DIR is configured with -DDUBREL_BENCH=ON. The launcher registers after its first
# paint, so the painted column is where registering would show; atspi_bench then times the
# registering itself against a bare connection to the same bus. Last, with Orca (Debian's, no
# speech server) reading the desktop, the launcher on the accessibility bus once more: Orca
# queries each new application, and the first paint must not wait for that.
set -euo pipefail

build=$(realpath "${1:?usage: $0 BUILD_DIR [RUNS]}")
runs=${2:-20}
source_dir=$(cd "$(dirname "$0")/.." && pwd)
timer=$build/bench/startup_timer
floor=$build/bench/floor_window
source "$source_dir/bench/timing.sh"
require_built "$build/dubrel" "$timer" "$floor"
buses=() bus_launchers=() orca=
session_cleanup+=('[[ -n $orca ]] && kill "$orca" 2>/dev/null && wait "$orca" 2>/dev/null')
session_cleanup+=('for pid in "${bus_launchers[@]}"; do kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null; done')
session_cleanup+=('for pid in "${buses[@]}"; do kill "$pid" 2>/dev/null || true; done')
open_session 2560x1440
export HOME=$work XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"

session_bus() {  # VARIABLE: a new private session bus, its address in VARIABLE
  local out
  out=$(dbus-daemon --session --fork --print-address=1 --print-pid=1)
  buses+=("$(sed -n 2p <<<"$out")")  # here, not in a subshell: the clean-up reads the list
  printf -v "$1" '%s' "$(sed -n 1p <<<"$out")"
}
# BUS ADDRESS: a new session bus with an accessibility bus beside it, the variables named set
# to the session bus's address and the accessibility bus's.
accessibility_bus() {
  session_bus "$1"
  DBUS_SESSION_BUS_ADDRESS=${!1} /usr/libexec/at-spi-bus-launcher --launch-immediately \
    >/dev/null 2>&1 &
  bus_launchers+=($!)
  for _ in $(seq 100); do xprop -root AT_SPI_BUS 2>/dev/null | grep -q = && break; sleep 0.05; done
  printf -v "$2" '%s' "$(xprop -root AT_SPI_BUS | sed 's/^[^"]*"//; s/"$//')"
  # The display's announcement would reach every run: without it the launcher that has the
  # accessibility bus finds it through its session bus, the longer way, and the others find none.
  xprop -root -remove AT_SPI_BUS
}
session_bus idle_bus
accessibility_bus a11y_bus a11y_address

example_menu example
cd "$work/example"
echo "Medians of $runs rounds; a ratio is the median of each round's ratio."
echo
table_head
rounds example 620 440 "$runs" floor "floor=$floor 1" \
  "no-bus=env DBUS_SESSION_BUS_ADDRESS=disabled: ./dubrel" \
  "idle-session-bus=env DBUS_SESSION_BUS_ADDRESS=$idle_bus ./dubrel" \
  "accessibility-bus=env DBUS_SESSION_BUS_ADDRESS=$a11y_bus ./dubrel"
echo
AT_SPI_BUS_ADDRESS=$a11y_address "$build/bench/atspi_bench" --benchmark_repetitions=5 \
  --benchmark_report_aggregates_only=true

# A fresh accessibility bus of its own for Orca: the registry of the first one still knows of
# the stopped launchers timed above, and Orca, asking each application it knows, would wait.
accessibility_bus orca_bus orca_address
mkdir "$work/orca"
DBUS_SESSION_BUS_ADDRESS=$orca_bus AT_SPI_BUS_ADDRESS=$orca_address \
  /usr/bin/python3 "$source_dir/tests/e2e/orca_session.py" "$work/orca" &
orca=$!
for _ in $(seq 300); do
  grep -qs "SPEECH OUTPUT: 'Screen reader on." "$work/orca/orca-debug.out" && break
  sleep 0.1
done
echo
echo "With Orca running:"
echo
table_head
rounds example 620 440 "$runs" floor "floor=$floor 1" \
  "accessibility-bus=env DBUS_SESSION_BUS_ADDRESS=$orca_bus ./dubrel"
# The timer ends each launcher once it has painted, mostly before Orca gets to it.
echo
echo "Orca was running: $(grep -c "SPEECH OUTPUT: 'Screen reader on." "$work/orca/orca-debug.out")" \
  "greeting, $(grep -c "SPEECH OUTPUT: '软件安装中心 frame" "$work/orca/orca-debug.out")" \
  "announcements of the launcher's window."
