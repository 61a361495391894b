#!/bin/sh
# Real applications of three toolkits (Qt 6, Qt 5, GTK 3) type through a
# private ibus-daemon with Zarvik on a virtual X display with no window
# manager and no compositing manager, at the scales 1, 1.5 and 2:
# - the suggestion window stands just below the caret, cut to its outline;
# - after Enter the next-word window follows the caret to the new line;
# - a click elsewhere takes the predictions away, one while composing not.
# In a Wayland session whose Qt has no Wayland plugin no window of ours
# shows (IBus's own list serves) and the text still arrives.
#   clients_xvfb_test.sh QT6_FIELD COMPONENT_FOLDER
set -u
field6="$1"
components="$2"
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
helper="$here/private_display.sh"
. "$helper"
export ZARVIK_DICTIONARY_SYNC_DISABLED=1 ZARVIK_SKIP_INSTALLER=1 ZARVIK_SESSION_LOG=1
export XVFB_SCREEN=1280x800x24
start_xvfb
# Not a first run: no settings window comes up over the editors.
mkdir -p "$XDG_CONFIG_HOME/zarvik"
echo '{"didShowWelcome": true}' >"$XDG_CONFIG_HOME/zarvik/com.tovarin.inputmethod.Zarvik.json"

cat >"$T/inside.sh" <<'INSIDE'
#!/bin/sh
# Inside the session: $1 the scale, then each client's command follows.
set -u
. "$helper"
scale="$1"; shift
fails=0

# The visible window of ours that no window manager manages, as
# "x y width height"; empty when none shows.
ours() {
  for id in $(xdotool search --onlyvisible --class zarvik 2>/dev/null); do
    info=$(xwininfo -id "$id" 2>/dev/null) || continue
    echo "$info" | grep -q "Override Redirect State: yes" || continue
    x=$(echo "$info" | sed -n 's/.*Absolute upper-left X: *//p')
    y=$(echo "$info" | sed -n 's/.*Absolute upper-left Y: *//p')
    [ "$x" -gt -1000 ] || continue
    echo "$x $y $(echo "$info" | sed -n 's/.*Width: *//p') $(echo "$info" | sed -n 's/.*Height: *//p') $id"
    return
  done
}
# Waits up to 5 s for the window to show (or, with "gone", to go).
await() {
  i=0
  while [ $i -lt 50 ]; do
    now=$(ours)
    if [ "${1:-}" = gone ]; then [ -z "$now" ] && return 0; else [ -n "$now" ] && return 0; fi
    i=$((i + 1)); sleep 0.1
  done
  return 1
}
fail() { echo "FAIL [$scale $name]: $*"; fails=$((fails + 1)); }
keys() { for k in "$@"; do xdotool key --delay 40 "$k"; sleep 0.12; done; }
within() { awk -v a="$1" -v lo="$2" -v hi="$3" 'BEGIN { exit !(a >= lo && a <= hi) }'; }
# Whether our window's top is more than 5 pixels below $1.
moved_below() { set -- "$1" $(ours); [ $# -ge 3 ] && [ "$3" -gt $(($1 + 5)) ]; }
# Whether the field holds both words typed.
typed_both() { tail -n 1 "$out" | cut -d' ' -f5- | grep -q 'আমি.*তুমি'; }

# Wait for the engine on the bus before the first client.
i=0
until gdbus call --address "$IBUS_ADDRESS" --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
    --method org.freedesktop.DBus.NameHasOwner com.tovarin.inputmethod.Zarvik 2>/dev/null | grep -q true; do
  i=$((i + 1)); [ $i -gt 1000 ] && { echo "FAIL: the engine did not start"; exit 1; }
  sleep 0.02
done

for client in "$@"; do
  name="${client%%=*}"
  command="${client#*=}"
  out="$T/caret-$name.out"
  rm -f "$out"
  # shellcheck disable=SC2086
  $command "$out" 2>"$T/$name.err" &
  app=$!
  focus_window "Zarvik Caret" || { cat "$T/$name.err"; fails=$((fails + 1)); continue; }
  # Away from the corner, where half of every coordinate lies elsewhere.
  xdotool windowmove "$window" 500 300
  sleep 1.5
  keys a m i
  if ! await; then fail "no suggestion window while composing"; kill $app; wait $app 2>/dev/null; continue; fi
  set -- $(ours) ; wx=$1; wy=$2; wid=$5
  set -- $(tail -n 1 "$out"); cx=$1; cy=$2; ch=$4
  bottom=$((cy + ch))
  echo "[$scale $name] window at $wx,$wy; caret at $cx, bottom $bottom"
  k=$(awk -v s="$scale" 'BEGIN { print s + 0 }')
  within "$wy" "$(awk -v b=$bottom -v k=$k 'BEGIN { print b - 16 * k }')" "$(awk -v b=$bottom -v k=$k 'BEGIN { print b + 4 * k }')" ||
    fail "the window's top is at $wy, the caret's bottom at $bottom"
  within "$wx" "$(awk -v c=$cx -v k=$k 'BEGIN { print c - 260 * k }')" "$cx" ||
    fail "the window's left edge is at $wx, the caret at $cx"
  # Cut to its outline: the region it draws in is not its whole box.
  set -- $(ours); ww=$3; wh=$4
  extents=$(xwininfo -id "$wid" -shape | sed -n 's/.*Window shape extents: *//p')
  [ -n "$extents" ] && [ "$extents" != "${ww}x${wh}+0+0" ] || fail "the window is not cut to its outline ($extents)"
  # A word and Space: the predictions show; Enter moves the caret down a
  # line, and the window goes along before the next key.
  keys space
  if await; then
    set -- $(ours); before=$2
    keys Return
    wait_until 5 moved_below "$before"
    now=$(ours)
    if [ -n "$now" ]; then
      set -- $now
      echo "[$scale $name] after Enter the window's top went from $before to $2"
      [ "$2" -gt $((before + 5)) ] || fail "after Enter the window stayed at $2 (was $before)"
    fi
    set -- $(tail -n 1 "$out")
    # A click away from every window takes the predictions away.
    if [ -n "$(ours)" ]; then
      xdotool mousemove 1270 790 click 1
      await gone || fail "a click elsewhere left the predictions on screen"
    fi
  else
    fail "no predictions after a word and Space"
  fi
  # While a word is composed a click elsewhere changes nothing.
  keys t u m i
  if await; then
    xdotool mousemove 1270 790 click 1
    sleep 0.5
    [ -n "$(ours)" ] || fail "a click while composing took the window away"
  fi
  keys space
  wait_until 5 typed_both
  text=$(tail -n 1 "$out" | cut -d' ' -f5-)
  case "$text" in
    *"আমি"*"তুমি"*) ;;
    *) fail "the field holds '$text'" ;;
  esac
  kill $app; wait $app 2>/dev/null
  sleep 0.3
