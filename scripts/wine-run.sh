#!/usr/bin/env bash
# Runs a Windows program under Wine in the private prefix $DUBREL_WINEPREFIX, with a time limit.
# usage: wine-run.sh PROGRAM.exe [ARGS...]   (limit: $DUBREL_WINE_TIMEOUT seconds, default 300)
#   DUBREL_WINE_LOCALE=zh_CN.GBK (LANGUAGE.CHARMAP): Wine's code pages follow this locale,
#   compiled once into a folder beside the prefix, so no system locale is needed.
set -euo pipefail
: "${DUBREL_WINEPREFIX:?set DUBREL_WINEPREFIX to the Wine prefix folder}"
here=$(dirname "$0")
# A server that stays a minute after the last program keeps Wine's services up between
# runs: about 0.07 s a run instead of 0.6-1.1 s.
"$here/wine-prefix.sh" start 60
export WINEPREFIX=$DUBREL_WINEPREFIX WINEARCH=win64 WINEDEBUG=-all
export WINEDLLOVERRIDES="winedbg.exe=d;mscoree=d;mshtml=d;winemenubuilder.exe=d"
run=(timeout -k 10 "${DUBREL_WINE_TIMEOUT:-300}" wine "$@")
if [ -n "${DUBREL_WINE_LOCALE:-}" ]; then
  locales=$DUBREL_WINEPREFIX.locales
  if [ ! -d "$locales/$DUBREL_WINE_LOCALE" ]; then
    mkdir -p "$locales"
    (
      flock 9
      [ -d "$locales/$DUBREL_WINE_LOCALE" ] ||
        localedef -i "${DUBREL_WINE_LOCALE%%.*}" -f "${DUBREL_WINE_LOCALE#*.}" \
          "$locales/$DUBREL_WINE_LOCALE" >/dev/null 2>&1 || [ -d "$locales/$DUBREL_WINE_LOCALE" ]
    ) 9>"$locales.lock"
  fi
  # Through env, so this shell never tries the locale itself.
  run=(env LOCPATH="$locales" LC_ALL="$DUBREL_WINE_LOCALE" "${run[@]}")
fi
# The program's output goes through files: services Wine starts on the way (explorer,
# winedevice) inherit it and live as long as the server, and a caller such as ctest would
# wait for a pipe of its own until they end.
out=$(mktemp) err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT
# A caller that stops this script stops the program too (timeout passes the signal on).
"${run[@]}" >"$out" 2>"$err" &
child=$!
trap 'kill -TERM $child 2>/dev/null' TERM INT HUP
status=0
wait $child || status=$?
# A trapped signal ends the first wait early; the second collects the program.
if kill -0 $child 2>/dev/null; then wait $child || status=$?; fi
cat "$out"
cat "$err" >&2
exit $status
