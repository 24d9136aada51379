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
# cd -P sets PWD to the physical path, which keeps a name that ends in a newline; a command
# substitution would strip it and name the sibling folder.
cd -P -- "$medium" || fail "cannot enter the folder of $0"
medium=$PWD
[ -f "$launcher" ] || fail "no $launcher in $medium"

# The loader the launcher was built for, from its program header: the one path in the
# file's first block that names an ld.so.
loader=$(dd if="$launcher" bs=4096 count=1 2>/dev/null | tr -c '[:print:]' '\n' |
  sed -n 's|.*\(/[^ ]*/ld[-.][^/ ]*\)$|\1|p' | sed -n 1p)

# A system older than the one the launcher was built for lacks the library versions it
# asks for, and the loader refuses it naming them; that alone tells a user little. Asked
# before each start, not after a failed one: the starts exec, so that the launcher is the
# process the desktop started, and an exec leaves no after.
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
# the launcher which folder is its own. The copy is removed when the launcher ends; copies
# that a killed run left behind are removed by the next.
me=$(id -u)

# A folder in which no one else can rename or replace ours: the user's own, not writable by
# others unless sticky, or root's and sticky (as /tmp is).
safe_base() {
  [ -d "$1" ] && [ ! -L "$1" ] && [ -w "$1" ] || return 1
  set -- "$1" $(ls -dn -- "$1" 2>/dev/null)
  owner=$4 mode=$2
  case $mode in
    d????????[tT]*) sticky=yes ;;
    *) sticky=no ;;
  esac
  if [ "$owner" = "$me" ]; then
    case $mode in d????-??-?*) return 0 ;; esac
    [ "$sticky" = yes ]
  else
    [ "$owner" = 0 ] && [ "$sticky" = yes ]
  fi
}

# Folders of this script's naming, the user's own, whose run (the number in the name) has
# ended: kill -9 leaves them.
remove_stale() {
  for stale in "$1"/dubrel-medium.*.*; do
    [ -d "$stale" ] && [ ! -L "$stale" ] && [ -O "$stale" ] || continue
    run=${stale##*/dubrel-medium.}
    run=${run%%.*}
    case $run in '' | *[!0-9]*) continue ;; esac
    kill -0 "$run" 2>/dev/null || rm -rf -- "$stale"
  done
}

for base in "${XDG_RUNTIME_DIR:-}" "${TMPDIR:-/tmp}" "${XDG_CACHE_HOME:-${HOME:-}/.cache}"; do
  [ -n "$base" ] && safe_base "$base" || continue
  remove_stale "$base"
  random=$(od -An -N6 -tx1 /dev/urandom 2>/dev/null | tr -dc 0-9a-f)
  private=$base/dubrel-medium.$$.${random:-0}
  mkdir -m 700 -- "$private" 2>/dev/null || continue
  # Reached through a descriptor from here on, the folder cannot be swapped under us.
  exec 9<"$private" || continue
  copy=/proc/$$/fd/9/$launcher
  if [ -O "/proc/$$/fd/9" ] && cp -- "$launcher" "$copy" 2>/dev/null && chmod 700 "$copy" &&
    [ -x "$copy" ] && ln -s -- "$medium" "/proc/$$/fd/9/medium"; then
    trap 'rm -rf -- "$private"' EXIT
    trap 'exit 129' HUP
    trap 'exit 130' INT
    trap 'exit 143' TERM
    refuse_if_too_old "$copy"
    # dash resolves a command after its redirections, so the descriptor stays open here too.
    "$copy"
    exit
  fi
  exec 9<&-
  rm -rf -- "$private"
done
fail "the medium is mounted noexec and no private folder (XDG_RUNTIME_DIR, TMPDIR or /tmp, ~/.cache) that only this user can change can hold a copy that runs"
