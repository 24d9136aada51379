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
    # Debian package has, and menus name the Chinese faces every Chinese Windows has: draw
    # them with the free faces the Linux tests install. A UTF-16 registry file, since the
    # names are not ASCII and the command line's character set is the locale's.
    if [ ! -f "$WINEPREFIX/.dubrel-fonts-2" ]; then
      fonts=$WINEPREFIX/dubrel-fonts.reg
      printf '%s\r\n' 'Windows Registry Editor Version 5.00' '' \
        '[HKEY_CURRENT_USER\Software\Wine\Fonts\Replacements]' \
        '"SimSun"="WenQuanYi Zen Hei"' '"宋体"="AR PL UMing CN"' '"楷体_GB2312"="AR PL UKai CN"' \
        '"KaiTi"="AR PL UKai CN"' '"黑体"="WenQuanYi Zen Hei"' '"SimHei"="WenQuanYi Zen Hei"' \
        '"微软雅黑"="WenQuanYi Zen Hei"' | iconv -f UTF-8 -t UTF-16 >"$fonts"
      wine regedit /S "$fonts" </dev/null >/dev/null 2>&1 {lock}>&-
      touch "$WINEPREFIX/.dubrel-fonts-2"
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
