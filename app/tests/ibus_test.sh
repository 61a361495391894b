#!/bin/sh
# The IBus client test in a private ibus-daemon (no display, no session
# bus) whose only component is the one of the build tree, with a home of its
# own so the user's files are never touched.
set -u
root="$(cd "$(dirname "$0")/../.." && pwd)"
T=$(mktemp -d /tmp/zh.XXXXXX)
trap 'rm -rf "$T"' EXIT
export ZARVIK_DICTIONARY_SYNC_DISABLED=1
export HOME=$T/home XDG_CONFIG_HOME=$T/config XDG_CACHE_HOME=$T/cache XDG_DATA_HOME=$T/data XDG_RUNTIME_DIR=$T/run
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_DATA_HOME" && mkdir -m 700 -p "$XDG_RUNTIME_DIR"
export QT_QPA_PLATFORM=offscreen ZARVIK_SKIP_INSTALLER=1 ZARVIK_SESSION_LOG=1
unset DISPLAY WAYLAND_DISPLAY
exec "$root/scripts/ibus-session" "$2" "$1"
