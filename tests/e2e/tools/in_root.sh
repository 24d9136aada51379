#!/bin/sh
# Usage: unshare --mount --net --propagation private sh in_root.sh ROOT DISPLAY MEDIUM OPTIONS
#          COMMAND...
# Runs COMMAND chrooted in ROOT (a minimal Debian made by scripts/run-roots.sh) with only what
# a desktop session gives a program there: a fresh /tmp holding just the X server's socket
# (the network namespace of its own keeps the server's other sockets out of reach), /proc,
# and MEDIUM's files on a tmpfs mounted with OPTIONS (e.g. noexec) at /media/medium, the
# command's current directory. Every mount ends with the namespace.
set -eu
root=$1 display=${2#:} medium=$3 options=$4
shift 4
mount -t tmpfs -o mode=1777 tmpfs "$root/tmp"
mkdir "$root/tmp/.X11-unix"
: >"$root/tmp/.X11-unix/X$display"
mount --bind "/tmp/.X11-unix/X$display" "$root/tmp/.X11-unix/X$display"
mount -t proc proc "$root/proc"
mkdir -p "$root/media/medium"
mount -t tmpfs -o "$options" tmpfs "$root/media/medium"
cp -R "$medium/." "$root/media/medium/"
exec chroot "$root" /usr/bin/env -i DISPLAY=":$display" HOME=/root PATH=/usr/bin:/bin \
  LANG=C.UTF-8 DBUS_SESSION_BUS_ADDRESS=disabled: /bin/sh -c 'cd /media/medium && exec "$@"' sh "$@"
