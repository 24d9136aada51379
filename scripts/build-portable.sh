#!/usr/bin/env bash
# Builds the launcher and the checker for media into build-portable/ (or BUILD_DIR) inside a
# Debian 11 build root: its C library (2.31), Pango (1.46), compiler and -dev packages, so
# that both run on every desktop from that release on. The root is made with debootstrap
# the first time and kept (scripts/debian-root.sh). Then both programs are checked: only
# desktop libraries, no C library symbol newer than 2.31, and every symbol they import
# found in Debian 11's libraries.
set -euo pipefail
cd "$(dirname "$0")/.."
source=$PWD
build=${1:-build-portable}
case $build in
  /*) ;;
  *) build=$source/$build ;;
esac
case $build in
  "$source"/*) inside=/src/${build#"$source"/} ;;
  *) echo "build-portable.sh: the build folder must lie in the source tree ($source)" >&2; exit 64 ;;
esac
floor=2.31
jobs=$(nproc)
[ "$jobs" -le 8 ] || jobs=8

root=$(scripts/debian-root.sh bullseye-build bullseye \
  g++ cmake make pkg-config libx11-dev libx11-xcb-dev libxcb-randr0-dev libxext-dev libxcursor-dev \
  libxrandr-dev libxcomposite-dev libcairo2-dev libpango1.0-dev libfontconfig-dev libglib2.0-dev libpng-dev libjpeg62-turbo-dev)

# The tree read and written at /src inside the root, on mounts that end with the build.
mkdir -p "$build" "$root/src"
unshare --mount --propagation private bash -euo pipefail -c '
  root=$1 source=$2 inside=$3 floor=$4 jobs=$5
  mount --bind "$source" "$root/src"
  mount -t proc proc "$root/proc"
  chroot "$root" /usr/bin/env -i PATH=/usr/bin:/bin HOME=/root LANG=C.UTF-8 bash -euo pipefail -c "
    cmake -S /src -B $inside -DCMAKE_BUILD_TYPE=Release -DDUBREL_WERROR=ON -DDUBREL_TESTS=OFF \
      -DDUBREL_PORTABLE=ON -DDUBREL_ISO=OFF >/dev/null
    cmake --build $inside -j$jobs
    for program in dubrel dubrel-check; do
      cmake -DEXECUTABLE=$inside/\$program -DREADELF=readelf -DOBJDUMP=objdump -DSTRIP=strip \
        -DGLIBC_FLOOR=$floor -P /src/tests/check_dependencies.cmake
      # Every function bound now, as the loader of a Debian 11 desktop would bind it.
      missing=\$(ldd -r $inside/\$program 2>&1 | grep -E \"not found|undefined symbol\" || true)
      if [ -n \"\$missing\" ]; then
        echo \"\$program needs what Debian 11 lacks:\" >&2
        echo \"\$missing\" >&2
        exit 1
      fi
    done
  "
' build-portable "$root" "$source" "$inside" "$floor" "$jobs"
echo "build-portable.sh: $build/dubrel and $build/dubrel-check run on C libraries from $floor on"
