#!/bin/sh
# accessibility_e2e.py on a machine whose Xvfb does not start must fail and leave no process
# (session bus, accessibility bus) and no scratch folder behind.
# usage: accessibility_cleanup_check.sh PYTHON accessibility_e2e.py DUBREL
set -u
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/bin" "$scratch/tmp"
printf '#!/bin/sh\nexit 1\n' >"$scratch/bin/Xvfb"
chmod +x "$scratch/bin/Xvfb"
if PATH="$scratch/bin:$PATH" TMPDIR="$scratch/tmp" "$1" "$2" "$3" >"$scratch/log" 2>&1; then
  echo "the tests passed without an X server"
  exit 1
fi
status=0
# The buses run with HOME in the test's scratch folder; end any that stayed.
for environ in /proc/[0-9]*/environ; do
  if tr '\0' '\n' <"$environ" 2>/dev/null | grep -q "^HOME=$scratch/tmp/"; then
    pid=${environ#/proc/}
    pid=${pid%/environ}
    echo "left running: $(tr '\0' ' ' <"/proc/$pid/cmdline")"
    kill "$pid"
    status=1
  fi
done
if [ -n "$(ls -A "$scratch/tmp")" ]; then
  echo "left behind: $(ls -A "$scratch/tmp")"
  status=1
fi
exit $status
