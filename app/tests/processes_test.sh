#!/bin/sh
# Runs the real program on the private session bus this test is started on:
# an input-method server, a copy started with --show-window that hands its
# request to the server and ends, and a second server that must not start.
set -u
zarvik="$1"
tmp=$(mktemp -d)
server=""
monitor=""
cleanup() {
  [ -n "$monitor" ] && kill "$monitor" 2>/dev/null
  [ -n "$server" ] && kill -9 "$server" 2>/dev/null
  rm -rf "$tmp"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  for f in "$tmp"/*.out; do [ -f "$f" ] && { echo "--- $f"; cat "$f"; }; done
  exit 1
}

export ZARVIK_DICTIONARY_SYNC_DISABLED=1
export HOME="$tmp/home" XDG_RUNTIME_DIR="$tmp/run" QT_QPA_PLATFORM=offscreen ZARVIK_SKIP_INSTALLER=
unset XDG_DATA_HOME XDG_CONFIG_HOME XDG_CACHE_HOME
mkdir -p "$HOME" && mkdir -m 700 "$XDG_RUNTIME_DIR"
data="$HOME/.local/share/Zarvik"

"$zarvik" >"$tmp/server.out" 2>&1 &
server=$!
i=0
while [ ! -f "$HOME/.config/zarvik/com.tovarin.inputmethod.Zarvik.json" ]; do
  i=$((i + 1)); [ $i -gt 200 ] && fail "the server did not start"
  sleep 0.1
done
sleep 0.5
[ -f "$data/settings.json" ] || fail "no settings.json"
grep -q '"didShowWelcome": true' "$HOME/.config/zarvik/com.tovarin.inputmethod.Zarvik.json" || fail "no welcome flag"

dbus-monitor --session "type='signal',interface='com.tovarin.zarvik'" >"$tmp/monitor.out" 2>&1 &
monitor=$!
sleep 0.5

started=$(date +%s%N)
"$zarvik" --show-window >"$tmp/forwarder.out" 2>&1
rc=$?
elapsed=$(( ($(date +%s%N) - started) / 1000000 ))
[ $rc -eq 0 ] || fail "the forwarder ended with $rc"
# It waits for its second notice, then leaves on its own (the bound only
# catches a forwarder that never ends).
[ $elapsed -ge 1400 ] && [ $elapsed -le 15000 ] || fail "the forwarder took $elapsed ms"
sleep 0.3
[ "$(grep -c 'member=open' "$tmp/monitor.out")" -eq 2 ] || fail "expected two open notifications"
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
echo "ok: forwarder ${elapsed} ms"
exit 0
