#!/usr/bin/env bash
# Runs a command on an Xvfb display of its own (the server picks a free
# number itself), then stops the server.
set -euo pipefail
fifo=$(mktemp -u /tmp/zd.XXXXXX)
mkfifo "$fifo"
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null; rm -f "$fifo"' EXIT
read -r number <"$fifo"
export DISPLAY=":$number"
"$@"
