#!/usr/bin/env bash
# Installs the Debian packages named as arguments that are not installed yet (through sudo
# when not root); does nothing, quickly, when all are.
set -euo pipefail
missing=()
for p in "$@"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)
# Another install may hold the lock for a while on a fresh machine.
apt=("${as_root[@]}" apt-get -o DPkg::Lock::Timeout=900)
echo "Installing: ${missing[*]}"
"${apt[@]}" update -qq
DEBIAN_FRONTEND=noninteractive "${apt[@]}" install -y -qq --no-install-recommends "${missing[@]}"
