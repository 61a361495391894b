#!/bin/sh
# A real Qt application on a virtual X display, connected to a private
# ibus-daemon with Zarvik: keys typed with xdotool must arrive as Bangla, and
# the session's bus reaches the engine, so the open command and
# `zarvik --show-window` bring up its settings window, also after it closed.
set -u
try="$1"
components="$2"
zarvik="$(cd "$components/.." && pwd)/zarvik"
root="$(cd "$(dirname "$0")/../.." && pwd)"
helper="$(cd "$(dirname "$0")" && pwd)/private_display.sh"
. "$helper"
export ZARVIK_DICTIONARY_SYNC_DISABLED=1
export ZARVIK_SKIP_INSTALLER=1 ZARVIK_SESSION_LOG=1
start_xvfb

# Inside the session: open the window, type into it, read what it holds.
cat >"$T/inside.sh" <<INSIDE
#!/bin/sh
. "$helper"
"$try" --echo >"$T/text.out" 2>"$T/try.err" &
app=\$!
# Type only once the engine is on the bus (the daemon starts it on demand)
# and serves the window's input context.
engine_up() {
  gdbus call --address "\$IBUS_ADDRESS" --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
    --method org.freedesktop.DBus.NameHasOwner com.tovarin.inputmethod.Zarvik | grep -q true
}
# A probe word: served, "a" and Space commit Bangla, not "a "; erased after.
last_line() { tail -n 1 "$T/text.out" 2>/dev/null; }
typed() { [ -n "\$(last_line)" ]; }
emptied() { [ -z "\$(last_line)" ]; }
served() {
  xdotool key a space
  wait_until 5 typed
  [ "\$(last_line)" != "a " ] && ok=0 || ok=1
  xdotool key BackSpace BackSpace
  wait_until 5 emptied
  return \$ok
}
wait_until 30 engine_up || { echo "FAIL: the engine did not start"; exit 1; }
# A first start shows the welcome window once the engine is ready, and it
# takes the focus: type only after it came, back in the text window, as a
# user would.
wait_for_window "^Zarvik\$" 10 || { echo "FAIL: no welcome window"; exit 1; }
focus_window "Try Zarvik" || { cat "$T/try.err"; exit 1; }
wait_until 30 served || { echo "FAIL: the window's keys do not reach Zarvik"; cat "$T/text.out"; exit 1; }
# The welcome window's own activation may land late on a loaded machine,
# after the probe: the text window holds the focus again before the word.
focus_window "Try Zarvik" || { cat "$T/try.err"; exit 1; }
xdotool key --delay 60 a m i
# While a word is composed, the suggestion window stands on screen: a mapped
# window of ours that the window manager never manages (override-redirect).
# A window that goes away during the search fails that search: ask again.
panel_shown() {
  for id in \$(xdotool search --onlyvisible --class zarvik 2>/dev/null); do
    xwininfo -id "\$id" 2>/dev/null | grep -q "Override Redirect State: yes" && return 0
  done
  return 1
}
if wait_until 10 panel_shown; then echo "panel=1" >"$T/panel.out"
else
  { echo "panel=0"; echo "focus: \$(xdotool getwindowfocus getwindowname 2>&1)"
    echo "windows:"; xdotool search --onlyvisible --name . getwindowname %@ 2>&1
    echo "text:"; cat "$T/text.out"; } >"$T/panel.out"
fi
xdotool key --delay 60 space t u m i space
wait_until 10 sh -c 'tail -n 1 "$T/text.out" | grep -qx "আমি তুমি "'

# The settings window, through the session's bus: closed, the open command
# brings it back, and after another close the program's own --show-window
# (which hands it over).
wait_for_window "^Zarvik\$"
xdotool windowfocus --sync "\$window" key --clearmodifiers ctrl+w
wait_until 10 sh -c '! xdotool search --onlyvisible --name "^Zarvik\$"'
dbus-send --session --type=signal /com/tovarin/zarvik com.tovarin.zarvik.open string:about
if wait_for_window "^Zarvik\$" 20; then echo "open=1" >"$T/settings.out"; else echo "open=0" >"$T/settings.out"; fi
xdotool windowfocus --sync "\$window" key --clearmodifiers ctrl+w
wait_until 10 sh -c '! xdotool search --onlyvisible --name "^Zarvik\$"'
"$zarvik" --show-window >"$T/forwarder.out" 2>&1
if wait_for_window "^Zarvik\$" 10; then echo "again=1" >>"$T/settings.out"; else echo "again=0" >>"$T/settings.out"; fi
kill \$app
INSIDE
chmod +x "$T/inside.sh"
"$root/scripts/ibus-session" "$components" "$T/inside.sh" || exit 1
grep -q "panel=1" "$T/panel.out" || { echo "FAIL: no suggestion window while composing"; cat "$T/panel.out"; exit 1; }
last=$(tail -n 1 "$T/text.out")
expected="আমি তুমি "
if [ "$last" != "$expected" ]; then
  echo "FAIL: the window holds '$last', not '$expected'"
  echo "--- all text states"; cat "$T/text.out"
  echo "--- window"; cat "$T/try.err"
  exit 1
fi
grep -q "open=1" "$T/settings.out" || { echo "FAIL: the open command did not reach the engine"; exit 1; }
grep -q "again=1" "$T/settings.out" || { echo "FAIL: zarvik --show-window did not bring the window back"; cat "$T/forwarder.out"; exit 1; }
echo "ok: $last; the settings window opens through the session's bus"
