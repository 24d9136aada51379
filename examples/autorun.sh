#!/bin/sh
# Opens the menu of this medium. Desktops run it as "sh autorun.sh" from the medium's root
# after asking the user; it lies there beside dubrel, dubrel.ini and the pictures.
#
# Media often forbid running programs: FAT sticks mounted "showexec" and ISO 9660 discs
# without Rock Ridge give no file an execute bit, and some desktops mount media "noexec".
# So the launcher starts directly when it can, through the dynamic loader when it has no
# execute bit, and from a private copy when the mount forbids running it at all. In every
# case the launcher takes the medium's folder for its own: dubrel.ini comes from there,
# Browse opens it, and relative paths in the menu count from it.

launcher=dubrel

fail() {
  printf 'autorun.sh: %s\n' "$*" >&2
  exit 1
}

case $0 in
  */*) medium=${0%/*} ;;
  *) medium=. ;;
esac
medium=$(cd -- "$medium" && pwd -P) || fail "cannot enter the folder of $0"
cd -- "$medium" || fail "cannot enter $medium"
[ -f "$launcher" ] || fail "no $launcher in $medium"

# The loader the launcher was built for, from its program header: the one path in the
# file's first block that names an ld.so.
loader=$(dd if="$launcher" bs=4096 count=1 2>/dev/null | tr -c '[:print:]' '\n' |
  sed -n 's|.*\(/[^ ]*/ld[-.][^/ ]*\)$|\1|p' | sed -n 1p)

# A system older than the one the launcher was built for lacks the library versions it
# asks for, and the loader refuses it naming them; that alone tells a user little.
refuse_if_too_old() {
  [ -n "$loader" ] && [ -x "$loader" ] || return 0
  refusal=$("$loader" --list "$1" 2>&1 | grep 'version .* not found') || return 0
  printf '%s\n' "$refusal" >&2
  fail "this system is older than the oldest this medium supports: its libraries lack the versions named above"
}

# An execute bit on a mount that lets programs run: the ordinary start.
if [ -x "$launcher" ]; then
  refuse_if_too_old "$medium/$launcher"
  exec "./$launcher"
fi

if [ -z "$loader" ] || [ ! -x "$loader" ]; then
  fail "$launcher has no execute bit and its dynamic loader ${loader:-(none named)} is missing"
fi

# Without an execute bit the loader can still map the launcher, unless the mount is noexec.
if "$loader" --verify "$medium/$launcher" >/dev/null 2>&1; then
  refuse_if_too_old "$medium/$launcher"
  exec "$loader" "$medium/$launcher"
fi

# A noexec mount: run a private copy. The folder's name and the "medium" link in it tell
# the launcher which folder is its own. The copy is removed when the launcher ends.
for base in "${XDG_RUNTIME_DIR:-}" "${TMPDIR:-/tmp}" "${XDG_CACHE_HOME:-${HOME:-}/.cache}"; do
  if [ -z "$base" ] || [ ! -d "$base" ] || [ ! -w "$base" ]; then continue; fi
  private=$(mktemp -d "$base/dubrel-medium.XXXXXX" 2>/dev/null) || continue
  if cp "$launcher" "$private/$launcher" 2>/dev/null && chmod 700 "$private/$launcher" &&
    [ -x "$private/$launcher" ] && ln -s "$medium" "$private/medium"; then
    trap 'rm -rf "$private"' EXIT
    trap 'exit 129' HUP
    trap 'exit 130' INT
    trap 'exit 143' TERM
    refuse_if_too_old "$private/$launcher"
    "$private/$launcher"
    exit
  fi
  rm -rf "$private"
done
fail "the medium is mounted noexec and no private folder (XDG_RUNTIME_DIR, TMPDIR or /tmp, ~/.cache) can hold a copy that runs"
