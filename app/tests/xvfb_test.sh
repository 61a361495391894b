#!/bin/sh
# A real Qt application on a virtual X display, connected to a private
# ibus-daemon with Zarvik: keys typed with xdotool must arrive as Bangla.
set -u
root="$(cd "$(dirname "$0")/../.." && pwd)"
try="$1"
components="$2"
helper="$(cd "$(dirname "$0")" && pwd)/private_display.sh"
. "$helper"
export ZARVIK_DICTIONARY_SYNC_DISABLED=1
export ZARVIK_SKIP_INSTALLER=1 ZARVIK_SESSION_LOG=1
start_xvfb 91 92 93 94 95 96 97 98

# Inside the session: open the window, type into it, read what it holds.
cat >"$T/inside.sh" <<INSIDE
#!/bin/sh
. "$helper"
"$try" --echo >"$T/text.out" 2>"$T/try.err" &
app=\$!
# Type only once the engine is on the bus (the daemon starts it on demand).
i=0
until gdbus call --address "\$IBUS_ADDRESS" --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
    --method org.freedesktop.DBus.NameHasOwner com.tovarin.inputmethod.Zarvik 2>/dev/null | grep -q true; do
  i=\$((i + 1)); [ \$i -gt 1000 ] && { echo "FAIL: the engine did not start"; exit 1; }
  sleep 0.02
done
# A first start shows the welcome window once the engine is ready, and it
# takes the focus: type only after it came, back in the text window, as a
# user would.
j=0
until xdotool search --onlyvisible --name "^Zarvik\$" >/dev/null 2>&1; do
  j=\$((j + 1)); [ \$j -gt 500 ] && { echo "FAIL: no welcome window"; exit 1; }
  sleep 0.02
done
focus_window "Try Zarvik" || { cat "$T/try.err"; exit 1; }
sleep 1.5
for key in a m i; do xdotool key --delay 60 "\$key"; sleep 0.15; done
sleep 1
# While a word is composed, the suggestion window stands on screen: a mapped
# window of ours that the window manager never manages (override-redirect).
# On a busy machine it may take a moment, and a window that goes away
# during the search fails that search: ask again for up to 5 s.
shown=0
i=0
while [ \$shown -eq 0 ] && [ \$i -lt 25 ]; do
  for id in \$(xdotool search --onlyvisible --class zarvik 2>/dev/null); do
    xwininfo -id "\$id" 2>/dev/null | grep -q "Override Redirect State: yes" && shown=1
  done
  [ \$shown -eq 1 ] || { i=\$((i + 1)); sleep 0.2; }
done
echo "panel=\$shown" >"$T/panel.out"
for key in space t u m i space; do xdotool key --delay 60 "\$key"; sleep 0.15; done
sleep 1
kill \$app
INSIDE
chmod +x "$T/inside.sh"
"$root/scripts/ibus-session" "$components" "$T/inside.sh" || exit 1
grep -q "panel=1" "$T/panel.out" || { echo "FAIL: no suggestion window while composing"; exit 1; }
last=$(tail -n 1 "$T/text.out")
expected="আমি তুমি "
if [ "$last" != "$expected" ]; then
  echo "FAIL: the window holds '$last', not '$expected'"
  echo "--- all text states"; cat "$T/text.out"
  echo "--- window"; cat "$T/try.err"
  exit 1
fi
echo "ok: $last"
