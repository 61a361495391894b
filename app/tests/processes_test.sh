#!/bin/sh
# Runs the real program on the private session bus this test is started on:
# an input-method server, a copy started with --show-window that hands its
# request to the server and ends, a second server that must not start, a
# copy started by hand for its window that hands over to the copy IBus
# starts, and a forwarder that finds a server listening on another bus.
set -u
zarvik="$1"
tmp=$(mktemp -d)
server=""
monitor=""
other=""
cleanup() {
  [ -n "$monitor" ] && kill "$monitor" 2>/dev/null
  [ -n "$server" ] && kill -9 "$server" 2>/dev/null
  [ -n "$other" ] && kill "$other" 2>/dev/null
  rm -rf "$tmp"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  for f in "$tmp"/*.out; do [ -f "$f" ] && { echo "--- $f"; cat "$f"; }; done
  exit 1
}
T="$tmp"
. "$(cd "$(dirname "$0")" && pwd)/private_display.sh"

export ZARVIK_DICTIONARY_SYNC_DISABLED=1
export HOME="$tmp/home" XDG_RUNTIME_DIR="$tmp/run" QT_QPA_PLATFORM=offscreen ZARVIK_SKIP_INSTALLER=
unset XDG_DATA_HOME XDG_CONFIG_HOME XDG_CACHE_HOME
mkdir -p "$HOME" && mkdir -m 700 "$XDG_RUNTIME_DIR"
data="$HOME/.local/share/Zarvik"
lock="$XDG_RUNTIME_DIR/zarvik/server.lock"

"$zarvik" >"$tmp/server.out" 2>&1 &
server=$!
welcomed() { grep -q '"didShowWelcome": true' "$HOME/.config/zarvik/com.tovarin.inputmethod.Zarvik.json"; }
wait_until 20 welcomed || fail "the server did not start (no welcome flag)"
wait_until 10 test -f "$data/settings.json" || fail "no settings.json"

dbus-monitor --session "type='signal',interface='com.tovarin.zarvik'" >"$tmp/monitor.out" 2>&1 &
monitor=$!
# The monitor prints its own name once it is on the bus.
wait_until 10 grep -q NameAcquired "$tmp/monitor.out" || fail "dbus-monitor did not start"

started=$(date +%s%N)
"$zarvik" --show-window >"$tmp/forwarder.out" 2>&1
rc=$?
elapsed=$(( ($(date +%s%N) - started) / 1000000 ))
[ $rc -eq 0 ] || fail "the forwarder ended with $rc"
# It waits for its second notice, then leaves on its own (the bound only
# catches a forwarder that never ends).
[ $elapsed -ge 1400 ] && [ $elapsed -le 15000 ] || fail "the forwarder took $elapsed ms"
twice() { [ "$(grep -c 'member=open' "$tmp/monitor.out")" -eq 2 ]; }
wait_until 5 twice || fail "expected two open notifications"
[ "$(grep -c 'string "home"' "$tmp/monitor.out")" -eq 2 ] || fail "expected the home page twice"

# A second server would be a second writer of the same files: it leaves.
"$zarvik" >"$tmp/second.out" 2>&1 || fail "the second server failed"
grep -q "already running" "$tmp/second.out" || fail "the second server said nothing"
kill -0 "$server" 2>/dev/null || fail "the first server is gone"

# Ending the server writes what is pending and exits cleanly.
kill -TERM "$server"
wait "$server"
rc=$?
server=""
[ $rc -eq 0 ] || fail "the server ended with $rc after SIGTERM"
if grep -v -e "does not support raise" -e "^QStandardPaths" "$tmp/server.out" | grep -q .; then
  fail "the server wrote diagnostics"
fi

# The copy IBus starts always serves typing: a copy started by hand for its
# window holds the lock until then, hands it over and ends, and its window
# opens again in the new copy.
ZARVIK_SESSION_LOG=1 "$zarvik" --show-window >"$tmp/byhand.out" 2>&1 &
byhand=$!
wait_until 20 grep -q "zarvik: page home" "$tmp/byhand.out" || fail "the copy started by hand showed no window"
grep -q " by-hand" "$lock" || fail "the lock does not name a copy started by hand"
ZARVIK_SESSION_LOG=1 "$zarvik" --ibus >"$tmp/ibus.out" 2>&1 &
server=$!
wait_until 20 exited "$byhand" || fail "the copy started by hand did not hand over"
wait "$byhand" || fail "the copy started by hand ended with $?"
wait_until 20 grep -q " ibus" "$lock" || fail "the copy IBus started has no lock"
wait_until 20 grep -q "zarvik: page home" "$tmp/ibus.out" || fail "the window did not open again in the copy IBus started"
grep -q "already running" "$tmp/ibus.out" && fail "the copy IBus started left"
kill -TERM "$server"
wait "$server" || fail "the copy IBus started ended with $?"
server=""

# A server listening on another session's bus (as in scripts/run's private
# session) is still reached by --show-window.
dbus-daemon --session --fork --print-address=1 --print-pid=1 >"$tmp/bus" 2>"$tmp/bus.out" || fail "no second bus"
address=$(head -n 1 "$tmp/bus")
other=$(sed -n 2p "$tmp/bus")
DBUS_SESSION_BUS_ADDRESS="$address" ZARVIK_SESSION_LOG=1 "$zarvik" >"$tmp/elsewhere.out" 2>&1 &
server=$!
wait_until 20 grep -q " by-hand" "$lock" || fail "the server on the other bus did not start"
"$zarvik" --show-window >"$tmp/forwarder2.out" 2>&1 || fail "the forwarder ended with $?"
wait_until 10 grep -q "zarvik: page home" "$tmp/elsewhere.out" || fail "--show-window did not reach the server on its own bus"
kill -TERM "$server"
wait "$server"
server=""
echo "ok: forwarder ${elapsed} ms"
exit 0
