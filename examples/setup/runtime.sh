#!/bin/sh
# Stands in for an installer: tells the user it ran, in a terminal-free way.
message="The example runtime installer ran from $(pwd)."
if command -v notify-send >/dev/null 2>&1; then
  notify-send "Example runtime" "$message"
else
  echo "$message"
fi
