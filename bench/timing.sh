# Shared by startup.sh and peers.sh (sourced): a private Xvfb, and rounds of start-ups timed
# with startup_timer, the programs in a fresh random order each round, reported as medians
# and as the median of each round's ratio to the floor, so that a machine whose speed drifts
# between rounds moves both sides of every ratio alike.

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# start_xvfb WORK_DIR SIZE: a server of its own on a free display; DISPLAY names it.
start_xvfb() {
  Xvfb -displayfd 3 -screen 0 "$2x24" -nolisten tcp -noreset 3>"$1/display" 2>/dev/null &
  xvfb=$!
  for _ in $(seq 100); do [[ -s $1/display ]] && break; sleep 0.05; done
  export DISPLAY=:$(head -n1 "$1/display")
  export DBUS_SESSION_BUS_ADDRESS=disabled:
}

# rounds MENU WIDTH HEIGHT RUNS FLOOR NAME=COMMAND...: runs in the current folder; the floor
# is one of the names. Each program first runs once to calibrate (which also warms the
# caches). Prints one table row a program and one ratio row for each but the floor, and
# leaves each program's settled picture in $work/MENU-NAME.ppm.
rounds() {
  local menu=$1 width=$2 height=$3 runs=$4 floor=$5
  shift 5
  local -A command
  local names=() spec name
  for spec in "$@"; do
    name=${spec%%=*}
    command[$name]=${spec#*=}
    names+=("$name")
  done
  for name in "${names[@]}"; do
    # shellcheck disable=SC2086  # the command's words
    "$timer" "$width" "$height" "$work/$menu-$name.ppm" -- ${command[$name]} >/dev/null
    : >"$work/$menu-$name.txt"
  done
  for _ in $(seq "$runs"); do
    for name in $(printf '%s\n' "${names[@]}" | shuf); do
      # shellcheck disable=SC2086
      "$timer" "$width" "$height" "$work/$menu-$name.ppm" -- ${command[$name]} \
        >>"$work/$menu-$name.txt" || echo "nan nan nan nan" >>"$work/$menu-$name.txt"
    done
  done
  local column figures
  for name in "${names[@]}"; do
    figures=()
    for column in 1 2 3 4; do
      figures+=("$(cut -d' ' -f$column "$work/$menu-$name.txt" | grep -v nan | median)")
    done
    printf '| %s | %s | %.1f | %.1f | %.1f | %.1f |\n' "$menu" "$name" "${figures[0]}" \
      "${figures[1]}" "$(echo "${figures[2]} / 1024" | bc -l)" "${figures[3]}"
  done
  for name in "${names[@]}"; do
    [[ $name == "$floor" ]] && continue
    figures=()
    for column in 1 2 3 4; do
      figures+=("$(paste -d' ' "$work/$menu-$name.txt" "$work/$menu-$floor.txt" |
        awk -v c=$column '$c != "nan" && $(c + 4) != "nan" && $(c + 4) > 0 { print $c / $(c + 4) }' |
        median)")
    done
    printf '| %s | %s / %s | %.2f | %.2f | %.2f | %.2f |\n' "$menu" "$name" "$floor" \
      "${figures[0]}" "${figures[1]}" "${figures[2]}" "${figures[3]}"
  done
}

table_head() {
  echo "| menu | program | mapped (ms) | painted (ms) | peak RSS (MB) | processor (ms) |"
  echo "|---|---|---|---|---|---|"
}
