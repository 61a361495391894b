#!/bin/sh
# The real program on a virtual X display and a private session bus: the
# open notification brings up the settings window, and a click on each
# sidebar item shows that item's page.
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
export ZARVIK_DICTIONARY_SYNC_DISABLED=1 ZARVIK_SKIP_INSTALLER=1 ZARVIK_SESSION_LOG=1
export HOME=$T/home XDG_RUNTIME_DIR=$T/run QT_QPA_PLATFORM=xcb QT_QUICK_BACKEND=software
unset XDG_DATA_HOME XDG_CONFIG_HOME XDG_CACHE_HOME WAYLAND_DISPLAY
mkdir -p "$HOME/.config/zarvik" && mkdir -m 700 -p "$XDG_RUNTIME_DIR"
# Not a first run: the window opens only when asked.
echo '{"didShowWelcome": true}' >"$HOME/.config/zarvik/com.tovarin.inputmethod.Zarvik.json"

display=""
for n in 81 82 83 84 85 86 87 88 89; do
  if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then display=":$n"; break; fi
done
[ -n "$display" ] || fail "no free display"
Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp >"$T/xvfb.log" 2>&1 &
xvfb=$!
export DISPLAY="$display"
i=0
until xdotool getmouselocation >/dev/null 2>&1; do
  i=$((i + 1)); [ $i -gt 300 ] && fail "Xvfb did not start"
  sleep 0.02
done

"$zarvik" >"$T/server.out" 2>&1 &
server=$!
i=0
until [ -f "$HOME/.local/share/Zarvik/settings.json" ]; do
  i=$((i + 1)); [ $i -gt 300 ] && fail "the program did not start"
  sleep 0.05
done
sleep 0.5
grep -q "zarvik: page" "$T/server.out" && fail "the window opened before it was asked for"

# The program may not be on the bus yet: ask again until the window comes.
i=0
until grep -q "zarvik: sidebar about" "$T/server.out"; do
  [ $((i % 40)) -eq 0 ] && dbus-send --session --type=signal /com/tovarin/zarvik com.tovarin.zarvik.open string:keyboard
  i=$((i + 1)); [ $i -gt 400 ] && fail "no settings window"
  sleep 0.05
done
grep -q "zarvik: page keyboard" "$T/server.out" || fail "the window did not open on the page asked for"
window=$(xdotool search --onlyvisible --name "^Zarvik$" | head -n 1)
[ -n "$window" ] || fail "no window named Zarvik"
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
  i=0
  until [ "$(grep -c "zarvik: page $page\$" "$T/server.out")" -gt "$before" ]; do
    i=$((i + 1)); [ $i -gt 100 ] && fail "a click on $page did not show it"
    sleep 0.05
  done
done
kill -0 "$server" 2>/dev/null || fail "the program ended"
echo "ok: opened by the open command, every sidebar item shows its page"
