#!/usr/bin/env bash
# Creates the private Wine prefix $DUBREL_WINEPREFIX once and starts or stops its wineserver.
# usage: wine-prefix.sh start [SECONDS] | stop
#   start: the server stays until stop, or SECONDS after its last program ends.
set -euo pipefail
: "${DUBREL_WINEPREFIX:?set DUBREL_WINEPREFIX to the Wine prefix folder}"
export WINEPREFIX=$DUBREL_WINEPREFIX WINEARCH=win64 WINEDEBUG=-all
# No debugger on a crash, no Mono or Gecko prompts, no menu entries in the home folder.
export WINEDLLOVERRIDES="winedbg.exe=d;mscoree=d;mshtml=d;winemenubuilder.exe=d"

case "${1:-}" in
  start)
    mkdir -p "$WINEPREFIX"
    exec {lock}>"$WINEPREFIX.lock"
    flock "$lock"
    # Before wineboot: a server of its own would linger and make a later -p fail.
    # Exit 2 means one is running already. Neither the server nor the services wineboot
    # starts may keep the lock or the caller's output open: ctest waits for that to close.
    wineserver -p"${2:-}" </dev/null >/dev/null 2>&1 {lock}>&- || [ $? -eq 2 ]
    if [ ! -f "$WINEPREFIX/.dubrel-ready" ]; then
      wine wineboot --init </dev/null >/dev/null 2>&1 {lock}>&-
      touch "$WINEPREFIX/.dubrel-ready"
    fi
    # Wine's own dialogs (the message box) ask for SimSun under code page 936, which no
    # Debian package has: draw them with WenQuanYi Zen Hei, as the Linux tests install it.
    if [ ! -f "$WINEPREFIX/.dubrel-fonts" ]; then
      wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v SimSun /t REG_SZ \
        /d 'WenQuanYi Zen Hei' /f </dev/null >/dev/null 2>&1 {lock}>&-
      touch "$WINEPREFIX/.dubrel-fonts"
    fi
    ;;
  stop)
    [ -d "$WINEPREFIX" ] || exit 0
    wineserver -k 2>/dev/null || true
    wineserver -w
    ;;
  *)
    echo "usage: $0 start [SECONDS] | stop" >&2
    exit 2
    ;;
esac
