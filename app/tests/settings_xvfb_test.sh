#!/bin/sh
# The real program on a virtual X display and a private session bus: the
# open command brings up the settings window, a click on each sidebar item
# shows that item's page, and a copy that serves no IBus (it ran for its
# window alone) ends when its window closes.
set -u
zarvik="$1"
T=$(mktemp -d /tmp/zsx.XXXXXX)
xvfb=""
server=""
cleanup() {
  [ -n "$server" ] && kill "$server" 2>/dev/null
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  rm -rf "$T"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  echo "--- program"; cat "$T/server.out"
  exit 1
}
. "$(cd "$(dirname "$0")" && pwd)/private_display.sh"
export ZARVIK_DICTIONARY_SYNC_DISABLED=1 ZARVIK_SKIP_INSTALLER=1 ZARVIK_SESSION_LOG=1
export HOME=$T/home XDG_RUNTIME_DIR=$T/run QT_QPA_PLATFORM=xcb QT_QUICK_BACKEND=software
unset XDG_DATA_HOME XDG_CONFIG_HOME XDG_CACHE_HOME WAYLAND_DISPLAY
mkdir -p "$HOME/.config/zarvik" && mkdir -m 700 -p "$XDG_RUNTIME_DIR"
# Not a first run: the window opens only when asked.
echo '{"didShowWelcome": true}' >"$HOME/.config/zarvik/com.tovarin.inputmethod.Zarvik.json"
start_xvfb 1280x800x24

"$zarvik" >"$T/server.out" 2>&1 &
server=$!
# Listening: the launch sequence has run once it has written the settings.
wait_until 30 test -f "$HOME/.local/share/Zarvik/settings.json" || fail "the program did not start"
grep -q "zarvik: page" "$T/server.out" && fail "the window opened before it was asked for"

# The program may not be on the bus yet: ask again until the window comes.
asked() {
  dbus-send --session --type=signal /com/tovarin/zarvik com.tovarin.zarvik.open string:keyboard
  wait_until 2 grep -q "zarvik: sidebar about" "$T/server.out"
}
wait_until 30 asked || fail "no settings window"
grep -q "zarvik: page keyboard" "$T/server.out" || fail "the window did not open on the page asked for"
wait_for_window "^Zarvik$" || fail "no window named Zarvik"
# Where the window's content lies on the screen.
eval "$(xdotool getwindowgeometry --shell "$window")"
wx=$X
wy=$Y

for page in home history insights keyboard layouts appearance fonts dictionary spell converter guide about; do
  at=$(grep "zarvik: sidebar $page " "$T/server.out" | tail -n 1 | cut -d' ' -f4,5)
  [ -n "$at" ] || fail "no sidebar item for $page"
  before=$(grep -c "zarvik: page $page\$" "$T/server.out")
  set -- $at
  xdotool mousemove --sync $((wx + $1)) $((wy + $2)) click 1
  wait_until 10 sh -c "[ \"\$(grep -c 'zarvik: page $page\$' '$T/server.out')\" -gt $before ]" ||
    fail "a click on $page did not show it"
done
kill -0 "$server" 2>/dev/null || fail "the program ended"

# Closing the window ends a copy that serves no IBus: it ran for the window.
xdotool windowfocus --sync "$window" key --clearmodifiers ctrl+w
wait_until 20 exited "$server" || fail "the copy kept running after its window closed"
wait "$server"
rc=$?
server=""
[ $rc -eq 0 ] || fail "the copy ended with $rc"
echo "ok: opened by the open command, every sidebar item shows its page, ended with its window"
