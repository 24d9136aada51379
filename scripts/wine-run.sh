#!/usr/bin/env bash
# Runs a Windows program under Wine in the private prefix $DUBREL_WINEPREFIX, with a time limit.
# usage: wine-run.sh PROGRAM.exe [ARGS...]   (limit: $DUBREL_WINE_TIMEOUT seconds, default 300)
set -euo pipefail
: "${DUBREL_WINEPREFIX:?set DUBREL_WINEPREFIX to the Wine prefix folder}"
here=$(dirname "$0")
# A server that stays a minute after the last program keeps Wine's services up between
# runs: about 0.07 s a run instead of 0.6-1.1 s.
"$here/wine-prefix.sh" start 60
export WINEPREFIX=$DUBREL_WINEPREFIX WINEARCH=win64 WINEDEBUG=-all
export WINEDLLOVERRIDES="winedbg.exe=d;mscoree=d;mshtml=d;winemenubuilder.exe=d"
exec timeout -k 10 "${DUBREL_WINE_TIMEOUT:-300}" wine "$@"
