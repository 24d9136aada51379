#!/usr/bin/env bash
# Times dubrel-pack against cp of the same tree: on the example menu, and on the example
# with 1 GiB of data beside it, a medium that copying dominates. The floor is `cp -r` of the
# medium's own tree (what --folder lays out). The commands run in a fresh random order each
# round; each gets its median and the median of its rounds' ratios to cp, so that a machine
# whose speed drifts moves both sides of a ratio alike. Nothing is synced: each side writes
# to the page cache as a copy to a stick does until it is unmounted.
# usage: bench/pack.sh BUILD_DIR [ROUNDS]
set -euo pipefail
build=$(cd "${1:?usage: $0 BUILD_DIR [ROUNDS]}" && pwd)
runs=${2:-7}
source_dir=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=bench/timing.sh
source "$source_dir/bench/timing.sh"
require_built "$build/dubrel-pack" "$build/dubrel"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
pack=("$build/dubrel-pack" --linux "$build/dubrel")
cp -r "$source_dir/examples" "$work/example"
cp -r "$work/example" "$work/1gib"
mkdir "$work/1gib/data"
for i in $(seq 16); do head -c $((64 << 20)) /dev/urandom >"$work/1gib/data/part$i.bin"; done

microseconds() {  # COMMAND...: its run time
  local start end
  start=$(date +%s%N)
  "$@" >/dev/null 2>&1 || { echo "failed: $*" >&2; exit 1; }
  end=$(date +%s%N)
  echo $(((end - start) / 1000))
}

printf '%-8s %-10s %12s %8s\n' medium command 'median ms' 'to cp'
for menu in example 1gib; do
  "${pack[@]}" --folder "$work/$menu-tree" "$work/$menu" >/dev/null  # the floor's tree, warm
  declare -A times=()
  for _ in $(seq "$runs"); do
    declare -A round=()
    for name in $(printf '%s\n' cp folder iso | shuf); do
      rm -rf "$work/out" "$work/out.iso"
      case $name in
        cp) round[$name]=$(microseconds cp -r "$work/$menu-tree" "$work/out") ;;
        folder) round[$name]=$(microseconds "${pack[@]}" --folder "$work/out" "$work/$menu") ;;
        iso) round[$name]=$(microseconds "${pack[@]}" --iso "$work/out.iso" "$work/$menu") ;;
      esac
    done
    for name in cp folder iso; do
      times[$name]+="${round[$name]} "
      times[$name-ratio]+="$(echo "${round[$name]} / ${round[cp]}" | bc -l) "
    done
    unset round
  done
  rm -rf "$work/out" "$work/out.iso" "$work/$menu-tree"
  for name in cp folder iso; do
    ms=$(echo "${times[$name]}" | tr ' ' '\n' | grep . | median)
    ratio=$(echo "${times[$name-ratio]}" | tr ' ' '\n' | grep . | median)
    printf '%-8s %-10s %12.1f %8.2f\n' "$menu" "$name" "$(echo "$ms / 1000" | bc -l)" "$ratio"
  done
  unset times
done
echo "load average after: $(load)"
