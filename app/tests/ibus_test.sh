#!/bin/sh
# Starts a private ibus-daemon (no display, no session bus) whose only
# component is the one of the build tree, then runs the IBus client test.
set -u
client="$1"
components="$2"
T=$(mktemp -d /tmp/zi.XXXXXX)   # short: a socket path holds at most 107 bytes
daemon=""
cleanup() {
  [ -n "$daemon" ] && kill "$daemon" 2>/dev/null && wait "$daemon" 2>/dev/null
  rm -rf "$T"
}
trap cleanup EXIT
export HOME=$T/home XDG_CONFIG_HOME=$T/config XDG_CACHE_HOME=$T/cache XDG_DATA_HOME=$T/data XDG_RUNTIME_DIR=$T/run
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_DATA_HOME" && mkdir -m 700 -p "$XDG_RUNTIME_DIR"
export GSETTINGS_BACKEND=memory IBUS_ADDRESS=unix:path=$T/ibus.sock IBUS_ADDRESS_FILE=$T/ibus-address
export IBUS_COMPONENT_PATH="$components" QT_QPA_PLATFORM=offscreen ZARVIK_SKIP_INSTALLER=1
unset DISPLAY WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS
ibus-daemon --single --emoji-extension=disable --cache=none --address="$IBUS_ADDRESS" --verbose \
  </dev/null >"$T/daemon.log" 2>&1 &
daemon=$!
i=0
until gdbus call --address "$IBUS_ADDRESS" --dest org.freedesktop.IBus --object-path /org/freedesktop/IBus \
    --method org.freedesktop.DBus.Properties.Get org.freedesktop.IBus Address >/dev/null 2>&1; do
  i=$((i + 1)); [ $i -gt 500 ] && { echo "FAIL: the daemon did not start"; cat "$T/daemon.log"; exit 1; }
  sleep 0.01
done
"$client"
rc=$?
if [ $rc -ne 0 ]; then
  echo "--- daemon and engine output"
  grep -v -e "does not support raise" "$T/daemon.log" | tail -40
fi
exit $rc
