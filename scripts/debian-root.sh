#!/usr/bin/env bash
# Usage: debian-root.sh NAME SUITE PACKAGE...
# Prints the path of a Debian root of SUITE (bullseye, trixie...) with the packages in it,
# made with debootstrap from the archive apt uses here the first time and kept under
# ~/.cache/dubrel/NAME (DUBREL_CACHE to move it) for the runs after. It needs root. Exits 2,
# saying why, when it cannot be made here: no root, no debootstrap, no archive in reach.
set -euo pipefail
[ $# -ge 2 ] || { echo "usage: $0 NAME SUITE PACKAGE..." >&2; exit 64; }
name=$1 suite=$2
shift 2
cannot() {
  echo "debian-root.sh: cannot make the $suite root here: $*" >&2
  exit 2
}

cache=${DUBREL_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/dubrel}
root=$cache/$name
want="$suite $*"
mkdir -p "$cache"
exec 9>"$cache/$name.lock"
flock 9
if [ -f "$root/.dubrel-root" ] && [ "$(cat "$root/.dubrel-root")" = "$want" ]; then
  echo "$root"
  exit 0
fi

[ "$(id -u)" -eq 0 ] || cannot "debootstrap and chroot need root"
command -v debootstrap >/dev/null || cannot "no debootstrap (scripts/install-deps.sh installs it)"
# The archive of this system's own release, where its other releases lie too.
mirror=${DUBREL_DEBIAN_MIRROR:-}
if [ -z "$mirror" ]; then
  release=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
  mirror=$(apt-get indextargets --format '$(SITE) $(RELEASE)' 'Identifier: Packages' 2>/dev/null |
    awk -v release="$release" '$2 == release { print $1; exit }')
fi
[ -n "$mirror" ] || cannot "apt names no Debian archive (set DUBREL_DEBIAN_MIRROR)"
wget -q --spider --timeout=20 --tries=2 "$mirror/dists/$suite/Release" ||
  cannot "$mirror/dists/$suite/Release is out of reach"

echo "debian-root.sh: making the $suite root $root from $mirror (once)" >&2
rm -rf "$root.part"
packages=$(IFS=,; echo "$*")
if ! debootstrap --variant=minbase ${packages:+--include="$packages"} "$suite" "$root.part" \
  "$mirror" >"$cache/$name.log" 2>&1; then
  tail -n 20 "$cache/$name.log" >&2
  echo "debian-root.sh: debootstrap failed; its log: $cache/$name.log" >&2
  exit 1
fi
echo "$want" >"$root.part/.dubrel-root"
rm -rf "$root"
mv "$root.part" "$root"
echo "$root"