done
exit $fails
INSIDE
chmod +x "$T/inside.sh"
export helper

qt5="/usr/bin/python3 $here/caret_field.py qt5"
gtk3="/usr/bin/python3 $here/caret_field.py gtk3"
status=0
for scale in 1 1.5 2; do
  gdk=1; [ "$scale" = 2 ] && gdk=2
  if ! QT_SCALE_FACTOR=$scale GDK_SCALE=$gdk "$root/scripts/ibus-session" "$components" "$T/inside.sh" "$scale" \
      "qt6=$field6" "qt5=$qt5" "gtk3=$gtk3"; then
    status=1
  fi
done

# A Wayland session: the engine's Qt connects to X (it has no Wayland
# plugin), yet no window of ours may float; the text still arrives.
cat >"$T/wayland.sh" <<'INSIDE'
#!/bin/sh
set -u
. "$helper"
QT_QPA_PLATFORM=xcb "$1" "$T/caret-wl.out" 2>"$T/wl.err" &
app=$!
focus_window "Zarvik Caret" || exit 1
sleep 2
for k in a m i; do xdotool key "$k"; sleep 0.15; done
sleep 1
shown=0
for id in $(xdotool search --onlyvisible --class zarvik 2>/dev/null); do
  xwininfo -id "$id" 2>/dev/null | grep -q "Override Redirect State: yes" && shown=1
done
xdotool key space
arrived=0
wait_until 5 grep -q "আমি" "$T/caret-wl.out" && arrived=1
kill $app; wait $app 2>/dev/null
[ $shown -eq 0 ] || { echo "FAIL [wayland]: a window of ours floated in a Wayland session"; exit 1; }
[ $arrived -eq 1 ] || { echo "FAIL [wayland]: the text did not arrive"; exit 1; }
INSIDE
chmod +x "$T/wayland.sh"
WAYLAND_DISPLAY=wayland-zarvik-test XDG_SESSION_TYPE=wayland "$root/scripts/ibus-session" "$components" "$T/wayland.sh" "$field6" ||
  status=1

[ $status -eq 0 ] && echo "ok: Qt 6, Qt 5 and GTK 3 at 1, 1.5 and 2; Wayland session"
exit $status
